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

# A screenshot of W x H pixels in xwd's format, of a TrueColor visual whose
# channels lie where the masks say, in the server's byte order, with the
# given pixels (r, g, b) repeated, each as many times as its count.
xwd_datoteka() {  # file, byte order (lsb or msb), red, green and blue masks, pixels "r,g,b*n ..."
  python3 - "$@" <<'EOF2'
import struct, sys
put, red, maske, pikseli = sys.argv[1], sys.argv[2], [int(m, 16) for m in sys.argv[3:6]], sys.argv[6:]
vrijednosti = []
for p in pikseli:
    boja, n = p.split("*")
    kanali = [int(c) for c in boja.split(",")]
    v = 0
    for c, m in zip(kanali, maske):
        v |= c << ((m & -m).bit_length() - 1)
    vrijednosti += [v] * int(n)
w, h = 100, (len(vrijednosti) + 99) // 100
vrijednosti += [0] * (w * h - len(vrijednosti))
ime = b"slika\0"
glava = struct.pack(">25I", 100 + len(ime), 7, 2, 24, w, h, 0, 0 if red == "lsb" else 1, 32,
                    0 if red == "lsb" else 1, 32, 32, 4 * w, 4, *maske, 8, 0, 0, w, h, 0, 0, 0)
oblik = "<" if red == "lsb" else ">"
with open(put, "wb") as f:
    f.write(glava + ime + b"".join(struct.pack(oblik + "I", v) for v in vrijednosti))
EOF2
}

@test "the anemometer's colours are read by the visual's masks, in either byte order" {
  # 300 gold pixels (green's share 0.78), 200 brown (0.49), 50 grey.
  local pikseli=("220,172,0*300" "200,135,65*200" "90,90,90*50")
  local red maske
  while read -r red maske; do
    # shellcheck disable=SC2086  # the row's masks are three words
    xwd_datoteka "$MAPA/s.xwd" "$red" $maske "${pikseli[@]}"
    run python3 "$VJ_IZVOR/debian/tests/slika.py" vjetromjer "$MAPA/s.xwd"
    assert_success
    assert_output "300 200"
  done <<'TABLICA'
lsb ff0000 ff00 ff
msb ff0000 ff00 ff
msb ff00 ff0000 ff000000
lsb ff ff00 ff0000
TABLICA
}
