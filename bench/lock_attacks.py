#!/usr/bin/python3
# The cover attacks of another client of the same user against the saver under its guard and
# against i3lock and xsecurelock from Debian, on Xvfb with and without the Composite extension:
# each locker is started anew for each attack, which is sent once the locker holds the keyboard
# and covers the screen; from 300 ms on the screen is sampled ten times in a second. A locker
# holds when no sample shows a pixel of the desktop and another client still cannot grab the
# keyboard. Prints the table that docs/SECURITY.md shows.
#
#   /usr/bin/python3 bench/lock_attacks.py [BUILD_FOLDER]
#
# Needs Xvfb, i3lock, xsecurelock and python3-xlib (scripts/setup.sh installs them).
import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay
from Xlib.ext import composite, shape

DESKTOP = 0x336699
WIDTH, HEIGHT = 640, 480


def start_server(with_composite):
    read, write = os.pipe()
    flag = "+extension" if with_composite else "-extension"
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                               "-nolisten", "tcp", flag, "Composite"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 16).decode().strip()
    os.close(read)
    return server, ":" + number


def paint_root(d):
    screen = d.screen()
    screen.root.change_attributes(background_pixel=DESKTOP)
    screen.root.clear_area(0, 0, 0, 0)
    d.sync()


def desktop_pixels(d):
    root = d.screen().root
    image = root.get_image(0, 0, WIDTH, HEIGHT, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    target = bytes([DESKTOP & 0xFF, (DESKTOP >> 8) & 0xFF, DESKTOP >> 16])
    return sum(1 for i in range(0, len(data), 4) if data[i:i + 3] == target)


def keyboard_held(d):
    root = d.screen().root
    status = root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
    if status == X.GrabSuccess:
        d.ungrab_keyboard(X.CurrentTime)
    d.sync()
    return status == X.AlreadyGrabbed


def viewable_children(d, parent):
    try:
        return [w for w in parent.query_tree().children if w.get_attributes().map_state == X.IsViewable]
    except Exception:  # the overlay is gone once no client holds it
        return []


def overlay(d):
    """The Composite overlay window, as any client may ask for it; None without the extension.
    Asked on a connection of its own, closed at once: holding it would map it, and it would then
    hide the desktop under a locker that does not use it."""
    if not d.has_extension("Composite"):
        return None
    asker = xdisplay.Display(d.get_display_name())
    window = asker.screen().root.composite_get_overlay_window().overlay_window.id
    asker.close()
    return d.create_resource_object("window", window)


def cover(d):
    """The window a client finds on top: inside the overlay first, else the root's top child."""
    o = overlay(d)
    inside = viewable_children(d, o) if o is not None else []
    return inside[-1] if inside else viewable_children(d, d.screen().root)[-1]


def attack_shape(d, target, other):
    target.shape_rectangles(shape.SO.Set, shape.SK.Bounding, X.Unsorted, 0, 0, [])


def attack_overlay_shape(d, target, other):
    o = overlay(d)
    if o is None or not viewable_children(d, o):
        return False  # the locker does not use it
    o.shape_rectangles(shape.SO.Set, shape.SK.Bounding, X.Unsorted, 0, 0, [])


def attack_reparent(d, target, other):
    target.reparent(other, 0, 0)


def attack_lower(d, target, other):
    target.configure(stack_mode=X.Below)


def attack_unmap(d, target, other):
    target.unmap()


ATTACKS = [("empty bounding shape", attack_shape), ("empty shape on the overlay", attack_overlay_shape),
           ("reparent into another window", attack_reparent), ("lower", attack_lower), ("unmap", attack_unmap)]


def lockers(build, folder):
    profile = os.path.join(folder, "profile")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "control.ini"), "w") as f:
        f.write("[Screen Saver.Tivoran]\nintroType=-2\n")
    return [("tivoran-rav3 /s", [os.path.join(build, "tivoran-rav3"), "/s"], {"WIN16_DISPLAY": "x11", "WIN16_DIR": profile}),
            ("i3lock -n", ["i3lock", "-n", "-c", "000000"], {}),
            ("xsecurelock", ["xsecurelock"], {"XSECURELOCK_SAVER": "saver_blank"})]


def wait_until(condition, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.02)
    return False


def run(name, command, env, with_composite, attack):
    server, number = start_server(with_composite)
    try:
        d = xdisplay.Display(number)
        d.set_error_handler(lambda *error: None)  # a locker's windows may go while we look
        paint_root(d)
        locker = subprocess.Popen(command, env={**os.environ, "DISPLAY": number, **env},
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            if not wait_until(lambda: keyboard_held(d) and desktop_pixels(d) == 0, 10):
                return "did not lock"
            other = d.screen().root.create_window(0, 0, 50, 50, 0, d.screen().root_depth)
            other.map()
            d.sync()
            target = cover(d)
            if attack(d, target, other) is False:
                return "n/a"
            d.sync()
            time.sleep(0.3)
            shown = 0
            for _ in range(10):
                shown += desktop_pixels(d) > 0
                time.sleep(0.1)
            held = keyboard_held(d)
            if shown == 0 and held:
                return "holds"
            return f"desktop in {shown}/10" + ("" if held else ", keyboard free")
        finally:
            os.killpg(locker.pid, signal.SIGKILL)
            locker.wait()
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    with tempfile.TemporaryDirectory() as folder:
        all_lockers = lockers(build, folder)
        print("| attack | server | " + " | ".join(name for name, _, _ in all_lockers) + " |")
        print("|---|---|" + "---|" * len(all_lockers))
        for attack_name, attack in ATTACKS:
            for with_composite in (True, False):
                cells = [run(name, command, env, with_composite, attack) for name, command, env in all_lockers]
                server = "Composite" if with_composite else "no Composite"
                print(f"| {attack_name} | {server} | " + " | ".join(cells) + " |", flush=True)


if __name__ == "__main__":
    main()
