#!/usr/bin/env python3
"""Echo-latency helper for bench/terminal-page.mjs: reads keys in raw mode and answers each with a mark
[[K<count>:<key>]]. With "flood" it writes lines of text without pause between the keys; "q" ends it."""
import os
import select
import sys
import termios
import tty

flood = len(sys.argv) > 1 and sys.argv[1] == "flood"
line = b"flooding the terminal with text while keys are timed " * 2 + b"\r\n"
fd = sys.stdin.fileno()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
try:
    count = 0
    os.write(1, b"[[READY]]\r\n")
    while True:
        ready, writable, _ = select.select([fd], [1] if flood else [], [])
        if ready:
            key = os.read(fd, 1)
            if key == b"q":
                break
            count += 1
            os.write(1, b"[[K%d:" % count + key + b"]]\r\n")
        elif writable:
            os.write(1, line * 8)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    os.write(1, b"[[DONE]]\r\n")
