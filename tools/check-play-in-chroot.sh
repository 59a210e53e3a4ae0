#!/bin/bash
# Shows that `make play` is all a player needs on a fresh Debian 12: makes a
# minimal Debian 12 (debootstrap --variant=minbase, plus make) from the Debian
# mirror this machine's apt uses, copies the source tree in, runs `make play`
# there as a player would, and checks that the game's window opens on a
# private X display and that the toolkit's own text gets a proportional font.
# It prints what `make play` installed (packages and size) beside what the
# whole tools/install-deps.sh would install into the same minimal system.
#
# With a Debian package (`cd build && cpack` makes it), it then installs that
# package into a second, fresh minimal system with apt, as a player would, and
# checks the same two things for the installed game.
#
#   sudo tools/check-play-in-chroot.sh [PACKAGE.deb]
#
# It needs root (for debootstrap and chroot), debootstrap, Xvfb and xdotool,
# and the network. KELVARO_CHROOT_DIR names the scratch folder (default: a new
# folder under /var/tmp); it is removed afterwards. JOBS (default 3) is the
# build's parallelism inside the chroot.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-}
if [ -n "$deb" ]; then
  deb=$(realpath "$deb")
fi

if [ -z "${DISPLAY:-}" ] || [ -z "${KELVARO_CHROOT_ON_DISPLAY:-}" ]; then
  # A private X server for the game's window, ended afterwards. Clients in the
  # chroot reach it through its abstract socket, which a chroot shares.
  exec env KELVARO_CHROOT_ON_DISPLAY=1 bash "$root/tests/support/on-private-display.sh" "$0" "$@"
fi

[ "$(id -u)" -eq 0 ] || { echo "debootstrap and chroot need root" >&2; exit 1; }
for tool in debootstrap xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

# The mirror of this machine's apt sources, as debootstrap's source; the
# chroot's apt gets the same sources.
mirror=$( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true) |
  sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' | grep -v security | head -n 1)
if [ -z "$mirror" ]; then
  mirror=$( (cat /etc/apt/sources.list 2>/dev/null || true) |
    sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' | grep -v security | head -n 1)
fi
mirror=${mirror:-http://deb.debian.org/debian}

work=${KELVARO_CHROOT_DIR:-$(mktemp -d /var/tmp/kelvaro-chroot.XXXXXX)}
mkdir -p "$work"
game_pid=""
mounted=()
cleanup() {
  if [ -n "$game_pid" ]; then
    kill -- "-$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[$i]}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mount_into() {
  local system=$1
  mount -t proc proc "$system/proc"
  mounted+=("$system/proc")
  mount -t tmpfs shm "$system/dev/shm"
  mounted+=("$system/dev/shm")
}

in_chroot() {
  local system=$1
  shift
  chroot "$system" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive DISPLAY="$DISPLAY" "$@"
}

# Packages and their Installed-Size in KiB, as dpkg records them.
package_count() { in_chroot "$1" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
package_kib() {
  in_chroot "$1" dpkg-query -W -f='${db:Status-Abbrev} ${Installed-Size}\n' |
    awk '$1 == "ii" { kib += $2 } END { print kib + 0 }'
}
mib() { echo "$(( ($1 + 512) / 1024 )) MiB"; }

# What apt would add to install PACKAGES into SYSTEM, without installing them:
# "N packages, S MB" as apt says it.
apt_would_add() {
  local system=$1
  shift
  # --assume-no answers apt's question, which makes apt fail: that is the point.
  { in_chroot "$system" apt-get install --no-install-recommends --assume-no "$@" 2>&1 || true; } |
    awk '/newly installed/ { n = $3 } /additional disk space/ { s = $4 " " $5 }
         END { print n " packages, " s }'
}

# The window of the game, on the private display, within TIMEOUT seconds.
wait_for_window() {
  local timeout=$1 pid=$2 started=$SECONDS
  while [ $((SECONDS - started)) -lt "$timeout" ]; do
    if xdotool search --onlyvisible --name '^Kelvaro$' >/dev/null 2>&1; then
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the game ended before its window opened" >&2
      return 1
    fi
    sleep 1
  done
  echo "no Kelvaro window within $timeout s" >&2
  return 1
}

# The face fontconfig gives the toolkit's own text ("Sans Serif"), checked to
# be proportional: fontconfig calls a monospace face's spacing 100.
check_proportional_sans() {
  local system=$1 face spacing
  if ! in_chroot "$system" sh -c 'command -v fc-match' >/dev/null; then
    # fc-match is a tool of its own package, which the game does not need.
    in_chroot "$system" apt-get install -y --no-install-recommends fontconfig >/dev/null
  fi
  face=$(in_chroot "$system" fc-match -f '%{family[0]}' 'Sans Serif')
  spacing=$(in_chroot "$system" fc-match -f '%{spacing}' 'Sans Serif')
  echo "fc-match \"Sans Serif\": $face${spacing:+ (spacing $spacing)}"
  if [ -n "$spacing" ] && [ "$spacing" -ge 90 ]; then
    echo "the toolkit's text would be set in a monospace face, $face" >&2
    return 1
  fi
}

echo "== a minimal Debian 12 from $mirror"
base="$work/base"
debootstrap --variant=minbase --include=make bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
# The same suites as this machine's apt (updates and security included).
if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
  rm -f "$base/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$base/etc/apt/sources.list.d/"
fi
cp /etc/resolv.conf "$base/etc/resolv.conf"
in_chroot "$base" apt-get update >/dev/null
base_count=$(package_count "$base")
base_kib=$(package_kib "$base")
echo "minimal system: $base_count packages, $(mib "$base_kib")"

if [ -n "$deb" ]; then
  cp -a "$base" "$work/package"
fi

echo "== make play"
system="$base"
mount_into "$system"
mkdir -p "$system/src/kelvaro"
# The tracked and the new (not ignored) files of the tree, as a clone would have them.
git -C "$root" ls-files -z --cached --others --exclude-standard |
  tar -C "$root" --null --no-recursion -T - -cf - | tar -xf - -C "$system/src/kelvaro"

# For comparison: what the whole list, which `make test` installs, would add.
# Its wine32:i386 needs the i386 architecture, whose package lists are read
# only for this figure.
mapfile -t all_packages < <(bash "$root/tools/install-deps.sh" --print)
in_chroot "$system" dpkg --add-architecture i386
in_chroot "$system" apt-get update >/dev/null
everything=$(apt_would_add "$system" "${all_packages[@]}")
in_chroot "$system" dpkg --remove-architecture i386
in_chroot "$system" apt-get update >/dev/null
mapfile -t play_packages < <(bash "$root/tools/install-deps.sh" --print play)
play_would=$(apt_would_add "$system" "${play_packages[@]}")

started=$SECONDS
setsid chroot "$system" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 DISPLAY="$DISPLAY" JOBS="${JOBS:-3}" make -C /src/kelvaro play >"$work/make-play.log" 2>&1 &
game_pid=$!
if ! wait_for_window 3600 "$game_pid"; then
  tail -n 40 "$work/make-play.log" >&2
  exit 1
fi
echo "make play: the game's window opened after $((SECONDS - started)) s;" \
  "it compiled $(grep -c 'Building CXX object' "$work/make-play.log") sources"
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "make play ended while its window was open" >&2
  exit 1
fi
kill -- "-$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
# Built: only the game's own targets.
executables=$(cd "$system/src/kelvaro/build-play" && find . -type f -perm -u+x -newer CMakeCache.txt \
  ! -name '*.so' ! -name '*.sh' ! -name '*.debug' ! -path './CMakeFiles/*' | sort | tr '\n' ' ')
echo "make play built the programs: $executables"
[ "$executables" = "./platform/qt/kelvaro " ] || { echo "make play built more than the game" >&2; exit 1; }
play_count=$(package_count "$system")
play_kib=$(package_kib "$system")
check_proportional_sans "$system"

echo "== figures"
echo "make play installed: $((play_count - base_count)) packages, $(mib $((play_kib - base_kib))) (apt said: $play_would)"
echo "tools/install-deps.sh (make test) would install: $everything, and the page test's node modules"

if [ -n "$deb" ]; then
  echo "== $(basename "$deb") in a second minimal system"
  system="$work/package"
  mount_into "$system"
  cp "$deb" "$system/tmp/"
  in_chroot "$system" apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt-deb.log" 2>&1 ||
    { tail -n 20 "$work/apt-deb.log" >&2; exit 1; }
  echo "the package and what it depends on: $(($(package_count "$system") - base_count)) packages," \
    "$(mib $(($(package_kib "$system") - base_kib)))"
  check_proportional_sans "$system"
  setsid chroot "$system" env -i HOME=/root PATH=/usr/bin:/bin:/usr/games LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    kelvaro >"$work/kelvaro.log" 2>&1 &
  game_pid=$!
  wait_for_window 60 "$game_pid" || { cat "$work/kelvaro.log" >&2; exit 1; }
  echo "the installed game's window opened"
fi
echo "all checks passed"
