#!/usr/bin/env python3
# Presses keys on the X display of $DISPLAY through the XTest extension:
# "xkeys.py sleep1.5 Return sleep2 Down" (key names are X keysym names).
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
for word in sys.argv[1:]:
    if word.startswith("sleep"):
        time.sleep(float(word[5:]))
        continue
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(word.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    x11.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
x11.XCloseDisplay(display)
