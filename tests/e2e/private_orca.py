"""Starts Debian's Orca for one test's own session and nothing else.

The orca command refuses to start while any other Orca of the same user runs,
and its --replace kills every one of them; it also names its process "orca",
so another session's --replace would kill this one. Tests of other sessions may
run at the same time on one machine, so this starts Orca's own main loop
without either step, in a process that keeps Python's name, with the debug
log (where Orca writes every utterance it speaks) in a file of the test's.

Usage: private_orca.py PREFS_DIR DEBUG_LOG"""

import sys


def main(prefs, debug_log):
    from orca import debug
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_log, "w", buffering=1)

    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
