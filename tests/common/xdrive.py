#!/usr/bin/env python3
# Plays a program in a window of the X display $DISPLAY by what it shows:
#   xdrive.py wait:menu.rgb:140 Return sleep0.5 Down
# "wait:FILE:Y" waits (20 s at most, or "wait:FILE:Y:S" S seconds) until the
# rows of the screen from Y on are exactly the RGB bytes of FILE (its width
# is the screen's); a word
# "sleepS" sleeps S seconds; any other word is a key (an X keysym name),
# pressed and released through the XTest extension. When a wait fails, the
# closest screen seen is written to FILE.seen and the exit status is 1.
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)
width = x11.XDisplayWidth(display, 0)
height = x11.XDisplayHeight(display, 0)


def grab(top, rows):
    """The screen's rows from top on as RGB bytes (a 24-bit screen)."""
    image = x11.XGetImage(display, root, 0, top, width, rows, ALL_PLANES, Z_PIXMAP)
    if not image:
        return b""
    im = image.contents
    raw = ctypes.string_at(im.data, im.bytes_per_line * rows)
    x11.XDestroyImage(image)
    # 32 bits a pixel, blue first.
    rgb = bytearray(width * rows * 3)
    for y in range(rows):
        line = raw[y * im.bytes_per_line:y * im.bytes_per_line + width * 4]
        at = y * width * 3
        rgb[at:at + width * 3:3] = line[2::4]
        rgb[at + 1:at + width * 3:3] = line[1::4]
        rgb[at + 2:at + width * 3:3] = line[0::4]
    return bytes(rgb)


def wait_for(path, top, seconds=20.0):
    with open(path, "rb") as f:
        want = f.read()
    rows = len(want) // (width * 3)
    closest, fewest = b"", None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen = grab(top, rows)
        if seen == want:
            return True
        differ = sum(a != b for a, b in zip(seen, want)) if len(seen) == len(want) else len(want)
        if fewest is None or differ < fewest:
            closest, fewest = seen, differ
        time.sleep(0.05)
    with open(path + ".seen", "wb") as f:
        f.write(closest)
    print("%s never showed: the closest screen differs in %s colour bytes" % (path, fewest))
    return False


status = 0
for word in sys.argv[1:]:
    if word.startswith("wait:"):
        parts = word.split(":")
        seconds = float(parts[3]) if len(parts) > 3 else 20.0
        if not wait_for(parts[1], int(parts[2]), seconds):
            status = 1
            break
    elif word.startswith("sleep"):
        time.sleep(float(word[5:]))
    else:
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(word.encode()))
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x11.XFlush(display)
        time.sleep(0.1)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XFlush(display)
x11.XCloseDisplay(display)
sys.exit(status)
