#!/usr/bin/env bash
# Start-up under Wine: the time from starting a program to its window being
# shown, for kelvaro.exe and for the bare window of the same size built the
# same way, alternately, RUNS times each, in one private X server and one Wine
# prefix made for the measurement (so no run pays for making the prefix).
# Prints every time and the medians, in milliseconds.
#
#   bench/win32/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-win32}
runs=${2:-15}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-startup.XXXXXX")
xvfb_pid=""
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
# A server that stays up between runs, as it does on a desktop that runs Wine.
wineserver -p || true

mkdir -p "$work/game"
cp "$build/platform/win32/kelvaro.exe" "$work/game/"
cp "$build/bench/win32/bench_bare_window.exe" "$work/game/"

# Milliseconds from the start of a program to its window being mapped.
measure() {
  local exe=$1 name=$2
  local start end pid
  start=$(date +%s%N)
  (cd "$work/game" && exec wine "$exe" >/dev/null 2>&1) &
  pid=$!
  # xdotool's own --sync looks only every half second: ask every 5 ms instead.
  until xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.3
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

: >"$work/kelvaro.ms"
: >"$work/bare.ms"
for i in $(seq "$runs"); do
  measure kelvaro.exe Kelvaro >>"$work/kelvaro.ms"
  measure bench_bare_window.exe Bare >>"$work/bare.ms"
done
echo "kelvaro.exe ms: $(tr '\n' ' ' <"$work/kelvaro.ms")"
echo "bare window ms: $(tr '\n' ' ' <"$work/bare.ms")"
k=$(median <"$work/kelvaro.ms")
b=$(median <"$work/bare.ms")
echo "median: kelvaro.exe $k ms, bare window $b ms, ratio $(awk -v k="$k" -v b="$b" 'BEGIN {printf "%.2f", k / b}')"
