#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the same
# suite with AddressSanitizer and UndefinedBehaviorSanitizer in a second
# directory (without benchmarks) and runs it again there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# Both builds are unity builds: each batch of a target's sources compiles as
# one, so that the Qt and GoogleTest headers are read once per batch, not per
# source (half the compile time). Two sources of one target that declare the
# same file-local name do not build as one; then that build is made again
# source by source (rename the names the errors show to make it quick again).
unity_build() {
  local dir=$1
  shift
  if ! BUILD_DIR=$dir scripts/build.sh -DCMAKE_UNITY_BUILD=ON "$@"; then
    echo "test.sh: the unity build in $dir failed; building it source by source" >&2
    cmake "$dir" -DCMAKE_UNITY_BUILD=OFF > /dev/null
    BUILD_DIR=$dir scripts/build.sh
  fi
}

unity_build "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600

sanitize_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
# -Og keeps the suite quick to run at about half the compile time of -O1 with
# both sanitizers, and -g1 keeps line numbers in its reports. Each test
# program runs as four processes that share its tests out (MORVANE_TEST_SHARDS
# in tests/CMakeLists.txt): every start of a sanitized program costs about a
# quarter of a second, which one process per test paid six hundred times.
unity_build "$sanitize_dir" -DMORVANE_SANITIZE=ON -DMORVANE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -Og" -DMORVANE_TEST_SHARDS=4
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
# The leak checker's own thread crashes at exit, now and then, while it scans
# the thread-local storage of the libraries Qt's printer support loads (cups,
# gnutls, krb5; gcc's and clang's runtimes alike). The tests that print run
# under both sanitizers all the same, without the leak check at exit.
printing='Print(Form|ing|er)'
ctest --test-dir "$sanitize_dir" --output-on-failure -j"$(nproc)" --timeout 600 -E "$printing"
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 \
  ctest --test-dir "$sanitize_dir" --output-on-failure -j"$(nproc)" --timeout 600 -R "$printing"
