// Sphere, or the spherical cup at its +z pole, centred on the origin: a
// body quad strip and up to two pole fans, built once into client-side
// arrays. Every normal points at the centre.
#pragma once

struct kugla_t {
    float radijus;
    float korak_theta;  // polar-angle step, radians
    float korak_phi;    // longitude step, radians
    float udio;         // fraction of the meridian from the +z pole (0.5 a cup, 1 a sphere)
    float pomak;        // longitude offset, radians
    int vrhovi_hv_len;
    float *vrhovi_hv;  // -z cap (only for udio >= 1)
    int normale_hv_len;
    float *normale_hv;
    int indeksi_hv_len;
    unsigned int *indeksi_hv;
    int vrhovi_sfera_len;
    float *vrhovi_sfera;  // body
    int normale_sfera_len;
    float *normale_sfera;
    int indeksi_sfera_len;
    unsigned int *indeksi_sfera;
    int vrhovi_hn_len;
    float *vrhovi_hn;  // +z cap (only for udio > 0)
    int normale_hn_len;
    float *normale_hn;
    int indeksi_hn_len;
    unsigned int *indeksi_hn;
};

// radijus; latitude divisions per half turn; longitude divisions per full
// turn; fraction; longitude offset in degrees.
struct kugla_t *kugla_inicijaliziraj(float radijus, float podjele_theta, float podjele_phi,
                                     float udio, float pomak_stupnjevi);
void kugla_crtaj(struct kugla_t *k);
void kugla_oslobodi(struct kugla_t *k);
