// Every effect program in content/shaders and the window's own programs built through an
// OpenGL ES 3.0 context (EGL on Mesa's surfaceless platform, no display needed), as a phone
// or a browser would build them; each failure is reported with its compile or link log.
// Skips when no ES 3 context can be had.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/window/gl.h"
#include "platform/window/gl_frame.h"

namespace platform {
namespace {

bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  std::string padded = std::string(" ") + list + " ";
  return padded.find(std::string(" ") + name + " ") != std::string::npos;
}

// An ES 3 context current on no surface; entry points fetched through EGL, so the test
// calls the ES library's, not the desktop one's.
struct EsContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string error;

  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLBINDATTRIBLOCATIONPROC bindAttribLocation = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
  const GLubyte* (*getString)(GLenum) = nullptr;

  bool open() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless")) return error = "no EGL surfaceless platform", false;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return error = "no eglGetPlatformDisplayEXT", false;
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      display = EGL_NO_DISPLAY;
      return error = "cannot initialise the EGL display", false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return error = "EGL cannot bind the OpenGL ES API", false;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
      const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
      if (!eglChooseConfig(display, anySurface, &config, 1, &count) || count < 1) return error = "no ES 3 config", false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return error = "cannot create an ES 3.0 context", false;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
      return error = "cannot make the ES 3.0 context current without a surface", false;
    bool all = true;
    auto load = [&all](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(eglGetProcAddress(name));
      all = all && fn;
    };
    load(createShader, "glCreateShader");
    load(shaderSource, "glShaderSource");
    load(compileShader, "glCompileShader");
    load(getShaderiv, "glGetShaderiv");
    load(getShaderInfoLog, "glGetShaderInfoLog");
    load(deleteShader, "glDeleteShader");
    load(createProgram, "glCreateProgram");
    load(attachShader, "glAttachShader");
    load(bindAttribLocation, "glBindAttribLocation");
    load(linkProgram, "glLinkProgram");
    load(getProgramiv, "glGetProgramiv");
    load(getProgramInfoLog, "glGetProgramInfoLog");
    load(deleteProgram, "glDeleteProgram");
    load(getString, "glGetString");
    if (!all) return error = "the ES context lacks shader entry points", false;
    return true;
  }
  ~EsContext() {
    if (context != EGL_NO_CONTEXT) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
  }

  GLuint stage(GLenum kind, const std::string& text, std::string& log) {
    GLuint s = createShader(kind);
    const char* src = text.c_str();
    shaderSource(s, 1, &src, nullptr);
    compileShader(s);
    GLint ok = 0;
    getShaderiv(s, GL_COMPILE_STATUS, &ok);
    char buf[4096] = {};
    getShaderInfoLog(s, sizeof(buf), nullptr, buf);
    log += std::string(kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + (ok ? "compiled" : "FAILED") +
           (buf[0] ? std::string("\n") + buf : std::string()) + "\n";
    if (!ok) {
      deleteShader(s);
      return 0;
    }
    return s;
  }
  // Compiles and links; false with the logs in `log`.
  bool build(const std::string& vertex, const std::string& fragment, std::string& log) {
    GLuint vs = stage(GL_VERTEX_SHADER, vertex, log);
    GLuint fs = stage(GL_FRAGMENT_SHADER, fragment, log);
    bool ok = false;
    if (vs && fs) {
      GLuint p = createProgram();
      attachShader(p, vs);
      attachShader(p, fs);
      bindAttribLocation(p, 0, "aPosition");
      bindAttribLocation(p, 2, "aUv");
      bindAttribLocation(p, 3, "aColor");
      linkProgram(p);
      GLint linked = 0;
      getProgramiv(p, GL_LINK_STATUS, &linked);
      char buf[4096] = {};
      getProgramInfoLog(p, sizeof(buf), nullptr, buf);
      log += std::string("link: ") + (linked ? "linked" : "FAILED") + (buf[0] ? std::string("\n") + buf : std::string()) + "\n";
      ok = linked != 0;
      deleteProgram(p);
    }
    if (vs) deleteShader(vs);
    if (fs) deleteShader(fs);
    return ok;
  }
};

struct EsShaders : ::testing::Test {
  EsContext es;
  void SetUp() override {
    if (!es.open()) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << es.error;
    const GLubyte* version = es.getString(GL_VERSION);
    std::printf("ES context: %s\n", version ? reinterpret_cast<const char*>(version) : "?");
  }
};

TEST_F(EsShaders, EveryProgramInTheShadersFolderBuilds) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(COGMARCH_CONTENT_DIR) / "shaders";
  int built = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".glsl") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string log;
    bool ok = es.build(detail::GlFrameRenderer::effectSource(text.str(), true, true),
                       detail::GlFrameRenderer::effectSource(text.str(), false, true), log);
    std::string name = fs::relative(entry.path(), dir).replace_extension().generic_string();
    std::printf("%s:\n%s", name.c_str(), log.c_str());
    EXPECT_TRUE(ok) << name << " does not build for OpenGL ES 3.0:\n" << log;
    ++built;
  }
  EXPECT_GE(built, 5) << "the effect programs were not found in " << dir;
}

TEST_F(EsShaders, TheWindowsOwnProgramsBuild) {
  auto programs = detail::GlFrameRenderer::builtInProgramSources(true);
  ASSERT_FALSE(programs.empty());
  for (const auto& p : programs) {
    std::string log;
    bool ok = es.build(p.vertex, p.fragment, log);
    std::printf("%s:\n%s", p.name.c_str(), log.c_str());
    EXPECT_TRUE(ok) << "the window's program \"" << p.name << "\" does not build for OpenGL ES 3.0:\n" << log;
  }
}

TEST_F(EsShaders, TheLitSurfaceProgramsBuildInBothVariants) {
  std::ifstream in(std::filesystem::path(COGMARCH_CONTENT_DIR) / "shaders" / "Surface" / "Lit.glsl");
  ASSERT_TRUE(in) << "no shaders/Surface/Lit.glsl";
  std::stringstream text;
  text << in.rdbuf();
  auto programs = detail::GlFrameRenderer::surfaceProgramSources(text.str(), true);
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].name, "Surface/Lit");
  EXPECT_EQ(programs[1].name, "Surface/Lit Fast");
  for (const auto& p : programs) {
    std::string log;
    EXPECT_TRUE(es.build(p.vertex, p.fragment, log)) << p.name << " does not build for OpenGL ES 3.0:\n" << log;
    EXPECT_EQ(p.vertex.rfind("#version 300 es", 0), 0u) << p.name;
  }
  EXPECT_NE(programs[1].fragment.find("#define FAST"), std::string::npos);
}

TEST_F(EsShaders, ABrokenProgramIsReportedWithItsLog) {
  std::string log;
  EXPECT_FALSE(es.build("#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                        "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = undeclared; }\n", log));
  EXPECT_NE(log.find("fragment stage: FAILED"), std::string::npos) << log;
  EXPECT_NE(log.find("undeclared"), std::string::npos) << log;
}

}  // namespace
}  // namespace platform
