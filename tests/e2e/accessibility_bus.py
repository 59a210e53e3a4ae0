"""A private D-Bus session bus with the accessibility bus behind it, so that a
test reads the program the way a screen reader does. Everything is started in
the test's own session and stopped with it."""

import os
import subprocess

from kelvaro_e2e import Failure, wait_until

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def start_accessibility(session):
    """Starts the session bus and the accessibility bus launcher; the programs
    started afterwards, and pyatspi in this process, use them."""
    bus_dir = session.path("dbus")
    os.makedirs(bus_dir, mode=0o700)
    address = "unix:path=" + os.path.join(bus_dir, "session")
    read_end, write_end = os.pipe()
    log = open(session.path("dbus.log"), "w")
    session.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address,
                   f"--print-address={write_end}"], pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        printed = pipe.readline().strip()
    if not printed:
        raise Failure("the session bus did not start; see " + session.path("dbus.log"))
    session.env["DBUS_SESSION_BUS_ADDRESS"] = printed
    # Toolkits export their widgets only while the bus says accessibility is on.
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    session.env["NO_AT_BRIDGE"] = "0"
    launcher_log = open(session.path("at-spi.log"), "w")
    session.spawn([BUS_LAUNCHER, "--launch-immediately", "--a11y=1", "--screen-reader=1"],
                  stdout=launcher_log, stderr=launcher_log)

    def bus_ready():
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                 "org.a11y.Bus.GetAddress"], env=session.env, capture_output=True, text=True)
        return result.returncode == 0 and "string" in result.stdout
    wait_until(bus_ready, 20, "the accessibility bus")
    # pyatspi finds the buses through this process's environment.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"):
        if name in session.env:
            os.environ[name] = session.env[name]
