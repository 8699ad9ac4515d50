// What the programs promise their users: the figures that the README, the
// manual pages and the desktop entries state. The behaviour tests check the
// programs against them, and the installation test checks the installed
// manual pages against them, so a page that states another figure than
// the program shows fails as surely as a program that changes one.
#pragma once

#include <array>

namespace cinjenice {

inline constexpr int sirina_prozora = 600, visina_prozora = 600;
inline constexpr char naslov_vjetromjera[] = "Vjetromjer";
inline constexpr char naslov_kvadra[] = "Kvadar";

// The set-up messages, written as they stand: no X server, no matching
// visual, no context.
inline constexpr char poruka_bez_servera[] = "Ne mogu se povezati na X server.";
inline constexpr char poruka_bez_visuala[] = "Nepodrzani atributi ekrana su zadani.";
inline constexpr char poruka_bez_konteksta[] = "Nije moguce kreirati kontekst.";
inline constexpr std::array<const char *, 3> poruke{poruka_bez_servera, poruka_bez_visuala,
                                                    poruka_bez_konteksta};

// Indirect rendering, as some remote set-ups ask for it: the variable that
// asks for it, and the option without which Xvfb and Xorg refuse it (the
// tests start their server with it, and the pages tell users to).
inline constexpr char okolina_neizravnog[] = "LIBGL_ALWAYS_INDIRECT=1";
inline constexpr char opcija_neizravnog[] = "+iglx";

// The pages that the manual pages refer to besides their own: the
// system's (SEE ALSO).
inline constexpr std::array<const char *, 1> stranice_sustava{"X(7)"};

// WM_CLASS of the windows: the program's name, and the class that the
// desktop entries' StartupWMClass names.
inline constexpr char klasa_vjetromjera[] = "Vjetromjer";
inline constexpr char klasa_kvadra[] = "Prikaz_kvadra";

// The sizes of the icon that each window carries (_NET_WM_ICON), in
// pixels; the installed icon theme has each of them too.
inline constexpr std::array<int, 3> velicine_ikone_prozora{16, 32, 48};

// The anemometer's rotor: degrees a tick, and the pause between ticks.
inline constexpr int korak_rotora = 2;
inline constexpr int perioda_rotora_ms = 25;
// Its direction seen from above: +1 counter-clockwise (the angle grows
// about the upward axis), -1 clockwise.
inline constexpr int smjer_rotora = +1;
// A direction in words.
inline constexpr const char *smjer_rijecima(int smjer)
{
    return smjer > 0 ? "counter-clockwise" : "clockwise";
}
inline constexpr const char *smjer_rotora_rijecima() { return smjer_rijecima(smjer_rotora); }

// The cuboid viewer: degrees a press of 'r' (forward) or 'R' (back), about
// this axis.
inline constexpr int korak_kvadra = 10;
inline constexpr std::array<int, 3> os_kvadra{0, 1, 1};
// The direction in which 'r' turns it, seen from the axis's direction: +1
// counter-clockwise (a positive angle by the right-hand rule), -1 clockwise.
inline constexpr int smjer_kvadra = +1;

}  // namespace cinjenice
