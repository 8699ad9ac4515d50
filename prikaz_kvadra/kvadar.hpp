// A box with one corner at the origin and edges a, b, c along x, y, z: six
// quads with a colour per vertex, drawn from client-side arrays in order.
#pragma once

struct kvadar_t {
    int vrhovi_len;  // always 72
    float *vrhovi;   // 24 vertices, x y z
    int boje_len;    // always 72
    float *boje;     // 24 colours, r g b
};

struct kvadar_t *kvadar_inicijaliziraj(float a, float b, float c);
void kvadar_crtaj(struct kvadar_t *k);
// A null record is allowed and does nothing.
void kvadar_oslobodi(struct kvadar_t *k);
