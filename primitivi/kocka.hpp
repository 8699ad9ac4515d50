// Axis-aligned cube occupying [0, a] on each axis: the two horizontal faces
// as quads and the four sides as one closed quad strip.
#pragma once

struct kocka_t {
    int vrhovi_k_len;
    float *vrhovi_k;  // bottom and top faces
    int indeksi_k_len;
    unsigned int *indeksi_k;
    int vrhovi_p_len;
    float *vrhovi_p;  // side strip: (top, bottom) pairs around the cube
    int indeksi_p_len;
    unsigned int *indeksi_p;
    int normale_k_len;
    float *normale_k;
    int normale_p_len;
    float *normale_p;
};

struct kocka_t *kocka_inicijaliziraj(float a);
void kocka_crtaj(struct kocka_t *k);
void kocka_oslobodi(struct kocka_t *k);
