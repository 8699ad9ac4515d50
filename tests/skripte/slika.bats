#!/usr/bin/env bats
# debian/tests/slika.py's comparison, by which the package's own test sees
# the rotor turn and the cube turn on r: two screenshots (xwd) of the same
# screen differ in no pixel, and after a rectangle is drawn in exactly its
# pixels.

setup() {
  load pomoc
  MAPA="$(mktemp -d "${TMPDIR:-/tmp}/slika.XXXXXX")"
  xvfb -screen 0 320x240x24
}

teardown() {
  zaustavi_xvfb
  rm -rf "$MAPA"
}

xwd_zaslona() {
  xwd -root -silent -display "$XVFB_ZASLON" >"$MAPA/$1"
}

@test "the difference of two screenshots counts the pixels that changed" {
  xwd_zaslona prva.xwd
  xwd_zaslona ista.xwd
  # A 30 x 40 rectangle, drawn as another client would.
  DISPLAY="$XVFB_ZASLON" python3 - <<'EOF2'
import ctypes, ctypes.util
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
x.XCreateGC.restype = ctypes.c_void_p
x.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
x.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 2
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
korijen = x.XDefaultRootWindow(d)
gc = x.XCreateGC(d, korijen, 0, None)
x.XSetForeground(d, gc, 0x00ff8000)
x.XFillRectangle(d, korijen, gc, 10, 20, 30, 40)
x.XSync(d, 0)
EOF2
  xwd_zaslona druga.xwd
  run python3 "$VJ_IZVOR/debian/tests/slika.py" razlika "$MAPA/prva.xwd" "$MAPA/ista.xwd"
  assert_success
  assert_output 0
  run python3 "$VJ_IZVOR/debian/tests/slika.py" razlika "$MAPA/prva.xwd" "$MAPA/druga.xwd"
  assert_success
  assert_output 1200
}
