"""Installation: the Debian package carries the program, its help file, the
desktop entry, the AppStream metainfo and the icons, with its library
dependencies filled in, and the program it installs starts and plays; a
`cmake --install` tree still works after it has been moved elsewhere."""

import glob
import os
import shutil
import subprocess

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, Failure, check, run

APP_ID = "org.kelvaro.Kelvaro"


def sh(*args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed:\n{result.stdout}\n{result.stderr}")
    return result.stdout


def check_installed_tree(root):
    for path in ("bin/kelvaro", "lib/kelvaro/kelvaro", "lib/kelvaro/Kelvaro.HLP",
                 f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
                 "share/icons/hicolor/48x48/apps/kelvaro.png", "share/icons/hicolor/256x256/apps/kelvaro.png"):
        check(os.path.lexists(os.path.join(root, path)), f"{path} is not installed")
    link = os.path.join(root, "bin", "kelvaro")
    check(os.path.islink(link) and not os.path.isabs(os.readlink(link)),
          "bin/kelvaro is not a relative link to the program")
    sh("desktop-file-validate", os.path.join(root, "share/applications", f"{APP_ID}.desktop"))
    sh("appstreamcli", "validate", "--no-net", os.path.join(root, "share/metainfo", f"{APP_ID}.metainfo.xml"))


def play_installed(session, program, cwd):
    game = session.start_game(program, cwd=cwd)
    game.wait_for_tile("A", BLACK, timeout=20)
    game.key("F1")
    game.wait_for_box("Kelvaro Help", timeout=10)
    return game


def body(session):
    check(os.path.isfile(os.path.join(BUILD_DIR, "CPackConfig.cmake")), "the build has no CPack configuration")
    session.start_x()

    # The Debian package.
    packages = session.path("packages")
    sh("cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", packages)
    debs = glob.glob(os.path.join(packages, "kelvaro_*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    control = sh("dpkg-deb", "--field", debs[0], "Depends")
    for dependency in ("libqt6widgets6", "libpulse0", "libc6", "qt6-qpa-plugins", "fonts-comic-neue"):
        check(dependency in control, f"the package does not depend on {dependency}: {control}")
    root = session.path("root")
    sh("dpkg-deb", "-x", debs[0], root)
    check_installed_tree(os.path.join(root, "usr"))
    game = play_installed(session, os.path.join(root, "usr", "bin", "kelvaro"), session.env["HOME"])
    game.process.terminate()
    game.process.wait()

    # An install tree moved as a whole keeps working: the program finds its
    # help file and a word list beside itself, whatever the starting folder.
    prefix = session.path("prefix")
    sh("cmake", "--install", BUILD_DIR, "--prefix", prefix)
    moved = session.path("moved", "elsewhere")
    shutil.move(prefix, moved)
    check_installed_tree(moved)
    with open(os.path.join(moved, "lib", "kelvaro", "wlist.txt"), "w") as f:
        f.write("zebra\n")
    game = play_installed(session, os.path.join(moved, "bin", "kelvaro"), session.env["HOME"])
    game.click_tile("Z")
    game.wait_for_tile("Z", GREEN)


if __name__ == "__main__":
    run("package", body)
