#!/usr/bin/env python3
"""Whole-program benchmarks beside the reference programs (Lua 5.4, LOVE 11.4).

Measures, never asserts. Runs are interleaved (runner, reference, runner, ...) and the
median of each side is reported with their ratio. Machines are shared and noisy: read the
ratios, not the absolute times.

    bench/compare.py [--bin DIR] [--reps N] [--before DIR] [--cpu] [--seconds S] [interp]
                     [frame] [idle] [floor] [startup] [memory] [mapmemory] [threads] [passes]
                     [title] [room] [mainthread]

--bin names the folder holding qfrunner and qfpack (default: build-release/bin); --before
another such folder whose runs interp and title interleave with them; --cpu makes interp
measure process CPU time instead of wall time.
The frame, idle, start-up, memory and mainthread parts need Xvfb and love (bench/setup
installs them); floor needs Xvfb, a C compiler and the SDL2 and GL headers, mainthread a C
compiler (floor/frames.c counts the frames).
"""
import argparse
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ENV = dict(os.environ, ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")


def run(cmd, env=None, taskset=None):
    """Runs cmd; returns (wall seconds, cpu seconds, peak kB, stdout)."""
    if taskset:
        cmd = ["taskset", "-c", taskset] + cmd
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run(cmd, env=env or ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, timeout=600)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss, out.stdout


class Runner:
    def __init__(self, bindir, work):
        self.qfrunner = os.path.join(bindir, "qfrunner")
        self.qfpack = os.path.join(bindir, "qfpack")
        self.work = work

    def pack(self, manifest, name):
        game = os.path.join(self.work, name + ".qfd")
        subprocess.run([self.qfpack, manifest, "-o", game], check=True)
        return game

    def cmd(self, game, headless=True):
        """The command that plays `game`; its -output file starts empty (the runner appends)."""
        out = os.path.join(self.work, "out.txt")
        if os.path.exists(out):
            os.remove(out)
        return [self.qfrunner] + (["-headless"] if headless else []) + ["-game", game,
                                                                      "-output", out]

    def output(self):
        with open(os.path.join(self.work, "out.txt")) as f:
            return f.read()


def frame_game(r, kind, *args):
    """Writes frame_games.py's game `kind` with `args` and packs it; returns the game file."""
    manifest = os.path.join(r.work, kind + ".json")
    subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), kind] +
                   [str(a) for a in args] + [manifest], check=True)
    return r.pack(manifest, kind)


def run_switches(cmd, env, stop_after=None):
    """Runs cmd (with stop_after, sends it SIGINT, the runner's request to quit, after that many
    seconds); returns (wall seconds, cpu seconds, context switches of all its threads)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if stop_after is not None:
        time.sleep(stop_after)
        proc.send_signal(signal.SIGINT)
    proc.wait(timeout=600)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    switches = (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw)
    return wall, cpu, switches


def median(xs):
    return statistics.median(xs)


# The interpreter works' sizes: each game's and Lua program's own size (what the files hold,
# small enough for the fuzz corpus that replays some of the games) and the size timed here,
# long enough (about 1-3 s for the runner) that the start-up's spread (about 0.1 s) is small
# beside the work. A game is resized by its `push.i`/`push.d` lines of the size (and of the
# size less one, the last index of the sorts); a Lua program takes the size as its argument.
SIZES = {"fib": (30, 36), "sum": (10**7, 3 * 10**8), "calls": (10**6, 5 * 10**7),
         "keys": (10**6, 3 * 10**6), "selfcalls": (10**6, 5 * 10**7),
         "selfexec": (10**6, 5 * 10**7), "chars": (10**6, 2 * 10**7),
         "chars2": (10**6, 10**7), "sort": (10**5, 2 * 10**6),
         "sortreal": (10**5, 2 * 10**6), "modexec": (10**6, 5 * 10**7),
         "charseq": (10**6, 2 * 10**7)}


def size_of(name):
    """(own size, long size) of game `name` (its other encodings share the base's), or None."""
    return SIZES.get(name.split("_")[0])


def size_text(n):
    """n as the tables write it: 35, 10^8, 3 x 10^7."""
    if n < 1000:
        return str(n)
    power = len(str(n)) - 1
    lead = n // 10**power
    return (f"{lead} x " if lead > 1 else "") + f"10^{power}"


def resized(manifest, name, work):
    """A copy of `manifest` with the size lines of game `name` set to its long size."""
    with open(manifest) as f:
        game = json.load(f)
    own, long = size_of(name)
    swaps = {f"push.{k} {a}": f"push.{k} {b}" for k in "id"
             for a, b in ((own, long), (own - 1, long - 1))}
    changed = 0
    for entry in game["bytecode"]["entries"]:
        for i, line in enumerate(entry["asm"]):
            if line in swaps:
                entry["asm"][i] = swaps[line]
                changed += 1
    if changed == 0:
        sys.exit(f"{manifest}: no line holds the size {own}")
    path = os.path.join(work, name + ".long.json")
    with open(path, "w") as f:
        json.dump(game, f)
    return path


def interp(r, reps, before=None, cpu=False, only=None, short=False, core=None):
    """With `before` (a Runner of another build) its runs are interleaved with ours and the
    two are compared too; `cpu` measures process CPU seconds instead of wall time (steadier
    on a loaded machine); `only` (names of games) runs those alone, with `empty`; `short`
    keeps the files' own sizes instead of SIZES' long ones; `core` pins every run to it."""
    pick = 1 if cpu else 0
    what = "CPU seconds" if cpu else "seconds"
    where = f", every run on core {core}" if core is not None else ""
    print(f"## Interpreter ({what} after start-up; median of {reps}{where})")
    if before:
        print("| work | before | runner | before / runner | Lua 5.4 | runner / Lua |\n"
              "|---|---|---|---|---|---|")
    else:
        print("| work | runner | Lua 5.4 | runner / Lua |\n|---|---|---|---|")
    sides = [r] + ([before] if before else [])
    names = ("empty", "fib", "sum", "calls", "keys", "create", "destroy", "fib_generic",
             "sum_generic", "sum_int", "sum_int_generic", "calls_generic", "selfcalls",
             "selfcalls_generic", "selfexec", "selfexec_generic", "selfexec_var",
             "selfexec_var_generic", "chars", "sort", "fib_self", "calls_self", "chars2",
             "chars2_generic", "sortreal", "sortreal_generic", "modexec", "modexec_generic", "charseq", "exits",
             "exits_none")
    # Games without a Lua counterpart (compared with each other instead).
    no_lua = ("create", "destroy", "exits", "exits_none")
    if only:
        names = tuple(n for n in names if n == "empty" or n in only)
    def manifest(n, s):
        path = os.path.join(HERE, "games", n + ".json")
        return path if short or size_of(n) is None else resized(path, n, s.work)

    games = [{n: s.pack(manifest(n, s), n) for n in names} for s in sides]

    # The other encodings of a game do the same work as the game itself.
    def lua(n):
        size = [] if short or size_of(n) is None else [str(size_of(n)[1])]
        return ["lua5.4", os.path.join(HERE, "lua", n.split("_")[0] + ".lua")] + size

    times = {}
    own = {}  # the create game's own timer around its loop, seconds, by side
    pin = str(core) if core is not None else None
    for _ in range(reps):  # every side once per round, so that load changes hit all alike
        for n in names:
            for i, s in enumerate(sides):
                times.setdefault((i, n), []).append(run(s.cmd(games[i][n]), taskset=pin)[pick])
                if n == "create":
                    own.setdefault(i, []).append(float(s.output().split()[0]) / 1e6)
            if n not in no_lua:
                times.setdefault(("lua", n), []).append(run(lua(n), taskset=pin)[pick])
    m = {k: median(v) for k, v in times.items()}
    after = lambda side, n: m[(side, n)] - m[(side, "empty")]
    for name, label in (("fib", "recursive fib(N)"), ("sum", "sum of 1..N"),
                        ("calls", "N script calls"), ("keys", "N keys, map and array"),
                        ("fib_generic", "fib(N), constants push.d"),
                        ("sum_generic", "sum, locals push.v, constants push.d"),
                        ("sum_int", "sum, accumulator started as an integer"),
                        ("sum_int_generic", "the same, locals push.v, constants push.d"),
                        ("calls_generic", "calls, locals push.v, constants push.d"),
                        ("selfcalls", "N script calls writing a self variable"),
                        ("selfcalls_generic", "the same, constants push.d"),
                        ("selfexec", "N script_execute calls writing a self variable"),
                        ("selfexec_generic", "the same, constants push.d"),
                        ("selfexec_var", "the same, the script's index in a local"),
                        ("selfexec_var_generic", "the same, locals push.v, constants push.d"),
                        ("chars", "string_char_at over N characters"),
                        ("sort", "ds_list_sort of N reals"),
                        ("fib_self", "fib(N), the argument read as push.v self.argument0"),
                        ("calls_self", "calls, the argument read as push.v self.argument0"),
                        ("chars2", "string_char_at over two N-character strings in turn"),
                        ("chars2_generic", "the same, locals push.v, constants push.d"),
                        ("sortreal", "ds_list_sort of N values of random(1)"),
                        ("sortreal_generic", "the same, locals push.v, constants push.d"),
                        ("modexec", "N script_execute(ev[i mod 4], i) writing self variables"),
                        ("modexec_generic", "the same, locals push.v, constants push.d"),
                        ("charseq", "string_char_at over N characters, each compared with \"a\"")):
        if name not in names:
            continue
        label = label.replace("N", size_text(size_of(name)[0 if short else 1]))
        mine, theirs = after(0, name), after("lua", name)
        ratio = f"{mine / max(theirs, 1e-3):.1f}x"
        if before:
            old = after(1, name)
            print(f"| {label} | {old:.3f} | {mine:.3f} | {old / max(mine, 1e-3):.1f}x | "
                  f"{theirs:.3f} | {ratio} |")
        else:
            print(f"| {label} | {mine:.3f} | {theirs:.3f} | {ratio} |")
    if "exits" in names and "exits_none" in names:
        held, clean = after(0, "exits"), after(0, "exits_none")
        line = f"10^5 calls of a 3,000-instruction script whose exit leaves a value: {held:.3f} s"
        line += f", without the value {clean:.3f} s"
        if before:
            line += f" (before: {after(1, 'exits'):.3f} s and {after(1, 'exits_none'):.3f} s)"
        print("\n" + line)
    if "create" in names:
        # The headless run ends right after the room's creation code: the whole run's time
        # holds the process's exit (its memory handed back), but no instance is torn down.
        made, loop = after(0, "create"), median(own[0])
        line = (f"\n32,000 instance_create calls at one depth in one creation code: "
                f"{loop:.3f} s by the game's own timer around the loop "
                f"({loop / 32000 * 1e6:.2f} us each; wall time)")
        if before:
            line += f", before {median(own[1]):.3f} s"
        line += f"; the whole run less the empty game's {made:.3f} s (creation and the exit)"
        if before:
            line += f", before {after(1, 'create'):.3f} s"
        print(line)
    if "destroy" in names:
        gone = after(0, "destroy")
        line = f"32,000 instances made at falling depths, then destroyed in one frame: {gone:.3f} s"
        if before:
            line += f", before {after(1, 'destroy'):.3f} s"
        print(line)
    print(f"(start-up subtracted: runner {m[(0, 'empty')]:.3f} s, Lua {m[('lua', 'empty')]:.3f} s)\n")


class Display:
    def __init__(self):
        self.number = 90 + os.getpid() % 9
        self.proc = subprocess.Popen(["Xvfb", f":{self.number}", "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        time.sleep(2)
        self.env = dict(ENV, DISPLAY=f":{self.number}")

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def frame_ms(r, d, n, frames, taskset=None, bunny=(16, "rectangle"), saves=None):
    manifest = os.path.join(r.work, "bunnymark.json")
    subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), "bunnymark", str(n),
                    str(frames), str(bunny[0]), bunny[1], manifest], check=True)
    game = r.pack(manifest, "bunnymark")
    # The save area's folder holds the run's cache folder too (the drawing measure).
    env = dict(d.env, XDG_DATA_HOME=saves, XDG_CACHE_HOME=saves) if saves else d.env
    wall, cpu, _, _ = run(r.cmd(game, headless=False), env, taskset)
    mine = float(r.output().split()[0])
    wall_l, cpu_l, _, out = run(["love", os.path.join(HERE, "love", "bunnymark"), str(n),
                                 str(frames), str(bunny[0]), bunny[1]], d.env, taskset)
    theirs = float(out.split()[-1])
    return mine, theirs, cpu / wall, cpu_l / wall_l


def largest_n(samples):
    """The N at which the frame time crosses 16.7 ms, interpolated between samples."""
    samples = sorted(samples)
    for (n0, t0), (n1, t1) in zip(samples, samples[1:]):
        if t0 <= 16.7 < t1:
            return int(n0 + (16.7 - t0) * (n1 - n0) / (t1 - t0))
    return samples[-1][0] if samples[-1][1] <= 16.7 else 0


def frame(r, reps, d):
    print("## Frame: bunnymark at 800x600 under Xvfb (Mesa llvmpipe), ms per frame")
    # The bunny: a 16 x 16 opaque sprite, and a 32 x 32 one whose corners are see-through.
    bunnies = (((16, "rectangle"), "16 x 16 opaque"), ((32, "ellipse"), "32 x 32 with alpha"))
    for (bunny, kind), (label, cpus) in [(b, c) for b in bunnies
                                         for c in (("8 threads", None), ("2 cores", "0,1"))]:
        print(f"\n### {kind}, {label}\n| N | runner ms | LOVE ms | runner / LOVE |\n"
              "|---|---|---|---|")
        mine_s, theirs_s = [], []
        # Doubling N past 8,000 while either side is still within 16.7 ms, so that the
        # crossing is found for both (up to 32,000).
        n = 250
        while True:
            # The runner keeps the last run's measured drawing in its save area and picks the
            # rasterizer's threads from it: each N gets a save area of its own and one run
            # first, untimed, so that the timed runs play as a game started again would.
            saves = tempfile.mkdtemp(dir=r.work)
            frame_ms(r, d, n, 100, cpus, bunny, saves)
            ms = [frame_ms(r, d, n, 100, cpus, bunny, saves) for _ in range(reps)]
            m, t = median(x[0] for x in ms), median(x[1] for x in ms)
            mine_s.append((n, m))
            theirs_s.append((n, t))
            print(f"| {n} | {m:.2f} | {t:.2f} | {m / t:.2f}x |")
            if (m > 60 and t > 60) or (n >= 8000 and min(m, t) > 16.7) or n >= 32000:
                break
            n *= 2
        print(f"\nLargest N within 16.7 ms: runner {largest_n(mine_s)}, "
              f"LOVE {largest_n(theirs_s)}")
    # CPU per instance-frame: process CPU time over instance-frames at one N.
    n, frames = 2000, 200
    mine, theirs = [], []
    for _ in range(reps):
        manifest = os.path.join(r.work, "bunnymark.json")
        subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), "bunnymark",
                        str(n), str(frames), manifest], check=True)
        game = r.pack(manifest, "bunnymark")
        mine.append(run(r.cmd(game, headless=False), d.env)[1] / (n * (frames + 30)))
        theirs.append(run(["love", os.path.join(HERE, "love", "bunnymark"), str(n), str(frames)],
                          d.env)[1] / (n * (frames + 30)))
    m, t = median(mine), median(theirs)
    print(f"\nCPU per instance-frame at N={n}: runner {m * 1e6:.2f} us, LOVE {t * 1e6:.2f} us, "
          f"ratio {m / t:.2f}x\n")


def idle(r, reps, d):
    """CPU share while idling: (CPU, wall) of a 5 s run less those of a start-up run."""
    game = frame_game(r, "idle", 5)
    quick = frame_game(r, "startup")
    love = lambda mode: ["love", os.path.join(HERE, "love", "idle"), mode, "5"]
    mine, theirs = [], []
    for _ in range(reps):
        long_run, short_run = run(r.cmd(game, headless=False), d.env), run(
            r.cmd(quick, headless=False), d.env)
        mine.append(100 * (long_run[1] - short_run[1]) / (long_run[0] - short_run[0]))
        long_run, short_run = run(love("idle"), d.env), run(love("startup"), d.env)
        theirs.append(100 * (long_run[1] - short_run[1]) / (long_run[0] - short_run[0]))
    print(f"## Idle at room speed 60 (start-up taken out)\nrunner {median(mine):.1f} % of a "
          f"core, LOVE {median(theirs):.1f} %\n")


def floor(r, reps, d):
    """The GL floor of an idle frame: floor/floor.c clearing and swapping only, and with one
    full-window textured pass, beside the runner's idle game; CPU share as in idle. Then the
    bunnymark's GL work alone (floor/bunnies.c) drawn straight into the window and through a
    texture with the pass."""
    probe = os.path.join(r.work, "floor")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                           stdout=subprocess.PIPE, text=True).stdout.split()
    subprocess.run(["cc", "-O2", os.path.join(HERE, "floor", "floor.c"), "-o", probe] + flags +
                   ["-lGL"], check=True)
    game = frame_game(r, "idle", 5)
    quick = frame_game(r, "startup")
    share = lambda long_run, short_run: 100 * (long_run[1] - short_run[1]) / (
        long_run[0] - short_run[0])
    probes = {mode: [] for mode in "01234"}
    mine = []
    for _ in range(reps):
        for mode, samples in probes.items():
            samples.append(share(run([probe, mode, "5"], d.env),
                                 run([probe, mode, "0.02"], d.env)))
        mine.append(share(run(r.cmd(game, headless=False), d.env),
                          run(r.cmd(quick, headless=False), d.env)))
    print(f"## Idle floor at 60 frames a second (start-up taken out), % of a core\n"
          f"clear and swap {median(probes['0']):.1f} %, with one full-window textured pass "
          f"{median(probes['1']):.1f} % (the pass alone {median(probes['2']):.1f} %, the "
          f"texture's clear alone {median(probes['3']):.1f} %), the texture cleared and "
          f"shown by the CPU instead {median(probes['4']):.1f} %, runner idle "
          f"{median(mine):.1f} %\n")
    # The bunnymark's GL work alone (floor/bunnies.c), without and with the application
    # surface's pass: ms per frame and CPU per instance-frame at N = 2000, as in frame.
    probe = os.path.join(r.work, "bunnies")
    subprocess.run(["cc", "-O2", os.path.join(HERE, "floor", "bunnies.c"), "-o", probe] + flags +
                   ["-lGL"], check=True)
    n, frames = 2000, 200
    straight, through = [], []
    for _ in range(reps):
        for mode, samples in (("0", straight), ("1", through)):
            _, cpu, _, out = run([probe, mode, str(n), str(frames)], d.env)
            samples.append((float(out.split()[-1]), cpu / (n * (frames + 30))))
    print(f"## The bunnymark's GL work alone, N={n}\n| drawn | ms per frame | CPU per "
          f"instance-frame |\n|---|---|---|")
    for label, samples in (("straight into the window", straight),
                           ("into a texture, then one full-window pass", through)):
        print(f"| {label} | {median(s[0] for s in samples):.2f} | "
              f"{median(s[1] for s in samples) * 1e6:.2f} us |")
    print()


def threads(r, reps, d):
    """The rasterizer's threads (Mesa llvmpipe's LP_NUM_THREADS; unset: one a core) against
    the frame's fixed cost: for each setting, the idle game's share of a core and its context
    switches a frame (start-up run taken out, 60 frames a second), the game's own title (the
    game program beside qfrunner in --bin, stopped after 12 s, less a 4 s run) and the
    bunnymark's ms per frame at N = 2000 (what fewer threads cost a full frame). The setting
    the graphics layer picks by itself for the window is the row "chosen"."""
    game = frame_game(r, "idle", 5)
    quick = frame_game(r, "startup")
    bunnies = frame_game(r, "bunnymark", 2000, 200)
    title = os.path.join(os.path.dirname(r.qfrunner), "runner")
    settings = ["chosen", "all", "0", "1", "2", "4"]
    rows = {s: {"idle": [], "switches": [], "title": [], "title_switches": [], "bunnies": []}
            for s in settings}
    for _ in range(reps):
        for setting in settings:
            env = dict(d.env)
            env.pop("LP_NUM_THREADS", None)
            if setting == "all":
                env["LP_NUM_THREADS"] = str(os.cpu_count())
            elif setting != "chosen":
                env["LP_NUM_THREADS"] = setting
            row = rows[setting]
            long_run = run_switches(r.cmd(game, headless=False), env)
            short_run = run_switches(r.cmd(quick, headless=False), env)
            seconds = long_run[0] - short_run[0]
            row["idle"].append(100 * (long_run[1] - short_run[1]) / seconds)
            row["switches"].append((long_run[2] - short_run[2]) / (60 * seconds))
            if os.path.exists(title):
                long_run = run_switches([title], env, stop_after=12)
                short_run = run_switches([title], env, stop_after=4)
                seconds = long_run[0] - short_run[0]
                row["title"].append(100 * (long_run[1] - short_run[1]) / seconds)
                row["title_switches"].append((long_run[2] - short_run[2]) / (60 * seconds))
            run(r.cmd(bunnies, headless=False), env)
            row["bunnies"].append(float(r.output().split()[0]))
    print("## The rasterizer's threads and the frame's fixed cost (llvmpipe, 800 x 600)\n"
          "| LP_NUM_THREADS | idle, % of a core | context switches a frame (idle) | "
          "title, % of a core | context switches a frame (title) | "
          "bunnymark N=2000, ms a frame |\n|---|---|---|---|---|---|")
    for setting in settings:
        row = rows[setting]
        label = {"chosen": "unset (the layer's choice)",
                 "all": f"{os.cpu_count()} (one a core, Mesa's own default)"}.get(setting, setting)
        title = (f"{median(row['title']):.1f} | {median(row['title_switches']):.1f}"
                 if row["title"] else "- | -")
        print(f"| {label} | {median(row['idle']):.1f} | {median(row['switches']):.1f} | "
              f"{title} | {median(row['bunnies']):.2f} |")
    print()


def passes(r, reps, d):
    """The game's title, pass by pass: floor/passes.c, preloaded into the game program beside
    qfrunner in --bin, lists one frame's target runs (framebuffer and texture, draws, clears)
    and counts them a frame; then the title's share of a core (a 14 s run less a 4 s one,
    stopped with SIGINT) as it is and with each run's draws and clears left out in turn, which
    is what that run costs the frame."""
    title = os.path.join(os.path.dirname(r.qfrunner), "runner")
    shim = os.path.join(r.work, "passes.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", os.path.join(HERE, "floor", "passes.c"),
                    "-o", shim, "-ldl"], check=True)
    log = os.path.join(r.work, "passes.txt")
    env = dict(d.env, LD_PRELOAD=shim, PASSES_LOG=log, PASSES_FRAME="400")
    run_switches([title], env, stop_after=12)
    with open(log) as f:
        lines = f.read().splitlines()
    shown = [line for line in lines if line.startswith("  run ")]
    print("## The title's passes (one frame)\n```")
    print("\n".join(shown + [line for line in lines if line.startswith("frames")][-1:]))
    print("```")
    runs = [line.split(":")[0].split()[-1] for line in shown]
    variants = [""] + runs
    shares = {v: [] for v in variants}
    quiet = dict(d.env, LD_PRELOAD=shim, PASSES_LOG=os.devnull)
    for _ in range(reps):
        for v in variants:
            env = dict(quiet, PASSES_DROP=v)
            long_run = run_switches([title], env, stop_after=14)
            short_run = run_switches([title], env, stop_after=4)
            shares[v].append(100 * (long_run[1] - short_run[1]) / (long_run[0] - short_run[0]))
    print("| left out | title, % of a core |\n|---|---|")
    for v in variants:
        print(f"| {('run ' + v) if v else 'nothing'} | {median(shares[v]):.1f} |")
    print()


def title(r, reps, d, before=None, seconds=10):
    """The game's title (the game program `runner` beside qfrunner in --bin, and in --before's
    folder when given, interleaved): its share of a core at 60 frames a second, a run of
    `seconds` + 4 s less a 4 s one, each stopped with SIGINT, under the graphics layer's own
    choices. A long run (--seconds 90) reads the title after its logo has stopped growing."""
    sides = [("runner", os.path.join(os.path.dirname(r.qfrunner), "runner"))]
    if before:
        sides.insert(0, ("before", os.path.join(before, "runner")))
    env = dict(d.env)
    env.pop("LP_NUM_THREADS", None)
    shares = {label: [] for label, _ in sides}
    for _ in range(reps):
        for label, program in sides:
            long_run = run_switches([program], env, stop_after=4 + seconds)
            short_run = run_switches([program], env, stop_after=4)
            shares[label].append(100 * (long_run[1] - short_run[1]) /
                                 (long_run[0] - short_run[0]))
    print(f"## The title at 60 frames a second, seconds 4-{4 + seconds}, % of a core "
          "(median; runs)")
    for label, values in shares.items():
        print(f"{label} {median(values):.1f} ({', '.join(f'{v:.1f}' for v in values)})")
    print()


# The input record of one step (the runner's -playback file: one record a step, no header):
# last character (2 bytes), text (2,050), last key, current key (4 each), key down, released,
# pressed (256 each), mouse buttons (80), mouse flags (90), wheel (20), cursor and mouse (16).
def input_record(key, down, pressed, released):
    keys = [bytearray(256) for _ in range(3)]
    keys[0][key], keys[1][key], keys[2][key] = down, released, pressed
    held = key if down else 0
    return (bytes(2 + 2050) + (key if down or released else 0).to_bytes(4, "little") +
            held.to_bytes(4, "little") + b"".join(bytes(k) for k in keys) + bytes(80 + 90 + 20 + 16))


# The game's confirm key (the letter A, its first setting) and the steps of pressing it every
# fourth step that take a new game from the title through the intro and the guide's talk to
# the heroine free in the first forest room.
CONFIRM_KEY = 65
TO_THE_FIRST_ROOM = 4000


def cpu_ticks(stat):
    """User and system clock ticks so far of the process or thread whose /proc stat file this
    is (/proc/PID/stat, /proc/PID/task/TID/stat)."""
    with open(stat) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def playback_offset(pid, path):
    """How far the process pid has read the file at path: its offset, or None while it has the
    file open nowhere."""
    try:
        fds = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return None
    for fd in fds:
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") != path:
                continue
            with open(f"/proc/{pid}/fdinfo/{fd}") as f:
                return int(f.readline().split()[1])
        except OSError:
            continue
    return None


def wait_for_playback(proc, path):
    """Waits until the runner has opened its playback file and read it to the end (or closed
    it, or ended)."""
    size, opened = os.path.getsize(path), False
    while proc.poll() is None:
        offset = playback_offset(proc.pid, path)
        if offset is None and opened:
            return
        opened = opened or offset is not None
        if offset is not None and offset >= size:
            return
        time.sleep(1)


def room(r, reps, d, before=None, seconds=10):
    """The first gameplay room: the game program (`runner` beside qfrunner in --bin, and in
    --before's folder when given, interleaved) plays a new game from an empty save area by a
    playback file that presses confirm every fourth step up to the heroine free in the first
    forest room; once it has read the file and 5 s more have passed, its share of a core and
    its main thread's over `seconds`, then SIGINT. With a C compiler, floor/frames.c
    (preloaded) counts the frames shown, which gives the frames a second and the CPU a frame:
    a share of a core is the room's cost only while it keeps its 60 frames a second, which a
    loaded machine may not let it."""
    record = os.path.join(r.work, "to_the_first_room.rec")
    with open(record, "wb") as f:
        for step in range(TO_THE_FIRST_ROOM):
            phase = step % 4
            f.write(input_record(CONFIRM_KEY, phase == 0, phase == 0, phase == 1))
    sides = [("runner", os.path.join(os.path.dirname(r.qfrunner), "runner"))]
    if before:
        sides.insert(0, ("before", os.path.join(before, "runner")))
    tick = os.sysconf("SC_CLK_TCK")
    counter = frame_counter(r.work)
    shares = {label: [] for label, _ in sides}
    for _ in range(reps):
        for label, program in sides:
            saves = tempfile.mkdtemp(dir=r.work)
            env = dict(d.env, XDG_DATA_HOME=saves, XDG_CACHE_HOME=saves)
            env.pop("LP_NUM_THREADS", None)
            count = os.path.join(saves, "frames")
            if counter:
                env.update(LD_PRELOAD=counter, FRAMES_COUNT=count)
            proc = subprocess.Popen([program, "-playback", record], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for_playback(proc, record)
            time.sleep(5)
            start = time.perf_counter()
            stats = (f"/proc/{proc.pid}/stat", f"/proc/{proc.pid}/task/{proc.pid}/stat")
            whole, main = (cpu_ticks(stat) for stat in stats)
            frames = frames_shown(count)
            time.sleep(seconds)
            wall = time.perf_counter() - start
            whole, main = (cpu_ticks(stat) - was for stat, was in zip(stats, (whole, main)))
            frames = frames_shown(count) - frames
            proc.send_signal(signal.SIGINT)
            proc.wait(timeout=600)
            shares[label].append((100 * whole / tick / wall, 100 * main / tick / wall,
                                  frames / wall, 1000 * whole / tick / max(frames, 1)))
    print(f"## The first gameplay room at 60 frames a second, {seconds} s, % of a core "
          "(median; runs as process / main thread"
          f"{', frames a second, ms of CPU a frame' if counter else ''})")
    for label, values in shares.items():
        runs = ", ".join("/".join(f"{x:.1f}" if i < 3 else f"{x:.2f}"
                                  for i, x in enumerate(v[:4 if counter else 2]))
                         for v in values)
        extra = (f", {median(v[2] for v in values):.1f} frames a second, "
                 f"{median(v[3] for v in values):.2f} ms a frame") if counter else ""
        print(f"{label} {median(v[0] for v in values):.1f}, main thread "
              f"{median(v[1] for v in values):.1f}{extra} ({runs})")
    print()


def frame_counter(work):
    """floor/frames.c built into `work`; None without a C compiler."""
    shim = os.path.join(work, "frames.so")
    built = shutil.which("cc") and subprocess.run(
        ["cc", "-shared", "-fPIC", "-O2", os.path.join(HERE, "floor", "frames.c"), "-o", shim,
         "-ldl"]).returncode == 0
    return shim if built else None


def frames_shown(path):
    """The count floor/frames.c keeps in `path` (0 before the first frame)."""
    try:
        with open(path, "rb") as f:
            return int.from_bytes(f.read(8), "little")
    except OSError:
        return 0


def startup(r, reps, d):
    manifest = os.path.join(r.work, "startup.json")
    subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), "startup", manifest],
                   check=True)
    game = r.pack(manifest, "startup")
    mine, theirs = [], []
    for _ in range(reps):
        mine.append(run(r.cmd(game, headless=False), d.env)[0])
        theirs.append(run(["love", os.path.join(HERE, "love", "idle"), "startup"], d.env)[0])
    m, t = median(mine), median(theirs)
    print(f"## Start-up to the first frame (and exit)\nrunner {m:.3f} s, LOVE {t:.3f} s, "
          f"ratio {m / t:.2f}x\n")


def frame_cpu(cmd, env, counter, count, frames, taskset=None):
    """Runs cmd with floor/frames.c preloaded (`counter`, counting into the file `count`);
    returns the CPU of its main thread and of the whole process a frame, in ms, from the
    frame `frames[0]` shown to the frame `frames[1]` (read from /proc as the count passes
    each)."""
    if taskset:
        cmd = ["taskset", "-c", taskset] + cmd
    env = dict(env, LD_PRELOAD=counter, FRAMES_COUNT=count)
    if os.path.exists(count):
        os.remove(count)
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stats = (f"/proc/{proc.pid}/task/{proc.pid}/stat", f"/proc/{proc.pid}/stat")
    marks = []
    try:
        for mark in frames:
            while proc.poll() is None:
                shown = frames_shown(count)
                if shown >= mark:
                    marks.append((shown, [cpu_ticks(stat) for stat in stats]))
                    break
                time.sleep(0.002)
    finally:
        proc.wait(timeout=600)
    if len(marks) < 2:
        raise RuntimeError(f"{cmd[0]} ended before frame {frames[-1]}")
    (f0, t0), (f1, t1) = marks
    tick = os.sysconf("SC_CLK_TCK")
    return tuple((b - a) * 1000 / tick / (f1 - f0) for a, b in zip(t0, t1))


def mainthread(r, reps, d, before=None, n=2000, cpus="0,1"):
    """The bunnymark's main thread beside LOVE's: N = 2000 sprites of 32 x 32 with see-through
    corners, on cores 0 and 1, the CPU of the main thread (the step, the draw calls, the
    batching and the hand-over to the driver; llvmpipe rasterizes on threads of its own) a
    frame, from frame 100 shown to frame 500 (floor/frames.c counts them), and the whole
    process's beside it. With --before, that build's runner interleaved beside it."""
    counter = frame_counter(r.work)
    if not counter:
        print("## The bunnymark's main thread: needs a C compiler (floor/frames.c)\n")
        return
    frames, length = (100, 500), 600
    sides = [("runner", r)] + ([("before", before)] if before else [])
    games, envs = {}, {}
    for label, side in sides:
        manifest = os.path.join(side.work, "bunnymark_main.json")
        subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), "bunnymark",
                        str(n), str(length), "32", "ellipse", manifest], check=True)
        games[label] = side.pack(manifest, "bunnymark_main")
        # The runner's rasterizer threads follow the drawing its last run measured: a save
        # area and a cache folder of each side's own, and one untimed run first.
        saves = tempfile.mkdtemp(dir=r.work)
        envs[label] = dict(d.env, XDG_DATA_HOME=saves, XDG_CACHE_HOME=saves)
        envs[label].pop("LP_NUM_THREADS", None)
    count = os.path.join(r.work, "frames")
    for label, side in sides:
        frame_cpu(side.cmd(games[label], headless=False), envs[label], counter, count, frames,
                  cpus)
    love = ["love", os.path.join(HERE, "love", "bunnymark"), str(n), str(length), "32",
            "ellipse"]
    got = {label: [] for label in [label for label, _ in sides] + ["LOVE"]}
    for _ in range(reps):
        for label, side in sides:
            got[label].append(frame_cpu(side.cmd(games[label], headless=False), envs[label],
                                        counter, count, frames, cpus))
        got["LOVE"].append(frame_cpu(love, d.env, counter, count, frames, cpus))
    print(f"## The bunnymark's main thread, N = {n}, 32 x 32 with alpha, cores {cpus}: ms of "
          f"CPU a frame over frames {frames[0]}-{frames[1]} (median; runs as main thread / "
          "process)")
    theirs = median(v[0] for v in got["LOVE"])
    for label, values in got.items():
        m = median(v[0] for v in values)
        runs = ", ".join(f"{a:.2f}/{b:.2f}" for a, b in values)
        print(f"{label} main thread {m:.2f}, process {median(v[1] for v in values):.2f}, "
              f"main thread / LOVE's {m / theirs:.2f}x ({runs})")
    print()


def peak_kb(cmd, env=None):
    """The peak resident size of cmd in kB. ru_maxrss of children is the largest child so far:
    each run is measured in a process of its own."""
    probe = ("import resource,subprocess,sys;subprocess.run(sys.argv[1:],"
             "stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", probe] + cmd, env=env or ENV,
                         stdout=subprocess.PIPE, text=True).stdout
    return int(out.split()[-1])


def mapmemory(r, reps):
    """10^6 string keys "k0" ... "k999999" in one ds_map (games/strkeys.json) beside the same
    table in Lua (lua/strkeys.lua): peak resident size less the empty program's, per key."""
    game = r.pack(os.path.join(HERE, "games", "strkeys.json"), "strkeys")
    empty = r.pack(os.path.join(HERE, "games", "empty.json"), "empty")
    lua = lambda n: ["lua5.4", os.path.join(HERE, "lua", n + ".lua")]
    mine, theirs = [], []
    for _ in range(reps):
        mine.append(peak_kb(r.cmd(game)) - peak_kb(r.cmd(empty)))
        theirs.append(peak_kb(lua("strkeys")) - peak_kb(lua("empty")))
    m, t = median(mine) * 1024 / 1e6, median(theirs) * 1024 / 1e6
    print(f"## Peak memory of 10^6 string keys in a map\nrunner {m:.1f} bytes a key, "
          f"Lua 5.4 {t:.1f}, ratio {m / t:.2f}x\n")


def memory(r, reps, d):
    """Peak resident size of the bunnymark at 10^4 sprites beside LOVE's, and the memory a
    sprite takes: over no sprite, and over 100 sprites (whose drawing has compiled the
    shaders and the driver's code for them, which no sprite at all leaves out)."""
    peak = lambda cmd: peak_kb(cmd, d.env)
    mine, theirs = {}, {}
    for n in (10000, 0, 100):
        manifest = os.path.join(r.work, f"bunnymark{n}.json")
        subprocess.run([sys.executable, os.path.join(HERE, "frame_games.py"), "bunnymark",
                        str(n), "10", manifest], check=True)
        game = r.pack(manifest, f"bunnymark{n}")
        mine[n] = median([peak(r.cmd(game, headless=False)) for _ in range(reps)])
        theirs[n] = median([peak(["love", os.path.join(HERE, "love", "bunnymark"), str(n), "10"])
                            for _ in range(reps)])
    print(f"## Peak memory at 10^4 sprites\nrunner {mine[10000] / 1024:.0f} MiB, LOVE "
          f"{theirs[10000] / 1024:.0f} MiB, ratio {mine[10000] / theirs[10000]:.2f}x")
    for base in (0, 100):
        m = (mine[10000] - mine[base]) * 1024 / (10000 - base)
        t = (theirs[10000] - theirs[base]) * 1024 / (10000 - base)
        print(f"a sprite over {base} sprites: runner {m:.0f} bytes, LOVE {t:.0f}, "
              f"ratio {m / t:.2f}x")
    print()


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(ROOT, "build-release", "bin"))
    p.add_argument("--reps", type=int, default=3)
    p.add_argument("--before", help="interp, title, room and mainthread: a folder with "
                   "another build's qfrunner and qfpack (and runner), run interleaved with --bin "
                   "and compared with it")
    p.add_argument("--cpu", action="store_true",
                   help="interp: process CPU time instead of wall time")
    p.add_argument("--only", help="interp: a comma-separated list of games to run alone")
    p.add_argument("--short", action="store_true",
                   help="interp: the games' own sizes (quick; the start-up's spread is then "
                   "as large as the shorter works)")
    p.add_argument("--core", type=int, help="interp: pin every run to this core")
    p.add_argument("--seconds", type=int, default=10,
                   help="title: the seconds measured, from second 4 on; room: the seconds "
                   "measured in the room")
    p.add_argument("parts", nargs="*",
                   default=["interp", "frame", "idle", "startup", "memory"])
    a = p.parse_args()
    work = tempfile.mkdtemp(prefix="qfbench.")
    r = Runner(a.bin, work)
    d = None
    try:
        for part in a.parts:
            if part == "interp":
                before = None
                if a.before:
                    os.makedirs(os.path.join(work, "before"))
                    before = Runner(a.before, os.path.join(work, "before"))
                interp(r, a.reps, before, a.cpu,
                       a.only.split(",") if a.only else None, a.short, a.core)
                continue
            if part == "mapmemory":
                mapmemory(r, a.reps)
                continue
            if d is None:
                d = Display()
            if part == "title":
                title(r, a.reps, d, a.before, a.seconds)
                continue
            if part == "room":
                room(r, a.reps, d, a.before, a.seconds)
                continue
            if part == "mainthread":
                before = None
                if a.before:
                    os.makedirs(os.path.join(work, "before"), exist_ok=True)
                    before = Runner(a.before, os.path.join(work, "before"))
                mainthread(r, a.reps, d, before)
                continue
            {"frame": frame, "idle": idle, "floor": floor, "startup": startup,
             "memory": memory, "threads": threads, "passes": passes}[part](
                r, a.reps, d)
    finally:
        if d is not None:
            d.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
