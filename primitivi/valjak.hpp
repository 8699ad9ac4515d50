// Closed cylinder about the z axis: side strip and two cap fans, built once
// into client-side arrays. Bottom cap at z = 0, top cap at z = visina.
#pragma once

struct valjak_t {
    double korak;  // angle step between ring positions, radians
    float visina;
    int vrhovi_plast_len;
    float *vrhovi_plast;  // per ring position: top vertex, then bottom vertex
    int normale_plast_len;
    float *normale_plast;
    int indeksi_plast_len;
    unsigned int *indeksi_plast;
    int vrhovi_baza1_len;
    float *vrhovi_baza1;  // bottom cap: centre, then a pair per ring position
    int normale_baza1_len;
    float *normale_baza1;
    int vrhovi_baza2_len;
    float *vrhovi_baza2;  // top cap, likewise
    int normale_baza2_len;
    float *normale_baza2;
    int indeksi_baza_len;
    unsigned int *indeksi_baza;  // shared by both caps
};

struct valjak_t *valjak_inicijaliziraj(float radijus, float visina, int broj_segmenata);
void valjak_crtaj(struct valjak_t *va);
void valjak_oslobodi(struct valjak_t *va);
