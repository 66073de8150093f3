#!/bin/sh
# Builds the package's consumer through the installed morvane.pc alone, as a
# host without CMake does: once with pkg-config on the compiler's command line,
# once with qmake's link_pkgconfig. Each program must then run from its own
# run path (no LD_LIBRARY_PATH).
# Arguments: prefix, libdir (relative to it), source dir, build dir, compiler,
# extra link flags (a sanitized library's runtime; may be empty).
set -eu
prefix=$1 libdir=$2 source=$3 build=$4 cxx=$5 ldextra=${6:-}
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
unset LD_LIBRARY_PATH
rm -rf "$build" && mkdir -p "$build/cc" "$build/qmake"

pkg-config --exists --print-errors morvane
# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$build/cc/consumer" "$source/consumer/main.cpp" \
  $(pkg-config --cflags --libs morvane) $ldextra
"$build/cc/consumer"

qmake=$(command -v qmake6 || command -v qmake)
cd "$build/qmake"
"$qmake" "$source/qmake/consumer.pro" "QMAKE_CXX=$cxx" "QMAKE_LINK=$cxx" "QMAKE_LFLAGS+=$ldextra"
make -s
./consumer
