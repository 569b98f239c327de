#!/usr/bin/env python3
"""Every 100 ms, the processor time so far (all threads) of the window program and its web processes below
ROOT_PID, one line each: "MS_SINCE_EPOCH PID NAME CPU_MS". Looks for new processes every 300 ms; ends when
ROOT_PID does."""
import os
import sys
import time

root, out = int(sys.argv[1]), open(sys.argv[2], "w")
tick_ms = 1000 / os.sysconf("SC_CLK_TCK")


def stat(pid):
    text = open(f"/proc/{pid}/stat").read()
    rest = text[text.rindex(")") + 2 :].split()
    return text[text.index("(") + 1 : text.rindex(")")], int(rest[1]), int(rest[11]) + int(rest[12])


def watched():
    parents = {}
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit():
                parents[int(entry)] = stat(entry)
        except (OSError, ValueError):
            pass
    below = {root}
    for _ in range(6):  # the web processes are a few levels down
        below |= {pid for pid, (_, parent, _) in parents.items() if parent in below}
    return [pid for pid in below if parents.get(pid, ("",))[0].startswith(("quorvella", "WebKitWebProces"))]


for turn in range(10**9):
    if not os.path.exists(f"/proc/{root}"):
        break
    if turn % 3 == 0:
        pids = watched()
    now = int(time.time() * 1000)
    for pid in pids:
        try:
            name, _, ticks = stat(pid)
            out.write(f"{now} {pid} {name} {round(ticks * tick_ms)}\n")
        except (OSError, ValueError):
            pass
    out.flush()
    time.sleep(0.1)
