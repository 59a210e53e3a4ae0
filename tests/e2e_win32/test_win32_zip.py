"""The zip a Windows player downloads starts on a machine that has nothing but
Wine: made by the build's CPack rules, it holds exactly kelvaro.exe (stripped,
importing only the system's DLLs), Kelvaro.HLP, a readme and the licence
notices (the game's MIT licence and the notices of the winpthreads library
linked into it) in one folder; the program carries version information
(product, version, copyright, description) and a manifest that names the
supported Windows versions and makes it DPI-aware per monitor, all read
through the system's own calls as the shell and the loader read them; the
build folder keeps a linker map and the unstripped program, which turn a code
address into a function and a line; unpacked alone into a fresh folder and
started in a fresh Wine prefix, the program opens its window titled
"Kelvaro", takes a guess, and its Exit button ends it with exit status 0.
(Wine reports every window as DPI-aware per monitor, manifest or not, so the
running window's awareness tells nothing here; the manifest is checked as
the loader reads it.)"""

import glob
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, RED, SOURCE_DIR, check, run, wait_until  # noqa: E402
from test_win32_games import shared_prefix  # noqa: E402
from test_win32_imports import OBJDUMP, import_problem  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
BUILT_PROGRAM = os.environ.get("KELVARO_PROGRAM", "")
PROBE = os.environ.get("KELVARO_PROGRAM_INFO_PROBE", "")
FILES = ("kelvaro.exe", "Kelvaro.HLP", "README.txt", "LICENSE.txt", "LICENSE-winpthreads.txt")
# The manifest's identifiers of Windows 7, 8, 8.1 and 10 (11 shares 10's).
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
# The Exit button's centre in the client area.
EXIT_BUTTON = (528 + 73 // 2, 352 + 33 // 2)
GUESS = "E"


def make_zip(session):
    """The zip made by the build's CPack configuration, in a folder of the
    test's own; its path."""
    config = os.path.join(BUILD_DIR, "CPackConfig.cmake")
    check(os.path.isfile(config), f"the build {BUILD_DIR!r} has no CPack configuration")
    packages = session.path("packages")
    result = subprocess.run(["cpack", "--config", config, "-B", packages], capture_output=True, text=True)
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    zips = glob.glob(os.path.join(packages, "*.zip"))
    check(len(zips) == 1, f"cpack made {zips}, not one zip")
    return zips[0]


def unpack(session, archive):
    """Checks the zip's entries and unpacks it into a folder that holds
    nothing else; the unpacked program's path."""
    top = os.path.basename(archive)[:-len(".zip")]
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
        files = sorted(n for n in names if not n.endswith("/"))
        folders = {n for n in names if n.endswith("/")}
        check(files == sorted(f"{top}/{f}" for f in FILES) and folders <= {f"{top}/"},
              f"the zip holds {names}, not {list(FILES)} in {top}/")
        machine = session.path("machine")
        z.extractall(machine)
    with open(os.path.join(SOURCE_DIR, "assets", "Kelvaro.HLP"), "rb") as f:
        help_source = f.read()
    with open(os.path.join(machine, top, "Kelvaro.HLP"), "rb") as f:
        check(f.read() == help_source, "the zip's Kelvaro.HLP is not the one in assets/")
    return os.path.join(machine, top, "kelvaro.exe")


def windows_text(folder, name):
    """A text file of the zip, checked to have Windows line ends throughout."""
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    check(data and data.count(b"\n") == data.count(b"\r\n"), f"{name} does not end its lines with CR LF")
    return data.decode("utf-8").replace("\r\n", "\n")


def check_documents(folder, version):
    readme = windows_text(folder, "README.txt")
    check(f"Version {version}" in readme, f"README.txt does not give the version {version}")
    for name in FILES:
        check(name in readme, f"README.txt does not say what {name} is")
    check("@" not in readme, "README.txt holds a placeholder the build did not fill in")
    with open(os.path.join(SOURCE_DIR, "LICENSE")) as f:
        licence = f.read()
    check(windows_text(folder, "LICENSE.txt") == licence, "LICENSE.txt is not the project's LICENSE")
    notice = windows_text(folder, "LICENSE-winpthreads.txt")
    # The notices the toolchain records for winpthreads' sources and headers,
    # and the full text of each licence they name.
    for must in ("Copyright: 2011-2016 mingw-w64 project", "Copyright: 2010 Lockless Inc.", "License: expat",
                 "The above copyright notice and this permission notice shall be\nincluded in all copies",
                 "Redistributions in binary form must reproduce the above copyright"):
        check(must in notice, f"LICENSE-winpthreads.txt lacks {must!r}")
    check("tests_pthread" not in notice, "LICENSE-winpthreads.txt names the library's test suite, which is not linked")


class SystemProbe:
    """tests/e2e_win32/ProgramInfoProbe.cpp, run under Wine in the prefix
    (and so the wineserver) of the program it asks about."""

    def __init__(self, session, prefix):
        check(os.path.isfile(PROBE), f"the probe {PROBE!r} has not been built")
        self.session = session
        self.env = dict(session.env, KELVARO_WINEPREFIX=prefix)

    def ask(self, *args):
        result = subprocess.run(["bash", WINE_RUN, PROBE, *args], env=self.env, capture_output=True,
                                timeout=120)
        check(result.returncode == 0,
              f"the probe's {args[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
        return result.stdout.decode("utf-8")


def windows_path(path):
    """The path through Wine's drive Z:, the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def check_version_information(probe, program, version):
    """What Properties > Details shows, as GetFileVersionInfo and
    VerQueryValue give it: the fixed version and the strings."""
    lines = probe.ask("version", windows_path(program)).splitlines()
    fields = dict(line.split("=", 1) for line in lines if "=" in line)
    expected = {"fixed FileVersion": f"{version}.0", "fixed ProductVersion": f"{version}.0",
                "ProductName": "Kelvaro", "ProductVersion": version, "FileVersion": version,
                "OriginalFilename": "kelvaro.exe"}
    for key, value in expected.items():
        check(fields.get(key) == value, f"the version information's {key} is {fields.get(key)!r}, not {value!r}")
    check(re.match(r"Copyright \(c\) 20\d\d The Kelvaro developers", fields.get("LegalCopyright", "")),
          f"the version information's copyright is {fields.get('LegalCopyright')!r}")
    check("word-guessing game" in fields.get("FileDescription", ""),
          f"the version information's description is {fields.get('FileDescription')!r}")
    print(f"version information: {fields}")


def check_manifest(probe, program):
    """The manifest the loader reads (resource 1 of type RT_MANIFEST): the
    Windows versions, per-monitor DPI awareness, the player's own rights."""
    root = ElementTree.fromstring(probe.ask("manifest", windows_path(program)))

    def all_named(tag):
        return [e for e in root.iter() if e.tag.rsplit("}", 1)[-1] == tag]

    ids = {e.get("Id").lower() for e in all_named("supportedOS")}
    check(SUPPORTED_OS <= ids, f"the manifest names the Windows versions {sorted(ids)}")
    aware = [e.text.strip() for e in all_named("dpiAware")]
    awareness = [e.text.strip() for e in all_named("dpiAwareness")]
    # Per monitor: Windows never stretches the window's pixels, and (unlike
    # "PerMonitorV2") never rescales the frame around its fixed client area.
    check(aware == ["true/pm"] and awareness == ["PerMonitor"],
          f"the manifest declares dpiAware {aware} and dpiAwareness {awareness}")
    levels = [e.get("level") for e in all_named("requestedExecutionLevel")]
    check(levels == ["asInvoker"], f"the manifest asks for the execution levels {levels}")


def check_symbols(version):
    """The build folder keeps the linker's map and the unstripped program:
    the map finds a function's address, and addr2line turns an image offset,
    as the error report shows it, into the function and its source line."""
    program = BUILT_PROGRAM
    map_file = program + ".map"
    check(os.path.isfile(map_file), f"the build keeps no linker map {map_file}")
    # The linker writes the names demangled.
    with open(map_file, errors="replace") as f:
        listed = re.search(r"^\s+0x([0-9a-f]+)\s+kelvaro::formatCodeAddress\b", f.read(), re.M)
    check(listed, "the map lists no kelvaro::formatCodeAddress")
    image_base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", sh_out(OBJDUMP, "-p", program), re.M).group(1), 16)
    offset = int(listed.group(1), 16) - image_base + 16
    addr2line = OBJDUMP[:-len("objdump")] + "addr2line"
    lines = sh_out(addr2line, "-f", "-i", "-e", program, hex(image_base + offset)).splitlines()
    # The cross addr2line's -C leaves these names as they are; the native
    # c++filt demangles them.
    function, place = sh_out("c++filt", lines[-2]).strip(), lines[-1]
    check(function.startswith("kelvaro::formatCodeAddress"), f"addr2line names {function!r}")
    check(re.search(r"/services/CodeAddress\.cpp:[1-9][0-9]*", place), f"addr2line places it at {place!r}")
    print(f"offset {offset:08X} of kelvaro.exe {version} is {function} at {place}")


def sh_out(*args):
    result = subprocess.run(args, capture_output=True, text=True, errors="replace")
    check(result.returncode == 0, f"{' '.join(args)} failed:\n{result.stderr}")
    return result.stdout


def body(session):
    archive = make_zip(session)
    program = unpack(session, archive)
    print(f"{os.path.basename(archive)}: {os.path.getsize(archive)} bytes, "
          f"kelvaro.exe {os.path.getsize(program)} bytes")
    problem, _ = import_problem(program)
    check(problem is None, problem)
    header = subprocess.run([OBJDUMP, "-f", program], capture_output=True, text=True, check=True).stdout
    check("HAS_SYMS" not in header, "the zip's kelvaro.exe is not stripped")
    version = re.match(r"Kelvaro-(\d+\.\d+\.\d+)-win32\.zip$", os.path.basename(archive)).group(1)
    check_documents(os.path.dirname(program), version)
    check_symbols(version)

    session.start_x()
    # A fresh prefix, shared by the program and the probe that asks the
    # system about it; it is ended after everything that runs in it.
    prefix = shared_prefix(session)
    probe = SystemProbe(session, prefix)
    check_version_information(probe, program, version)
    check_manifest(probe, program)

    # Started from the session's folder.
    game = session.start_game(program, wrap=["bash", WINE_RUN], env_extra={"KELVARO_WINEPREFIX": prefix})
    title = session.xdotool("getwindowname", game.window).strip()
    check(title == "Kelvaro", f"the window is titled {title!r}")
    game.wait_for_tile(GUESS, BLACK, timeout=60)
    # The built-in word decides which colour the guess turns its tile.
    game.click_tile(GUESS)

    def guessed():
        screen = session.screenshot()
        coloured = any(game.tile_colour_count(screen, GUESS, c) > 10 for c in (RED, GREEN))
        return screen if coloured else None

    screen = wait_until(guessed, 5, f"tile {GUESS} to turn red or green")
    check(game.tile_colour_count(screen, GUESS, BLACK) == 0, f"tile {GUESS} still shows a black letter")

    game.click(*EXIT_BUTTON)
    code = game.wait_for_exit(30)
    check(code == 0, f"the program ended with {code} after Exit")


if __name__ == "__main__":
    run("win32_zip", body)
