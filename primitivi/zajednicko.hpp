// What the mesh modules share: the angle constants, appending vertex
// triples, and drawing pieces from the client-side arrays.
#pragma once

#include <GL/gl.h>

namespace primitivi {

inline constexpr double pi = 3.141592653589793;
inline constexpr double dva_pi = 6.283185307179586;

// Appends x, y, z triples to a float array.
struct Pisac {
    float *kraj;
    void operator()(float x, float y, float z)
    {
        kraj[0] = x;
        kraj[1] = y;
        kraj[2] = z;
        kraj += 3;
    }
};

// Vertex and normal client arrays on, for the pieces of one mesh.
inline void ukljuci_nizove()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

inline void iskljuci_nizove()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// One piece: its vertex and normal arrays, drawn in one call through its
// identity index array.
inline void nacrtaj_dio(GLenum nacin, const float *vrhovi, const float *normale, int broj_indeksa,
                        const unsigned int *indeksi)
{
    glVertexPointer(3, GL_FLOAT, 0, vrhovi);
    glNormalPointer(GL_FLOAT, 0, normale);
    glDrawElements(nacin, broj_indeksa, GL_UNSIGNED_INT, indeksi);
}

}  // namespace primitivi
