#!/usr/bin/env python3
"""Runs a command with a terminal as its standard input and standard
output, as a session at a terminal is, and types this program's own
standard input into it, a line at each "> " prompt that the command
writes, then the end of input. What the command writes to the terminal is
passed on to this program's standard output as it comes; standard error
stays as it is.

    on_terminal.py [--output-as-is] [--console] COMMAND...

--output-as-is: only standard input is a terminal; the command writes to
this program's own standard output (a file, in the tests), as when a
terminal session's output is redirected. No prompt is waited for: the
lines are typed ahead.
--console: the command runs under Wine, whose console takes the terminal
over (out of line mode, dropping what was typed ahead) at its first read:
the first line is typed after that.
"""
import os
import pty
import subprocess
import sys
import termios
import threading
import time

PROMPT = b"> "

command = sys.argv[1:]
as_is = command[:1] == ["--output-as-is"]
if as_is:
    command = command[1:]
console = command[:1] == ["--console"]
if console:
    command = command[1:]
lines = sys.stdin.buffer.read().splitlines()
master, slave = pty.openpty()
attributes = termios.tcgetattr(slave)
attributes[3] &= ~termios.ECHO  # what is typed is not shown back
attributes[1] &= ~termios.OPOST  # what is written arrives as written
termios.tcsetattr(slave, termios.TCSANOW, attributes)
child = subprocess.Popen(command, stdin=slave, stdout=None if as_is else slave)
timer = threading.Timer(60, child.kill)
timer.start()


def console_ready():
    deadline = time.monotonic() + 30
    while termios.tcgetattr(master)[3] & termios.ICANON and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.1)


# Lines end in a carriage return, as a keyboard's Enter: the terminal makes
# it a line feed, and a Windows console takes it as the end of a line.
def type_next():
    if lines:
        os.write(master, lines.pop(0) + b"\r")
    else:
        os.write(master, bytes([attributes[6][termios.VEOF][0]]))


def read_terminal():
    try:
        return os.read(master, 4096)
    except OSError:  # the last writer has closed it
        return b""


if as_is:
    # What the command writes to the terminal itself (a console's echo) is
    # read and dropped, so that it never waits for room.
    def drain():
        while read_terminal():
            pass

    threading.Thread(target=drain, daemon=True).start()
    if console:
        console_ready()
    for _ in range(len(lines) + 1):
        type_next()
else:
    os.close(slave)
    last = b""  # a prompt can be cut between two reads
    while True:
        chunk = read_terminal()
        if not chunk:
            break
        sys.stdout.buffer.write(chunk)
        sys.stdout.flush()
        prompts = (last + chunk).count(PROMPT)
        last = chunk[-1:]
        for _ in range(prompts):
            if console:
                console_ready()
                console = False
            type_next()
status = child.wait()
timer.cancel()
sys.exit(status)
