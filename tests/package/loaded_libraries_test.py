#!/usr/bin/python3
"""debian/control against the libraries the program really loads.

The program opens its sound libraries itself (sound/sound_libraries.cpp),
and Qt opens the plugin of the window system it runs on; dpkg-shlibdeps
sees neither. So the built program is run as users meet it, with the
dynamic loader telling what it loads and who asks for it (LD_DEBUG):
under X11 (Xvfb) at a sound server, under X11 with no sound server (SDL
then plays), and natively under Wayland (weston), each time made to play
6.1's Polish to its end. Then, with the package of each file (dpkg -S):

- every library the program itself opens must come from a package that
  debian/control names in Depends or Recommends, or from one of the
  packages ${shlibs:Depends} brings for the libraries it links;
- every plugin of the window system that Qt opens (platforms/,
  wayland-*/) must come from the package of the library that opens it, a
  package that one depends on, or a package that the program's own
  dependencies (named or brought by shlibs) bring.

What other libraries open for themselves beyond their own dependencies
(their optional parts) is listed, not judged. Only those two fields of
debian/control are read.

    loaded_libraries_test.py PROGRAM DUMP_FORM1 CLICKED_PROGRAM CONTROL
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))
from file_use import FileUse  # noqa: E402
from form1 import Form1Layout  # noqa: E402
from session import Session, fail, wait_or_fail  # noqa: E402
from wayland_test import Driven, Weston  # noqa: E402

WINDOW_SYSTEM_PLUGINS = re.compile(r"/qt6/plugins/(platforms|wayland-[^/]+)/")
# The runtimes of AddressSanitizer, ThreadSanitizer, LeakSanitizer and
# UBSan, which wrap dlopen.
SANITIZER_RUNTIME = re.compile(r"lib(a|t|l|ub)san\.so")
# What ctest reads as a test skipped (SKIP_RETURN_CODE).
SKIPPED = 77


def control_fields(path, package):
    """The package names in the binary package's Depends and Recommends,
    substitution variables, versions and architectures left out; each of
    a choice ("a | b") counts."""
    paragraphs, current = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            if not line.strip():
                if current:
                    paragraphs.append(current)
                current = []
            elif line[0] in " \t" and current:
                current[-1] += " " + line.strip()
            else:
                current.append(line.strip())
    if current:
        paragraphs.append(current)
    for paragraph in paragraphs:
        fields = dict(field.split(":", 1) for field in paragraph)
        if fields.get("Package", "").strip() != package:
            continue
        named = {}
        for field in ("Depends", "Recommends"):
            for choice in fields.get(field, "").split(","):
                for alternative in choice.split("|"):
                    name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip()
                    if name and not name.startswith("${"):
                        named.setdefault(name.split(":")[0], field)
        return named
    fail(f"{path} has no package {package}")


def read_loader_log(path, program):
    """From the dynamic loader's log of one process: the files the program
    links (needed by it), and each file opened at run time with the file
    that opened it."""
    paths, linked, opened = {}, [], []
    tried = None
    pending = []  # (name, loader) opened at run time, in order
    for line in open(path, encoding="utf-8", errors="replace"):
        text = line.partition(":")[2].strip()
        if m := re.match(r"file=(.+?) \[\d+\];\s+dynamically loaded by (.+?) \[\d+\]$", text):
            pending.append((m[1], m[2]))
            tried = None
        elif m := re.match(r"file=(.+?) \[\d+\];\s+needed by (.+?) \[\d+\]$", text):
            if os.path.realpath(m[2]) == program:
                linked.append(m[1])
            tried = None
        elif m := re.match(r"trying file=(.+)$", text):
            tried = m[1]
        elif m := re.match(r"file=(.+?) \[\d+\];\s+generating link map$", text):
            paths[m[1]] = os.path.realpath(m[1] if "/" in m[1] else tried or m[1])
    for name, loader in pending:
        where = paths.get(name) or next((p for n, p in paths.items() if os.path.basename(n) == os.path.basename(name)),
                                        None)
        opened.append((name, where, os.path.realpath(loader)))
    return [paths.get(name) for name in linked], opened


def packages_of(paths):
    """The package of each file, as dpkg knows it: by its own path, by the
    file it is a link to, or by the same path under /usr or under / (Debian
    12 lists some libraries under /lib, some under /usr/lib)."""
    candidates = {}
    for path in paths:
        for p in {path, os.path.realpath(path)}:
            for alternative in (p, "/usr" + p if not p.startswith("/usr/") else p[len("/usr"):]):
                candidates.setdefault(alternative, set()).add(path)
    found = subprocess.run(["dpkg-query", "-S", *sorted(candidates)], capture_output=True, text=True).stdout
    owner = {}
    for line in found.splitlines():
        if line.startswith("diversion "):
            continue
        names, _, file = line.rpartition(": ")
        for original in candidates.get(file, ()):
            owner.setdefault(original, names.split(",")[0].strip().split(":")[0])
    return owner


def installed_dependencies():
    """For each installed package, the installed packages it depends on
    (Depends and Pre-Depends, every installed choice, virtual packages by
    their providers)."""
    listing = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}\t${Package}\t${Provides}\t"
                              "${Pre-Depends}, ${Depends}\n"], capture_output=True, text=True, check=True).stdout
    providers, wanted = {}, {}
    for line in listing.splitlines():
        status, package, provides, depends = line.split("\t")
        if not status.startswith("ii"):
            continue
        providers.setdefault(package, set()).add(package)
        for provided in provides.split(","):
            if provided.strip():
                providers.setdefault(re.sub(r"\(.*?\)", "", provided).strip(), set()).add(package)
        wanted[package] = [re.sub(r"\(.*?\)|:\S+", "", alternative).strip()
                           for choice in depends.split(",") for alternative in choice.split("|")]
    return {package: {p for name in names if name for p in providers.get(name, ())}
            for package, names in wanted.items()}


def closure(packages, depends):
    seen, todo = set(), list(packages)
    while todo:
        package = todo.pop()
        if package not in seen:
            seen.add(package)
            todo.extend(depends.get(package, ()))
    return seen


def watched_recording(binary):
    """6.1's Polish recording as the binary finds it beside itself, and its
    use watched where the file really lies (the tests' directory holds
    links)."""
    recording = os.path.realpath(os.path.join(os.path.dirname(binary), "WP6.wav"))
    return recording, FileUse(os.path.dirname(recording))


def played_to_its_end(session, use, recording, what):
    wait_or_fail(f"6.1's Polish played to its end ({what})",
                 lambda: use.opened(recording) and use.all_closed(recording), timeout=30)


def run_on_x11(session, program, layout, log, what, **extra):
    from x11 import Screen

    screen = Screen()
    recording, use = watched_recording(program)
    process = session.start_program(program, LD_DEBUG="files,libs", LD_DEBUG_OUTPUT=log, **extra)
    window = screen.wait_program_window("QUORVEL", process)
    if window is None:
        fail(f"no window ({what}): {session.program_output()}")
    for name in ("Command6e", "Command102"):
        screen.click_in(window, *layout.centre(name))
    played_to_its_end(session, use, recording, what)
    use.close()
    process.terminate()
    process.wait(10)
    return process.pid


def run_on_wayland(session, weston, clicked_program, log):
    recording, use = watched_recording(clicked_program)
    driven = Driven(session, clicked_program, weston.environment(LD_DEBUG="files,libs", LD_DEBUG_OUTPUT=log),
                    "wayland")
    driven.click("Command6e", "Command102")
    played_to_its_end(session, use, recording, "Wayland")
    use.close()
    driven.end()
    return driven.process.pid


def main():
    program, dump_form1, clicked_program, control = (os.path.realpath(a) for a in sys.argv[1:5])
    named = control_fields(control, "quorvel")
    with Session() as session:
        session.start_x()
        session.start_sound_server()
        layout = Form1Layout(dump_form1)
        logs = os.path.join(session.work, "loader")
        runs = [(program, run_on_x11(session, program, layout, logs + "-server", "X11, a sound server"),
                 logs + "-server"),
                (program, run_on_x11(session, program, layout, logs + "-no-server", "X11, no sound server",
                                     PULSE_SERVER=f"unix:{session.work}/no-server"), logs + "-no-server")]
        weston = Weston(session)
        runs.append((clicked_program, run_on_wayland(session, weston, clicked_program, logs + "-wayland"),
                     logs + "-wayland"))

        linked, opened = set(), []
        for binary, pid, log in runs:
            files, loads = read_loader_log(f"{log}.{pid}", binary)
            if not files:
                fail(f"the loader's log {log}.{pid} names nothing the program links")
            linked.update(f for f in files if f)
            opened.extend((binary, name, path, loader) for name, path, loader in loads)

    # A sanitizer's runtime takes over dlopen, and the loader then names it
    # as the opener of every library, the program's and Qt's alike.
    if any(SANITIZER_RUNTIME.match(os.path.basename(loader)) for _, _, _, loader in opened):
        print("skipped: a sanitizer's runtime opens every library for its caller, so the loader's log "
              "does not say which the program opens")
        sys.exit(SKIPPED)

    owner = packages_of(linked | {p for _, _, p, _ in opened if p} | {l for _, _, _, l in opened})
    depends = installed_dependencies()
    shlibs = {owner[f] for f in linked if f in owner}
    ours = closure(shlibs | set(named), depends)
    problems, checked, optional = [], set(), set()
    for binary, name, path, loader in opened:
        package = owner.get(path) if path else None
        if loader == binary:
            if package is None:
                problems.append(f"{name}, which the program opens, is no file of a package ({path})")
            elif package in named:
                checked.add(f"{name}: {package}, named in {named[package]}")
            elif package in shlibs:
                checked.add(f"{name}: {package}, which ${{shlibs:Depends}} brings")
            else:
                problems.append(f"{name}, which the program opens at run time, is in {package}, which "
                                "debian/control names in neither Depends nor Recommends")
        elif path and WINDOW_SYSTEM_PLUGINS.search(path):
            by = owner.get(loader)
            if package is None:
                problems.append(f"{path}, the window system's plugin, is no file of a package")
            elif package == by or package in closure({by}, depends) or package in ours:
                why = (f"named in {named[package]}" if package in named else
                       "which the program's dependencies bring" if package in ours else f"brought by {by}")
                checked.add(f"{os.path.basename(path)}: {package}, opened by {os.path.basename(loader)}, {why}")
            else:
                problems.append(f"{path}, the window system's plugin that {loader} opens, is in {package}, "
                                "which neither that library's package nor the program's dependencies bring: "
                                "name it in Depends or Recommends")
        elif path:
            by = owner.get(loader)
            if package is not None and package != by and package not in closure({by}, depends) \
                    and package not in ours:
                optional.add(f"{os.path.basename(path)} ({package}), opened by {os.path.basename(loader)}")
    for line in sorted(checked):
        print("checked: " + line)
    for line in sorted(optional):
        print("optional, opened by a library for itself: " + line)
    if not any(l == b for b, _, _, l in opened):
        fail("the program opened no library at run time: the loader's log is not what this test reads")
    if problems:
        fail("; ".join(sorted(set(problems))))


if __name__ == "__main__":
    main()
