"""The Debian package: lintian finds nothing in it, it depends on exactly the
libraries the program links and the fonts it asks for, its Installed-Size is
what dpkg would measure, it carries the program, its help file, the manual
page, the licence, the changelog, the desktop entry, a software-centre entry
that validates and composes, and the icons; the program it installs starts and
plays; and a `cmake --install` tree still works after it has been moved."""

import gzip
import os
import re
import shutil
import stat
import subprocess

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, check, run
from package_support import APP_ID, FILES, LINK, PROGRAM, build_deb, dpkg_installed_size, sh

# The fonts the window asks for by the names Arial and Comic Sans MS, which
# fontconfig maps onto these packages' fonts.
FONT_PACKAGES = {"fonts-liberation2", "fonts-comic-neue"}


def check_installed_tree(root):
    for path in FILES + (LINK,):
        check(os.path.lexists(os.path.join(root, path)), f"{path} is not installed")
    link = os.path.join(root, LINK)
    check(os.path.islink(link) and not os.path.isabs(os.readlink(link))
          and os.path.samefile(link, os.path.join(root, PROGRAM)),
          f"{LINK} is not a relative link to the program")
    check(os.stat(os.path.join(root, PROGRAM)).st_mode & stat.S_IXOTH, "the program is not executable")
    sh("desktop-file-validate", os.path.join(root, "share/applications", f"{APP_ID}.desktop"))
    metainfo = os.path.join(root, "share/metainfo", f"{APP_ID}.metainfo.xml")
    report = sh("appstreamcli", "validate", "--pedantic", "--no-net", metainfo)
    issues = [line for line in report.splitlines() if re.match(r"[EWIP]: ", line)]
    check(not issues, "appstreamcli validate --pedantic reports:\n" + "\n".join(issues))


def linked_packages(program):
    """The packages that hold the shared libraries the program links, found
    through the dynamic linker's cache and dpkg's file database."""
    dynamic = sh("readelf", "-d", program)
    sonames = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    check(sonames, "the program links no shared library")
    cache = sh("ldconfig", "-p")
    packages = set()
    for soname in sonames:
        paths = re.findall(rf"^\s*{re.escape(soname)} \(libc6,x86-64\) => (\S+)$", cache, re.M)
        check(paths, f"{soname} is not in the dynamic linker's cache")
        owner = subprocess.run(["dpkg", "-S", paths[0]], capture_output=True, text=True)
        if owner.returncode != 0:
            owner = subprocess.run(["dpkg", "-S", os.path.realpath(paths[0])], capture_output=True, text=True)
        check(owner.returncode == 0, f"no package holds {paths[0]}")
        packages.add(owner.stdout.split(":")[0])
    return packages


def check_control(deb, root):
    depends = sh("dpkg-deb", "--field", deb, "Depends").strip()
    names = {re.match(r"\s*([a-z0-9.+-]+)", item).group(1) for item in depends.split(",")}
    expected = linked_packages(os.path.join(root, "usr", PROGRAM)) | FONT_PACKAGES
    check(names == expected, f"the package depends on {sorted(names)}, the program needs {sorted(expected)}")
    size = int(sh("dpkg-deb", "--field", deb, "Installed-Size"))
    measured = dpkg_installed_size(root)
    check(size == measured, f"Installed-Size says {size} KiB, dpkg measures {measured} KiB")
    check(sh("dpkg-deb", "--field", deb, "Section").strip() == "games", "the package is not in section games")
    print(f"{os.path.basename(deb)}: {os.path.getsize(deb)} bytes, Installed-Size {size} KiB")
    print(f"Depends: {depends}")


def check_docs(deb, root):
    docs = os.path.join(root, "usr/share")
    for name in ("man/man6/kelvaro.6.gz", "doc/kelvaro/changelog.gz"):
        with open(os.path.join(docs, name), "rb") as f:
            header = f.read(10)
        # Compressed with -9 (extra flags 2) and without a name or a time.
        check(header[3] & 0x08 == 0 and header[4:8] == b"\0\0\0\0" and header[8] == 2,
              f"{name} is not compressed with gzip -9n")
    page = subprocess.run(["man", "--warnings", "-l", "-Tutf8", os.path.join(docs, "man/man6/kelvaro.6.gz")],
                          capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    check(page.returncode == 0 and not page.stderr.strip(), f"man warns about the page:\n{page.stderr}")
    text = re.sub(r".\x08", "", page.stdout)
    for must in ("F1", "F2", "wlist.txt", "Kelvaro.HLP", "Windows-1252", "16 MiB", "217", "EXIT STATUS"):
        check(must in text, f"the manual page does not mention {must}")
    with gzip.open(os.path.join(docs, "doc/kelvaro/changelog.gz"), "rt") as f:
        first = f.readline()
    version = sh("dpkg-deb", "--field", deb, "Version").strip()
    check(first.startswith(f"kelvaro ({version})"), f"the changelog's first entry is not {version}: {first!r}")
    with open(os.path.join(docs, f"metainfo/{APP_ID}.metainfo.xml")) as f:
        releases = re.findall(r'<release version="([^"]+)"', f.read())
    check(releases and releases[0] == version, f"the metainfo's latest release is {releases}, not {version}")


def check_lintian(deb):
    result = subprocess.run(["lintian", "-I", "-E", "--pedantic", deb], capture_output=True, text=True)
    tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPXCON]: ", line)]
    check(result.returncode == 0 and not tags, "lintian -I -E --pedantic reports:\n" + result.stdout + result.stderr)


def check_compose(session, root):
    """appstreamcli compose builds the software-centre catalog from the tree
    with no issue, the icons cached and the screenshot listed."""
    out = session.path("catalog")
    report = sh("appstreamcli", "compose", "--no-net", "--print-report=full", "--origin=kelvaro",
                f"--result-root={out}", root)
    check("Success" in report and not re.search(r"^\s*[EWI]: ", report, re.M), f"compose reports:\n{report}")
    with gzip.open(os.path.join(out, "usr/share/swcatalog/xml/kelvaro.xml.gz"), "rt") as f:
        catalog = f.read()
    for must in (f"<id>{APP_ID}</id>", '<icon type="cached" width="128" height="128">', "<screenshot",
                 '<content_rating type="oars-1.1">', "<developer_name>"):
        check(must in catalog, f"the composed catalog lacks {must}:\n{catalog}")


def play_installed(session, program, cwd):
    game = session.start_game(program, cwd=cwd)
    game.wait_for_tile("A", BLACK, timeout=20)
    game.key("F1")
    game.wait_for_box("Kelvaro Help", timeout=10)
    return game



def body(session):
    session.start_x()

    # The Debian package.
    deb = build_deb(session)
    root = session.path("root")
    sh("dpkg-deb", "-x", deb, root)
    check_installed_tree(os.path.join(root, "usr"))
    check_control(deb, root)
    check_docs(deb, root)
    check_compose(session, root)
    check_lintian(deb)
    game = play_installed(session, os.path.join(root, "usr", LINK), session.env["HOME"])
    game.process.terminate()
    game.process.wait()

    # An install tree moved as a whole keeps working: the program finds its
    # help file and a word list beside itself, whatever the starting folder.
    prefix = session.path("prefix")
    sh("cmake", "--install", BUILD_DIR, "--prefix", prefix)
    moved = session.path("moved", "elsewhere")
    shutil.move(prefix, moved)
    check_installed_tree(moved)
    with open(os.path.join(moved, os.path.dirname(PROGRAM), "wlist.txt"), "w") as f:
        f.write("zebra\n")
    game = play_installed(session, os.path.join(moved, LINK), session.env["HOME"])
    game.click_tile("Z")
    game.wait_for_tile("Z", GREEN)


if __name__ == "__main__":
    run("package", body)
