"""The main window's controls as the program builds it, printed by
tools/dump_form1.cpp (name, left, top, width, height in logical pixels of
the client area), for the tests and scripts that click the real program."""

import subprocess


class Form1Layout:
    def __init__(self, dump_form1):
        out = subprocess.run([dump_form1], check=True, capture_output=True, text=True).stdout
        self.controls = {}
        for line in out.splitlines():
            record = line.split("\t")
            if record[0] == "control":
                self.controls[record[1]] = tuple(map(int, record[2:6]))

    def rect(self, name):
        """(left, top, width, height) of the control."""
        if name not in self.controls:
            raise KeyError(f"no control {name} in the main window")
        return self.controls[name]

    def centre(self, name):
        left, top, width, height = self.rect(name)
        return left + width // 2, top + height // 2
