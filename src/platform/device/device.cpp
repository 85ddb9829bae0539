/*
 * Keeps the run's screen, platform and application state, and reports changes through log
 * warnings, "device" events and calls on components. The setters that check their input do so
 * before touching any field, so a refused request leaves the state as it was. Opening an address
 * passes through a syntax check, a record and an event before a process is spawned; its pid then
 * waits in openers_ until a frame end or the destructor collects it. Quit, pause and focus share
 * one walk over the active objects, and each is guarded by a flag that is updated before the walk.
 */
#include "platform/device/device.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

struct PlatformName {
  DevicePlatform platform;
  const char* name;
};
constexpr PlatformName kPlatformNames[] = {
    {DevicePlatform::LinuxDesktop, "linux"},
    {DevicePlatform::WindowsDesktop, "windows"},
    {DevicePlatform::MacDesktop, "macos"},
    {DevicePlatform::BrowserFullScreen, "browser-fullscreen"},
    {DevicePlatform::BrowserWindowed, "browser"},
    {DevicePlatform::AndroidPhone, "android"},
};

// The prefix must already be lower case, since only s is lowered. The cast matters: std::tolower
// is undefined for the negative values a plain char can hold.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

const char* devicePlatformName(DevicePlatform p) {
  for (auto& n : kPlatformNames)
    if (n.platform == p) return n.name;
  return "unknown";
}

// The match is exact, letter case included: "android" is found, "Android" gives nullopt.
std::optional<DevicePlatform> devicePlatformFromName(std::string_view name) {
  for (auto& n : kPlatformNames)
    if (name == n.name) return n.platform;
  return std::nullopt;
}

bool isDesktop(DevicePlatform p) {
  return p == DevicePlatform::LinuxDesktop || p == DevicePlatform::WindowsDesktop || p == DevicePlatform::MacDesktop;
}
bool isBrowser(DevicePlatform p) { return p == DevicePlatform::BrowserFullScreen || p == DevicePlatform::BrowserWindowed; }
bool isPhone(DevicePlatform p) { return p == DevicePlatform::AndroidPhone; }

bool isWebAddress(std::string_view url) {
  size_t rest;
  if (startsWithNoCase(url, "https://")) rest = 8;
  else if (startsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // This covers the whole address, path and query included, so a space after the host refuses it
  // too.
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
  }
  // A host must follow: something before the first '/', '?' or '#'.
  std::string_view tail = url.substr(rest);
  size_t end = tail.find_first_of("/?#");
  std::string_view authority = tail.substr(0, end);
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && host.find(']') == std::string_view::npos) host = host.substr(0, colon);
  return !host.empty();
}

// Both sizes start from the config, but only the display gets a refresh rate, 60 Hz.
Device::Device(Engine& engine) : engine_(engine) {
  screen_ = {engine.config().screenWidth, engine.config().screenHeight, 0};
  display_ = {engine.config().screenWidth, engine.config().screenHeight, 60};
}

Device::~Device() { reapOpeners(); }

void Device::frameEnd() { reapOpeners(); }

void Device::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    engine_.log().warning("Screen size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  screen_.width = width;
  screen_.height = height;
}

void Device::setResolution(int width, int height, bool fullScreen, int preferredRefreshRate) {
  if (width <= 0 || height <= 0) {
    engine_.log().warning("Ignored a resolution request of " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  Resolution r{width, height, preferredRefreshRate};
  // Recorded only after the size check, so ignored requests never appear in the list. Unlike
  // setFullScreen, a repeat of the current values is still recorded and emitted.
  requests_.push_back(r);
  screen_.width = width;
  screen_.height = height;
  refreshRate_ = preferredRefreshRate;
  fullScreen_ = fullScreen;
  engine_.events().emit("device", {{"action", "resolution"},
                                   {"width", width},
                                   {"height", height},
                                   {"fullScreen", fullScreen},
                                   {"refreshRate", preferredRefreshRate}});
}

void Device::setFullScreen(bool on) {
  if (fullScreen_ == on) return;
  fullScreen_ = on;
  engine_.events().emit("device", {{"action", "fullScreen"}, {"on", on}});
}

OpenUrlResult Device::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    engine_.log().warning("Refused to open \"" + url + "\": only http and https addresses are opened");
    return OpenUrlResult::Refused;
  }
  // The address is recorded and emitted before any start is tried, so one whose opener fails to
  // start is listed as well.
  opened_.push_back(url);
  engine_.events().emit("device", {{"action", "openUrl"}, {"url", url}});
  if (engine_.config().headless) return OpenUrlResult::Recorded;

  // No shell: the address goes to the opener as one argument, whatever it contains.
  std::string program = opener_;
  // argv needs writable char pointers, hence the local copies; they only have to outlive the spawn
  // call.
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, so rc is what strerror
  // gets.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine_.log().warning("Could not start " + program + ": " + std::strerror(rc));
    return OpenUrlResult::Failed;
  }
  openers_.push_back(pid);
  return OpenUrlResult::Started;
}

// Collects exited openers so they don't linger as zombies. WNOHANG keeps this from ever blocking a
// frame or the shutdown on an opener that still runs.
void Device::reapOpeners() {
  for (size_t i = 0; i < openers_.size();) {
    int status = 0;
    pid_t r = waitpid(openers_[i], &status, WNOHANG);
    if (r == 0) {
      ++i;  // still running
      continue;
    }
    // Reached when the process has ended and also when waitpid fails, so a pid that can't be
    // waited for isn't polled again. The index stays put because the next pid slides into this
    // slot.
    openers_.erase(openers_.begin() + static_cast<long>(i));
  }
}

void Device::quit() {
  engine_.requestQuit();
}

template <class Fn>
void Device::notifyAll(Fn&& fn) {
  // Handles: a handler may destroy or deactivate other objects while we walk.
  std::vector<ComponentHandle> targets;
  for (SceneObject* o : engine_.allObjects())
    if (o->activeInHierarchy())
      for (auto& c : o->components())
        if (!c->isDestroyed()) targets.emplace_back(c.get());
  // State is checked again just before each call: a component whose object an earlier handler
  // deactivated is skipped, and one added during the walk isn't in targets, so it gets no call.
  for (auto& h : targets)
    if (Component* c = h.get())
      if (!c->isDestroyed() && c->object().activeInHierarchy()) fn(*c);
}

void Device::notifyQuit() {
  if (quitNotified_) return;
  // Set before the walk, so a handler that calls notifyQuit again returns at once instead of
  // recursing.
  quitNotified_ = true;
  notifyAll([](Component& c) { c.onAppQuit(); });
}

void Device::setPaused(bool paused) {
  if (paused_ == paused) return;
  // Updated first, so handlers that ask paused() already see the new value.
  paused_ = paused;
  notifyAll([paused](Component& c) { c.onAppPause(paused); });
}

void Device::setFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  notifyAll([focused](Component& c) { c.onAppFocus(focused); });
}

Device& installDevice(Engine& engine) {
  if (Device* d = engine.module<Device>()) return *d;
  return engine.addModule(std::make_unique<Device>(engine));
}

}  // namespace platform
