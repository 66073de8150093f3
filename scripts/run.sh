#!/usr/bin/env bash
# The main job: installs what is missing, builds the command-line tool, applies
# the example layout to the example order form and renders the form before and
# after as PNG files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target morvane_tool -j"$(nproc)"

tool=$(cd "$build_dir" && pwd)/apps/morvane
out=$(cd "$build_dir" && pwd)/example-run
mkdir -p "$out"
cp examples/orders.ui examples/orders.sql examples/orders-layout.ini examples/products.txt "$out"/
cd "$out"
: >empty.ini
"$tool" apply orders.ui empty.ini --png orders-before.png
"$tool" apply orders.ui orders-layout.ini --png orders-after.png
"$tool" check orders.ui orders-layout.ini
echo "The example form before and after its layout:"
echo "  $out/orders-before.png"
echo "  $out/orders-after.png"
