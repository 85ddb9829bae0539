#pragma once
// The window back end: an SDL2 window with an OpenGL 3.3 context. Each frame it shows what
// the frame recorded (the Renderer module's camera renders and images, then the GUI's draw
// list; see gl_frame.h for what is drawn), measures and paces frames, keeps the Device's
// screen size in step with the window, and feeds the Input module from the keyboard, mouse
// and touch screen.
//
// Pictures of frames (`--screenshot-at`) come from the window when one runs, otherwise from
// an offscreen OpenGL context (EGL on Mesa's surfaceless platform) that draws the same
// records.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/install.h"

namespace platform {

class Window : public Module, public Presenter {
public:
  ~Window() override;

  // Opens a resizable window titled "Cogmarch", sized as the Device's screen. nullptr with
  // `error` filled when there is no display or no OpenGL 3.3 context.
  static std::unique_ptr<Window> open(Engine& engine, std::string& error);

  // Seconds since the previous call (`fallbackStep` the first time). Applies the game's
  // requests (resolution, full screen, cursor lock and visibility), then takes the window's
  // events: closing, resizing, focus, and input for the source.
  float beginFrame(float fallbackStep) override;
  // Draws and shows the frame just run, then waits out the rest of `fallbackStep` when the
  // display does not pace us. False once the window was closed.
  bool endFrame() override;

  // A live input source for Input::setSource; events reach it from beginFrame.
  std::unique_ptr<InputSource> makeInputSource();
  // The frame last shown as opaque RGBA bytes, top row first.
  std::vector<unsigned char> readFrame(int& width, int& height);

  struct Impl;

private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Opens the window and adds it to the engine as a module (installs the Device if missing).
// nullptr with `error` when it cannot be opened. A second call returns the existing one.
Window* installWindow(Engine& engine, std::string& error);

// Takes pictures of frames.
class FrameCapture {
public:
  virtual ~FrameCapture() = default;
  // The frame just run, as opaque RGBA bytes, top row first, at the Device's screen size.
  virtual bool capture(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) = 0;
  // The same, written as a PNG file.
  bool savePng(const std::string& path, std::string& error);
};

// The window's pictures when a Window module runs, else an offscreen context's. nullptr with
// `error` when no offscreen OpenGL context can be had.
std::unique_ptr<FrameCapture> makeFrameCapture(Engine& engine, std::string& error);

// Writes RGBA bytes (top row first) as an opaque PNG file: the alpha bytes are dropped.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& error);

}  // namespace platform
