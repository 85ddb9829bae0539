// Every effect program in content/shaders (built and drawn once) and the window's own
// programs (built) through an OpenGL ES 3.0 context (EGL on Mesa's surfaceless platform, no display needed), as a phone
// or a browser would build them; each failure is reported with its compile or link log.
// Skips when no ES 3 context can be had.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/window/gl.h"
#include "platform/window/gl_frame.h"

namespace platform {
namespace {

// Compiles, links and optionally draws GLSL programs in an OpenGL ES 3.0 context made through EGL
// without a window. The fixture opens the context before each test and skips the test when that
// fails. Program text comes from GlFrameRenderer and goes through stage() and link(); then build()
// discards the linked program, while draw() first renders one triangle with it. Compile and link
// results collect in a log string that the tests print or search. The GL pointers work only after
// open() has returned true, while its context is current.
bool hasExtension(const char* list, const char* name) {
  // eglQueryString gives null for the client extension list when the EGL library has no client
  // extensions, which counts here as not having the extension.
  if (!list) return false;
  // The list is separated by spaces, so padding both it and the name makes only whole names match:
  // "EGL_EXT_platform" is not found in a list that holds just "EGL_EXT_platform_base".
  std::string padded = std::string(" ") + list + " ";
  return padded.find(std::string(" ") + name + " ") != std::string::npos;
}

// An ES 3 context current on no surface; entry points fetched through EGL, so the test
// calls the ES library's, not the desktop one's.
struct EsContext {
  // The destructor reads these two to decide what to release, so each must hold its EGL_NO_ value
  // whenever there is nothing to give back.
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string error;

  // Null until open() loads them. A new entry point needs both a member here and a load() line in
  // open().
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
  // For drawing into a small image.
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  void (*genTextures)(GLsizei, GLuint*) = nullptr;
  void (*bindTexture)(GLenum, GLuint) = nullptr;
  void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
  void (*deleteTextures)(GLsizei, const GLuint*) = nullptr;
  void (*viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void (*clearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
  void (*clear)(GLbitfield) = nullptr;
  GLenum (*getError)() = nullptr;
  void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
  void (*drawArrays)(GLenum, GLint, GLsizei) = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
  PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv = nullptr;
  PFNGLUNIFORMMATRIX3FVPROC uniformMatrix3fv = nullptr;
  PFNGLUNIFORM4FPROC uniform4f = nullptr;
  PFNGLGENVERTEXARRAYSPROC genVertexArrays = nullptr;
  PFNGLBINDVERTEXARRAYPROC bindVertexArray = nullptr;
  PFNGLDELETEVERTEXARRAYSPROC deleteVertexArrays = nullptr;
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer = nullptr;
  PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray = nullptr;

  // Goes from display to config to context to entry points, stopping at the first step that fails.
  // Each failure sets `error` and returns false through the comma operator; whatever was acquired
  // by then stays in the members for the destructor to release.
  bool open() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless")) return error = "no EGL surfaceless platform", false;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return error = "no eglGetPlatformDisplayEXT", false;
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      // Forgets a display that did not initialise, so the destructor does not terminate it.
      display = EGL_NO_DISPLAY;
      return error = "cannot initialise the EGL display", false;
    }
    // The bound API decides what kind of context eglCreateContext makes, so this has to come
    // before that call.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return error = "EGL cannot bind the OpenGL ES API", false;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well as the
    // result.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
      const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
      if (!eglChooseConfig(display, anySurface, &config, 1, &count) || count < 1) return error = "no ES 3 config", false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return error = "cannot create an ES 3.0 context", false;
    // With no surface there is no default framebuffer to draw to, which is why draw() makes its
    // own framebuffer object.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
      return error = "cannot make the ES 3.0 context current without a surface", false;
    bool all = true;
    // Takes the member by reference and casts the fetched address to that member's own type. One
    // null address turns `all` false for good, yet loading carries on, and the result is checked
    // once after the last load.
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
    load(genFramebuffers, "glGenFramebuffers");
    load(bindFramebuffer, "glBindFramebuffer");
    load(framebufferTexture2D, "glFramebufferTexture2D");
    load(checkFramebufferStatus, "glCheckFramebufferStatus");
    load(deleteFramebuffers, "glDeleteFramebuffers");
    load(genTextures, "glGenTextures");
    load(bindTexture, "glBindTexture");
    load(texImage2D, "glTexImage2D");
    load(deleteTextures, "glDeleteTextures");
    load(viewport, "glViewport");
    load(clearColor, "glClearColor");
    load(clear, "glClear");
    load(getError, "glGetError");
    load(readPixels, "glReadPixels");
    load(drawArrays, "glDrawArrays");
    load(useProgram, "glUseProgram");
    load(getUniformLocation, "glGetUniformLocation");
    load(uniformMatrix4fv, "glUniformMatrix4fv");
    load(uniformMatrix3fv, "glUniformMatrix3fv");
    load(uniform4f, "glUniform4f");
    load(genVertexArrays, "glGenVertexArrays");
    load(bindVertexArray, "glBindVertexArray");
    load(deleteVertexArrays, "glDeleteVertexArrays");
    load(genBuffers, "glGenBuffers");
    load(bindBuffer, "glBindBuffer");
    load(bufferData, "glBufferData");
    load(deleteBuffers, "glDeleteBuffers");
    load(vertexAttribPointer, "glVertexAttribPointer");
    load(enableVertexAttribArray, "glEnableVertexAttribArray");
    if (!all) return error = "the ES context lacks shader entry points", false;
    return true;
  }
  // Also runs after an open() that failed part way. The context is released from the thread first,
  // because EGL puts off destroying a context that is still current, and the display goes last
  // because the context belongs to it.
  ~EsContext() {
    if (context != EGL_NO_CONTEXT) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
  }

  // Compiles one stage and appends its result and any compiler messages to `log`, on success too,
  // so warnings are seen. Returns 0 on failure with the shader already deleted; otherwise the
  // caller owns the shader.
  GLuint stage(GLenum kind, const std::string& text, std::string& log) {
    GLuint s = createShader(kind);
    const char* src = text.c_str();
    shaderSource(s, 1, &src, nullptr);
    compileShader(s);
    GLint ok = 0;
    getShaderiv(s, GL_COMPILE_STATUS, &ok);
    // Zeroed so that an empty log reads as an empty string. Longer logs are cut to 4095 characters
    // and the terminator.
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
  // Compiles and links; 0 with the logs in `log`.
  GLuint link(const std::string& vertex, const std::string& fragment, std::string& log) {
    // Both stages are compiled before either result is looked at, so one run reports the errors of
    // both.
    GLuint vs = stage(GL_VERTEX_SHADER, vertex, log);
    GLuint fs = stage(GL_FRAGMENT_SHADER, fragment, log);
    GLuint program = 0;
    if (vs && fs) {
      GLuint p = createProgram();
      attachShader(p, vs);
      attachShader(p, fs);
      // Attribute locations take effect at linking, so they must be bound before linkProgram. The
      // numbers 0 to 3 are the indices draw() feeds; a name the program does not use does no harm.
      bindAttribLocation(p, 0, "aPosition");
      bindAttribLocation(p, 1, "aNormal");
      bindAttribLocation(p, 2, "aUv");
      bindAttribLocation(p, 3, "aColor");
      linkProgram(p);
      GLint linked = 0;
      getProgramiv(p, GL_LINK_STATUS, &linked);
      char buf[4096] = {};
      getProgramInfoLog(p, sizeof(buf), nullptr, buf);
      log += std::string("link: ") + (linked ? "linked" : "FAILED") + (buf[0] ? std::string("\n") + buf : std::string()) + "\n";
      // Only a linked program is handed out, and the caller must delete it; a failed one is
      // deleted here and the result stays 0.
      if (linked) program = p;
      else deleteProgram(p);
    }
    // A shader attached to a living program is only marked for deletion and goes when the program
    // does, so this is right after success and failure alike.
    if (vs) deleteShader(vs);
    if (fs) deleteShader(fs);
    return program;
  }
  // Checks compiling and linking only, and keeps no program.
  bool build(const std::string& vertex, const std::string& fragment, std::string& log) {
    GLuint p = link(vertex, fragment, log);
    if (p) deleteProgram(p);
    return p != 0;
  }
  // Builds and draws one screen-covering triangle through the program into an 8 x 8 image,
  // in the window's vertex layout, with its matrices the identity; false with the logs
  // and the GL error in `log`.
  bool draw(const std::string& vertex, const std::string& fragment, std::string& log) {
    GLuint p = link(vertex, fragment, log);
    if (!p) return false;
    // Empties the error flags left by earlier calls, so that the error read after the draw belongs
    // to this program.
    while (getError() != GL_NO_ERROR) {
    }
    GLuint texture = 0, fbo = 0, vao = 0, vbo = 0;
    genTextures(1, &texture);
    bindTexture(GL_TEXTURE_2D, texture);
    // Null data allocates the image without filling it; the clear below gives it its first
    // contents.
    texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    genFramebuffers(1, &fbo);
    bindFramebuffer(GL_FRAMEBUFFER, fbo);
    framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool complete = checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    viewport(0, 0, 8, 8);
    clearColor(0, 0, 0, 1);
    clear(GL_COLOR_BUFFER_BIT);
    // position, normal, uv, colour
    const float vertices[3][12] = {{-1, -1, 0, 0, 0, -1, 0, 0, 1, 1, 1, 1},
                                   {3, -1, 0, 0, 0, -1, 2, 0, 1, 1, 1, 1},
                                   {-1, 3, 0, 0, 0, -1, 0, 2, 1, 1, 1, 1}};
    genVertexArrays(1, &vao);
    bindVertexArray(vao);
    genBuffers(1, &vbo);
    bindBuffer(GL_ARRAY_BUFFER, vbo);
    bufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    // Counted in floats within a vertex of 12. The uv, for example, is 2 floats starting at float
    // 6, so byte 24, and the stride is 48 bytes.
    const GLint sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
    for (GLuint a = 0; a < 4; ++a) {
      enableVertexAttribArray(a);
      vertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(vertices[0]),
                          reinterpret_cast<void*>(size_t(offsets[a]) * sizeof(float)));
    }
    // The uniform calls below write to the program in use, so this must come before them.
    useProgram(p);
    const float identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A program that lacks a uniform, or whose compiler dropped it as unused, gives location -1
    // and is passed over. Uniforms not set here keep the zero they get at linking.
    for (const char* m : {"_Projection", "_Model", "_ViewProjection"})
      if (GLint at = getUniformLocation(p, m); at >= 0) uniformMatrix4fv(at, 1, GL_FALSE, identity4);
    if (GLint at = getUniformLocation(p, "_NormalMatrix"); at >= 0) uniformMatrix3fv(at, 1, GL_FALSE, identity3);
    for (const char* v : {"_UvTransform", "_DissolveTex_Transform"})
      if (GLint at = getUniformLocation(p, v); at >= 0) uniform4f(at, 1, 1, 0, 0);
    // The same rectangle as the viewport set above.
    if (GLint at = getUniformLocation(p, "_ScreenArea"); at >= 0) uniform4f(at, 0, 0, 8, 8);
    // The corners (-1,-1), (3,-1) and (-1,3) put the long edge through (1,1), so the triangle
    // covers the whole image. The uv runs to 2 at the far corners and so reaches 1 at the image's
    // edge.
    drawArrays(GL_TRIANGLES, 0, 3);
    unsigned char pixels[8 * 8 * 4] = {};
    // Reading back makes the driver finish the draw. The colours are not compared; the verdict
    // rests on completeness and the GL error.
    readPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Read before the clean-up calls, so that an error from those cannot be taken for one from the
    // draw.
    GLenum error = getError();
    // A program in use would only be marked for deletion, so it is released before deleteProgram
    // below.
    useProgram(0);
    deleteBuffers(1, &vbo);
    deleteVertexArrays(1, &vao);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteFramebuffers(1, &fbo);
    deleteTextures(1, &texture);
    deleteProgram(p);
    if (!complete) log += "the 8 x 8 image is not complete\n";
    if (error != GL_NO_ERROR) log += "draw: GL error " + std::to_string(error) + "\n";
    return complete && error == GL_NO_ERROR;
  }
};

// Googletest builds a new fixture for each test, so every test has its own context, closed when
// the fixture is destroyed. A skip in SetUp keeps the test body from running.
struct EsShaders : ::testing::Test {
  EsContext es;
  void SetUp() override {
    if (!es.open()) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << es.error;
    const GLubyte* version = es.getString(GL_VERSION);
    std::printf("ES context: %s\n", version ? reinterpret_cast<const char*>(version) : "?");
  }
};

TEST_F(EsShaders, EveryProgramInTheShadersFolderBuildsAndDraws) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(COGMARCH_CONTENT_DIR) / "shaders";
  int built = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".glsl") continue;
    // The path below the folder, without extension and with forward slashes:
    // shaders/Surface/Lit.glsl becomes "Surface/Lit".
    std::string name = fs::relative(entry.path(), dir).replace_extension().generic_string();
    std::string error;
    std::string text = detail::GlFrameRenderer::effectText(dir.string(), name, &error);
    EXPECT_FALSE(text.empty()) << name << ": " << error;
    std::string log;
    // The second argument picks the stage: true for the vertex source, false for the fragment
    // source.
    bool ok = es.draw(detail::GlFrameRenderer::effectSource(text, true, true),
                      detail::GlFrameRenderer::effectSource(text, false, true), log);
    std::printf("%s:\n%s", name.c_str(), log.c_str());
    EXPECT_TRUE(ok) << name << " does not build or draw for OpenGL ES 3.0:\n" << log;
    // Counts programs tried, including those that failed, since the expectations above do not stop
    // the loop.
    ++built;
  }
  // Without a lower bound, a folder with no .glsl files would pass with nothing tested.
  EXPECT_GE(built, 13) << "the effect programs were not found in " << dir;
}

TEST_F(EsShaders, TheWindowsOwnProgramsBuild) {
  auto programs = detail::GlFrameRenderer::builtInProgramSources(true);
  // An empty list would let the loop below pass without building anything.
  ASSERT_FALSE(programs.empty());
  for (const auto& p : programs) {
    std::string log;
    bool ok = es.build(p.vertex, p.fragment, log);
    std::printf("%s:\n%s", p.name.c_str(), log.c_str());
    EXPECT_TRUE(ok) << "the window's program \"" << p.name << "\" does not build for OpenGL ES 3.0:\n" << log;
  }
}

TEST_F(EsShaders, TheLitSurfaceProgramsBuildInBothVariants) {
  std::string error;
  const std::string text =
      detail::GlFrameRenderer::effectText((std::filesystem::path(COGMARCH_CONTENT_DIR) / "shaders").string(), "Surface/Lit", &error);
  ASSERT_FALSE(text.empty()) << error;
  auto programs = detail::GlFrameRenderer::surfaceProgramSources(text, true);
  // Asserted, not expected, because the lines below index both entries.
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].name, "Surface/Lit");
  EXPECT_EQ(programs[1].name, "Surface/Lit Fast");
  for (const auto& p : programs) {
    std::string log;
    EXPECT_TRUE(es.build(p.vertex, p.fragment, log)) << p.name << " does not build for OpenGL ES 3.0:\n" << log;
    // rfind with position 0 can match only at the very start, where GLSL ES requires the version
    // line to stand.
    EXPECT_EQ(p.vertex.rfind("#version 300 es", 0), 0u) << p.name;
  }
  EXPECT_NE(programs[1].fragment.find("#define FAST"), std::string::npos);
}

// Shows that a failure is really noticed. The vertex stage is valid and the fragment stage names
// an undeclared variable, so link() stops before linking, and the log must hold both the FAILED
// mark from stage() and the compiler's own message with that name.
TEST_F(EsShaders, ABrokenProgramIsReportedWithItsLog) {
  std::string log;
  EXPECT_FALSE(es.build("#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                        "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = undeclared; }\n", log));
  EXPECT_NE(log.find("fragment stage: FAILED"), std::string::npos) << log;
  EXPECT_NE(log.find("undeclared"), std::string::npos) << log;
}

}  // namespace
}  // namespace platform
