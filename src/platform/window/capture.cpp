// Pictures of frames: from the window, or drawn offscreen through EGL on Mesa's surfaceless
// platform (no display, no GPU needed: llvmpipe draws in software).
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/device/device.h"
#include "platform/window/gl_frame.h"
#include "platform/window/window.h"

namespace platform {

namespace {

// Matches whole names in a space-separated list, which strstr alone would not do. Looking for
// "EGL_A" in "EGL_AB EGL_A", the first hit is followed by 'B' and rejected; the search moves on by
// the length of the name and accepts the second hit, which ends at the terminator. A null list, as
// eglQueryString gives on failure, contains nothing.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

class WindowCapture : public FrameCapture {
public:
  explicit WindowCapture(Window& w) : window_(w) {}
  bool capture(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) override {
    // readFrame also sets width and height, and a size that is not positive is how a missing frame
    // shows.
    rgba = window_.readFrame(width, height);
    if (width <= 0 || height <= 0) {
      error = "the window has not shown a frame yet";
      return false;
    }
    return true;
  }

private:
  Window& window_;
};

class OffscreenCapture : public FrameCapture {
public:
  explicit OffscreenCapture(Engine& e) : engine_(e) {}
  // The order matters: the renderer is released while its context is current, since GL calls need
  // one, then the context is unbound and destroyed, and the display is terminated last. This also
  // runs after an open() that stopped halfway, hence the checks on both handles.
  ~OffscreenCapture() override {
    if (context_ != EGL_NO_CONTEXT) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
      renderer_.reset();
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
    if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
  }

  bool open(std::string& error) {
    // Extensions of EGL itself are asked for without a display, because this one decides whether
    // the display can be obtained.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
      return false;
    }
    // An extension function has to be looked up at run time, as the EGL library need not export it
    // for linking.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
      error = "EGL lacks eglGetPlatformDisplayEXT";
      return false;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      // Cleared so that the destructor does not terminate a display that was not initialised.
      display_ = EGL_NO_DISPLAY;
      error = "cannot initialise the EGL surfaceless display";
      return false;
    }
    // Must come before eglCreateContext, which creates a context for the bound API; EGL starts out
    // bound to OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = "EGL cannot bind the OpenGL API";
      return false;
    }
    // Stays null where contexts can be created without a configuration; otherwise the first one
    // that can render desktop OpenGL is taken.
    EGLConfig config = nullptr;
    if (!hasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
      const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
      EGLint count = 0;
      if (!eglChooseConfig(display_, want, &config, 1, &count) || count == 0) {
        error = "EGL offers no OpenGL configuration";
        return false;
      }
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) {
      error = "EGL cannot create an OpenGL 3.3 core context";
      return false;
    }
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      error = "EGL cannot make a context current without a surface";
      return false;
    }
    // Created only now because the renderer needs a current context.
    renderer_ = std::make_unique<detail::GlFrameRenderer>();
    if (!renderer_->ready()) {
      error = "cannot draw with the offscreen OpenGL: " + renderer_->error();
      return false;
    }
    return true;
  }

  bool capture(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) override {
    // The current context is a per-thread setting that other code may have changed since open() or
    // the last capture.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      error = "EGL cannot make the offscreen context current";
      return false;
    }
    Device* device = engine_.module<Device>();
    // Read afresh for each picture, so a changed device size takes effect on the next one; without
    // a Device module the configured size is used.
    width = device ? device->screenWidth() : engine_.config().screenWidth;
    height = device ? device->screenHeight() : engine_.config().screenHeight;
    renderer_->drawFrame(engine_, width, height);
    rgba = renderer_->readFrame();
    return true;
  }

private:
  Engine& engine_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  std::unique_ptr<detail::GlFrameRenderer> renderer_;
};

}  // namespace

bool FrameCapture::savePng(const std::string& path, std::string& error) {
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  if (!capture(rgba, w, h, error)) return false;
  return writePng(path, rgba, w, h, error);
}

bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& error) {
  // The casts come before the multiplication so that it is done in size_t: 30000 x 30000 x 4 would
  // overflow an int. A longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = "no picture to write";
    return false;
  }
  // Pictures are opaque, so the alpha channel only makes the file larger (a grainy level
  // picture by a quarter).
  std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
  // Pixel 2, for example, is read from bytes 8 to 10 and written to bytes 6 to 8; byte 11, its
  // alpha, is skipped.
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
    for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
  // The last argument is the row stride in bytes, here exactly width * 3 because the rows are
  // packed without padding.
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// A Window module takes precedence over offscreen drawing. On failure the result is null with
// `error` set, and the half-opened capture cleans up in its destructor. The returned object keeps
// a reference to the window or the engine, so it must not outlive them.
std::unique_ptr<FrameCapture> makeFrameCapture(Engine& engine, std::string& error) {
  if (Window* w = engine.module<Window>()) return std::make_unique<WindowCapture>(*w);
  auto offscreen = std::make_unique<OffscreenCapture>(engine);
  if (!offscreen->open(error)) return nullptr;
  return offscreen;
}

}  // namespace platform
