#!/usr/bin/env bash
# The main job: installs what is missing, builds the demo host and starts it on
# the example order form in build/demo-run/ (its database, help list, defaults
# and properties files live there). Right-click the form to open the designer.
# Without a display it renders the form and the designer open on it as PNG
# files instead. Arguments go to the demo (--database NAME, --layout-store TEXT, --screenshot FILE,
# --designer-screenshot FILE, --move-screenshot FILE, --colors-screenshot FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target morvane_demo -j"$(nproc)"

demo=$(cd "$build_dir" && pwd)/apps/morvane_demo
out=$(cd "$build_dir" && pwd)/demo-run
mkdir -p "$out"
cd "$out"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  "$demo" --screenshot form.png --designer-screenshot designer.png --move-screenshot move.png \
    --colors-screenshot colors.png
  echo "No display: the example form, the designer open on it, the form in move mode and"
  echo "the Colors page after \"All Text Fields\":"
  echo "  $out/form.png"
  echo "  $out/designer.png"
  echo "  $out/move.png"
  echo "  $out/colors.png"
else
  exec "$demo" "$@"
fi
