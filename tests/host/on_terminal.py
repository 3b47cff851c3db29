#!/usr/bin/env python3
"""Runs a command with a terminal as its standard input and types this
program's own standard input into it, a line at each "> " prompt that the
command writes to standard output, then the end of input. Standard output
is passed on as it comes and standard error stays as it is: only the input
is a terminal.

    on_terminal.py [--console] COMMAND...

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
console = command[:1] == ["--console"]
if console:
    command = command[1:]
lines = sys.stdin.buffer.read().splitlines()
master, slave = pty.openpty()
attributes = termios.tcgetattr(slave)
attributes[3] &= ~termios.ECHO  # what is typed is not shown back
termios.tcsetattr(slave, termios.TCSANOW, attributes)
child = subprocess.Popen(command, stdin=slave, stdout=subprocess.PIPE)


def console_ready():
    deadline = time.monotonic() + 30
    while termios.tcgetattr(slave)[3] & termios.ICANON and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.1)


# What the command writes to the terminal itself is read and dropped, so
# that it never waits for room.
def drain():
    try:
        while os.read(master, 4096):
            pass
    except OSError:
        pass


threading.Thread(target=drain, daemon=True).start()
timer = threading.Timer(60, child.kill)
timer.start()
# Lines end in a carriage return, as a keyboard's Enter: the terminal makes
# it a line feed, and a Windows console takes it as the end of a line.
last = b""  # a prompt can be cut between two reads
while True:
    chunk = os.read(child.stdout.fileno(), 4096)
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
        if lines:
            os.write(master, lines.pop(0) + b"\r")
        else:
            os.write(master, bytes([attributes[6][termios.VEOF][0]]))
status = child.wait()
os.close(slave)
timer.cancel()
sys.exit(status)
