#!/usr/bin/env bash
# Who runs it: a maintainer, by hand, when what a program draws changes.
# Makes the README's animations from frames that the programs really draw:
# each program runs on a private virtual X server, the screenshot tool saves
# a series of its window's pictures, and ImageMagick joins them into a GIF.
#   slike/vjetromjer.gif     the rotor turning through 120 degrees (after
#                            which the three-armed rotor looks the same), so
#                            the loop is seamless;
#   slike/prikaz_kvadra.gif  the cube turned by 36 presses of 'r', a full turn.
set -euo pipefail
# A CDPATH from the environment would send a relative cd (this one, and
# the script's later ones) into a folder of the same name elsewhere.
unset CDPATH
cd -- "$(dirname -- "$0")/.."

source skripte/zajednicko.sh
provjeri_mapu_gradnje build
bash skripte/pripremi.sh zaslon imagemagick
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVJ_SNIMKA=ON >/dev/null
cmake --build build -j"$(nproc)" --target vjetromjer prikaz_kvadra snimka >/dev/null

# ImageMagick's own convert (VJ_CONVERT names another): a machine's PATH
# may put a program of the same name before it.
convert="${VJ_CONVERT:-/usr/bin/convert}"
privremeno="$(mktemp -d)"
pospremi() { rm -rf "$privremeno"; }
source skripte/virtualni_zaslon.sh

# program, window title, frames, milliseconds between frames, GIF delay in
# hundredths of a second, the part of the window kept (WxH+X+Y), and the key
# pressed before each frame after the first (none if left out)
snimi() {
  "build/$1" &
  local pid=$!
  build/snimka/snimka "$2" "$privremeno/$1.png" 1 "$3" "$4" ${7:+"$7"}
  wait "$pid"
  "$convert" -delay "$5" -loop 0 "$privremeno/$1"-*.png -crop "$6" +repage \
    -resize 50% -layers Optimize "slike/$1.gif"
  echo "slike/$1.gif: $(du -k "slike/$1.gif" | cut -f1) KiB"
}

# 80 degrees a second: 120 degrees in 1.5 s, 20 frames 75 ms apart.
snimi vjetromjer Vjetromjer 20 75 8 440x300+80+120
# 36 frames, each 10 degrees on from the one before.
snimi prikaz_kvadra Kvadar 36 120 15 600x600+0+0 r
