#!/usr/bin/env python3
"""The real window idle and at start-up, beside a bare GTK 4 + WebKitGTK window on a static page.

Usage: bench/window-idle.py [BUILD_DIR] [RUNS]   (default build, 2)

One virtual display (Xvfb, software rendering) for the whole run; the two programs start in turns, each with
a HOME of its own (the real window's first run done). For each start it prints:
- the time from the start until the title is drawn: the framebuffer is read from outside (Xvfb -fbdir)
  every 10 ms, and the time is that of the first read whose title area matches the settled picture;
- the CPU cores the process tree used over 10 s of idle, 10 s after the title was drawn: on the first page
  with no click (another X window, xmessage, held the focus before the start; with no window manager the new
  window takes it as it opens), then on each tab with the window given the focus (and the tab chosen by a
  click; on the Terminal tab a click in the shell's screen, whose cursor then blinks, and another 10 s after
  that, when the cursor and the caret have stopped blinking), and in the background with the other window
  given the focus;
- the PSS of the process tree (the program, its web, network and helper processes) once the first page has
  settled, and for the real window again after every tab was shown.
The last lines give each figure of the real window as a ratio of the bare window's, medians over RUNS.
"""
import hashlib
import mmap
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SCREEN = (1600, 1000)
IDLE_S = 10
SETTLE_S = 4
# The window at its default size (1400 x 900) at the screen's origin, with no window manager.
REAL_TITLE = (270, 150, 260, 50)  # the Dashboard's title
BARE_TITLE = (30, 30, 360, 60)  # the static page's heading
# The sidebar's tab buttons, top to bottom, and a spot inside the window that holds nothing to click.
TABS = [('dashboard', 113, 170), ('calendar', 113, 202), ('todo', 113, 233), ('documents', 113, 264),
        ('study', 113, 295), ('terminal', 113, 326)]
TERMINAL_WARNING_OK = (819, 570)
TERMINAL_SCREEN = (800, 500)
NEUTRAL_SPOT = (1300, 880)
CLK = os.sysconf('SC_CLK_TCK')


def children_of():
    tree = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                stat = f.read()
        except OSError:
            continue
        parent = int(stat[stat.rfind(')') + 2:].split()[1])
        tree.setdefault(parent, []).append(int(entry))
    return tree


def descendants(root):
    tree, out, todo = children_of(), [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo += tree.get(pid, [])
    return out


def cpu_ticks(pids):
    ticks = {}
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return ticks


def cores_over(root, seconds):
    before = cpu_ticks(descendants(root))
    started = time.monotonic()
    time.sleep(seconds)
    after = cpu_ticks(descendants(root))
    used = sum(t - before.get(pid, 0) for pid, t in after.items())
    return used / CLK / (time.monotonic() - started)


def pss_mib(root):
    total = 0
    for pid in descendants(root):
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


class Framebuffer:
    def __init__(self, path):
        self.file = open(path, 'rb')
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack('>25I', self.map[:100])
        self.offset = header[0] + header[19] * 12
        self.line = header[12]

    def area(self, rect):
        x, y, w, h = rect
        rows = (self.map[self.offset + (y + r) * self.line + x * 4:self.offset + (y + r) * self.line + (x + w) * 4]
                for r in range(h))
        return hashlib.sha1(b''.join(rows)).digest()


def title_drawn_ms(framebuffer, rect, started, process):
    """Milliseconds from `started` to the first read of the title area that equals its settled picture:
    unchanged for SETTLE_S and unlike the first read."""
    first = framebuffer.area(rect)
    reads = []
    while True:
        if process.poll() is not None:
            sys.exit('the program ended during its start')
        now = time.monotonic()
        picture = framebuffer.area(rect)
        if not reads or reads[-1][1] != picture:
            reads.append((now, picture))
        if picture != first and now - reads[-1][0] >= SETTLE_S:
            return (reads[-1][0] - started) * 1000
        if now - started > 120:
            sys.exit('the title was not drawn within 120 s')
        time.sleep(0.01)


def xdotool(display, *args):
    subprocess.run(['xdotool', *map(str, args)], env={**os.environ, 'DISPLAY': display}, check=True)


def click(display, spot):
    xdotool(display, 'mousemove', spot[0], spot[1], 'click', '1')


def window_named(display, name):
    for _ in range(300):
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', name],
                               env={**os.environ, 'DISPLAY': display}, capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.1)
    sys.exit(f'no window named {name}')


def focus(display, window):
    """Gives `window` the input focus: with no window manager a click does not move it."""
    xdotool(display, 'windowfocus', '--sync', window)
    time.sleep(1)


def home_for(kind, build):
    home = tempfile.mkdtemp(prefix='quorvella-idle-', dir='/var/tmp')
    if kind == 'real':
        workspace = os.path.join(home, 'Documents', 'Quorvella')
        os.makedirs(workspace)
        config = os.path.join(home, '.config', 'app.quorvella.desktop')
        os.makedirs(config)
        version = subprocess.run(['sed', '-n', r's/^project(quorvella VERSION \([0-9.]*\).*/\1/p',
                                  os.path.join(os.path.dirname(__file__), '..', 'CMakeLists.txt')],
                                 capture_output=True, text=True).stdout.strip()
        with open(os.path.join(config, 'config.json'), 'w') as f:
            f.write(f'{{"workspaceDir": "{workspace}", "setupComplete": true, "tutorialComplete": true, '
                    f'"lastSeenVersion": "{version}"}}')
    return home


def one_start(kind, build, display, fb_path, other_window):
    home = home_for(kind, build)
    runtime = tempfile.mkdtemp(prefix='quorvella-idle-run-', dir='/tmp')
    program = (os.path.join(build, 'src/window/quorvella') if kind == 'real'
               else os.path.join(build, 'bench/window/minimal-webkit-window'))
    env = {**os.environ, 'HOME': home, 'XDG_CONFIG_HOME': f'{home}/.config', 'XDG_DATA_HOME': f'{home}/.local/share',
           'XDG_CACHE_HOME': f'{home}/.cache', 'XDG_RUNTIME_DIR': runtime, 'DISPLAY': display, 'GTK_A11Y': 'none'}
    framebuffer = Framebuffer(fb_path)
    focus(display, other_window)
    started = time.monotonic()
    process = subprocess.Popen(['dbus-run-session', '--', program] + ([] if kind == 'real' else ['--stay']),
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    figures = {}
    try:
        figures['start ms'] = title_drawn_ms(framebuffer, REAL_TITLE if kind == 'real' else BARE_TITLE, started, process)
        window = window_named(display, '^Quorvella$' if kind == 'real' else '^bare window$')
        time.sleep(IDLE_S)
        figures['PSS MiB'] = pss_mib(process.pid)
        figures['after start'] = cores_over(process.pid, IDLE_S)
        tabs = TABS if kind == 'real' else [('page', None, None)]
        for name, x, y in tabs:
            focus(display, window)
            click(display, NEUTRAL_SPOT if x is None else (x, y))
            if name == 'terminal':
                time.sleep(3)
                click(display, TERMINAL_WARNING_OK)
                time.sleep(2)
                click(display, TERMINAL_SCREEN)  # the shell's screen holds the focus: its cursor blinks
            time.sleep(2)
            figures[f'{name} focused'] = cores_over(process.pid, IDLE_S)
            if name == 'terminal':  # both the cursor's and the caret's blink have stopped by now
                figures[f'{name} focused, still'] = cores_over(process.pid, IDLE_S)
            focus(display, other_window)
            figures[f'{name} background'] = cores_over(process.pid, IDLE_S)
        if kind == 'real':
            figures['PSS MiB, every tab shown'] = pss_mib(process.pid)
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait()
        time.sleep(1)
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    return figures


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else 'build')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    fbdir = tempfile.mkdtemp(prefix='quorvella-idle-fb-', dir='/var/tmp')
    fb_path = os.path.join(fbdir, 'Xvfb_screen0')
    display = f':{200 + os.getpid() % 500}'
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', f'{SCREEN[0]}x{SCREEN[1]}x24', '-fbdir', fbdir,
                             '-nolisten', 'tcp'], stderr=subprocess.DEVNULL)
    time.sleep(1)
    # The other window: a small one in the screen's bottom right corner, outside the two programs' windows.
    other = subprocess.Popen(['xmessage', '-geometry', '+1420+930', '-title', 'other window', 'other window'],
                             env={**os.environ, 'DISPLAY': display}, stderr=subprocess.DEVNULL)
    other_window = window_named(display, '^other window$')
    results = {'bare': [], 'real': []}
    print(f'load average at the start: {os.getloadavg()[0]:.1f}', flush=True)
    try:
        for run in range(runs):
            for kind in ('bare', 'real'):
                figures = one_start(kind, build, display, fb_path, other_window)
                results[kind].append(figures)
                print(f'{kind} {run + 1}: ' + ', '.join(f'{k} {v:.0f}' if 'ms' in k or 'MiB' in k else f'{k} {v:.3f}'
                                                       for k, v in figures.items()), flush=True)
    finally:
        other.kill()
        xvfb.kill()
        shutil.rmtree(fbdir, ignore_errors=True)
    print(f'load average at the end: {os.getloadavg()[0]:.1f}')
    median = {kind: {k: statistics.median(r[k] for r in rows) for k in rows[0]} for kind, rows in results.items()}
    bare = median['bare']
    for key, value in median['real'].items():
        if key in ('start ms',) or key.startswith('PSS'):
            reference = bare[key.split(',')[0]]
            print(f'{key}: {value:.0f} against the bare window\'s {reference:.0f} ({value / reference:.2f} x)')
        else:
            mode = 'after start' if key == 'after start' else 'page ' + key.split(',')[0].split()[-1]
            print(f'{key}: {value:.3f} cores (bare window: {bare[mode]:.3f})')


if __name__ == '__main__':
    main()
