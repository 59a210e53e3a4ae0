#!/bin/bash
# The last-resort report on a real X server (DISPLAY: a private Xvfb display,
# made by tests/support/on-private-display.sh): the probe started with no
# application object, the box found by its caption and answered with Enter.
# Passes when the probe saw its box answered with OK and nothing went to
# standard error instead.
set -u
probe=$1
if ! command -v xdotool >/dev/null; then
  echo "xdotool is missing"
  exit 1
fi

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$probe" screen &
probe_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Error$' | head -n 1)
if [ -z "$window" ]; then
  echo "the box did not appear"
  kill "$probe_pid" 2>/dev/null
  exit 1
fi
sleep 0.3
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --window "$window" Return
timeout 20 tail --pid="$probe_pid" -f /dev/null
wait "$probe_pid"
