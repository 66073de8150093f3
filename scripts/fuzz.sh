#!/usr/bin/env bash
# Builds the layout fuzz target with clang (ASan, UBSan) in its own build
# directory and runs it for the given number of seconds (default 60).
# Findings land in build-fuzz/findings/; keep each as a regression case in
# tests/data/fuzz-regressions/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DMORVANE_BUILD_FUZZ=ON -DMORVANE_BUILD_QT=OFF \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF
fi
cmake --build "$build_dir" --target layout_fuzz -j2
mkdir -p fuzz/corpus-work "$build_dir/findings"
# timeout backs up -max_total_time in case a single input hangs.
timeout --signal=INT $((seconds + 60)) "$build_dir/fuzz/layout_fuzz" \
  -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build_dir/findings/" -print_final_stats=1 \
  fuzz/corpus-work fuzz/corpus
