#!/usr/bin/python3
"""Reads window screenshots in X's xwd format (24-bit TrueColor, as Xvfb's
screen is, each channel where the visual's masks put it) and says what a
user would look for in them.

  slika.py vjetromjer FILE   the lit brown and gold pixels of the anemometer
  slika.py kvadar FILE       the pixels apart from the background, and colours
  slika.py razlika A B       how many pixels differ between two screenshots
"""
import struct
import sys
from collections import Counter


def pikseli(put):
    """The pixels' (red, green, blue), each channel where the visual's mask
    in the header says (a server may put red elsewhere than 0xff0000)."""
    with open(put, "rb") as f:
        d = f.read()
    h = struct.unpack(">25I", d[:100])
    velicina_zaglavlja, sirina, visina = h[0], h[4], h[5]
    redoslijed, bitova, po_retku, boja = h[7], h[11], h[12], h[19]
    if bitova != 32:
        sys.exit(f"{put}: {bitova} bits per pixel, 32 expected")
    pomaci = []
    for maska in h[14:17]:
        pomak = (maska & -maska).bit_length() - 1
        if maska == 0 or maska >> pomak != 255:
            sys.exit(f"{put}: a channel mask of {maska:#x}, 8 bits expected")
        pomaci.append(pomak)
    r, g, b = pomaci
    pocetak = velicina_zaglavlja + boja * 12
    oblik = "<" if redoslijed == 0 else ">"
    for y in range(visina):
        red = d[pocetak + y * po_retku : pocetak + y * po_retku + 4 * sirina]
        for (p,) in struct.iter_unpack(oblik + "I", red):
            yield (p >> r) & 255, (p >> g) & 255, (p >> b) & 255


def vjetromjer(put):
    # Lit by one white light, a pixel of a material of diffuse colour D is
    # ambient + d*D + s*(255, 255, 255): green's share between blue and red,
    # (G - B) / (R - B), is the material's own, 0.78 for the gold rotor
    # (255, 200, 0) and 0.49 for the brown mast and hub (238, 154, 73).
    zlatnih = smedjih = 0
    for r, g, b in pikseli(put):
        if r - b < 40 or max(r, g, b) >= 254:
            continue
        k = (g - b) / (r - b)
        zlatnih += 0.72 < k < 0.84
        smedjih += 0.43 < k < 0.55
    print(zlatnih, smedjih)


def kvadar(put):
    boje = Counter(pikseli(put))
    pozadina, _ = boje.most_common(1)[0]
    print(sum(boje.values()) - boje[pozadina], len(boje) - 1)


def razlika(a, b):
    print(sum(1 for p, q in zip(pikseli(a), pikseli(b)) if p != q))


{"vjetromjer": vjetromjer, "kvadar": kvadar, "razlika": razlika}[sys.argv[1]](*sys.argv[2:])
