#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, made for this
# run and removed afterwards, and ends that prefix's wineserver, so that runs
# side by side (tests in parallel, other users of the machine) never share a
# server or a registry. The program's exit status is this script's status.
#
#   tools/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# With KELVARO_WINEPREFIX naming a folder, the run uses that prefix instead and
# leaves it and its wineserver as they are: programs that must meet (a screen
# reader's probe and the program it reads) share one server that way, and the
# caller, who made the folder, ends the server (wineserver -k) and removes it.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi

if [ -n "${KELVARO_WINEPREFIX:-}" ]; then
  prefix=$KELVARO_WINEPREFIX
  own_prefix=0
else
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-wine.XXXXXX") || exit 1
  own_prefix=1
fi
export WINEPREFIX=$prefix
# No 64-bit half: the programs are 32-bit, and a 32-bit prefix starts faster.
export WINEARCH=win32
# No Mono or Gecko install prompts, no debug channels on the test output.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all

finish() {
  if [ "$own_prefix" = 1 ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    # A service Wine starts on its own (rpcss.exe) can begin just as the
    # server is told to end, and then outlives it, holding the output pipe
    # that a test runner waits on: whatever still runs in this prefix ends.
    for environ in /proc/[0-9]*/environ; do
      # A process may end between the listing and the reading: its file is gone.
      if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
        pid=${environ#/proc/}
        pid=${pid%/environ}
        # This script carries the prefix in its own environment too.
        if [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ]; then
          kill -KILL "$pid" 2>/dev/null
        fi
      fi
    done
    rm -rf "$prefix"
  fi
}
trap finish EXIT

# Wine runs in the background so that a signal to this script is handled at
# once (a foreground child would defer it until the program ended): the
# program is stopped, and the exit trap ends the prefix's server.
wine "$@" <&0 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null; exit 143' INT TERM
wait "$child"
