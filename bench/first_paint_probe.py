#!/usr/bin/env python3
"""Whole-process first-paint timing: starts a viewer on an image and polls the X screen until
image content is visible at its centre. Prints the milliseconds from the start of the process
to the first frame that shows the image; -1 on a time-out.

  first_paint_probe.py TIMEOUT_S PROGRAM ARGS...
  first_paint_probe.py --memory HOLD_MS TIMEOUT_S PROGRAM ARGS...

With --memory the viewer is left showing the image for HOLD_MS more and the probe prints
"MS PEAK_KB RSS_KB": the process's peak and current resident memory (VmHWM, VmRSS) then.

"Visible" means: a 33-pixel line through the centre of the viewer's largest mapped window
shows at least 8 distinct colours. A photograph (gradients and noise, at any scale) does; an
empty or blank window, or a window background, does not. (Run without a window manager, so
that top-level windows are children of the root window.)
"""
import ctypes
import subprocess
import sys
import time

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


def open_x():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage = None  # a macro; freed through the image's own function table below
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p,
                               ctypes.c_void_p, ctypes.c_void_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("no display")
    return x11, display


class XImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


class XImageHead(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", XImageFuncs)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


def largest_window_centre(x11, display, root):
    """The centre of the largest viewable top-level window, or None."""
    root_return = ctypes.c_ulong()
    parent = ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    best = None
    for i in range(count.value):
        attributes = XWindowAttributes()
        if not x11.XGetWindowAttributes(display, children[i], ctypes.byref(attributes)):
            continue
        if attributes.map_state != IS_VIEWABLE or attributes.width < 100 or attributes.height < 100:
            continue
        area = attributes.width * attributes.height
        if best is None or area > best[0]:
            best = (area, attributes.x + attributes.width // 2, attributes.y + attributes.height // 2)
    if children:
        x11.XFree(children)
    return best[1:] if best else None


def centre_colours(x11, display, root, cx, cy):
    image = x11.XGetImage(display, root, cx - 16, cy, 33, 1, ALL_PLANES, ZPIXMAP)
    if not image:
        return 0
    colours = {x11.XGetPixel(image, i, 0) for i in range(33)}
    XImageHead.from_address(image).f.destroy_image(image)
    return len(colours)


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IGNORE_ERRORS = ERROR_HANDLER(lambda d, e: 0)


def open_empty_screen():
    """The display and its root window, once no window is on the screen; X errors ignored."""
    x11, display = open_x()
    root = x11.XDefaultRootWindow(display)
    # A window that goes away between the query and the attributes must not end the probe.
    x11.XSetErrorHandler(ctypes.cast(IGNORE_ERRORS, ctypes.c_void_p))
    if largest_window_centre(x11, display, root) is not None:
        raise SystemExit("a window is already on the screen")
    return x11, display, root


def resident_kb(pid):
    """(peak, current) resident memory of a process in kB, from the kernel."""
    values = {}
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                key, _, rest = line.partition(":")
                if key in ("VmHWM", "VmRSS"):
                    values[key] = int(rest.split()[0])
    except OSError:  # the process has ended
        pass
    return values.get("VmHWM", -1), values.get("VmRSS", -1)


def main(argv):
    hold_ms = None
    if argv[1] == "--memory":
        hold_ms = float(argv[2])
        argv = argv[2:]
    timeout = float(argv[1])
    command = argv[2:]
    x11, display, root = open_empty_screen()
    start = time.perf_counter()
    viewer = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = -1.0
    memory = (-1, -1)
    try:
        while time.perf_counter() - start < timeout:
            centre = largest_window_centre(x11, display, root)
            if centre is not None and centre_colours(x11, display, root, *centre) >= 8:
                result = (time.perf_counter() - start) * 1000.0
                if hold_ms is not None:
                    time.sleep(hold_ms / 1000.0)
                    memory = resident_kb(viewer.pid)
                break
            time.sleep(0.003)  # light polling: the probe must not slow the viewer down
    finally:
        viewer.kill()
        viewer.wait()
    # Let the server drop the window before the next run.
    time.sleep(0.3)
    if hold_ms is None:
        print("%.1f" % result)
    else:
        print("%.1f %d %d" % (result, memory[0], memory[1]))


if __name__ == "__main__":
    main(sys.argv)
