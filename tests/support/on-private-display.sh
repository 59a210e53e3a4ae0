#!/bin/bash
# Runs a command with DISPLAY set to a private Xvfb display, made for this run
# and ended afterwards, for tests that need a real X server (Wine, for one,
# makes windows only where it has a display). The command's exit status is
# the script's.
#
#   tests/support/on-private-display.sh COMMAND [ARGUMENTS...]
set -u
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
# Xvfb picks a free display itself and writes its number to the pipe once it
# accepts clients, so that no other test's server can take it in between.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
number=$(timeout 20 head -n 1 "$scratch/display")
if [ -z "$number" ]; then
  echo "the X server did not start:"
  cat "$scratch/xvfb.log"
  exit 1
fi
DISPLAY=":$number" "$@"
