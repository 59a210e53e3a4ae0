"""The Debian package: lintian finds nothing in it, it depends on exactly the
libraries the program links and the fonts it asks for, and those fonts give
the toolkit's own text a proportional face; its Installed-Size is what dpkg
would measure; it carries the program (with no run path), its help file, a
link to the machine-wide word list under /etc, the manual page, the licence,
the changelog, the desktop entry, a software-centre entry that validates,
composes and claims nothing the game does not do, and the icons; no metadata
names an address that cannot be reached; the program it installs starts and
plays; and a `cmake --install` tree still works after it has been moved."""

import gzip
import os
import re
import shutil
import stat
import subprocess

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, Skipped, check, run
from package_support import (APP_ID, FILES, LINK, PROGRAM, SYSTEM_WORD_LIST, WORD_LIST_LINK, build_deb,
                             dpkg_installed_size, sh)

# The fonts the window asks for by the names Arial and Comic Sans MS, which
# fontconfig maps onto the first two packages' fonts, and the proportional
# face fontconfig gives the toolkit's own text ("Sans Serif").
FONT_PACKAGES = {"fonts-liberation2", "fonts-comic-neue", "fonts-dejavu-core"}
# The libraries the program opens when it needs them rather than linking them
# (the sound server's client library, at the first sound).
OPENED_SONAMES = ("libpulse.so.0",)
# The domains that RFC 2606 and RFC 6761 reserve for examples: nothing is served there.
RESERVED_DOMAIN = re.compile(r"(^|[.@/])(example\.(org|com|net)|[a-z0-9-]+\.(example|invalid|test|localhost))\b", re.I)
# The one address the metadata may name: the copyright file's format, which is served.
COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def check_installed_tree(root, word_list_target):
    for path in FILES + (LINK,):
        check(os.path.lexists(os.path.join(root, path)), f"{path} is not installed")
    link = os.path.join(root, LINK)
    check(os.path.islink(link) and not os.path.isabs(os.readlink(link))
          and os.path.samefile(link, os.path.join(root, PROGRAM)),
          f"{LINK} is not a relative link to the program")
    word_list = os.path.join(root, WORD_LIST_LINK)
    check(os.path.islink(word_list) and os.readlink(word_list) == word_list_target,
          f"{WORD_LIST_LINK} is not a link to {word_list_target}: "
          f"{os.readlink(word_list) if os.path.islink(word_list) else 'no link'}")
    program = os.path.join(root, PROGRAM)
    check(os.stat(program).st_mode & stat.S_IXOTH, "the program is not executable")
    paths = re.findall(r"\((?:RPATH|RUNPATH)\)\s+Library r(?:un)?path: \[([^\]]*)\]", sh("readelf", "-d", program))
    check(not paths, f"the installed program carries the run path {paths}")
    sh("desktop-file-validate", os.path.join(root, "share/applications", f"{APP_ID}.desktop"))
    metainfo = os.path.join(root, "share/metainfo", f"{APP_ID}.metainfo.xml")
    report = sh("appstreamcli", "validate", "--pedantic", "--no-net", metainfo)
    issues = [line for line in report.splitlines() if re.match(r"[EWIP]: ", line)]
    check(not issues, "appstreamcli validate --pedantic reports:\n" + "\n".join(issues))
    with open(metainfo) as f:
        controls = set(re.findall(r"<control>([^<]+)</control>", f.read()))
    # Letters are guessed with the pointer (or a screen reader's press
    # action); typed letters guess nothing, so no keyboard claim.
    check(controls == {"pointing"}, f"the software-centre entry claims the controls {sorted(controls)}")


def check_addresses(deb, root):
    """No field or file of the package's metadata names an address on a
    domain reserved for examples, and the only URLs are ones that serve."""
    texts = {"control": sh("dpkg-deb", "--field", deb)}
    for name in (f"usr/share/metainfo/{APP_ID}.metainfo.xml", f"usr/share/applications/{APP_ID}.desktop",
                 "usr/share/doc/kelvaro/copyright"):
        with open(os.path.join(root, name)) as f:
            texts[name] = f.read()
    with gzip.open(os.path.join(root, "usr/share/doc/kelvaro/changelog.gz"), "rt") as f:
        texts["changelog"] = f.read()
    for name, text in texts.items():
        urls = set(re.findall(r"https?://[^\s<>\"]+", text)) - {COPYRIGHT_FORMAT}
        check(not urls, f"{name} names the addresses {sorted(urls)}, which nothing serves")
        check(not re.search(r"^Homepage:", text, re.M), f"{name} has a Homepage field")
        # Debian requires a mail address of the maintainer, in the control
        # file and in each changelog entry; until the project has one, that
        # is the only place an example address may stand.
        lines = [line for line in text.splitlines() if RESERVED_DOMAIN.search(line)
                 and not (name == "control" and line.startswith("Maintainer:"))
                 and not (name == "changelog" and line.startswith(" -- "))]
        check(not lines, f"{name} names a domain reserved for examples:\n" + "\n".join(lines))


def check_fonts_are_proportional(session, deb):
    """With only the fonts of the package's Depends, as in a minimal system,
    fontconfig's "Sans Serif" (the toolkit's own text) is a proportional face
    and "Arial" is not a monospace one either. Without fonts-dejavu-core the
    nearest "Sans Serif" among Liberation's faces is Liberation Mono."""
    depends = sh("dpkg-deb", "--field", deb, "Depends")
    packages = {p for p in re.findall(r"(?:^|,)\s*([a-z0-9.+-]+)", depends) if p.startswith("fonts-")}
    folder = session.path("fonts")
    os.makedirs(folder)
    os.makedirs(session.path("fontconfig"))
    for package in sorted(packages):
        for path in sh("dpkg", "-L", package).splitlines():
            if path.endswith((".ttf", ".otf")):
                os.symlink(path, os.path.join(folder, os.path.basename(path)))
    config = os.path.join(session.path("fontconfig"), "fonts.conf")
    with open(config, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>\n'
                f"  <dir>{folder}</dir>\n  <cachedir>{session.path('fontconfig', 'cache')}</cachedir>\n"
                '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n')
    env = dict(os.environ, FONTCONFIG_FILE=config)
    for pattern in ("Sans Serif", "Arial"):
        family, spacing = sh("fc-match", "-f", "%{family[0]}|%{spacing}", pattern, env=env).split("|")
        check(spacing == "", f"with the fonts of {sorted(packages)}, {pattern!r} is {family}, spacing {spacing}")
        print(f"fc-match {pattern!r} with only the Depends' fonts: {family}")


def linked_packages(program):
    """The packages that hold the shared libraries the program links, found
    through the dynamic linker's cache and dpkg's file database."""
    dynamic = sh("readelf", "-d", program)
    sonames = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    check(sonames, "the program links no shared library")
    return packages_of(sonames)


def packages_of(sonames):
    """The packages that hold the shared libraries of these sonames."""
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
    program = os.path.join(root, "usr", PROGRAM)
    linked = sh("readelf", "-d", program)
    for soname in OPENED_SONAMES:
        check(f"[{soname}]" not in linked, f"the program links {soname}, which it should open at its first use")
    expected = linked_packages(program) | packages_of(OPENED_SONAMES) | FONT_PACKAGES
    check(names == expected, f"the package depends on {sorted(names)}, the program needs {sorted(expected)}")
    size = int(sh("dpkg-deb", "--field", deb, "Installed-Size"))
    measured = dpkg_installed_size(root)
    check(size == measured, f"Installed-Size says {size} KiB, dpkg measures {measured} KiB")
    check(sh("dpkg-deb", "--field", deb, "Section").strip() == "games", "the package is not in section games")
    print(f"{os.path.basename(deb)}: {os.path.getsize(deb)} bytes, Installed-Size {size} KiB")
    print(f"Depends: {depends}")


def build_id(path):
    ids = re.findall(r"Build ID: ([0-9a-f]+)", sh("readelf", "-n", path))
    check(len(ids) == 1, f"{path} carries the build ids {ids}")
    return ids[0]


def check_debug_symbols(root):
    """The build keeps the stripped program's symbols in kelvaro.debug beside
    the built program: same build id as the packaged program, named by its
    debug link, and enough to turn an image offset, as the error report
    shows it, into a function and a source line."""
    program = os.path.join(root, "usr", PROGRAM)
    symbols = os.path.join(BUILD_DIR, "platform/qt/kelvaro.debug")
    check(os.path.isfile(symbols), f"the build keeps no {symbols}")
    check(build_id(symbols) == build_id(program), "kelvaro.debug does not belong to the packaged program")
    sections = sh("readelf", "-SW", program)
    check(".debug_info" not in sections and ".symtab" not in sections, "the packaged program is not stripped")
    link = subprocess.run(["readelf", "--string-dump=.gnu_debuglink", program], capture_output=True, text=True,
                          errors="replace")
    check("kelvaro.debug" in link.stdout, f"the packaged program names no kelvaro.debug:\n{link.stdout}{link.stderr}")
    # In a position-independent program the image offset of an instruction
    # is its address in the file's own numbering, which addr2line reads; a
    # place 16 bytes into a routine stands for a figure inside it.
    symbol = "_ZN7kelvaro17formatCodeAddressB5cxx11Em"
    found = re.search(rf"^([0-9a-f]+) [Tt] {symbol}$", sh("nm", symbols), re.M)
    check(found, f"kelvaro.debug has no symbol {symbol}")
    offset = int(found.group(1), 16) + 16
    # With -i an inlined call lists its own place first and the function it
    # stands in last.
    function, place = sh("addr2line", "-f", "-C", "-i", "-e", symbols, hex(offset)).splitlines()[-2:]
    check(function.startswith("kelvaro::formatCodeAddress"), f"addr2line names {function!r}")
    check(re.search(r"/services/CodeAddress\.cpp:[1-9][0-9]*", place), f"addr2line places it at {place!r}")
    print(f"kelvaro.debug: {os.path.getsize(symbols)} bytes; {hex(offset)} is {function} at {place}")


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
    for must in (f"<id>{APP_ID}</id>", '<icon type="cached" width="128" height="128">',
                 '<content_rating type="oars-1.1">', "<developer_name>"):
        check(must in catalog, f"the composed catalog lacks {must}:\n{catalog}")


def play_installed(session, program, cwd):
    game = session.start_game(program, cwd=cwd)
    game.wait_for_tile("A", BLACK, timeout=20)
    game.key("F1")
    game.wait_for_box("Kelvaro Help", timeout=10)
    return game



def body(session):
    if os.environ.get("KELVARO_SANITIZE"):
        # What is checked here is the release package: a sanitizer build is
        # built without the hardening it must carry.
        raise Skipped("the sanitizer build makes no release package")
    session.start_x()

    # The Debian package.
    deb = build_deb(session)
    root = session.path("root")
    sh("dpkg-deb", "-x", deb, root)
    check_installed_tree(os.path.join(root, "usr"), SYSTEM_WORD_LIST)
    check_control(deb, root)
    check_addresses(deb, root)
    check_fonts_are_proportional(session, deb)
    check_debug_symbols(root)
    check_docs(deb, root)
    check_compose(session, root)
    check_lintian(deb)
    game = play_installed(session, os.path.join(root, "usr", LINK), session.env["HOME"])
    game.process.terminate()
    game.process.wait()

    # An install tree moved as a whole keeps working: the program finds its
    # help file beside itself, and the word list through the link beside
    # itself in the tree's own etc/, whatever the starting folder.
    prefix = session.path("prefix")
    sh("cmake", "--install", BUILD_DIR, "--prefix", prefix)
    moved = session.path("moved", "elsewhere")
    shutil.move(prefix, moved)
    check_installed_tree(moved, "../../../etc/kelvaro/wlist.txt")
    os.makedirs(os.path.join(moved, "etc/kelvaro"))
    with open(os.path.join(moved, "etc/kelvaro/wlist.txt"), "w") as f:
        f.write("zebra\n")
    game = play_installed(session, os.path.join(moved, LINK), session.env["HOME"])
    game.click_tile("Z")
    game.wait_for_tile("Z", GREEN)


if __name__ == "__main__":
    run("package", body)
