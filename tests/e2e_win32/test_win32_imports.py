"""kelvaro.exe needs nothing beside it: the only DLLs it imports are the
system's own (the C++ run time, libgcc and winpthreads are linked in)."""

import os
import subprocess
import sys

PROGRAM = os.environ.get("KELVARO_PROGRAM", "")
OBJDUMP = os.environ.get("KELVARO_OBJDUMP", "")
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "shell32.dll", "shlwapi.dll", "msvcrt.dll",
               "oleacc.dll", "ole32.dll", "oleaut32.dll"}


def import_problem(program):
    """What is wrong with the program's imports, or None when it imports only
    DLLs that Windows ships; also the DLLs it imports."""
    dump = subprocess.run([OBJDUMP, "-p", program], capture_output=True, text=True, check=True).stdout
    imported = {line.split("DLL Name:")[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line}
    if not imported:
        return f"no imports found in {program}", imported
    foreign = sorted(imported - SYSTEM_DLLS)
    if foreign:
        return f"{os.path.basename(program)} imports DLLs that Windows does not ship: {foreign}", imported
    return None, imported


def main():
    problem, imported = import_problem(PROGRAM)
    if problem:
        print(f"FAIL: {problem}", file=sys.stderr)
        return 1
    print(f"PASS win32_imports: {sorted(imported)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
