#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time each, starting
# from its committed corpus. New inputs go to a scratch folder; findings (crash-*,
# leak-*, timeout-*) are left in fuzz-findings/ for a developer to look at.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/fuzz-findings"

# The longest input each target is given. libFuzzer would otherwise take the
# longest seed as its limit and then grow inputs only slowly, and the deep
# paths need whole inputs: a stored table with a few hundred slots or nested
# objects is several KB, a BMP with a full colour table and rows or a WAVE
# with several chunks a few KB, a word list with many lines and a long one
# about 10 KB. The committed seeds of each corpus come close to these sizes.
max_len_of() {
  case "$1" in
    table_load) echo 16384 ;;
    bmp_read) echo 16384 ;;
    riff_wave) echo 8192 ;;
    wordlist_parse) echo 16384 ;;
    # The help file's markup: as long as the longest help file that is read.
    help_markup) echo 32768 ;;
    help_agreement) echo 32768 ;;
    *) echo "no input limit set for fuzz target $1" >&2; return 1 ;;
  esac
}

# Memory a target may take: a process whose resident set passes the first,
# or one allocation that passes the second, is a finding. A load of the
# largest input that table_load is given may allocate its budget of about
# 17 MB, and a table that large may double its block at the next insertion;
# an image that makes a loader claim more than its due is caught well before
# it can fill the machine.
# AddressSanitizer's quarantine would keep up to 256 MB of freed blocks
# resident, so it is kept small enough for these limits to measure the
# targets.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
rss_limit_of() {
  case "$1" in
    table_load) echo 192 ;;
    *) echo 512 ;;
  esac
}
malloc_limit_of() {
  case "$1" in
    table_load) echo 64 ;;
    *) echo 128 ;;
  esac
}

# How long one input may take: the help page is laid out by the toolkit, and
# a page the viewer takes must lay out at once.
timeout_of() {
  case "$1" in
    help_agreement) echo 5 ;;
    *) echo 60 ;;
  esac
}

# help_agreement runs the toolkit, whose font and style caches live until the
# process ends: the leak check at exit would report them, not this program.
leak_check_of() {
  case "$1" in
    help_agreement) echo 0 ;;
    *) echo 1 ;;
  esac
}

status=0
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  exe=$(find "$root/$build" -type f -name "$name" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    echo "no fuzz executable for corpus $name" >&2
    status=1
    continue
  fi
  if ! max_len=$(max_len_of "$name"); then
    status=1
    continue
  fi
  scratch=$(mktemp -d)
  echo "== $name for ${seconds}s, inputs up to $max_len bytes"
  if ! "$exe" -max_total_time="$seconds" -max_len="$max_len" \
       -timeout="$(timeout_of "$name")" -detect_leaks="$(leak_check_of "$name")" -rss_limit_mb="$(rss_limit_of "$name")" -malloc_limit_mb="$(malloc_limit_of "$name")" -artifact_prefix="$root/fuzz-findings/$name-" \
       -print_final_stats=1 "$scratch" "$corpus"; then
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
