#!/usr/bin/python3
"""Runs Orca, Debian's screen reader, for one test: with the given settings
folder, its debug log written line by line to the given file, and no braille
display to look for.

Orca's own launcher lets one Orca run for each user, and its --replace kills
every other one, wherever it runs: tests that run side by side, each with its
own X display and buses, would end each other's reader. This starts the same
program without either rule. It is run by Debian's /usr/bin/python3, whose
modules Orca is.

usage: run_orca.py SETTINGS_DIR DEBUG_LOG
"""

import sys

from orca import debug


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    settings_dir, log = sys.argv[1:]
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    # The test reads the log while Orca runs: each line goes out as it is written.
    debug.debugFile = open(log, "w", buffering=1)

    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(settings_dir, {"enableBraille": False})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
