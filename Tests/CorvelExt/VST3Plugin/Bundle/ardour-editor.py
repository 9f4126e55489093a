#!/usr/bin/env python3
"""Debian's Ardour opens the plug-in's editor, under an Xvfb of its own.

    ardour-editor.py <bundle.vst3> <session.lua> [--window-manager]

A throw-away HOME whose ~/.vst3 holds the bundle; Ardour's scanner indexes it and
ardour7-lua makes a session with the plug-in on a track. The session's UI state asks for
the plug-in's own editor at load, so the Ardour GUI opens it: its picture must show the
factory skin, a drag on the Volume knob must reach the session Ardour saves, and the
editor must survive being closed and opened again (Ardour treats any X error as fatal).

For the plain build of the bundle; skipped (77) without Ardour, Xvfb, xdotool or
ImageMagick.

--window-manager: the same under openbox, as a desktop runs it: the click on the knob must
leave Ardour the keyboard, so Ctrl+S sent to whatever has the focus still saves.
"""

import ctypes
import ctypes.util
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SKIP = 77
# The factory skin: its size, the background's top and bottom colours (its art's wood
# gradient) and the centre of the Volume knob, whose 100 px drag range covers 0 to 10.
SKIN_SIZE = (720, 320)
TOP_COLOUR = (0x2A, 0x23, 0x1D)
BOTTOM_COLOUR = (0x15, 0x12, 0x0F)
VOLUME_KNOB = (571, 253)
# Where Ardour 7 draws the track's first processor in its mixer strip, from the top left of
# its main window on a 1600x1000 screen: a double click there shows the plug-in's window.
PROCESSOR_ENTRY = (334, 214)
CYCLES = 20


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(condition, seconds, what, alive=None):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        if alive is not None and alive.poll() is not None:
            fail("Ardour ended (status %s) while waiting for %s" % (alive.returncode, what))
        time.sleep(0.2)
    fail("timed out waiting for " + what)


class Display:
    """The test's own X server and the few requests it makes of it."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def run(self, *args):
        try:
            return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            return ""

    def screenshot(self, window, png):
        """The window's picture, without grabbing the pointer or the server."""
        shot = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env, capture_output=True, timeout=30)
        converted = subprocess.run(["convert", "xwd:-", png], input=shot.stdout, capture_output=True, timeout=30)
        return shot.returncode == 0 and converted.returncode == 0

    def focus(self):
        text = self.run("xdotool", "getwindowfocus").strip()
        return int(text) if text.isdigit() else None

    def tree(self, window):
        """The window and every window under it."""
        found = {window}
        for line in self.run("xwininfo", "-tree", "-id", str(window)).splitlines():
            line = line.strip()
            if line.startswith("0x"):
                found.add(int(line.split()[0], 16))
        return found

    def windows(self, pattern):
        return [int(w) for w in self.run("xdotool", "search", "--onlyvisible", "--name", pattern).split()]

    def geometry(self, window):
        info = self.run("xwininfo", "-id", str(window))
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def children_of_size(self, window, size):
        """The windows in the tree under window that have the given size, outermost first."""
        found = []
        for line in self.run("xwininfo", "-tree", "-id", str(window)).splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            parts = line.split()
            geometry = next((p for p in parts if "x" in p and "+" in p and p[0].isdigit()), None)
            if geometry and geometry.split("+")[0] == "%dx%d" % size:
                found.append(int(parts[0], 16))
        return found

    def child_of_size(self, window, size):
        found = self.children_of_size(window, size)
        return found[0] if found else None

    def close(self, window):
        """What a window manager sends when the user closes a window."""
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
        display = self.x11.XOpenDisplay(self.name.encode())
        event = ClientMessage(type=33, window=window, format=32)
        event.message_type = self.x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.data[0] = self.x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(display)
        self.x11.XCloseDisplay(display)

    def pixels(self, png, points):
        values = []
        for x, y in points:
            text = subprocess.run(["convert", png, "-format", "%%[fx:int(255*p{%d,%d}.r)],%%[fx:int(255*p{%d,%d}.g)],"
                                   "%%[fx:int(255*p{%d,%d}.b)]" % (x, y, x, y, x, y), "info:"],
                                  capture_output=True, text=True, timeout=30).stdout
            values.append(tuple(int(v) for v in text.split(",")))
        return values

    def stop(self):
        self.server.terminate()
        self.server.wait()


def session_volume(path):
    """The Volume value of the plug-in in a saved session file."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        return None
    for proc in root.iter("Processor"):
        if proc.get("type") == "vst3":
            for control in proc.iter("Controllable"):
                if control.get("name") == "Volume":
                    return float(control.get("value"))
    return None


def prepare_ardour(config, session):
    """First-run dialog skipped, the dummy backend started on the device the session
    names, plug-in windows destroyed when closed; the plug-in's editor asked for at load."""
    root = ET.parse(session).getroot()
    hints = root.find("EngineHints")
    device = hints.get("input-device") if hints is not None else "Silence"
    os.makedirs(config, exist_ok=True)
    open(os.path.join(config, ".a7"), "w").close()
    ardour = ET.Element("Ardour")
    options = ET.SubElement(ardour, "Config")
    for name, value in (("hide-dummy-backend", "0"), ("try-autostart-engine", "1")):
        ET.SubElement(options, "Option", name=name, value=value)
    states = ET.SubElement(ET.SubElement(ET.SubElement(ardour, "Extra"), "AudioMIDISetup"), "EngineStates")
    ET.SubElement(states, "State", {
        "backend": "None (Dummy)", "driver": "Normal Speed", "device": device, "input-device": "",
        "output-device": "", "sample-rate": "48000", "buffer-size": "1024", "n-periods": "0",
        "input-latency": "0", "output-latency": "0", "lm-input": "", "lm-output": "", "active": "1",
        "use-buffered-io": "0", "midi-option": "1 in, 1 out, Silence", "lru": "1"})
    ET.ElementTree(ardour).write(os.path.join(config, "config"))
    ui = ET.Element("Ardour")
    ET.SubElement(ET.SubElement(ui, "UI"), "Option", name="plugin-gui-behavior", value="PluginGUIDestroyAny")
    ET.ElementTree(ui).write(os.path.join(config, "ui_config"))

    tree = ET.parse(session)
    root = tree.getroot()
    route = next(r for r in root.iter("Route") if r.get("name") == "Guitar")
    proc = next(p for p in route.iter("Processor") if p.get("type") == "vst3")
    extra = root.find("Extra")
    if extra is None:
        extra = ET.SubElement(root, "Extra")
    ui_state = extra.find("UI")
    if ui_state is None:
        ui_state = ET.SubElement(extra, "UI")
    ET.SubElement(ui_state, "Window", {"name": "P-%s-%s" % (route.get("id"), proc.get("id")),
                                       "visible": "1", "custom-ui": "1"})
    tree.write(session)


def main():
    window_manager = "--window-manager" in sys.argv[1:]
    args = [a for a in sys.argv[1:] if a != "--window-manager"]
    bundle, script = args[0], args[1]
    lua = shutil.which("ardour7-lua")
    scanner = sorted(glob.glob("/usr/lib/ardour*/ardour-vst3-scanner"))
    if not lua or not scanner or not shutil.which("ardour") or not shutil.which("Xvfb") \
            or not shutil.which("xdotool") or not shutil.which("xwd") or not shutil.which("convert"):
        print("SKIP: Ardour, Xvfb, xdotool or ImageMagick is not installed")
        return SKIP
    if window_manager and not shutil.which("openbox"):
        print("SKIP: openbox is not installed")
        return SKIP

    work = tempfile.mkdtemp()
    display = None
    ardour = None
    manager = None
    try:
        home = os.path.join(work, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"))
        env.pop("DISPLAY", None)
        for key in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            os.makedirs(env[key], exist_ok=True)
        installed = os.path.join(home, ".vst3", os.path.basename(bundle.rstrip("/")))
        shutil.copytree(bundle, installed, symlinks=True)
        # Ardour takes a cache written within the second of the module's time for stale.
        module = glob.glob(installed + "/Contents/*/*.so")[0]
        time.sleep(max(0.0, 2.0 - (time.time() - os.stat(module).st_mtime)))
        subprocess.run([scanner[-1], "-q", installed], env=dict(env, LD_LIBRARY_PATH=os.path.dirname(scanner[-1])),
                       timeout=60, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        names = [info.get("name") for path in glob.glob(env["XDG_CACHE_HOME"] + "/ardour*/vst/*.v3i")
                 for info in ET.parse(path).getroot().iter("VST3Info")]
        if not names:
            fail("no class in Ardour's cache")
        session_dir = os.path.join(work, "session")
        made = subprocess.run([lua, script], env=dict(env, CORVEL_SESSION_DIR=session_dir, CORVEL_PLUGIN_NAME=names[0]),
                              timeout=240, capture_output=True, text=True)
        if "PASS" not in made.stdout:
            fail("the session was not made:\n" + made.stdout + made.stderr)
        session = os.path.join(session_dir, "corvel.ardour")
        prepare_ardour(os.path.join(env["XDG_CONFIG_HOME"], "ardour7"), session)
        saved_volume = session_volume(session)

        display = Display()
        if window_manager:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=display.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in display.run("xprop", "-root"), 20, "openbox")
        log = open(os.path.join(work, "ardour.log"), "w")
        ardour = subprocess.Popen(["ardour", session], env=dict(env, DISPLAY=display.name),
                                  stdout=log, stderr=subprocess.STDOUT)
        window = wait_for(lambda: display.windows("Ferrand's Strumfold"), 120, "the plug-in's window", ardour)[0]
        editor = wait_for(lambda: display.child_of_size(window, SKIN_SIZE), 30, "the editor in the plug-in's window",
                          ardour)
        print("the plug-in's window %#x holds the editor %#x" % (window, editor))

        # The skin is drawn: its wood at the four inner corners.
        png = os.path.join(os.environ.get("CORVEL_TEST_TMP", work),
                           "ArdourEditorWindowManager.png" if window_manager else "ArdourEditor.png")
        os.makedirs(os.path.dirname(png), exist_ok=True)

        def corners_drawn():
            if not display.screenshot(editor, png):
                return False
            w, h = SKIN_SIZE
            shown = display.pixels(png, [(2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3)])
            wanted = [TOP_COLOUR, TOP_COLOUR, BOTTOM_COLOUR, BOTTOM_COLOUR]
            return all(max(abs(a - b) for a, b in zip(s, c)) <= 6 for s, c in zip(shown, wanted))
        wait_for(corners_drawn, 20, "the skin's background in " + png, ardour)

        # A 30 px drag down on Volume (from 10) sets 7, which Ardour's save keeps.
        x, y, _, _ = display.geometry(editor)
        knob = (x + VOLUME_KNOB[0], y + VOLUME_KNOB[1])
        if window_manager:
            wait_for(lambda: display.focus() == window, 20, "the plug-in's window to have the focus", ardour)
        display.run("xdotool", "mousemove", str(knob[0]), str(knob[1]))
        time.sleep(0.3)
        display.run("xdotool", "mousedown", "1")
        for step in range(3, 31, 3):
            time.sleep(0.05)
            display.run("xdotool", "mousemove", str(knob[0]), str(knob[1] + step))
        time.sleep(0.2)
        display.run("xdotool", "mouseup", "1")
        main_window = wait_for(lambda: display.windows("corvel - Ardour$"), 10, "Ardour's main window", ardour)[0]
        print("Volume in the session before the drag: %s" % saved_volume)
        # The click leaves the keyboard where it was: never on a window of the editor's.
        focused = display.focus()
        if focused in display.tree(editor):
            fail("the click on the knob gave the editor's window %#x the keyboard" % focused)
        if window_manager and focused != window:
            fail("the click on the knob moved the keyboard from the plug-in's window to %s" % focused)

        def saved_with_new_volume():
            # Under a window manager Ctrl+S goes to what has the keyboard, the pointer still
            # over the knob: Ardour's plug-in window passes it on to its editor window.
            if not window_manager:
                display.run("xdotool", "windowfocus", str(main_window))
            display.run("xdotool", "key", "ctrl+s")
            time.sleep(1)
            volume = session_volume(session)
            return volume is not None and abs(volume - 7.0) < 0.15
        wait_for(saved_with_new_volume, 30, "Volume 7 in the saved session (now %s)" % session_volume(session), ardour)

        # Closed and shown again from the mixer strip: each time a new editor in the window.
        display.run("xdotool", "windowfocus", str(main_window))
        display.run("xdotool", "key", "alt+m")
        time.sleep(1)
        # Ardour's window holds a window of its own, which holds the editor's.
        editors_seen = set(display.children_of_size(window, SKIN_SIZE)[1:])
        main_x, main_y, _, _ = display.geometry(main_window)
        entry = (main_x + PROCESSOR_ENTRY[0], main_y + PROCESSOR_ENTRY[1])
        for cycle in range(CYCLES):
            display.close(window)
            wait_for(lambda: not display.windows("Ferrand's Strumfold"), 20, "closing, cycle %d" % cycle, ardour)
            # Apart from the last pair of clicks, or Gtk counts a triple click.
            time.sleep(0.6)
            display.run("xdotool", "mousemove", str(entry[0]), str(entry[1]),
                        "click", "--repeat", "2", "--delay", "80", "1")
            window = wait_for(lambda: display.windows("Ferrand's Strumfold"), 20, "opening, cycle %d" % cycle,
                              ardour)[0]
            editor = wait_for(lambda: display.child_of_size(window, SKIN_SIZE), 20, "the editor, cycle %d" % cycle,
                              ardour)
            # A new view each time: the closed one was removed and released, not hidden.
            inner = set(wait_for(lambda: display.children_of_size(window, SKIN_SIZE)[1:], 20,
                                 "the editor's own window, cycle %d" % cycle, ardour))
            if inner & editors_seen:
                fail("cycle %d shows an editor window of an earlier cycle" % cycle)
            editors_seen |= inner
        wait_for(corners_drawn, 20, "the skin after %d cycles" % CYCLES, ardour)
        print("%d close and open cycles" % CYCLES)

        display.run("xdotool", "windowfocus", str(main_window))
        display.run("xdotool", "key", "ctrl+q")
        try:
            ardour.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("Ardour did not quit")
        log.close()
        text = open(os.path.join(work, "ardour.log"), errors="replace").read()
        if "X Window System error" in text or "BadWindow" in text or "BadDrawable" in text:
            fail("Ardour reported an X error:\n" + text[-4000:])
        print("PASS")
        return 0
    except SystemExit:
        log_path = os.path.join(work, "ardour.log")
        if os.path.exists(log_path):
            lines = [l for l in open(log_path, errors="replace").read().splitlines() if "[INFO]" not in l]
            print("Ardour's log ends:\n" + "\n".join(lines[-30:]))
        raise
    finally:
        if ardour is not None and ardour.poll() is None:
            ardour.kill()
            ardour.wait()
        if manager is not None:
            manager.terminate()
            manager.wait()
        if display is not None:
            display.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
