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

display=""
for n in $(seq 170 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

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
