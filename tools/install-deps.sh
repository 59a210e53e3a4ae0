#!/usr/bin/env bash
# Installs, by Debian package name, whatever this machine lacks of what the
# build, the game and the test suite need. Packages already present are left
# alone, so a machine that has everything never touches apt.
#
#   tools/install-deps.sh            everything: the game, the tests, the other builds
#   tools/install-deps.sh play       only what building the game and playing it need
#   tools/install-deps.sh --print [play]
#                                    prints the package names, one a line, and installs nothing
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
print_only=false
if [ "${1:-}" = "--print" ]; then
  print_only=true
  shift
fi
# The package lists are tools/deps/*.txt: names separated by blanks, # comments.
# play.txt is the player's share of them.
case "${1:-all}" in
  all) lists=("$root"/tools/deps/*.txt) ;;
  play) lists=("$root"/tools/deps/play.txt) ;;
  *)
    echo "usage: $0 [--print] [play]" >&2
    exit 2
    ;;
esac
mapfile -t packages < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | LC_ALL=C sort -u)
if $print_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  # A package of a foreign architecture (wine32:i386) needs that architecture
  # enabled before the package lists are read; it is added once.
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
    if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
  done
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The page test's driver, puppeteer-core, at the version its lock file pins;
# a player needs none of it.
if [ "${1:-all}" = play ]; then
  exit 0
fi
# npm is its own Debian package, but comes inside some node packages, which
# conflict with it: it is installed only when no npm is found.
if [ ! -f "$root/tests/web/node_modules/puppeteer-core/package.json" ]; then
  if ! command -v npm >/dev/null; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
      sudo_cmd=(sudo)
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends npm
  fi
  echo "Installing the page test's node modules (tests/web/package-lock.json)"
  npm ci --prefix "$root/tests/web" --no-audit --no-fund --ignore-scripts
fi
