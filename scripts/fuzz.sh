#!/usr/bin/env bash
# Builds a fuzz target with clang (ASan, UBSan) in its own build directory and
# runs it for the given number of seconds (default 60):
#   bash scripts/fuzz.sh [TARGET] [SECONDS]
# TARGET is layout (the layout reader on an in-memory form, the default),
# qtapply (layout files applied to a real Qt form, offscreen), datacontrol
# (a data control's RecordSource, Caption and bound field, offscreen), merge
# or generator. Findings land in build-fuzz/findings/TARGET/; keep each as a
# regression case in tests/data/fuzz-regressions/TARGET/ and mend what it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
target=layout
if [ $# -gt 0 ] && ! [[ $1 =~ ^[0-9]+$ ]]; then
  target=$1
  shift
fi
seconds=${1:-60}
options=()
case $target in
  layout) seeds=fuzz/corpus ;;
  # Qt's caches grow on most inputs, which would start a whole-heap leak scan
  # after each one; the sanitized test suite checks the same steps for leaks.
  qtapply) seeds=fuzz/corpus-qtapply options=(-detect_leaks=0) ;;
  datacontrol) seeds=fuzz/corpus-datacontrol options=(-detect_leaks=0) ;;
  merge | generator) seeds=fuzz/corpus-$target ;;
  *) echo "unknown fuzz target: $target (layout, qtapply, datacontrol, merge, generator)" >&2; exit 2 ;;
esac
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DMORVANE_BUILD_FUZZ=ON -DMORVANE_BUILD_QT=ON \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF
fi
cmake --build "$build_dir" --target "${target}_fuzz" -j2
work=$PWD/fuzz/corpus-work/$target
findings=$(realpath -m "$build_dir/findings/$target")
mkdir -p "$work" "$findings"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
# timeout backs up -max_total_time in case a single input hangs.
timeout --signal=INT $((seconds + 60)) "$build_dir/fuzz/${target}_fuzz" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1 "${options[@]}" \
  "$work" "$PWD/$seeds"
