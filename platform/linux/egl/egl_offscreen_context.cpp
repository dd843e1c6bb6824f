#include "platform/linux/egl/egl_offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>

namespace zenlith {

namespace {

std::string eglFailure(const char* step) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", step,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

EGLDisplay openDisplay() {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
        EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) return display;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglOffscreenContext::~EglOffscreenContext() {
    release();
}

void EglOffscreenContext::release() {
    if (display_ == nullptr) return;
    EGLDisplay display = display_;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_ != nullptr) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    // The display is the process's one connection to the driver, shared by
    // every context made here, and stays initialised until the process ends:
    // terminating it unloads Mesa's driver, which then loses a few blocks.
    display_ = surface_ = context_ = nullptr;
}

bool EglOffscreenContext::create(int width, int height) {
    release();
    error_.clear();
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        error_ = eglFailure("eglGetPlatformDisplay");
        return false;
    }
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        error_ = eglFailure("eglInitialize");
        return false;
    }
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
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
    EGLint configs = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE ||
        configs < 1) {
        error_ = eglFailure("eglChooseConfig (RGBA8 pbuffer, desktop OpenGL)");
        release();
        return false;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        error_ = eglFailure("eglBindAPI(EGL_OPENGL_API)");
        release();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        surface_ = nullptr;
        error_ = eglFailure("eglCreatePbufferSurface");
        release();
        return false;
    }
    // A compatibility context: the scene draws with OpenGL 1.1.
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        error_ = eglFailure("eglCreateContext");
        release();
        return false;
    }
    if (eglMakeCurrent(display, static_cast<EGLSurface>(surface_),
                       static_cast<EGLSurface>(surface_),
                       static_cast<EGLContext>(context_)) != EGL_TRUE) {
        error_ = eglFailure("eglMakeCurrent");
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void EglOffscreenContext::swapBuffers() {
    glFinish();
    eglSwapBuffers(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_));
}

std::vector<std::uint8_t> EglOffscreenContext::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace zenlith
