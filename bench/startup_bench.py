#!/usr/bin/python3
"""Start-up to first paint and peak memory: Quorvel against a bare Qt window.

Runs the two harnesses alternately on the offscreen platform and prints the
medians and the ratios. Usage: bench/startup_bench.py [BUILD_DIR] [RUNS]
"""

import os
import statistics
import subprocess
import sys
import time


def run(path):
    """Milliseconds from launch to the first paint, and the peak memory of
    the whole run in MB (the sound libraries, loaded after that paint,
    included)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.perf_counter()
    proc = subprocess.Popen([path], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    proc.stdout.readline()
    elapsed = time.perf_counter() - start
    proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        raise SystemExit(f"{path} failed with status {status}")
    return elapsed * 1000.0, usage.ru_maxrss / 1024.0


def measure(build, runs):
    apps = {"quorvel": os.path.join(build, "bench", "bench_startup_probe"),
            "bare": os.path.join(build, "bench", "bench_bare_window")}
    times = {k: [] for k in apps}
    memory = {k: [] for k in apps}
    for name in apps:  # warm the page cache first
        run(apps[name])
    for _ in range(runs):
        for name, path in apps.items():
            ms, mb = run(path)
            times[name].append(ms)
            memory[name].append(mb)
    return {name: (statistics.median(times[name]), statistics.median(memory[name])) for name in apps}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    result = measure(build, runs)
    (qt, qm), (bt, bm) = result["quorvel"], result["bare"]
    print(f"start-up to first paint: quorvel {qt:.1f} ms, bare window {bt:.1f} ms, ratio {qt / bt:.2f}")
    print(f"peak memory:             quorvel {qm:.1f} MB, bare window {bm:.1f} MB, ratio {qm / bm:.2f}")


if __name__ == "__main__":
    main()
