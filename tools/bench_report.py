#!/usr/bin/env python3
"""One table of the game's performance ratios, measured in one run.

Every figure is a ratio against a floor measured beside it on the same
machine: the empty engine frame, a bare SDL2 + GL ES 3 window program
(bench/bare_window), a plain-float ray-box test. Whole-process figures
(first frame, peak memory, CPU per frame, exit) come from running the
programs in turn, A B A B ..., and taking medians.

    tools/bench_report.py BUILD_DIR [--runs N]
"""

import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def measure(cmd, env, runs):
    """Medians of wall, cpu and peak over `runs` runs, each in a fresh child."""
    walls, cpus, peaks, outputs = [], [], [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        pid_start = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out, _ = proc.communicate()
        end = time.monotonic()
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        walls.append(end - pid_start)
        cpus.append((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))
        outputs.append((out.decode(errors="replace"), end, proc.returncode))
    return walls, cpus, outputs


def last_frame_to_exit(text, ended):
    """Milliseconds from the end of the last frame (--stats says when) to the exit."""
    last = [l for l in text.splitlines() if "last frame ended at" in l]
    return (ended - float(last[0].split(" at ")[1].split()[0])) * 1000 if last else None


def peak_mib(launcher, cmd, env):
    """Peaks of one run, read by bench/peak_memory (a process forked from
    this interpreter would count the interpreter's size too): resident,
    private (pages no other process maps at the time, so library pages
    count or not as other programs happen to run) and private dirty (heap,
    the driver's buffers and machine code: no other program could share
    them, whatever runs beside)."""
    out = subprocess.run([str(launcher), "--private"] + cmd, env=env, capture_output=True, text=True).stdout
    lines = out.strip().splitlines()
    named = {l.split()[0]: int(l.split()[1]) / 1024.0 for l in lines if l.split()[0] in ("private", "dirty")}
    return int(lines[-1]) / 1024.0, named.get("private"), named.get("dirty")


def median_peak(launcher, cmd, env, runs):
    """Medians of (total, private, private dirty) peaks."""
    peaks = [peak_mib(launcher, cmd, env) for _ in range(runs)]
    return tuple(statistics.median(p[i] for p in peaks) if all(p[i] is not None for p in peaks) else None
                 for i in range(3))


def first_frames(cmds, env, runs, cache):
    """Median milliseconds from start to the first frame's exit for each
    command, run in turn A B C A B C ... `cache` names the driver's shader
    cache: "cold" (a fresh empty folder every run, for every program alike)
    or "warm" (one folder per program, filled by a run beforehand)."""
    walls = [[] for _ in cmds]
    warm = [tempfile.mkdtemp(prefix="octaroll-shaders-") for _ in cmds]
    if cache == "warm":
        for i, (cmd, before) in enumerate(cmds):
            subprocess.run(cmd, env=dict(env, MESA_SHADER_CACHE_DIR=warm[i]), capture_output=True)
    for _ in range(runs):
        for i, (cmd, before) in enumerate(cmds):
            folder = tempfile.mkdtemp(prefix="octaroll-shaders-") if cache == "cold" else warm[i]
            if before:
                before()
            walls[i] += measure(cmd, dict(env, MESA_SHADER_CACHE_DIR=folder), 1)[0]
            if cache == "cold":
                shutil.rmtree(folder, ignore_errors=True)
    for folder in warm:
        shutil.rmtree(folder, ignore_errors=True)
    return [statistics.median(w) * 1000 for w in walls]


def gbench(binary, filt, env=None):
    out = subprocess.run([str(binary), f"--benchmark_filter={filt}", "--benchmark_format=json"],
                         capture_output=True, text=True, env=env)
    if out.returncode != 0:
        raise RuntimeError(f"{binary} failed: {out.stderr.strip()[-300:]}")
    return {b["name"].split("/")[0]: b for b in json.loads(out.stdout)["benchmarks"]}


def instructions_per_frame(game, data, first=1200, second=3600):
    """Instructions of a steady frame: the difference of two runs' totals,
    between frame `first` and frame `second` of the same seeded run."""
    if not shutil.which("valgrind"):
        return None
    totals = []
    for frames in (first, second):
        d = tempfile.mkdtemp(dir=data)
        out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", str(game),
                              "--headless", "--autoplay", "--seed", "7", "--quiet", "--frames", str(frames),
                              "--data-dir", d], capture_output=True, text=True)
        line = [l for l in out.stderr.splitlines() if "Collected" in l]
        if not line:
            return None
        totals.append(int(line[-1].split()[-1]))
    return (totals[1] - totals[0]) / float(second - first)


def package_size(build, root):
    """Bytes of what `make package` ships: the archive scripts/package.sh makes."""
    with tempfile.TemporaryDirectory() as tmp:
        archive = Path(tmp) / "octaroll.zip"
        subprocess.run(["bash", str(root / "scripts" / "package.sh"), "archive", str(build), str(archive)],
                       check=True, stdout=subprocess.DEVNULL)
        return archive.stat().st_size


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build", type=Path)
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    build = args.build.resolve()
    root = Path(__file__).resolve().parent.parent
    game = build / "app" / "octaroll"
    bare = build / "bench" / "bare_window"
    launcher = build / "bench" / "peak_memory"
    data = tempfile.mkdtemp(prefix="octaroll-report-")
    rows = []

    def row(what, value, floor, goal, unit=""):
        # A floor of next to nothing (a clear the driver never carries out)
        # gives no ratio worth printing.
        ratio = value / floor if floor and floor > 1e-3 else None
        rows.append((what, value, floor, ratio, goal, unit))

    # Frame of play, allocations, ray.
    g = gbench(build / "bench" / "bench_game", "EmptyFrame|SteadyPlay|RunEnd")
    row("steady frame / empty frame (time)", g["SteadyPlay"]["cpu_time"], g["EmptyFrame"]["cpu_time"], None, "ns")
    ipf = instructions_per_frame(game, data)
    rows.append(("steady frame, instructions (start of a run)", ipf, None, None, 10000, "instr"))
    # The ball reaches top speed a minute into a run (7,200 headless frames).
    ipf = instructions_per_frame(game, data, 9600, 12000)
    rows.append(("steady frame, instructions (top speed)", ipf, None, None, 10000, "instr"))
    rows.append(("heap allocations per steady frame", g["SteadyPlay"]["allocs/frame"], None, None, 0, ""))
    rows.append(("heap allocations per new plank", g["SteadyPlay"]["allocs/plank"], None, None, 0, ""))
    rows.append(("heap allocations per run's end (miss to reload)", g["RunEnd"]["allocs/end"], None, None,
                 0, ""))
    p = gbench(build / "bench" / "bench_physics", "RaycastDown20Planks$|AnalyticRayBox20")
    row("ray cast / analytic ray-box test", p["RaycastDown20Planks"]["cpu_time"], p["AnalyticRayBox20"]["cpu_time"],
        None, "ns")

    drivers = [("offscreen", dict(os.environ, SDL_VIDEODRIVER="offscreen"))]
    if os.environ.get("DISPLAY"):
        drivers.insert(0, ("x11", dict(os.environ, SDL_VIDEODRIVER="x11")))
    for name, env in drivers:
        env = dict(env, SDL_AUDIODRIVER=env.get("SDL_AUDIODRIVER", "dummy"))
        # At the game's default multisampling (none), against the bare window
        # drawing one triangle: the least any drawing costs, since the
        # software rasteriser compiles its shader machinery on the first draw.
        # Cold: the driver's shader cache empty for both, and the game's data
        # folder new (a first start ever), or holding the programs it kept.
        fresh = tempfile.mkdtemp(dir=data)

        def new_data_folder():
            shutil.rmtree(fresh, ignore_errors=True)
            os.makedirs(fresh)

        first = [str(game), "--scene", "Game", "--frames", "1", "--quiet", "--data-dir"]
        bare1 = [str(bare), "--frames", "1", "--msaa", "0", "--triangle"]
        measure(first + [data], env, 1)  # the file cache, and the programs kept
        tri, game_new, game_kept = first_frames(
            [(bare1, None), (first + [fresh], new_data_folder), (first + [data], None)], env, args.runs, "cold")
        row(f"first frame, cold, first start / triangle ({name})", game_new, tri, 1.3, "ms")
        row(f"first frame, cold, programs kept / triangle ({name})", game_kept, tri, 1.3, "ms")
        tri, game_warm = first_frames([(bare1, None), (first + [data], None)], env, args.runs, "warm")
        row(f"first frame, warm / triangle ({name})", game_warm, tri, 1.15, "ms")
        play = [str(game), "--scene", "Game", "--autoplay", "--frames", "600", "--dt", "0.008333", "--quiet",
                "--data-dir", data]
        game_peak, game_private, game_dirty = median_peak(launcher, play, env, 3)
        tri_peak, tri_private, tri_dirty = median_peak(
            launcher, [str(bare), "--frames", "600", "--msaa", "0", "--triangle"], env, 3)
        # The game's own memory is its private dirty part; the total is
        # mostly the GL libraries any program that draws maps too.
        row(f"peak private dirty memory / triangle ({name})", game_dirty, tri_dirty, 1.2, "MiB")
        row(f"peak private memory, clean + dirty / triangle ({name})", game_private, tri_private, None, "MiB")
        row(f"peak memory, total / triangle ({name})", game_peak, tri_peak, None, "MiB")
        # CPU of a frame: 600 frames less 1, for both programs, at the same
        # multisampling. The offscreen driver shows nothing, so a bare clear
        # there costs nothing to compare with.
        for samples in ("0", "4") if name == "x11" else ():
            cpu = {}
            bare600 = [str(bare), "--frames", "600", "--msaa", samples]
            for label, cmd in (("game", play + ["--msaa", samples]), ("bare", bare600),
                               ("quad", bare600 + ["--quad"])):
                one = cmd[:]
                one[one.index("600")] = "1"
                many = statistics.median(measure(cmd, env, 3)[1])
                few = statistics.median(measure(one, env, 3)[1])
                cpu[label] = max(many - few, 1e-9) / 599 * 1000
            row(f"CPU per frame / bare clear-and-swap ({name}, {samples}x)", cpu["game"], cpu["bare"], None, "ms")
            # The game fills the whole screen every frame; a flat quad over
            # it is the floor for that fill on a software rasteriser.
            row(f"CPU per frame / full-screen quad ({name}, {samples}x)", cpu["game"], cpu["quad"], 1.2, "ms")
        _, _, outs = measure(play[:-2] + ["--stats", "--data-dir", data], env, args.runs)
        text = outs[0][0]
        for line in text.splitlines():
            if "draw calls per frame" in line:
                rows.append((f"draw calls per frame, most ({name})", float(line.split("(max ")[1].split(")")[0]),
                             None, None, 8, ""))
        exits = [e for e in (last_frame_to_exit(t, ended) for t, ended, _ in outs) if e is not None]
        _, _, bare_outs = measure([str(bare), "--frames", "60", "--msaa", "0"], env, args.runs)
        bare_exits = [e for e in (last_frame_to_exit(t, ended) for t, ended, _ in bare_outs) if e is not None]
        if exits and bare_exits:
            rows.append((f"exit after the last frame ({name}; the bare window: {statistics.median(bare_exits):.1f} ms)",
                         statistics.median(exits), None, None, 10, "ms"))

    # Headless: memory and the exit after the last frame.
    headless = [str(game), "--headless", "--autoplay", "--frames", "2400", "--quiet", "--stats", "--data-dir", data]
    rows.append(("headless peak memory", median_peak(launcher, headless, dict(os.environ), 3)[0], None, None, 12, "MiB"))
    _, _, outs = measure(headless, dict(os.environ), args.runs)
    exits = [e for e in (last_frame_to_exit(t, ended) for t, ended, _ in outs) if e is not None]
    if exits:
        rows.append(("exit after the last frame (headless)", statistics.median(exits), None, None, 10, "ms"))

    size = package_size(build, root)
    rows.append(("download (stripped executable + assets, zipped)", size / 1e6, None, None, 1.0, "MB"))

    print(f"{'figure':58} {'value':>12} {'floor':>10} {'ratio':>8} {'goal':>8}")
    for what, value, floor, ratio, goal, unit in rows:
        v = "n/a" if value is None else f"{value:,.2f}"
        f = "" if floor is None else f"{floor:,.2f}"
        r = "" if ratio is None else f"{ratio:.2f}x"
        gl = "" if goal is None else (f"{goal}x" if ratio is not None else f"{goal}")
        print(f"{what:58} {v:>12} {f:>10} {r:>8} {gl:>8}  {unit}")
    shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
