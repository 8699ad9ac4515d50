// Closed cone about the z axis: base fan at z = 0 and a mantle strip up to
// the apex (0, 0, visina) with smooth normals, built once into client-side
// arrays.
#pragma once

struct stozac_t {
    int broj_segmenata;
    float visina;
    float radijus;
    int vrhovi_baza_len;
    float *vrhovi_baza;  // centre, then n + 1 rim points
    int normale_baza_len;
    float *normale_baza;
    int indeksi_baza_len;
    unsigned int *indeksi_baza;
    int vrhovi_plast_len;
    float *vrhovi_plast;  // n + 1 pairs: rim point, apex
    int normale_plast_len;
    float *normale_plast;
    int indeksi_plast_len;
    unsigned int *indeksi_plast;
};

struct stozac_t *stozac_inicijaliziraj(float radijus, float visina, int broj_segmenata);
void stozac_crtaj(struct stozac_t *s);
void stozac_oslobodi(struct stozac_t *s);

// rezultat = a x b, every product and difference in float.
void vprodukt(float *rezultat, float ax, float ay, float az, float bx, float by, float bz);
// Scales v to unit length in place; a zero vector is left as it is.
void normiraj(float *v);
