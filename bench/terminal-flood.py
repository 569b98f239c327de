#!/usr/bin/env python3
"""Echo-latency helper for bench/terminal-page.mjs: reads keys in raw mode and answers each with a mark
[[K<count>:<key>]]. With "flood" it writes lines of text without pause between the keys; "q" ends it.

The marks are written on the top row, above a scroll region that holds the flood: a widget draws at most
once a frame, so a mark that scrolled away within a frame would never be drawn."""
import os
import select
import shutil
import sys
import termios
import tty

flood = len(sys.argv) > 1 and sys.argv[1] == "flood"
line = b"flooding the terminal with text while keys are timed " * 2 + b"\r\n"
rows = shutil.get_terminal_size().lines
fd = sys.stdin.fileno()


def mark(text):
    # Save the cursor, write on the top row, clear the rest of it, restore the cursor.
    os.write(1, b"\x1b7\x1b[1;1H" + text + b"\x1b[K\x1b8")


saved = termios.tcgetattr(fd)
tty.setraw(fd)
try:
    # Clear the screen, scroll only rows 2 to the last, start in row 2.
    os.write(1, b"\x1b[2J\x1b[2;%dr\x1b[2;1H" % rows)
    mark(b"[[READY]]")
    count = 0
    while True:
        ready, writable, _ = select.select([fd], [1] if flood else [], [])
        if ready:
            key = os.read(fd, 1)
            if key == b"q":
                break
            count += 1
            mark(b"[[K%d:" % count + key + b"]]")
        elif writable:
            os.write(1, line * 8)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    os.write(1, b"\x1b[r\x1b[%d;1H\r\n" % rows)
    mark(b"[[DONE]]")
