/* Who runs it: a maintainer, to show a GL driver's fault in lighting by a
 * point light, apart from the programs; it was written for llvmpipe on
 * armhf under qemu-arm, where the anemometer's mast shows grey and its
 * arms nearly black while softpipe, llvmpipe on armel and on every other
 * architecture draw them lit.
 *
 * It draws one square facing the eye, its normal towards the eye, lit by
 * a white point light at height H above its centre (no ambient light, no
 * specular), and prints the centre pixel next to what fixed-function
 * lighting gives there. The light is computed at the corners, where the
 * direction to the light is (-+0.5, -+0.5, H), and interpolated, so the
 * centre has the corners' diffuse term N.L / |L| = H / sqrt(0.5 + H*H)
 * times the material (255, 200, 0). A driver that divides by |L|*|L|
 * instead, H / (0.5 + H*H), gives 170 for H = 1 where 208 is right.
 *
 * Built and run for armhf on a Debian 12 amd64 machine, as root:
 *
 *   mmdebstrap --variant=apt --architectures=amd64,armhf \
 *     --include=qemu-user,xvfb,gcc-arm-linux-gnueabihf,libc6-dev:armhf \
 *     --include=libgl-dev:armhf,libx11-dev:armhf,libgl1-mesa-dri:armhf \
 *     bookworm /tmp/armhf
 *   cp odrzavatelji/svjetlo_u_tocki.c /tmp/armhf/tmp/
 *   chroot /tmp/armhf sh -c 'cd /tmp &&
 *     arm-linux-gnueabihf-gcc -o svjetlo svjetlo_u_tocki.c -lGL -lX11 -lm &&
 *     { Xvfb :7 -nolisten tcp & sleep 2; } && export DISPLAY=:7 &&
 *     for r in llvmpipe softpipe; do
 *       GALLIUM_DRIVER=$r qemu-arm -L / ./svjetlo 1; done; kill $!'
 *
 * It printed, with Mesa 22.3.6 and qemu 7.2 (the same with -cpu cortex-a7,
 * cortex-a15 or max):
 *   H 1: drawn 170 133 0, fixed-function lighting gives 208 163 0 (llvmpipe ...)
 *   H 1: drawn 208 163 0, fixed-function lighting gives 208 163 0 (softpipe)
 * Status 0 when the pixel is within 2 of the right value, 1 when not, 2
 * without a display or a GL context. */
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const float h = argc > 1 ? (float)atof(argv[1]) : 1.0f;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "%s: no X display (DISPLAY)\n", argv[0]);
        return 2;
    }
    int atributi[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo *vi = glXChooseVisual(d, DefaultScreen(d), atributi);
    if (vi == NULL) {
        fprintf(stderr, "%s: no 8-bit RGB visual\n", argv[0]);
        return 2;
    }
    XSetWindowAttributes swa = {0};
    swa.colormap = XCreateColormap(d, RootWindow(d, vi->screen), vi->visual, AllocNone);
    Window w = XCreateWindow(d, RootWindow(d, vi->screen), 0, 0, 64, 64, 0, vi->depth, InputOutput,
                             vi->visual, CWColormap, &swa);
    GLXContext c = glXCreateContext(d, vi, NULL, True);
    if (c == NULL || !glXMakeCurrent(d, w, c)) {
        fprintf(stderr, "%s: no GL context\n", argv[0]);
        return 2;
    }

    /* Identity projection and view: the square spans the middle half of
     * the window, and the light sits at (0, 0, H) in eye coordinates. */
    glViewport(0, 0, 64, 64);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLfloat crno[4] = {0, 0, 0, 1}, bijelo[4] = {1, 1, 1, 1};
    const GLfloat zlatno[4] = {1, 200.0f / 255.0f, 0, 1};
    const GLfloat svjetlo[4] = {0, 0, h, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, crno);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, bijelo);
    glLightfv(GL_LIGHT0, GL_SPECULAR, crno);
    glLightfv(GL_LIGHT0, GL_POSITION, svjetlo);
    glMaterialfv(GL_FRONT, GL_AMBIENT, crno);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, zlatno);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    unsigned char p[4];
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);

    const double difuzno = h / sqrt(0.5 + (double)h * h);
    const int ocekivano[3] = {(int)lround(255 * difuzno), (int)lround(200 * difuzno), 0};
    int dobro = 1;
    for (int k = 0; k < 3; ++k)
        dobro = dobro && abs(p[k] - ocekivano[k]) <= 2;
    printf("H %g: drawn %d %d %d, fixed-function lighting gives %d %d %d (%s)\n", h, p[0], p[1],
           p[2], ocekivano[0], ocekivano[1], ocekivano[2], (const char *)glGetString(GL_RENDERER));
    glXMakeCurrent(d, None, NULL);
    glXDestroyContext(d, c);
    XCloseDisplay(d);
    return dobro ? 0 : 1;
}
