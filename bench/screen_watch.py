#!/usr/bin/env python3
"""Times when a region of the X display settles on what it finally shows.

    screen_watch.py X Y W H SECONDS [--log FILE --line TEXT] [--output FILE] -- COMMAND...

Runs COMMAND, then reads the screen region (root-window coordinates) every few
milliseconds for SECONDS and prints, in milliseconds after COMMAND was
started, when the region first showed what it shows at the end ("settled"),
and with --log, when a line holding TEXT first appeared in FILE. The region is
read straight from the display with XGetImage (a read takes ~0.1 ms for a
small region), so the figure's resolution is the polling step, not a
screenshot program's start-up. The clock starts after the display is open,
just before COMMAND is started; --output sends COMMAND's output to a file
without a shell between, so a program timed that way starts as directly as one
that prints nothing.
"""

import argparse
import ctypes
import ctypes.util
import hashlib
import subprocess
import sys
import time

ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the row length.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class Display:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("screen_watch: no X display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def digest(self, x, y, w, h):
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
            return hashlib.blake2b(data, digest_size=8).digest()
        finally:
            self.x11.XDestroyImage(image)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("region", type=int, nargs=4, metavar="XYWH")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--log", help="a log file to watch as well")
    parser.add_argument("--line", help="the text of the log line to time")
    parser.add_argument("--step", type=float, default=0.002, help="seconds between two reads")
    parser.add_argument("--changes", action="store_true", help="print the time of every change too")
    parser.add_argument("--output", help="a file for the command's standard output and error")
    if "--" not in sys.argv:
        parser.error("no command after --")
    split = sys.argv.index("--")
    args = parser.parse_args(sys.argv[1:split])
    command = sys.argv[split + 1:]
    if not command:
        parser.error("no command after --")

    display = Display()
    samples = []
    line_at = None
    output = open(args.output, "wb") if args.output else None
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT if output else None)
    if output:
        output.close()
    end = start + args.seconds
    while True:
        now = time.monotonic()
        if now > end:
            break
        samples.append((now - start, display.digest(*args.region)))
        if args.log and line_at is None:
            try:
                with open(args.log, encoding="latin-1") as log:
                    if any(args.line in line for line in log):
                        line_at = now - start
            except OSError:
                pass
        time.sleep(args.step)

    final = samples[-1][1]
    settled = next(t for t, d in samples if d == final)
    changes = sum(1 for a, b in zip(samples, samples[1:]) if a[1] != b[1])
    if args.changes:
        print("changes at " + " ".join("%.0f" % (1000 * b[0]) for a, b in zip(samples, samples[1:]) if a[1] != b[1]))
    print("settled %.0f ms" % (1000 * settled))
    if args.log:
        print("line %s" % ("never" if line_at is None else "%.0f ms" % (1000 * line_at)))
    print("reads %d, changes %d, longest step %.1f ms" % (
        len(samples), changes, 1000 * max(b[0] - a[0] for a, b in zip(samples, samples[1:]))))
    # A started client goes on running; a one-shot command has ended by now.
    if process.poll() is None:
        print("pid %d" % process.pid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
