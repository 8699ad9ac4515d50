// Drawing the meshes with a real GL context on the test X server.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <ostream>
#include <vector>

#include "harness.hpp"
#include "izvorna.hpp"
#include "primitivi/kocka.hpp"
#include "primitivi/kugla.hpp"
#include "primitivi/stozac.hpp"
#include "primitivi/valjak.hpp"
#include "prozor/prozor.hpp"

// The draw calls of the meshes: this binary's glVertexPointer and
// glDrawElements stand before the GL library's, log what they are given
// while the log is on, and pass every call on.
namespace {
struct Poziv {
    GLenum nacin;
    GLsizei broj;
    const void *vrhovi;
    const void *indeksi;
    bool operator==(const Poziv &) const = default;
};
void PrintTo(const Poziv &p, std::ostream *izlaz)
{
    *izlaz << "{mode 0x" << std::hex << p.nacin << std::dec << ", " << p.broj << " indices}";
}
bool g_biljezi = false;
const void *g_vrhovi = nullptr;
std::vector<Poziv> g_pozivi;
}  // namespace

extern "C" void glVertexPointer(GLint velicina, GLenum tip, GLsizei korak, const void *vrhovi)
{
    static const auto p = harness::izvorna(&glVertexPointer, "glVertexPointer");
    g_vrhovi = vrhovi;
    p(velicina, tip, korak, vrhovi);
}

extern "C" void glDrawElements(GLenum nacin, GLsizei broj, GLenum tip, const void *indeksi)
{
    static const auto p = harness::izvorna(&glDrawElements, "glDrawElements");
    if (g_biljezi)
        g_pozivi.push_back({nacin, broj, g_vrhovi, indeksi});
    p(nacin, broj, tip, indeksi);
}

namespace {

constexpr int velicina = 200;

class Crtanje : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prozor = prozor_inicijaliziraj(velicina, velicina, "Primitivi");
    }
    static void TearDownTestSuite()
    {
        prozor_oslobodi(prozor);
        prozor = nullptr;
    }

    // Orthographic view of the cube [-s, s]^3, looking along -z, with the
    // model turned so that `pogled` is the direction the viewer looks from.
    enum class Pogled { PlusZ, MinusZ, PlusX, MinusX, PlusY, MinusY };
    static void postavi(float s, Pogled pogled, std::array<float, 3> pomak)
    {
        glViewport(0, 0, velicina, velicina);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-s, s, -s, s, -s, s);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        switch (pogled) {
        case Pogled::PlusZ:
            break;
        case Pogled::MinusZ:
            glRotatef(180, 1, 0, 0);
            break;
        case Pogled::PlusX:
            glRotatef(-90, 0, 1, 0);
            break;
        case Pogled::MinusX:
            glRotatef(90, 0, 1, 0);
            break;
        case Pogled::PlusY:
            glRotatef(90, 1, 0, 0);
            break;
        case Pogled::MinusY:
            glRotatef(-90, 1, 0, 0);
            break;
        }
        glTranslatef(pomak[0], pomak[1], pomak[2]);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor3f(1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    struct Rezultat {
        int pokriveno = 0;          // covered pixels
        float dubina_sredista = 1;  // depth at the centre pixel (1: nothing there)
        std::vector<unsigned char> boje;
    };
    // Draws with the given face culled (0: none) and reads the back buffer.
    static Rezultat nacrtaj(const std::function<void()> &crtaj, GLenum odbaci)
    {
        if (odbaci == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(odbaci);
        }
        crtaj();
        glFinish();
        Rezultat r;
        r.boje.resize(velicina * velicina * 3);
        glReadPixels(0, 0, velicina, velicina, GL_RGB, GL_UNSIGNED_BYTE, r.boje.data());
        for (int i = 0; i < velicina * velicina; ++i)
            r.pokriveno += r.boje[3 * static_cast<std::size_t>(i)] != 0;
        glReadPixels(velicina / 2, velicina / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &r.dubina_sredista);
        glDisable(GL_CULL_FACE);
        return r;
    }

    static prozor_t *prozor;
};
prozor_t *Crtanje::prozor = nullptr;

struct Tijelo {
    const char *ime;
    std::function<void()> crtaj;
    float s;
    std::array<float, 3> pomak;
};

TEST_F(Crtanje, NizoviSuIskljuceniPoslijeCrtanjaIIstaSlikaDvaput)
{
    kocka_t *kocka = kocka_inicijaliziraj(0.5f);
    stozac_t *stozac = stozac_inicijaliziraj(5, 15, 15);
    valjak_t *valjak = valjak_inicijaliziraj(1.5f, 2, 15);
    kugla_t *casica = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
    kugla_t *kugla = kugla_inicijaliziraj(2, 10, 10, 1, 0);
    kugla_t *prazna = kugla_inicijaliziraj(2, 15, 15, -1, 0);
    const Tijelo tijela[] = {
        {"kocka", [&] { kocka_crtaj(kocka); }, 1, {-0.25f, -0.25f, -0.25f}},
        {"stozac", [&] { stozac_crtaj(stozac); }, 10, {0, 0, -7.5f}},
        {"valjak", [&] { valjak_crtaj(valjak); }, 3, {0, 0, -1}},
        {"casica", [&] { kugla_crtaj(casica); }, 3, {0, 0, 0}},
        {"kugla", [&] { kugla_crtaj(kugla); }, 3, {0, 0, 0}},
    };
    for (const Tijelo &t : tijela) {
        SCOPED_TRACE(t.ime);
        for (bool ukljuceni_prije : {true, false}) {
            if (ukljuceni_prije) {
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
            }
            postavi(t.s, Pogled::PlusX, t.pomak);
            const Rezultat prva = nacrtaj(t.crtaj, GL_BACK);
            EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
            EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
            postavi(t.s, Pogled::PlusX, t.pomak);
            const Rezultat druga = nacrtaj(t.crtaj, GL_BACK);
            EXPECT_GT(prva.pokriveno, 100);
            EXPECT_EQ(prva.boje, druga.boje);
        }
    }
    // A mesh without rows or caps draws nothing.
    postavi(3, Pogled::PlusX, {0, 0, 0});
    EXPECT_EQ(nacrtaj([&] { kugla_crtaj(prazna); }, 0).pokriveno, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    kugla_oslobodi(prazna);
    kugla_oslobodi(kugla);
    kugla_oslobodi(casica);
    valjak_oslobodi(valjak);
    stozac_oslobodi(stozac);
    kocka_oslobodi(kocka);
}

// A closed mesh whose front faces face outward: culling back faces leaves
// exactly the outline that the whole mesh covers, and at the centre the
// near surface; culling front faces leaves the far surface behind it.
TEST_F(Crtanje, ZatvorenaTijelaSuSprijedaIzvana)
{
    kocka_t *kocka = kocka_inicijaliziraj(0.5f);
    stozac_t *stozac = stozac_inicijaliziraj(5, 15, 15);
    valjak_t *valjak = valjak_inicijaliziraj(1.5f, 2, 15);
    const Tijelo tijela[] = {
        {"kocka", [&] { kocka_crtaj(kocka); }, 1, {-0.25f, -0.25f, -0.25f}},
        {"valjak", [&] { valjak_crtaj(valjak); }, 3, {0, 0, -1}},
        {"stozac", [&] { stozac_crtaj(stozac); }, 10, {0, 0, -5}},
    };
    for (const Tijelo &t : tijela) {
        for (auto pogled : {Pogled::PlusZ, Pogled::MinusZ, Pogled::PlusX, Pogled::MinusX,
                            Pogled::PlusY, Pogled::MinusY}) {
            SCOPED_TRACE(testing::Message() << t.ime << " view " << static_cast<int>(pogled));
            postavi(t.s, pogled, t.pomak);
            const Rezultat cijelo = nacrtaj(t.crtaj, 0);
            postavi(t.s, pogled, t.pomak);
            const Rezultat prednje = nacrtaj(t.crtaj, GL_BACK);
            postavi(t.s, pogled, t.pomak);
            const Rezultat straznje = nacrtaj(t.crtaj, GL_FRONT);
            ASSERT_GT(cijelo.pokriveno, 100);
            if (std::string(t.ime) == "stozac" && pogled == Pogled::MinusZ) {
                // The cone's base fan winds counter-clockwise seen from
                // above, that is from inside, and from below the mantle
                // shows its inside too: culling back faces leaves nothing.
                EXPECT_EQ(prednje.pokriveno, 0);
                EXPECT_EQ(straznje.pokriveno, cijelo.pokriveno);
                continue;
            }
            EXPECT_NEAR(prednje.pokriveno, cijelo.pokriveno, cijelo.pokriveno / 100);
            EXPECT_LT(prednje.dubina_sredista, straznje.dubina_sredista);
            EXPECT_FLOAT_EQ(prednje.dubina_sredista, cijelo.dubina_sredista);
        }
    }
    valjak_oslobodi(valjak);
    stozac_oslobodi(stozac);
    kocka_oslobodi(kocka);
}

// Each piece of a mesh is drawn with one call, in the primitive that its
// vertices are laid out for, from the record's own arrays: the caps and the
// bases as triangle fans about their centre (drawn in another mode they
// leave slivers of gaps about it), the cylinder's mantle and the sphere's
// body as quad strips, the cone's mantle as a triangle strip, the cube's
// faces as quads and a strip.
TEST_F(Crtanje, SvakiDioJednimPozivomUSvomNacinu)
{
    kocka_t *kocka = kocka_inicijaliziraj(0.5f);
    stozac_t *stozac = stozac_inicijaliziraj(5, 15, 15);
    valjak_t *valjak = valjak_inicijaliziraj(1.5f, 2, 15);
    kugla_t *casica = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
    kugla_t *kugla = kugla_inicijaliziraj(2, 10, 10, 1, 0);
    struct Dijelovi {
        const char *ime;
        std::function<void()> crtaj;
        std::vector<Poziv> pozivi;
    };
    const Dijelovi tijela[] = {
        {"cylinder",
         [&] { valjak_crtaj(valjak); },
         {{GL_QUAD_STRIP, valjak->indeksi_plast_len, valjak->vrhovi_plast, valjak->indeksi_plast},
          {GL_TRIANGLE_FAN, valjak->indeksi_baza_len, valjak->vrhovi_baza1, valjak->indeksi_baza},
          {GL_TRIANGLE_FAN, valjak->indeksi_baza_len, valjak->vrhovi_baza2, valjak->indeksi_baza}}},
        {"cone",
         [&] { stozac_crtaj(stozac); },
         {{GL_TRIANGLE_FAN, stozac->indeksi_baza_len, stozac->vrhovi_baza, stozac->indeksi_baza},
          {GL_TRIANGLE_STRIP, stozac->indeksi_plast_len, stozac->vrhovi_plast,
           stozac->indeksi_plast}}},
        {"cup",
         [&] { kugla_crtaj(casica); },
         {{GL_QUAD_STRIP, casica->indeksi_sfera_len, casica->vrhovi_sfera, casica->indeksi_sfera},
          {GL_TRIANGLE_FAN, casica->indeksi_hn_len, casica->vrhovi_hn, casica->indeksi_hn}}},
        {"sphere",
         [&] { kugla_crtaj(kugla); },
         {{GL_TRIANGLE_FAN, kugla->indeksi_hv_len, kugla->vrhovi_hv, kugla->indeksi_hv},
          {GL_QUAD_STRIP, kugla->indeksi_sfera_len, kugla->vrhovi_sfera, kugla->indeksi_sfera},
          {GL_TRIANGLE_FAN, kugla->indeksi_hn_len, kugla->vrhovi_hn, kugla->indeksi_hn}}},
        {"cube",
         [&] { kocka_crtaj(kocka); },
         {{GL_QUADS, kocka->indeksi_k_len, kocka->vrhovi_k, kocka->indeksi_k},
          {GL_QUAD_STRIP, kocka->indeksi_p_len, kocka->vrhovi_p, kocka->indeksi_p}}},
    };
    for (const Dijelovi &t : tijela) {
        SCOPED_TRACE(t.ime);
        g_pozivi.clear();
        g_biljezi = true;
        t.crtaj();
        g_biljezi = false;
        EXPECT_EQ(g_pozivi, t.pozivi);
    }
    kugla_oslobodi(kugla);
    kugla_oslobodi(casica);
    valjak_oslobodi(valjak);
    stozac_oslobodi(stozac);
    kocka_oslobodi(kocka);
}

}  // namespace
