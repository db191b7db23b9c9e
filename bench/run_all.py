#!/usr/bin/python3
"""Runs every benchmark and prints one table against the goals.

Usage: bench/run_all.py [BUILD_DIR]   (a built default preset, build/)
"""

import os
import platform
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def output(command, **kwargs):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(command, env=env, check=True, capture_output=True, text=True, **kwargs).stdout


def number(pattern, text):
    match = re.search(pattern, text)
    if not match:
        raise SystemExit(f"benchmark output lacks {pattern!r}:\n{text}")
    return float(match.group(1))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    subprocess.run(["cmake", "--build", build, "--target", "bench_startup_probe", "bench_bare_window",
                    "bench_click", "quorvel_sound_bench", "quorvel_recordings", "quorvel",
                    "quorvel_dump_form1"], check=True,
                   stdout=subprocess.DEVNULL)

    start = output([sys.executable, os.path.join(HERE, "startup_bench.py"), build, "30"])
    click = output([os.path.join(build, "bench", "bench_click"), "50"])
    sound = output(["sh", os.path.join(HERE, "sound_bench.sh"), build, "20"])
    window_managers = output([sys.executable, os.path.join(HERE, "window_manager_bench.py"), build, "10"])

    rows = [
        ("start-up to first paint, against a bare Qt window",
         f"{number(r'ratio ([0-9.]+)', start):.2f}×", "≤ 1.25×"),
        ("peak memory, against a bare Qt window",
         f"{number(r'peak memory:.*ratio ([0-9.]+)', start):.2f}×", "≤ 1.3×"),
        ("subject click to repaint, median",
         f"{number(r'median ([0-9.]+) ms', click):.2f} ms", "≤ 2 ms"),
        ("click to first voiced sample at a PulseAudio null sink, median of 20",
         f"{number(r'20 clicks: median ([0-9.]+) ms', sound):.1f} ms", "≤ 20 ms"),
        ("the same, the run's first click",
         f"{number(r'first click of the run: ([0-9.]+) ms', sound):.1f} ms", "≤ 25 ms"),
        ("gaps of 5 ms or more at the null sink in a 20 s sound, one busy loop per core",
         f"{number(r'([0-9]+) gaps of 5 ms or more', sound):.0f} "
         f"(longest silence {number(r'longest silence ([0-9.]+) ms', sound):.1f} ms)", "0"),
        ("UI thread in one speech click, median",
         f"{number(r'UI thread in one click: median ([0-9.]+) ms', sound):.2f} ms", "≤ 10 ms"),
        ("lookup of a 1 MB typed text, whole click, median",
         f"{number(r'click median ([0-9.]+) ms', sound):.2f} ms", "≤ 5 ms"),
        ("Help click to viewable instructions window, slowest window manager against none, median of 10",
         f"{number(r'slowest window manager: ([-+0-9.]+) ms', window_managers):+.1f} ms", "≤ +100 ms"),
    ]
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            cpu = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    print(f"Machine: {cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}")
    print()
    print("| benchmark | measured | goal |")
    print("|---|---|---|")
    for name, measured, goal in rows:
        print(f"| {name} | {measured} | {goal} |")
    print()
    print(start.strip())
    print(click.strip())
    print(sound.strip())
    print(window_managers.strip())


if __name__ == "__main__":
    main()
