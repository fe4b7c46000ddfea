/*
 * Builds an OpenGL ES 2 context with a pbuffer through EGL and copies its pixels out. create()
 * calls open(), which picks the display and config on first use, then makes the context and
 * surface and binds them. recreate() runs close() and open(), so GL objects are lost, while
 * resize() swaps the surface under the same context. The display is shared by the process, so
 * close() destroys just this object's context and surface. GL calls and readPixels() act on
 * whichever context is current on the calling thread.
 */
#include "engine/testing/egl_pbuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace vel::testing {
namespace {

EGLDisplay initialise();

EGLDisplay openDisplay() {
    static EGLDisplay shared = EGL_NO_DISPLAY;
    // Only a successful display is remembered; after a failure the next call tries again.
    if (shared != EGL_NO_DISPLAY) return shared;
    shared = initialise();
    return shared;
}

EGLDisplay initialise() {
    // Surfaceless first: it needs neither X nor a GPU, which CI machines lack.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // With EGL_NO_DISPLAY this asks for the client extensions, and EGL returns null where it can't
    // answer that, hence the null test before strstr.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && clientExtensions &&
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    // Reached when the surfaceless extension is missing or its display fails to initialise.
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<EglPbuffer> EglPbuffer::create(int width, int height, std::string* why) {
    // The constructor is private, so make_unique can't be used. When open() fails halfway, the
    // destructor releases whatever was already created.
    std::unique_ptr<EglPbuffer> p(new EglPbuffer);
    if (!p->open(width, height, why)) return nullptr;
    return p;
}

// The display stays initialised for the process: terminating it unloads the driver, and the
// leak checker could no longer name the driver's own leftovers.
EglPbuffer::~EglPbuffer() { close(); }

bool EglPbuffer::open(int width, int height, std::string* why) {
    auto fail = [&](const char* what) {
        // eglGetError reports the most recent EGL call and resets the error, so fail() has to run
        // before another EGL call.
        if (why) *why = std::string(what) + " (EGL error " + std::to_string(eglGetError()) + ")";
        return false;
    };
    // close() leaves display_ and config_ set, so recreate() skips this block and reuses both.
    if (!display_) {
        display_ = openDisplay();
        if (display_ == EGL_NO_DISPLAY) return fail("no EGL display");
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES");
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig succeeds even when nothing matches, so count must be tested too. The
        // colour sizes are minimums, and the first config in EGL's sort order is taken.
        if (!eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1)
            return fail("no RGBA8 pbuffer config");
        config_ = config;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) return fail("no GLES2 context");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) return fail("no pbuffer");
    if (!makeCurrent()) return fail("cannot make the context current");
    width_ = width;
    height_ = height;
    // glGetString needs a current context, so this comes after makeCurrent(). The text is copied
    // because the driver owns it.
    if (const GLubyte* r = glGetString(GL_RENDERER)) renderer_ = reinterpret_cast<const char*>(r);
    return true;
}

void EglPbuffer::close() {
    if (!display_) return;
    // EGL puts off destroying a context or surface that is still current, so both are unbound
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // Cleared so that another close(), for instance from the destructor after a failed recreate(),
    // doesn't destroy the same handles twice.
    surface_ = context_ = nullptr;
}

bool EglPbuffer::recreate(int width, int height) {
    close();
    return open(width, height, nullptr);
}

bool EglPbuffer::resize(int width, int height) {
    // Detaches the old surface but keeps the context, whose textures and programs survive. Where
    // EGL doesn't allow a context without a surface this call fails, and the old surface lives on
    // until makeCurrent() replaces it.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    eglDestroySurface(display_, surface_);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE || !makeCurrent()) return false;
    width_ = width;
    height_ = height;
    return true;
}

bool EglPbuffer::makeCurrent() { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

std::vector<uint32_t> EglPbuffer::readPixels() const {
    std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
    // A row of RGBA bytes is a multiple of 4 long, so with this alignment GL adds no padding and
    // the buffer size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> out(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y) {
        // With a height of 4, output row 0 is read from GL row 3.
        const uint8_t* row = rgba.data() + size_t(height_ - 1 - y) * size_t(width_) * 4;  // bottom up
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            // The bytes 11 22 33 ff in R, G, B, A order become the word 0xff112233. Colours are
            // repacked as drawn; nothing is multiplied by alpha here.
            out[size_t(y) * size_t(width_) + size_t(x)] =
                uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
        }
    }
    return out;
}

}  // namespace vel::testing
