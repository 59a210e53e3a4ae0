#!/usr/bin/python3
"""Start-up and idle figures of the game against a bare Qt window, side by side.

The bare window comes twice: "bare" links Qt Multimedia, the yardstick the
start-up goals were set against; "bare-pulse" links the sound server's client
library alone, as the game does now. Both are measured in the same runs.

    startup_bench.py BUILD_DIR [--runs N] [--idle-seconds S] [--idle-games G] [--skip-idle]
                     [--before PROGRAM]

Starts a private Xvfb and a private PulseAudio with a null sink, then:
- start-up: N interleaved runs of each program (the order alternates from run
  to run) under startup-first-paint, which measures exec to the first drawing
  into the program's window and the memory 3 s after the exec; prints every run
  and the medians;
- idle: starts the bare window, the bare window with a 100 ms timer that does
  nothing (--tick: the floor for a program that ticks like the game), and G
  games, lets them settle, and reads their
  CPU time (utime + stime of /proc/PID/stat, in clock ticks of 10 ms, and the
  nanoseconds of every thread's /proc/PID/task/TID/schedstat) and context
  switches over the same S seconds, with nothing touching any window.
With --before, an earlier build of the game is measured in the same
interleaved runs, as "before", and its figures are printed beside the game's.
Everything it starts it stops again.
"""

import argparse
import os
import secrets
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def wait_until(check, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise SystemExit(f"startup_bench: {what} did not come up within {seconds} s")


class Session:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kelvaro-startup-bench-")
        self.processes = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        os.makedirs(self.env["HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def spawn(self, args, env=None, **kwargs):
        process = subprocess.Popen(args, env=env or self.env, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start_x(self):
        cookie = secrets.token_hex(16)
        auth = self.path("xauthority")
        open(auth, "w").close()
        read_end, write_end = os.pipe()
        log = open(self.path("xvfb.log"), "w")
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-auth", auth,
                    "-screen", "0", "1024x768x24", "-noreset"],
                   pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise SystemExit("startup_bench: the X server did not start")
                number += chunk
        display = ":" + number.decode().strip()
        subprocess.run(["xauth", "-q", "-f", auth, "add", display, "MIT-MAGIC-COOKIE-1", cookie], check=True)
        self.env["DISPLAY"] = display
        self.env["XAUTHORITY"] = auth

    def start_pulse(self):
        runtime = self.path("pulse")
        os.makedirs(runtime, mode=0o700)
        socket = os.path.join(runtime, "native")
        env = dict(self.env, PULSE_RUNTIME_PATH=runtime, HOME=runtime, XDG_RUNTIME_DIR=runtime,
                   PULSE_STATE_PATH=runtime)
        log = open(self.path("pulse.log"), "w")
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disable-shm=yes", "-L", "module-null-sink sink_name=bench",
                    "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
                   env=env, stdout=log, stderr=log)
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_until(lambda: subprocess.run(["pactl", "info"], env=self.env,
                                          capture_output=True).returncode == 0, 20, "the sound server")
        subprocess.run(["pactl", "set-default-sink", "bench"], env=self.env, check=True,
                       capture_output=True)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.dir, True)


def measure(session, probe, program, keep=False, arguments=()):
    args = [probe] + (["--keep"] if keep else []) + [program] + list(arguments)
    # Files, not pipes: a program left running keeps its copy of the output open.
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        code = subprocess.run(args, env=session.env, stdout=out, stderr=err, timeout=60).returncode
        out.seek(0)
        err.seek(0)
        if code != 0:
            raise SystemExit(f"startup_bench: {program}: {err.read().strip()}")
        fields = dict(item.split("=") for item in out.read().split())
    return {key: float(value) for key, value in fields.items()}


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line; the split drops the first two.
    return int(fields[11]) + int(fields[12])


def cpu_ns(pid):
    """The CPU time of every thread, from the scheduler's own nanosecond count."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
            total += int(stat.read().split()[0])
    return total


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--idle-seconds", type=float, default=30)
    parser.add_argument("--idle-games", type=int, default=4)
    parser.add_argument("--skip-idle", action="store_true")
    parser.add_argument("--before", help="an earlier build of the game, measured beside it")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    probe = os.path.join(build, "bench/startup/startup-first-paint")
    programs = {
        "kelvaro": os.path.join(build, "platform/qt/kelvaro"),
        "bare": os.path.join(build, "bench/startup/startup-bare-window"),
        "bare-pulse": os.path.join(build, "bench/startup/startup-bare-window-pulse"),
    }
    if options.before:
        programs["before"] = os.path.abspath(options.before)
    for path in [probe] + list(programs.values()):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"startup_bench: {path} is not built")

    session = Session()
    try:
        session.start_x()
        session.start_pulse()
        # One unmeasured start of each, so that both find their files in the page cache.
        for program in programs.values():
            measure(session, probe, program)

        results = {name: [] for name in programs}
        for run in range(options.runs):
            order = list(programs) if run % 2 == 0 else list(reversed(programs))
            for name in order:
                figures = measure(session, probe, programs[name])
                results[name].append(figures)
                print(f"run {run + 1:2} {name:10} first paint {figures['first_paint_ms']:7.1f} ms  "
                      f"RSS {figures['rss_kib'] / 1024:5.1f} MiB  anonymous {figures['anon_kib'] / 1024:5.1f} MiB"
                      f"{'  sound library loaded' if figures['sound_loaded'] == 1 else ''}",
                      flush=True)

        def median(name, key):
            return statistics.median(r[key] for r in results[name])

        print()
        print(f"medians of {options.runs} interleaved runs")
        print(f"{'':22} {'kelvaro':>10} {'bare':>10} {'ratio':>7} {'bare-pulse':>10} {'ratio':>7}")
        for key, label, scale, unit in (("first_paint_ms", "exec to first paint", 1, "ms"),
                                        ("rss_kib", "RSS after 3 s", 1024, "MiB"),
                                        ("anon_kib", "anonymous RSS", 1024, "MiB")):
            k = median("kelvaro", key) / scale
            b = median("bare", key) / scale
            p = median("bare-pulse", key) / scale
            print(f"{label:22} {k:7.1f} {unit:3}{b:7.1f} {unit:3}{k / b:6.2f}x {p:7.1f} {unit:3}{k / p:6.2f}x")
            if options.before:
                e = median("before", key) / scale
                print(f"{'  before':22} {e:7.1f} {unit:3}{'':10} {e / b:6.2f}x {'':10} {e / p:6.2f}x")

        # A game loads the sound library when its first sound is due (the
        # wailing dragon cries from the first tick), so the games' memory is
        # given apart for those that had loaded it 3 s after the start.
        p = median("bare-pulse", "rss_kib") / 1024
        for name in [n for n in ("kelvaro", "before") if n in results]:
            for loaded, label in ((0, "no sound yet"), (1, "sound library loaded")):
                runs = [r["rss_kib"] / 1024 for r in results[name] if r["sound_loaded"] == loaded]
                if runs:
                    print(f"RSS after 3 s, {name}, {label}: {len(runs)} runs, "
                          f"{min(runs):.1f} to {max(runs):.1f} MiB, median {statistics.median(runs):.1f} MiB "
                          f"({statistics.median(runs) / p:.3f}x bare-pulse; worst {max(runs) / p:.3f}x)")

        if options.skip_idle:
            return
        print()
        # Each game picks its dragon at random from the clock, and a wailing dragon
        # moves on every tick, so several games idle side by side.
        pids = {"bare": int(measure(session, probe, programs["bare"], keep=True)["pid"]),
                "bare+tick": int(measure(session, probe, programs["bare"], keep=True, arguments=["--tick"])["pid"])}
        for i in range(options.idle_games):
            pids[f"kelvaro{i + 1}"] = int(measure(session, probe, programs["kelvaro"], keep=True)["pid"])
        try:
            # The first game's dragon is caged and still from the first tick on.
            time.sleep(2)
            hz = os.sysconf("SC_CLK_TCK")
            before = {name: (cpu_ticks(pid), context_switches(pid), cpu_ns(pid)) for name, pid in pids.items()}
            start = time.monotonic()
            time.sleep(options.idle_seconds)
            elapsed = time.monotonic() - start
            print(f"idle over {elapsed:.1f} s")
            for name, pid in pids.items():
                ticks = cpu_ticks(pid) - before[name][0]
                switches = context_switches(pid) - before[name][1]
                ns = cpu_ns(pid) - before[name][2]
                print(f"{name:9} CPU {ticks / hz:6.2f} s = {100 * ticks / hz / elapsed:5.2f} % of a core "
                      f"(scheduler: {100 * ns / 1e9 / elapsed:5.3f} %), "
                      f"{switches / elapsed:6.1f} context switches a second")
        finally:
            for pid in pids.values():
                os.kill(pid, signal.SIGTERM)
            for pid in pids.values():
                for _ in range(100):
                    if not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z":
                        break
                    time.sleep(0.05)
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
