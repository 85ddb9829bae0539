/*
 * Puts the engine's frames on an SDL window and gathers its events. A frame runs from beginFrame,
 * which stores the step and start time, pushes the game's requests to SDL and then drains the
 * event queue, to endFrame, which draws, copies the picture to the window and uses that step and
 * time for pacing. The applied* fields hold what the window and the modules last agreed on, so a
 * change on either side is told from an echo of the other. Input events wait in the `pending`
 * object, shared with the input source.
 */
#include "platform/window/window.h"

#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/device/device.h"
#include "platform/window/gl.h"
#include "platform/window/gl_frame.h"
#include "platform/window/sdl_input.h"

namespace platform {

// Holds what open has managed to start so far. Its destructor checks each piece, so a return
// halfway through open releases just the pieces that exist.
struct Window::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  // Teardown runs opposite to startup. The renderer goes first, with its context current, because
  // OpenGL objects can be deleted only through a live context; the context goes before its window,
  // and the controllers close before their subsystem quits.
  ~Impl() {
    if (gl) {
      SDL_GL_MakeCurrent(window, gl);
      renderer.reset();
      SDL_GL_DeleteContext(gl);
    }
    if (window) SDL_DestroyWindow(window);
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Drawable pixels per window unit (above 1 on high-density displays).
  float pixelScale() const {
    // The sizes start at 1, and a zero window width gives 1.0, so callers can divide by the
    // result. A window 1440 units wide with 2880 drawable pixels gives 2.0.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return ww > 0 ? float(dw) / float(ww) : 1.0f;
  }

  void applyRequests();
  void pumpEvents();

  Engine& engine;
  bool videoStarted = false;
  bool controllersStarted = false;
  std::vector<SDL_GameController*> controllers;  // opened as they are plugged in
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<detail::GlFrameRenderer> renderer;
  // Shared with the input source, so the queue stays valid whichever of the two is destroyed
  // first.
  std::shared_ptr<detail::PendingInput> pending = std::make_shared<detail::PendingInput>();
  bool closed = false;
  bool vsync = false;
  // Performance counter at the last beginFrame; 0 means there has been none yet.
  Uint64 lastBegin = 0;
  float step = 1.0f / 60.0f;
  int appliedWidth = 0, appliedHeight = 0;  // the screen size the window was last made to match
  bool appliedFullScreen = false;
  bool appliedLocked = false;
  bool appliedCursorShown = true;
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// Each failure fills `error` and returns nullptr, leaving cleanup to Impl's destructor. The Device
// comes first because its screen size is the size asked for the window.
std::unique_ptr<Window> Window::open(Engine& engine, std::string& error) {
  Device& device = installDevice(engine);
  auto impl = std::make_unique<Impl>(engine);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  impl->videoStarted = true;
  // Without a controller subsystem the game still plays with mouse, keys and touch.
  impl->controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // When the display cannot be reached SDL falls back to drivers that show nothing; a game
  // nobody can see is not a window (unless SDL_VIDEODRIVER asked for one on purpose).
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver ? driver : "";
  if ((chosen == "offscreen" || chosen == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display could be reached (SDL could only start its \"" + chosen + "\" video driver)";
    return nullptr;
  }
  // Touches arrive as fingers only; the mouse is the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Context attributes must be set before the window is created: SDL picks the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn offscreen, then copied in

  impl->window = SDL_CreateWindow("Cogmarch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, device.screenWidth(),
                                  device.screenHeight(), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->gl);
  // Tries adaptive sync (-1) first, then plain sync (1); SDL returns 0 on success. If the driver
  // refuses both, vsync stays false and endFrame does the pacing by sleeping.
  impl->vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  impl->renderer = std::make_unique<detail::GlFrameRenderer>();
  if (!impl->renderer->ready()) {
    error = "cannot draw with this OpenGL: " + impl->renderer->error();
    return nullptr;
  }

  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(impl->window, &dw, &dh);
  // From here the Device's screen is counted in drawable pixels, not window units: 1280x720 units
  // at a scale of 2 become 2560x1440. The applied size is read back afterwards, so the first
  // applyRequests does not take this change for a request by the game.
  if (dw > 0 && dh > 0) device.setScreenSize(dw, dh);
  impl->appliedWidth = device.screenWidth();
  impl->appliedHeight = device.screenHeight();
  impl->appliedFullScreen = device.fullScreen();
  if (impl->appliedFullScreen) SDL_SetWindowFullscreen(impl->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(impl->window), &mode) == 0)
    device.setCurrentResolution(Resolution{mode.w, mode.h, mode.refresh_rate});

  engine.log().log(std::string("Window open: ") + std::to_string(device.screenWidth()) + "x" +
                   std::to_string(device.screenHeight()) + ", OpenGL " +
                   reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + SDL_GetCurrentVideoDriver() +
                   " video)");
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Compares the modules' wishes with the applied* values and calls SDL just for differences. Full
// screen is settled before the size, because the size step depends on the mode now in force.
void Window::Impl::applyRequests() {
  if (Device* device = engine.module<Device>()) {
    if (device->fullScreen() != appliedFullScreen) {
      appliedFullScreen = device->fullScreen();
      SDL_SetWindowFullscreen(window, appliedFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    // The game asked for another size: a window takes it; full screen stretches it over the
    // display.
    if (device->screenWidth() != appliedWidth || device->screenHeight() != appliedHeight) {
      appliedWidth = device->screenWidth();
      appliedHeight = device->screenHeight();
      if (!appliedFullScreen) {
        float scale = pixelScale();
        // The game asks in pixels while SDL sizes windows in units, so the scale is divided out
        // and 0.5 added to round: 1921 pixels at a scale of 2 give 960.5, then 961 units.
        SDL_SetWindowSize(window, int(float(appliedWidth) / scale + 0.5f), int(float(appliedHeight) / scale + 0.5f));
      }
    }
  }
  if (Input* input = engine.module<Input>()) {
    if (input->cursorLocked() != appliedLocked) {
      appliedLocked = input->cursorLocked();
      SDL_SetRelativeMouseMode(appliedLocked ? SDL_TRUE : SDL_FALSE);
    }
    // A locked cursor is hidden whatever the game says about visibility; unlocking brings back the
    // game's own choice.
    bool shown = input->cursorVisible() && !appliedLocked;
    if (shown != appliedCursorShown) {
      appliedCursorShown = shown;
      SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
  }
}

// Empties SDL's queue once a frame. Window and controller events are handled here, while input is
// queued for the source to read later.
void Window::Impl::pumpEvents() {
  Device* device = engine.module<Device>();
  // Only a source that is still installed consumes events.
  const bool forward = pending.use_count() > 1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: closed = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: closed = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // In full screen the Device keeps the size the game chose, and endFrame stretches the
            // picture to the display.
            if (device && !appliedFullScreen) {
              int dw = 0, dh = 0;
              SDL_GL_GetDrawableSize(window, &dw, &dh);
              if (dw > 0 && dh > 0) {
                device->setScreenSize(dw, dh);
                // Recorded as applied too; otherwise the next applyRequests would read the user's
                // resize as a request from the game and resize the window again.
                appliedWidth = dw;
                appliedHeight = dh;
              }
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (device) device->setFocused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (device) device->setFocused(false);
            if (forward) pending->events.push_back(e);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (device) device->setPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (device) device->setPaused(false);
            break;
          default: break;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event, but an instance id in the removal event below,
        // hence the different lookups.
        if (SDL_IsGameController(e.cdevice.which))
          if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers.push_back(c);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // The predicate closes the controller itself, since the vector holds bare pointers and
        // erasing one frees nothing. Handles that do not match stay open.
        std::erase_if(controllers, [&](SDL_GameController* c) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
          SDL_GameControllerClose(c);
          return true;
        });
        if (forward) pending->events.push_back(e);
        break;
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        if (forward) pending->events.push_back(e);
        break;
      default: break;
    }
  }
  // Taken after the loop, so a resize in this batch is already counted. The source gets both the
  // window's size in units and the screen's size in pixels.
  SDL_GetWindowSize(window, &pending->metrics.windowWidth, &pending->metrics.windowHeight);
  if (device) {
    pending->metrics.screenWidth = device->screenWidth();
    pending->metrics.screenHeight = device->screenHeight();
  }
  pending->cursorLocked = appliedLocked;
}

// Requests go first, so the cursor lock that pumpEvents hands to the source is the one just
// applied. The measured time spans the whole previous frame, including the wait in endFrame.
float Window::beginFrame(float fallbackStep) {
  Impl& w = *impl_;
  w.step = fallbackStep;
  Uint64 now = SDL_GetPerformanceCounter();
  float dt = w.lastBegin ? float(double(now - w.lastBegin) / double(SDL_GetPerformanceFrequency())) : fallbackStep;
  w.lastBegin = now;
  w.applyRequests();
  w.pumpEvents();
  return dt;
}

// Needs a beginFrame before it in the same frame, for the step and the start time. Closing the
// window does not cut the frame short: it is still drawn, and the return value reports the close.
bool Window::endFrame() {
  Impl& w = *impl_;
  SDL_GL_MakeCurrent(w.window, w.gl);
  Device* device = w.engine.module<Device>();
  int sw = device ? device->screenWidth() : w.engine.config().screenWidth;
  int sh = device ? device->screenHeight() : w.engine.config().screenHeight;
  w.renderer->drawFrame(w.engine, sw, sh);

  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w.window, &dw, &dh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  // The scissor test also clips clears and blits, so a rectangle left on by the renderer would cut
  // the picture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, w.renderer->frameFramebuffer());
  const int fw = w.renderer->frameWidth(), fh = w.renderer->frameHeight();
  // Equal sizes copy pixel for pixel with GL_NEAREST; otherwise the frame is stretched over the
  // whole window with linear filtering.
  glBlitFramebuffer(0, 0, fw, fh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, fw == dw && fh == dh ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(w.window);

  // Without a display that waits for the vertical blank (or when the swap came back at
  // once: hidden, minimised, a virtual display) keep to the step.
  const double freq = double(SDL_GetPerformanceFrequency());
  double elapsed = double(SDL_GetPerformanceCounter() - w.lastBegin) / freq;
  // Elapsed time counts from beginFrame, so under 2 ms means the swap cannot have waited.
  // SDL_Delay takes whole milliseconds and the cast rounds down: a step of 16.67 ms with 5 ms used
  // leaves 11.67, so it sleeps 11.
  if (!w.vsync || elapsed < 0.002) {
    double rest = double(w.step) - elapsed;
    if (rest > 0.001) SDL_Delay(Uint32(rest * 1000.0));
  }
  return !w.closed;
}

std::unique_ptr<InputSource> Window::makeInputSource() { return detail::makeSdlInputSource(impl_->pending); }

// Reads the renderer's offscreen frame, so the size is the frame's own and not that of the
// stretched copy in the window.
std::vector<unsigned char> Window::readFrame(int& width, int& height) {
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  width = impl_->renderer->frameWidth();
  height = impl_->renderer->frameHeight();
  return impl_->renderer->readFrame();
}

// The engine takes ownership, so the caller must not delete the returned pointer. If a window is
// already installed, `error` is left untouched.
Window* installWindow(Engine& engine, std::string& error) {
  if (Window* w = engine.module<Window>()) return w;
  auto w = Window::open(engine, error);
  if (!w) return nullptr;
  return &engine.addModule(std::move(w));
}

}  // namespace platform
