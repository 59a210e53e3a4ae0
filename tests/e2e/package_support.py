"""What the package tests share: building the Debian package with CPack, the
paths it installs, and the Installed-Size that dpkg would measure for a tree."""

import glob
import math
import os
import stat
import subprocess

from kelvaro_e2e import BUILD_DIR, Failure, check

APP_ID = "org.kelvaro.kelvaro"
# Every fixed size of the hicolor theme's application icons.
HICOLOR_SIZES = (16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512)

# The installed files, relative to the prefix.
PROGRAM = "lib/games/kelvaro/kelvaro"
LINK = "games/kelvaro"
# The link in the program's folder to the machine-wide word list, and where it
# leads in the Debian package (under any other prefix: to that prefix's etc/).
WORD_LIST_LINK = "lib/games/kelvaro/wlist.txt"
SYSTEM_WORD_LIST = "/etc/kelvaro/wlist.txt"
FILES = (
    PROGRAM,
    "lib/games/kelvaro/Kelvaro.HLP",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/man/man6/kelvaro.6.gz",
    "share/doc/kelvaro/copyright",
    "share/doc/kelvaro/changelog.gz",
    "share/lintian/overrides/kelvaro",
    "share/icons/hicolor/scalable/apps/kelvaro.svg",
) + tuple(f"share/icons/hicolor/{n}x{n}/apps/kelvaro.png" for n in HICOLOR_SIZES)


def sh(*args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed:\n{result.stdout}\n{result.stderr}")
    return result.stdout


def build_deb(session):
    """Makes the package with the build's CPack configuration; returns its path."""
    check(os.path.isfile(os.path.join(BUILD_DIR, "CPackConfig.cmake")), "the build has no CPack configuration")
    packages = session.path("packages")
    sh("cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", packages)
    debs = glob.glob(os.path.join(packages, "kelvaro_*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    return debs[0]


def dpkg_installed_size(root):
    """dpkg-gencontrol's measure of a tree, in KiB: each regular file and link
    rounded up to whole KiB, hard links once, 1 KiB for every other object (the
    top folder included)."""
    total = 1
    seen = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            info = os.lstat(os.path.join(folder, name))
            if stat.S_ISREG(info.st_mode):
                if (info.st_dev, info.st_ino) in seen:
                    continue
                seen.add((info.st_dev, info.st_ino))
                total += math.ceil(info.st_size / 1024)
            elif stat.S_ISLNK(info.st_mode):
                total += math.ceil(info.st_size / 1024)
            else:
                total += 1
    return total
