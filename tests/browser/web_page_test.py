#!/usr/bin/env python3
"""The web page in a real browser: one whole session, checked against the replay tool.

The session that the window test plays (tests/e2e/session.steps) is played twice: as a replay
script through tinto-replay, which writes the program's own pictures, and as key presses and mouse
clicks sent to the page in headless Chromium through the DevTools protocol (over a pipe, so that
nothing but Python and the browser is needed). At every shot the page is photographed and its
picture sampled through the canvas's place on the page, as the window test samples its window;
the canvas's own pixels must equal the program's picture outright. Then the colour under the
pointer is copied and the palette and the screen saved, and all are checked, as are a tap (the left button) and
the page's Scroll Lock switch; after Esc the page must say that the program ended. Any error on the page's console, an exception or a failed request fails.

    web_page_test.py --site BUILD-WEB --replay TINTO-REPLAY --steps SESSION.steps
    web_page_test.py --site BUILD-WEB --measure     (start-up and idle figures, no checks)
"""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

VIEW_WIDTH = 1000
VIEW_HEIGHT = 600


# --- PNG files: the replay tool's indexed pictures and the browser's RGB(A) screenshots.

def read_png(data):
    """Returns (width, height, rgb bytes) of an 8-bit, non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at = 8
    idat = []
    palette = None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
    assert depth == 8 and interlace == 0, "only 8-bit non-interlaced pictures are read"
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(row)
        previous = row
    pixels = b"".join(rows)
    if colour_type == 3:
        rgb = b"".join(palette[i * 3:i * 3 + 3] for i in pixels)
    elif channels == 3:
        rgb = pixels
    elif channels == 4:
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
    else:
        raise AssertionError("grey pictures are not expected")
    return width, height, bytes(rgb)


# --- The session, shared with the window test.

SCREEN_SIZES = {"ega": (640, 350), "vga": (640, 480), "256": (320, 200)}
# Where the session's end taps the 256-colour screen: a storage cell below the two the session
# filled, where the left button stores the remembered colour.
TAP_POINT = (30, 80)


def read_steps(path):
    steps = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            word, _, rest = line.partition(" ")
            if word in ("key", "type"):
                steps.append({"kind": word, "text": rest})
            elif word == "click":
                screen, button, x, y = rest.split()
                steps.append({"kind": "click", "screen": screen, "button": button,
                              "x": int(x), "y": int(y)})
            elif word == "shot":
                words = rest.split()
                boxes = []
                at = 2
                while at < len(words):
                    kind, a, b = words[at], int(words[at + 1]), int(words[at + 2])
                    at += 3
                    if kind == "pointer":
                        boxes.append((a - 17, b - 17, a + 17, b + 17))
                    elif kind == "cursorbar":
                        boxes.append((a - 6, b - 2, a + 6, b + 2))
                    elif kind == "textcursor":
                        boxes.append((8 * (b - 1) - 1, 14 * (a - 1) - 1, 8 * b, 14 * a))
                    else:
                        raise ValueError("unknown box " + kind)
                steps.append({"kind": "shot", "name": words[0], "screen": words[1],
                              "boxes": boxes})
            else:
                raise ValueError("unknown step: " + line)
    return steps


def replay_script(steps):
    lines = []
    for step in steps:
        if step["kind"] in ("key", "type"):
            lines.append(step["kind"] + " " + step["text"])
        elif step["kind"] == "click":
            lines.append("click %s %d %d" % (step["button"], step["x"], step["y"]))
        else:
            lines.append("shot %s.png" % step["name"])
    # The checks after the session: the palette as it is at its end, then a tap on the
    # 256-colour screen's storage column, which the page must take as a left click there.
    last = len(lines) - 1
    lines[last:last] = ["palette final_palette.txt", "click left %d %d" % TAP_POINT,
                        "shot tap.png"]
    return "\n".join(lines) + "\n"


# --- The browser, driven through the DevTools protocol on a pipe.

class Browser:
    def __init__(self, profile_dir):
        self.to_browser_read, self.to_browser = os.pipe()
        self.from_browser, self.from_browser_write = os.pipe()
        command = [
            "chromium", "--headless=new", "--remote-debugging-pipe", "--no-first-run",
            "--no-default-browser-check", "--disable-gpu", "--mute-audio",
            "--user-data-dir=" + profile_dir, "--window-size=%d,%d" % (VIEW_WIDTH, VIEW_HEIGHT),
            "about:blank",
        ]
        if os.geteuid() == 0:
            # The browser's sandbox refuses to run as root; the page is our own.
            command.insert(1, "--no-sandbox")

        def hand_over_pipes():
            os.dup2(self.to_browser_read, 3)
            os.dup2(self.from_browser_write, 4)

        self.process = subprocess.Popen(command, preexec_fn=hand_over_pipes, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(self.to_browser_read)
        os.close(self.from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def _read_message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser went away")
            self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True, "userGesture": True})
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open_page(self, url):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"],
                                                            "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": VIEW_WIDTH, "height": VIEW_HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        # A headless page has no focus of its own; the clipboard wants one.
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self.call("Page.navigate", {"url": url})

    def problems(self):
        """Console errors, exceptions and failed requests seen so far."""
        found = []
        for event in self.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append("exception: " + json.dumps(params["exceptionDetails"])[:400])
            elif method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
                found.append("console error: " + " ".join(
                    str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                found.append("log error: " + params["entry"]["text"])
            elif method == "Network.loadingFailed" and not params.get("canceled"):
                found.append("request failed: " + params.get("errorText", ""))
            elif method == "Network.responseReceived" and params["response"]["status"] >= 400:
                found.append("HTTP %d for %s" % (params["response"]["status"],
                                                 params["response"]["url"]))
        return found

    def wait_for(self, expression, timeout_s):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + expression)

    def screenshot(self):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        return read_png(base64.b64decode(data))


# --- Keys as the browser reports them.

SPECIAL_KEYS = {
    # replay name: (KeyboardEvent.key, KeyboardEvent.code, Windows virtual key code)
    "Esc": ("Escape", "Escape", 27), "Enter": ("Enter", "Enter", 13), "Space": (" ", "Space", 32),
    "Backspace": ("Backspace", "Backspace", 8), "Tab": ("Tab", "Tab", 9),
    "Ins": ("Insert", "Insert", 45), "Del": ("Delete", "Delete", 46),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "PgUp": ("PageUp", "PageUp", 33),
    "PgDn": ("PageDown", "PageDown", 34), "Up": ("ArrowUp", "ArrowUp", 38),
    "Down": ("ArrowDown", "ArrowDown", 40), "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Right": ("ArrowRight", "ArrowRight", 39),
}
MODIFIERS = {"Alt": (1, "Alt", "AltLeft", 18), "Ctrl": (2, "Control", "ControlLeft", 17),
             "Shift": (8, "Shift", "ShiftLeft", 16)}


def key_of(name):
    if name in SPECIAL_KEYS:
        return SPECIAL_KEYS[name]
    if name.startswith("F") and name[1:].isdigit():
        return (name, name, 111 + int(name[1:]))
    if len(name) == 1 and name.isalpha():
        return (name.lower(), "Key" + name.upper(), ord(name.upper()))
    if len(name) == 1 and name.isdigit():
        return (name, "Digit" + name, ord(name))
    raise ValueError("no browser key for " + name)


def press(browser, name):
    *modifiers, key_name = name.split("+")
    key, code, virtual = key_of(key_name)
    flags = 0
    for modifier in modifiers:
        bit, mod_key, mod_code, mod_virtual = MODIFIERS[modifier]
        flags |= bit
        browser.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "modifiers": flags,
                                                "key": mod_key, "code": mod_code,
                                                "windowsVirtualKeyCode": mod_virtual})
    down = {"type": "rawKeyDown", "modifiers": flags, "key": key, "code": code,
            "windowsVirtualKeyCode": virtual}
    if len(key) == 1 and not flags & 3:
        down.update(type="keyDown", text=key)
    browser.call("Input.dispatchKeyEvent", down)
    browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "modifiers": flags, "key": key,
                                            "code": code, "windowsVirtualKeyCode": virtual})
    for modifier in reversed(modifiers):
        bit, mod_key, mod_code, mod_virtual = MODIFIERS[modifier]
        flags &= ~bit
        browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "modifiers": flags,
                                                "key": mod_key, "code": mod_code,
                                                "windowsVirtualKeyCode": mod_virtual})


def type_text(browser, text):
    for c in text:
        code = "Digit" + c if c.isdigit() else "Key" + c.upper()
        browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": c, "code": code,
                                                "text": c, "windowsVirtualKeyCode": ord(c.upper())})
        browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": c, "code": code,
                                                "windowsVirtualKeyCode": ord(c.upper())})
        time.sleep(0.05)


# --- The page.

def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


CANVAS_PIXELS = """(() => {
  const canvas = document.getElementById("screen");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let rgb = "";
  for (let i = 0; i < data.length; i += 4) {
    rgb += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
  }
  return { width: canvas.width, height: canvas.height, rgb: btoa(rgb) };
})()"""

CANVAS_PLACE = """(() => {
  const r = document.getElementById("screen").getBoundingClientRect();
  const s = document.getElementById("stage").getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height,
           stage_x: s.x, stage_y: s.y, stage_width: s.width, stage_height: s.height };
})()"""


def canvas_picture(browser):
    value = browser.evaluate(CANVAS_PIXELS)
    return value["width"], value["height"], base64.b64decode(value["rgb"])


def settled_canvas(browser, still_s, timeout_s, boxes):
    """The canvas once nothing outside the blinking places in `boxes` has changed for `still_s`
    seconds."""
    deadline = time.monotonic() + timeout_s
    last = canvas_picture(browser)
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = canvas_picture(browser)
        if changed_outside(last, now, boxes):
            since = time.monotonic()
        last = now
        if time.monotonic() - since >= still_s:
            return last
    return None


def changed_outside(a, b, boxes):
    if a[:2] != b[:2]:
        return True
    width, height = a[:2]
    stride = 3 * width
    for y in range(height):
        row_a = a[2][y * stride:(y + 1) * stride]
        row_b = b[2][y * stride:(y + 1) * stride]
        if row_a == row_b:
            continue
        for x in range(width):
            if row_a[3 * x:3 * x + 3] != row_b[3 * x:3 * x + 3] and outside(boxes, x, y):
                return True
    return False


def write_ppm(path, picture):
    width, height, rgb = picture
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + rgb)


def outside(boxes, x, y):
    return not any(x1 <= x <= x2 and y1 <= y <= y2 for x1, y1, x2, y2 in boxes)


def compare_canvas(reference, canvas, boxes):
    """Pixels of the canvas that differ from the program's picture, outside the boxes."""
    width, height, want = reference
    _, _, got = canvas
    wrong = []
    for y in range(height):
        for x in range(width):
            i = 3 * (y * width + x)
            if want[i:i + 3] != got[i:i + 3] and outside(boxes, x, y):
                wrong.append((x, y, tuple(want[i:i + 3]), tuple(got[i:i + 3])))
    return wrong


def compare_shot(reference, shot, place, boxes):
    """Samples every other screen pixel whose neighbours all share its colour, looked up in the
    page's screenshot through the canvas's place; returns (sampled, mismatches)."""
    width, height, want = reference
    shot_width, _, got = shot
    sampled = 0
    wrong = []
    for y in range(1, height - 1, 2):
        for x in range(1, width - 1, 2):
            if not outside(boxes, x, y):
                continue
            i = 3 * (y * width + x)
            colour = want[i:i + 3]
            if any(want[3 * ((y + dy) * width + x + dx):3 * ((y + dy) * width + x + dx) + 3]
                   != colour for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                continue
            px = int(place["x"] + (x + 0.5) * place["width"] / width)
            py = int(place["y"] + (y + 0.5) * place["height"] / height)
            j = 3 * (py * shot_width + px)
            sampled += 1
            if any(abs(a - b) > 8 for a, b in zip(got[j:j + 3], colour)):
                wrong.append((x, y, tuple(colour), tuple(got[j:j + 3])))
    return sampled, wrong


def lit_outside(shot, place):
    """Pixels of the stage outside the canvas that are not black."""
    width, _, rgb = shot
    lit = 0
    for y in range(int(place["stage_y"]), int(place["stage_y"] + place["stage_height"]), 3):
        for x in range(0, width, 3):
            inside = (place["x"] <= x < place["x"] + place["width"]
                      and place["y"] <= y < place["y"] + place["height"])
            i = 3 * (y * width + x)
            if not inside and rgb[i:i + 3] != b"\0\0\0":
                lit += 1
    return lit


def uniform_point(picture, x, y):
    """The point nearest (x, y) whose 5x5 neighbourhood has one colour, so that the pointer's
    rounding to whole page pixels cannot take it to another colour."""
    width, height, rgb = picture
    for radius in range(0, 40):
        for py in range(max(2, y - radius), min(height - 2, y + radius + 1)):
            for px in range(max(2, x - radius), min(width - 2, x + radius + 1)):
                colour = rgb[3 * (py * width + px):3 * (py * width + px) + 3]
                if all(rgb[3 * ((py + dy) * width + px + dx):3 * ((py + dy) * width + px + dx) + 3]
                       == colour for dy in range(-2, 3) for dx in range(-2, 3)):
                    return px, py
    raise AssertionError("no point of one colour near (%d, %d)" % (x, y))


def click(browser, place, step):
    width, height = SCREEN_SIZES[step["screen"]]
    x = place["x"] + (step["x"] + 0.5) * place["width"] / width
    y = place["y"] + (step["y"] + 0.5) * place["height"] / height
    button = step["button"]
    mask = 1 if button == "left" else 2
    browser.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
    time.sleep(0.2)
    browser.call("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y,
                                              "button": button, "buttons": mask,
                                              "clickCount": 1})
    time.sleep(0.2)
    browser.call("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x, "y": y,
                                              "button": button, "buttons": 0, "clickCount": 1})
    time.sleep(0.2)


class Failures:
    def __init__(self):
        self.lines = []

    def check(self, condition, message):
        if not condition:
            self.lines.append(message)
            print("FAIL: " + message, flush=True)


def run_session(args, work):
    steps = read_steps(args.steps)
    with open(os.path.join(work, "session.replay"), "w") as f:
        f.write(replay_script(steps))
    subprocess.run([args.replay, "session.replay"], cwd=work, check=True)

    failures = Failures()
    server = serve(args.site)
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    browser = Browser(os.path.join(work, "profile"))
    try:
        url = "http://127.0.0.1:%d/" % server.server_address[1]
        browser.call("Browser.setDownloadBehavior", {"behavior": "allow",
                                                     "downloadPath": downloads},
                     session=False)
        browser.call("Browser.grantPermissions", {
            "origin": url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]}, session=False)
        browser.open_page(url)
        browser.wait_for("window.Module && Module.tintoPage.stats.firstPictureMs !== null", 30)
        place = None
        first = True
        for step in steps[:-1]:
            if step["kind"] == "key":
                press(browser, step["text"])
                time.sleep(0.15)
            elif step["kind"] == "type":
                type_text(browser, step["text"])
                time.sleep(0.15)
            elif step["kind"] == "click":
                click(browser, place, step)
            else:
                name = step["name"]
                # The start-up screen pauses for a second at a time, so the first picture must
                # stay still for longer than that before it counts as the first editor screen.
                canvas = settled_canvas(browser, 2.5 if first else 0.8, 40 if first else 15,
                                        step["boxes"])
                failures.check(canvas is not None, name + ": the picture did not come to rest")
                if canvas is None:
                    continue
                reference = read_png(open(os.path.join(work, name + ".png"), "rb").read())
                failures.check(canvas[:2] == reference[:2],
                               "%s: the canvas is %dx%d, the screen %dx%d"
                               % (name, canvas[0], canvas[1], reference[0], reference[1]))
                if canvas[:2] != reference[:2]:
                    continue
                wrong = compare_canvas(reference, canvas, step["boxes"])
                failures.check(not wrong, "%s: %d canvas pixels differ from the program's, "
                               "for example %s; pictures kept in %s"
                               % (name, len(wrong), wrong[:3], args.failures))
                if wrong:
                    os.makedirs(args.failures, exist_ok=True)
                    write_ppm(os.path.join(args.failures, name + "_page.ppm"), canvas)
                    write_ppm(os.path.join(args.failures, name + "_program.ppm"), reference)
                place = browser.evaluate(CANVAS_PLACE)
                if first:
                    # The picture is the largest 4:3 rectangle of the stage, in its middle.
                    scale = min(place["stage_width"] / 4, place["stage_height"] / 3)
                    failures.check(abs(place["width"] - 4 * scale) <= 2
                                   and abs(place["height"] - 3 * scale) <= 2,
                                   "the picture is not the largest 4:3 size: %s" % place)
                    failures.check(abs(place["x"] - (place["stage_width"] - place["width"]) / 2)
                                   <= 2, "the picture is not in the middle: %s" % place)
                    failures.check(place["stage_width"] - place["width"] > 100,
                                   "the page has no letterbox bars: %s" % place)
                    first = False
                shot = browser.screenshot()
                sampled, wrong = compare_shot(reference, shot, place, step["boxes"])
                failures.check(sampled > reference[0] * reference[1] / 16,
                               "%s: only %d pixels sampled" % (name, sampled))
                failures.check(not wrong, "%s: %d of %d sampled pixels differ on the page, for "
                               "example %s" % (name, len(wrong), sampled, wrong[:3]))
                failures.check(lit_outside(shot, place) == 0, name + ": the bars are not black")
                print("shot %s: %d pixels sampled" % (name, sampled), flush=True)

        # The colour at a point, copied with the middle button in the format the status line
        # names (#RRGGBB). The press comes without a move before it, so that the program cannot
        # move its cursor bar under the pointer before the copy.
        width, height, rgb = reference
        x, y = uniform_point(reference, 10, 30)
        i = 3 * (y * width + x)
        wanted = "#%02X%02X%02X" % tuple(rgb[i:i + 3])
        middle = {"x": place["x"] + (x + 0.5) * place["width"] / width,
                  "y": place["y"] + (y + 0.5) * place["height"] / height,
                  "button": "middle", "clickCount": 1}
        browser.call("Input.dispatchMouseEvent", dict(middle, type="mousePressed", buttons=4))
        browser.call("Input.dispatchMouseEvent", dict(middle, type="mouseReleased", buttons=0))
        time.sleep(0.3)
        copied = browser.evaluate("navigator.clipboard.readText()")
        failures.check(copied == wanted, "copied %r, the screen shows %r" % (copied, wanted))
        message = browser.evaluate("document.getElementById('message').textContent")
        failures.check(message.startswith("copied " + wanted), "the status line says %r" % message)
        # The next format, named in the status line.
        press(browser, "Ctrl+Shift+F")
        time.sleep(0.2)
        shown = browser.evaluate("document.getElementById('format').textContent")
        failures.check(shown == "copy R,G,B 0..255", "the format shown is %r" % shown)

        # The palette, saved as downloads named after the screen.
        press(browser, "Ctrl+Shift+P")
        names = ["tinto-256-palette.gpl", "tinto-256-palette.pal", "tinto-256-palette.hex"]
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and sorted(os.listdir(downloads)) != sorted(names):
            time.sleep(0.1)
        failures.check(sorted(os.listdir(downloads)) == sorted(names),
                       "downloaded %s" % sorted(os.listdir(downloads)))
        hex_path = os.path.join(downloads, "tinto-256-palette.hex")
        if os.path.exists(hex_path):
            expand = lambda v: (v << 2) | (v >> 4)
            want_lines = []
            with open(os.path.join(work, "final_palette.txt")) as f:
                for line in f:
                    _, r, g, b = (int(v) for v in line.split())
                    want_lines.append("%02X%02X%02X" % (expand(r), expand(g), expand(b)))
            got_lines = open(hex_path).read().split()
            failures.check([line.upper() for line in got_lines] == want_lines,
                           "the saved palette differs from the program's: %s..." % got_lines[:4])

        # The screen, saved as PNG downloads: the program's picture pixel for pixel (without the
        # pointer) and its 1280x960 enlargement.
        press(browser, "Ctrl+Shift+S")
        shots = ["tinto-256-screen.png", "tinto-256-screen-1280x960.png"]
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not all(
                os.path.exists(os.path.join(downloads, name)) for name in shots):
            time.sleep(0.1)
        saved = sorted(os.listdir(downloads))
        failures.check(saved == sorted(names + shots), "downloaded %s" % saved)
        if saved == sorted(names + shots):
            time.sleep(0.5)
            screen = read_png(open(os.path.join(downloads, shots[0]), "rb").read())
            # What the page shows but for the pointer, which is at the copy's place now; the
            # cursor bar is the program's own drawing and may be in either phase.
            shown = canvas_picture(browser)
            last_shot = [step for step in steps if step["kind"] == "shot"][-1]
            boxes = [(x - 17, y - 17, x + 17, y + 17)] + last_shot["boxes"]
            wrong = (compare_canvas(shown, screen, boxes) if screen[:2] == shown[:2]
                     else ["%dx%d" % screen[:2]])
            failures.check(not wrong, "the saved screen differs from the program's: %s"
                           % wrong[:3])
            print("saved " + ", ".join("%s %d bytes" % (name, os.path.getsize(
                os.path.join(downloads, name))) for name in shots), flush=True)
            large = read_png(open(os.path.join(downloads, shots[1]), "rb").read())
            failures.check(large[:2] == (1280, 960), "the enlargement is %dx%d" % large[:2])

        # A tap is the left button: it stores the remembered colour as the replay's click does.
        tap_x = place["x"] + (TAP_POINT[0] + 0.5) * place["width"] / 320
        tap_y = place["y"] + (TAP_POINT[1] + 0.5) * place["height"] / 200
        browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        browser.call("Input.dispatchTouchEvent", {"type": "touchStart",
                                                  "touchPoints": [{"x": tap_x, "y": tap_y}]})
        time.sleep(0.2)
        browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        boxes = [(TAP_POINT[0] - 17, TAP_POINT[1] - 17, TAP_POINT[0] + 17, TAP_POINT[1] + 17),
                 (TAP_POINT[0] - 6, TAP_POINT[1] - 2, TAP_POINT[0] + 6, TAP_POINT[1] + 2)]
        canvas = settled_canvas(browser, 0.8, 15, boxes)
        reference = read_png(open(os.path.join(work, "tap.png"), "rb").read())
        wrong = compare_canvas(reference, canvas, boxes) if canvas else ["never at rest"]
        failures.check(not wrong, "after the tap %d canvas pixels differ from the program's "
                       "click, for example %s" % (len(wrong), wrong[:3]))
        if wrong:
            os.makedirs(args.failures, exist_ok=True)
            write_ppm(os.path.join(args.failures, "tap_page.ppm"), canvas_picture(browser))
            write_ppm(os.path.join(args.failures, "tap_program.ppm"), reference)

        # The Scroll Lock layout: the browser cannot read the light, so the key and the button
        # switch the page's own, and the status line shows it.
        layout = "document.getElementById('scroll-lock').textContent"
        failures.check(browser.evaluate(layout) == "LAT", "the layout is not LAT at first")
        browser.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "ScrollLock",
                                                "code": "ScrollLock", "windowsVirtualKeyCode": 145})
        browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "ScrollLock",
                                                "code": "ScrollLock", "windowsVirtualKeyCode": 145})
        time.sleep(0.3)
        failures.check(browser.evaluate(layout) == "РУС", "Scroll Lock did not switch to РУС")
        browser.evaluate("document.getElementById('scroll-lock').click()")
        time.sleep(0.3)
        failures.check(browser.evaluate(layout) == "LAT", "the button did not switch back to LAT")

        press(browser, "Esc")
        try:
            status = browser.wait_for("Module.tintoPage.endedStatus !== undefined && "
                                      "String(Module.tintoPage.endedStatus)", 15)
            failures.check(status == "0", "the program ended with status " + status)
        except AssertionError:
            failures.check(False, "the program did not end after Esc")
        for problem in browser.problems():
            failures.check(False, "the page reported " + problem)
    finally:
        browser.close()
        server.shutdown()
    return failures.lines


def renderer_cpu_s(browser_pid):
    """CPU seconds used so far by the browser and all its processes."""
    total = 0
    tick = os.sysconf("SC_CLK_TCK")
    pids = subprocess.run(["pgrep", "-P", str(browser_pid)], capture_output=True,
                          text=True).stdout.split()
    for pid in [str(browser_pid)] + pids:
        try:
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def measure(args, work):
    server = serve(args.site)
    browser = Browser(os.path.join(work, "profile"))
    try:
        url = "http://127.0.0.1:%d/" % server.server_address[1]
        browser.open_page(url)
        first_ms = browser.wait_for("window.Module && Module.tintoPage.stats.firstPictureMs", 30)
        print("start to first picture: %.0f ms (page load to the first drawn rectangle)" % first_ms)
        # The start-up screen plays, then the EGA screen waits for input without a blink.
        settled_canvas(browser, 2.5, 40, [])
        draws_before = browser.evaluate("Module.tintoPage.stats.draws")
        cpu_before = renderer_cpu_s(browser.process.pid)
        browser.call("Performance.enable")
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        time.sleep(args.idle_seconds)
        after = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        cpu_after = renderer_cpu_s(browser.process.pid)
        draws_after = browser.evaluate("Module.tintoPage.stats.draws")
        print("idle on the EGA screen for %d s: %d rectangles drawn, page main thread busy %.2f%%, "
              "all browser processes %.2f%% of one core" % (
                  args.idle_seconds, draws_after - draws_before,
                  100 * (after["TaskDuration"] - metrics["TaskDuration"]) / args.idle_seconds,
                  100 * (cpu_after - cpu_before) / args.idle_seconds))
        pixels_before = browser.evaluate("Module.tintoPage.stats.pixels")
        press(browser, "Down")
        time.sleep(0.5)
        pixels_after = browser.evaluate("Module.tintoPage.stats.pixels")
        print("one key press (the next component chosen): %d pixels drawn of the screen's %d" % (
            pixels_after - pixels_before, 640 * 350))
        # The 256-colour screen blinks its cursor bar.
        press(browser, "Alt+H")
        time.sleep(3)
        draws_before = browser.evaluate("Module.tintoPage.stats.draws")
        pixels_before = browser.evaluate("Module.tintoPage.stats.pixels")
        before = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        cpu_before = renderer_cpu_s(browser.process.pid)
        time.sleep(args.idle_seconds)
        after = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        cpu_after = renderer_cpu_s(browser.process.pid)
        draws = browser.evaluate("Module.tintoPage.stats.draws") - draws_before
        pixels = browser.evaluate("Module.tintoPage.stats.pixels") - pixels_before
        print("idle on the 256 screen (blinking bar) for %d s: %d rectangles, %d pixels drawn, "
              "page main thread busy %.2f%%, all browser processes %.2f%% of one core" % (
                  args.idle_seconds, draws, pixels,
                  100 * (after["TaskDuration"] - before["TaskDuration"]) / args.idle_seconds,
                  100 * (cpu_after - cpu_before) / args.idle_seconds))
        sizes = {name: os.path.getsize(os.path.join(args.site, name))
                 for name in ("tinto.js", "tinto.wasm")}
        print("tinto.js %d bytes, tinto.wasm %d bytes, together %.2f MB" % (
            sizes["tinto.js"], sizes["tinto.wasm"], sum(sizes.values()) / 1e6))
        for problem in browser.problems():
            print("the page reported " + problem)
    finally:
        browser.close()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True, help="the web build's folder (make web)")
    parser.add_argument("--replay", help="the replay tool")
    parser.add_argument("--steps", help="the session's steps")
    parser.add_argument("--failures", default="web_failures",
                        help="where the pictures of a failed comparison are kept")
    parser.add_argument("--measure", action="store_true", help="print figures instead")
    parser.add_argument("--idle-seconds", type=int, default=10)
    args = parser.parse_args()
    for name in ("index.html", "tinto.js", "tinto.wasm"):
        if not os.path.exists(os.path.join(args.site, name)):
            print("%s is missing from %s: build the page with `make web`" % (name, args.site))
            return 1
    if shutil.which("chromium") is None:
        print("chromium is not installed (make deps installs it)")
        return 1
    work = tempfile.mkdtemp(prefix="tinto-web-")
    try:
        if args.measure:
            measure(args, work)
            return 0
        failures = run_session(args, work)
        if failures:
            print("%d checks failed" % len(failures))
            return 1
        print("the page showed what the replay tool draws through the whole session")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
