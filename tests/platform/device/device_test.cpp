// The Device module: screen size and resolution requests, platform identity, the web
// address check and opener, and the application notifications.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/device/device.h"

namespace platform {
namespace {

// Checks the Device module from the address test through to starting a real process. openUrl
// refuses what isWebAddress rejects; an accepted address is recorded in a headless run, and
// otherwise handed to the opener, which gives Started or Failed. DeviceFixture supplies a headless
// 1920 x 1080 engine with the device installed and its log captured. The opener test builds its
// own engine because it needs one that is not headless.
TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreAccepted) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/store?id=1", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/", true},
      {"https://user@example.com:8080/x", true},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"http:/example.com", false},
      {"https://example.com/a b", false},          // a space could split arguments
      {"https://example.com/\n--option", false},    // control characters
      {" https://example.com", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(isWebAddress(c.url), c.ok) << c.url;
}

struct DeviceFixture : ::testing::Test {
  // A lambda called on the spot fills in the configuration, because the engine takes it when it is
  // constructed. The members below depend on this order: the device is installed into the engine,
  // and the capture uses the engine's log.
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 1920;
    c.screenHeight = 1080;
    c.headless = true;
    return c;
  }()};
  Device& device = installDevice(engine);
  LogCapture log{engine.log()};
};

TEST_F(DeviceFixture, ScreenAndDisplayStartFromTheConfiguration) {
  EXPECT_EQ(device.screenWidth(), 1920);
  EXPECT_EQ(device.screenHeight(), 1080);
  EXPECT_EQ(device.currentResolution().width, 1920);
  EXPECT_EQ(device.currentResolution().height, 1080);
  EXPECT_EQ(&installDevice(engine), &device);  // installed once
  EXPECT_EQ(engine.module<Device>(), &device);
}

TEST_F(DeviceFixture, ResolutionRequestsChangeTheRenderingSizeForTheRestOfTheRun) {
  device.setResolution(960, 540, true, 30);
  EXPECT_EQ(device.screenWidth(), 960);
  EXPECT_EQ(device.screenHeight(), 540);
  EXPECT_TRUE(device.fullScreen());
  EXPECT_EQ(device.refreshRate(), 30);
  // The display keeps its own pixels: a chooser reading it later sees the panel.
  EXPECT_EQ(device.currentResolution(), (Resolution{1920, 1080, 60}));
  // Several frames pass to show that the frame loop does not put the configured size back.
  engine.runFrames(3);
  EXPECT_EQ(device.screenWidth(), 960);
  // A bad request is refused and changes nothing.
  device.setResolution(0, 720, false, 60);
  EXPECT_EQ(device.screenWidth(), 960);
  // The refused request asked for windowed mode, so a flag that is still true shows that the
  // request was dropped as a whole, not just its width.
  EXPECT_TRUE(device.fullScreen());
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  // Only accepted requests are kept in the list.
  ASSERT_EQ(device.resolutionRequests().size(), 1u);
  EXPECT_EQ(device.resolutionRequests()[0], (Resolution{960, 540, 30}));
}

TEST_F(DeviceFixture, ResolutionRequestsReachTheEventStream) {
  std::vector<nlohmann::json> seen;
  engine.events().observer = [&](const nlohmann::json& j) { seen.push_back(j); };
  device.setResolution(1280, 720, true, 60);
  // The device was installed before the observer was attached, so the one event seen belongs to
  // the request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["kind"], "device");
  EXPECT_EQ(seen[0]["width"], 1280);
  EXPECT_EQ(seen[0]["refreshRate"], 60);
}

TEST_F(DeviceFixture, HeadlessRunsRecordAcceptedAddressesAndRefuseOthers) {
  EXPECT_EQ(device.openUrl("https://example.com/store"), OpenUrlResult::Recorded);
  EXPECT_EQ(device.openUrl("file:///etc/passwd"), OpenUrlResult::Refused);
  EXPECT_EQ(device.openUrl("https://x.org/;reboot;$(id)&x=`id`"), OpenUrlResult::Recorded);  // one argument, no shell
  // The refused address is not listed, so the two entries are those of the first and third calls.
  ASSERT_EQ(device.openedUrls().size(), 2u);
  EXPECT_EQ(device.openedUrls()[0], "https://example.com/store");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "file:///etc/passwd"));
}

// Runs a small shell script as the opener, waits for the file it writes and compares that file
// with the address. The address carries commands that would create the marker file if a shell ever
// interpreted them.
TEST(DeviceOpener, TheAddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  // A recorder stands in for the desktop opener: it writes its arguments, one per line.
  auto dir = std::filesystem::temp_directory_path() / ("cogmarch-opener-" + std::to_string(::getpid()));
  // The process id in the directory name keeps test runs that overlap in time apart.
  std::filesystem::create_directories(dir);
  auto script = dir / "opener";
  auto out = dir / "args";
  auto marker = dir / "pwned";
  {
    // The inner scope closes the stream, so the script is completely written before it is made
    // executable and started.
    std::ofstream f(script);
    // The arguments go to a temporary name first and are then moved into place. The waiting loop
    // looks only for the final name, so it cannot read a half-written file.
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\n"
      << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  EngineConfig cfg;
  // A headless device would only record the address and start nothing.
  cfg.headless = false;
  Engine engine(cfg);
  Device& device = installDevice(engine);
  device.setOpener(script.string());
  // A shell would run the command substitution and the second command.
  const std::string url = "https://example.com/?a=$(touch${IFS}" + marker.string() + ")&b=1;touch${IFS}" + marker.string();
  // The address uses ${IFS} where a command would have spaces, because isWebAddress refuses a real
  // space and the opener would never be reached.
  ASSERT_EQ(device.openUrl(url), OpenUrlResult::Started);
  // Waits at most 500 x 10 ms, about 5 seconds, and stops as soon as the file exists. After a
  // timeout the stream reads nothing and the comparison below fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  // The script writes one line per argument, so an address split into several would give more than
  // one line.
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
  engine.runFrames(1);  // reaps the finished opener

  // An opener that cannot be started is reported by openUrl itself as Failed, not later on.
  device.setOpener((dir / "missing").string());
  EXPECT_EQ(device.openUrl("https://example.com"), OpenUrlResult::Failed);
  std::filesystem::remove_all(dir);
}

TEST(DevicePlatform, NamesRoundTripAndFamiliesAreDistinct) {
  for (auto p : {DevicePlatform::LinuxDesktop, DevicePlatform::WindowsDesktop, DevicePlatform::MacDesktop,
                 DevicePlatform::BrowserFullScreen, DevicePlatform::BrowserWindowed, DevicePlatform::AndroidPhone}) {
    auto back = devicePlatformFromName(devicePlatformName(p));
    ASSERT_TRUE(back.has_value()) << devicePlatformName(p);
    EXPECT_EQ(*back, p);
    // Each family test adds 0 or 1, so a sum of 1 means exactly one family; a platform in two
    // families would give 2, and one in none 0.
    EXPECT_EQ(int(isDesktop(p)) + int(isBrowser(p)) + int(isPhone(p)), 1) << devicePlatformName(p);
  }
  EXPECT_FALSE(devicePlatformFromName("amiga").has_value());
  Engine e;
  EXPECT_EQ(installDevice(e).platform(), DevicePlatform::LinuxDesktop);
}

// Counts the application notifications it hears.
class AppListener : public Component {
public:
  static constexpr const char* kTypeName = "TestAppListener";
  static void reflect(TypeBuilder<AppListener>&) {}
  std::vector<std::string> heard;
  void onAppPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
  void onAppFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
  void onAppQuit() override { heard.push_back("quit"); }
};

TEST_F(DeviceFixture, NotificationsReachDisabledComponentsOfActiveObjectsOncePerChange) {
  auto* on = engine.createObject("on")->addComponent<AppListener>();
  auto* disabled = engine.createObject("disabled")->addComponent<AppListener>();
  // Disabling the component does not stop its notifications, while deactivating its object, as
  // done below, does.
  disabled->setEnabled(false);
  auto* inactive = engine.createObject("inactive")->addComponent<AppListener>();
  inactive->object().setActive(false);

  device.setPaused(true);
  device.setPaused(true);  // no change, no second notification
  device.setFocused(false);
  device.setPaused(false);
  // quit() raises the request that quitRequested() reports. Together with the two notifyQuit()
  // calls it may add only one "quit" to what a listener hears.
  device.quit();
  EXPECT_TRUE(engine.quitRequested());
  device.notifyQuit();
  device.notifyQuit();  // once per run

  // In order: the first setPaused(true) gives "pause" and the repeat nothing, setFocused(false)
  // gives "blur", setPaused(false) gives "resume", and quitting gives "quit".
  const std::vector<std::string> expected{"pause", "blur", "resume", "quit"};
  EXPECT_EQ(on->heard, expected);
  EXPECT_EQ(disabled->heard, expected);
  EXPECT_TRUE(inactive->heard.empty());
}

}  // namespace
}  // namespace platform
