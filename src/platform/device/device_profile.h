#pragma once
// A device description read from a small JSON file (the game's --device option): it
// overrides what the renderer reports the device can do and which platform the game
// believes it runs on, so each fallback of the image effects can be seen in a real run.
//
//   {"platform": "android", "imageEffects": false, "renderTextures": true,
//    "depthTextures": false, "argbHalf": false, "shaderLevel": 20}
//
// Every entry is optional; absent ones keep the device's own answer. Unknown entries and
// entries of the wrong type are errors.

#include <optional>
#include <string>

#include "platform/device/device.h"

namespace platform {

class Engine;

struct DeviceProfile {
  std::optional<DevicePlatform> platform;
  std::optional<bool> imageEffects;
  std::optional<bool> renderTextures;
  std::optional<bool> depthTextures;
  std::optional<bool> argbHalf;    // the 16-bit floating-point render format
  std::optional<int> shaderLevel;  // e.g. 20, 30, 50; shaders needing more are unsupported
};

// Parses a description; false with a message naming the entry on any fault.
bool parseDeviceProfile(const std::string& text, DeviceProfile& out, std::string& error);
// Reads and parses a file; the message names the file.
bool loadDeviceProfile(const std::string& path, DeviceProfile& out, std::string& error);
// Hands the overrides to the Device and Renderer modules that are installed.
void applyDeviceProfile(Engine& engine, const DeviceProfile& profile);

}  // namespace platform
