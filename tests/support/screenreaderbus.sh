#!/usr/bin/env bash
# Runs a test program as a screen reader would see it: under a virtual X
# server, with a session bus and the accessibility bus on it, so that Qt's
# accessibility is active and sends its events.
# Usage: screenreaderbus.sh PROGRAM [ARGS...]
set -euo pipefail
if [ -z "${MORVANE_ON_SCREEN_READER_BUS:-}" ]; then
  export MORVANE_ON_SCREEN_READER_BUS=1
  exec xvfb-run -a dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
# The bus is up once its address is published on the session bus.
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@"
