"""kelvaro.exe needs nothing beside it: the only DLLs it imports are the
system's own (the C++ run time, libgcc and winpthreads are linked in)."""

import os
import subprocess
import sys

PROGRAM = os.environ.get("KELVARO_PROGRAM", "")
OBJDUMP = os.environ.get("KELVARO_OBJDUMP", "")
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "shell32.dll", "shlwapi.dll", "msvcrt.dll",
               "oleacc.dll", "ole32.dll", "oleaut32.dll"}


def main():
    dump = subprocess.run([OBJDUMP, "-p", PROGRAM], capture_output=True, text=True, check=True).stdout
    imported = {line.split("DLL Name:")[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line}
    if not imported:
        print(f"FAIL: no imports found in {PROGRAM}", file=sys.stderr)
        return 1
    foreign = sorted(imported - SYSTEM_DLLS)
    if foreign:
        print(f"FAIL: kelvaro.exe imports DLLs that Windows does not ship: {foreign}", file=sys.stderr)
        return 1
    print(f"PASS win32_imports: {sorted(imported)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
