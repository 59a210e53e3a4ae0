#!/bin/bash
# The last-resort report on a real X server: a private Xvfb display, the probe
# started with no application object, the box found by its caption and
# answered with Enter. Passes when the probe saw its box answered with OK and
# nothing went to standard error instead.
set -u
probe=$1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing"
    exit 1
  fi
done

# Xvfb picks a free display itself and writes its number to the pipe once it
# accepts clients, so that no other test's server can take it in between.
scratch=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
number=$(timeout 20 head -n 1 "$scratch/display")
if [ -z "$number" ]; then
  echo "the X server did not start:"
  cat "$scratch/xvfb.log"
  exit 1
fi
display=":$number"

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" "$probe" screen &
probe_pid=$!
window=$(DISPLAY="$display" timeout 20 xdotool search --sync --name '^Error$' | head -n 1)
if [ -z "$window" ]; then
  echo "the box did not appear"
  kill "$probe_pid" 2>/dev/null
  exit 1
fi
sleep 0.3
DISPLAY="$display" xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
DISPLAY="$display" xdotool key --window "$window" Return
timeout 20 tail --pid="$probe_pid" -f /dev/null
wait "$probe_pid"
