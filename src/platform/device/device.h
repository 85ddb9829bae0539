#pragma once
// The device and the application: screen size and display resolution, full screen,
// screen-sleep timeout, which build target we pretend to be, opening web addresses,
// quitting, and the pause / focus / quit notifications to components.
//
// Reached through engine.module<Device>() once installDevice(engine) has run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/engine.h"
#include "platform/device/screen_space.h"

namespace platform {

// The build target the game believes it runs as. The game branches on it (full-screen
// button on desktops, no quit button in browsers, phone-only quality pick), so tests and
// tools choose it; the executable's default is the desktop Linux player.
enum class DevicePlatform {
  LinuxDesktop,
  WindowsDesktop,
  MacDesktop,
  BrowserFullScreen,  // a browser player that can go full screen
  BrowserWindowed,    // a browser player without full screen
  AndroidPhone,
};
// "linux", "windows", "macos", "browser-fullscreen", "browser", "android".
const char* devicePlatformName(DevicePlatform p);
std::optional<DevicePlatform> devicePlatformFromName(std::string_view name);
bool isDesktop(DevicePlatform p);
bool isBrowser(DevicePlatform p);
bool isPhone(DevicePlatform p);

struct Resolution {
  int width = 0;        // pixels
  int height = 0;       // pixels
  int refreshRate = 0;  // Hz; 0 = the display's own
  bool operator==(const Resolution&) const = default;
};

// What openUrl did with an address.
enum class OpenUrlResult {
  Refused,   // not an http or https address: nothing was started
  Recorded,  // accepted; headless runs only record it
  Started,   // accepted and handed to the desktop opener
  Failed,    // accepted, but the opener could not be started
};

// Checks an address for openUrl: scheme http or https (any letter case) followed by
// "://", a non-empty host, and no spaces or control characters anywhere.
bool isWebAddress(std::string_view url);

// Screen-sleep timeout values besides a number of seconds.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

class Device : public Module {
public:
  explicit Device(Engine& engine);
  ~Device() override;

  int order() const override { return -100; }  // early in each phase (after input)
  void frameEnd() override;

  // ---- screen ----
  // The size the game renders at, in pixels (from EngineConfig at start; changed by
  // setResolution and, in a window, by resizing).
  int screenWidth() const { return screen_.width; }
  int screenHeight() const { return screen_.height; }
  ScreenSpace screenSpace() const { return {float(screen_.width), float(screen_.height)}; }
  // Tests and the window back end: the rendering size changes at once.
  void setScreenSize(int width, int height);

  // The display's own mode. Requests change the rendering size, not this (a phone's panel
  // keeps its pixels); tests set it to pose as a given device.
  Resolution currentResolution() const { return display_; }
  void setCurrentResolution(Resolution r) { display_ = r; }

  // Asks for a rendering resolution. Applied at once and kept for the rest of the run (it
  // is not saved). Non-positive sizes are logged and ignored.
  void setResolution(int width, int height, bool fullScreen, int preferredRefreshRate = 0);
  // Every request of this run, in order (tests and the event stream).
  const std::vector<Resolution>& resolutionRequests() const { return requests_; }
  int refreshRate() const { return refreshRate_; }  // the last requested rate, 0 = display's

  bool fullScreen() const { return fullScreen_; }
  void setFullScreen(bool on);

  // Seconds of inactivity before the screen dims; kSleepNever or kSleepSystemSetting.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int value) { sleepTimeout_ = value; }

  // ---- platform identity ----
  DevicePlatform platform() const { return platform_; }
  void setPlatform(DevicePlatform p) { platform_ = p; }

  // ---- application ----
  // Opens `url` in the desktop's opener (xdg-open, started without a shell). Only http
  // and https are accepted; anything else is logged as a warning and refused. Headless
  // runs record the address and start nothing.
  OpenUrlResult openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // The program openUrl starts, found on PATH unless it holds a '/' (tests point it at a
  // recorder); it receives the address as its only argument.
  void setOpener(std::string program) { opener_ = std::move(program); }

  // Ends the run after this frame (the executable stops and calls notifyQuit).
  void quit();
  // Sends onAppQuit to every component of every active object, disabled ones
  // included, once per run; later calls do nothing. The executable calls it when it stops
  // for any reason.
  void notifyQuit();
  bool quitNotified() const { return quitNotified_; }

  // The window back end reports these; tests call them. Each reaches every component of
  // every active object, disabled components included, only when the state changes.
  void setPaused(bool paused);
  void setFocused(bool focused);
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }

private:
  template <class Fn>
  void notifyAll(Fn&& fn);
  void reapOpeners();

  Engine& engine_;
  Resolution screen_;
  Resolution display_;
  std::vector<Resolution> requests_;
  int refreshRate_ = 0;
  bool fullScreen_ = false;
  int sleepTimeout_ = kSleepSystemSetting;
  DevicePlatform platform_ = DevicePlatform::LinuxDesktop;
  std::vector<std::string> opened_;
  std::string opener_ = "xdg-open";
  std::vector<pid_t> openers_;  // started openers not yet reaped
  bool quitNotified_ = false;
  bool paused_ = false;
  bool focused_ = true;
};

// Adds the Device module (once; a second call returns the existing one).
Device& installDevice(Engine& engine);

}  // namespace platform
