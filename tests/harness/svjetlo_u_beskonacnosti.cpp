// Preloaded into a GL program (LD_PRELOAD), plays a driver that lights
// wrongly: every light position given to glLightfv is taken as a direction
// (w = 0), a light infinitely far away, so a point light lights each
// vertex from the same direction.
#include <GL/gl.h>
#include <dlfcn.h>

extern "C" void glLightfv(GLenum svjetlo, GLenum svojstvo, const GLfloat *vrijednosti)
{
    using Zamjena = void (*)(GLenum, GLenum, const GLfloat *);
    static const auto prava = reinterpret_cast<Zamjena>(dlsym(RTLD_NEXT, "glLightfv"));
    if (svojstvo == GL_POSITION) {
        const GLfloat smjer[4] = {vrijednosti[0], vrijednosti[1], vrijednosti[2], 0};
        prava(svjetlo, svojstvo, smjer);
        return;
    }
    prava(svjetlo, svojstvo, vrijednosti);
}
