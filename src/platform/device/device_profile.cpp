/*
 * Turns a JSON text into a set of optional overrides and copies those present into the installed
 * modules. Parsing is strict and stops at the first fault, leaving a message in error. The result
 * is built in a local profile and handed over only when every entry has passed, so a failed parse
 * or load leaves the caller's profile untouched. Applying is a separate step that needs the
 * modules installed beforehand, because a missing one is skipped silently.
 */
#include "platform/device/device_profile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

bool readFlag(const nlohmann::json& value, const std::string& key, std::optional<bool>& out, std::string& error) {
  // No coercion: 1, "true" and null are all errors, so only leaving the entry out keeps the
  // device's own answer.
  if (!value.is_boolean()) {
    error = key + ": expected true or false, got " + value.dump();
    return false;
  }
  out = value.get<bool>();
  return true;
}

}  // namespace

bool parseDeviceProfile(const std::string& text, DeviceProfile& out, std::string& error) {
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  DeviceProfile p;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "platform") {
      // The comma operator stores the message and then makes the return value false.
      if (!v.is_string()) return error = "platform: expected a name such as \"android\"", false;
      auto name = v.get<std::string>();
      p.platform = devicePlatformFromName(name);
      // The names in this message repeat the table behind devicePlatformFromName, so a new
      // platform has to be added in both places.
      if (!p.platform)
        return error = "platform: unknown platform \"" + name +
                       "\" (linux, windows, macos, browser-fullscreen, browser or android)",
               false;
    } else if (key == "imageEffects") {
      if (!readFlag(v, key, p.imageEffects, error)) return false;
    } else if (key == "renderTextures") {
      if (!readFlag(v, key, p.renderTextures, error)) return false;
    } else if (key == "depthTextures") {
      if (!readFlag(v, key, p.depthTextures, error)) return false;
    } else if (key == "argbHalf") {
      if (!readFlag(v, key, p.argbHalf, error)) return false;
    } else if (key == "shaderLevel") {
      // The range is tested as long long before narrowing; as an int, 4294967316 could pass for
      // 20. Fractions such as 20.5 fail the integer test.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
        return error = "shaderLevel: expected a whole number from 0 to 1000, got " + v.dump(), false;
      p.shaderLevel = v.get<int>();
    } else {
      error = "unknown entry \"" + key +
              "\" (platform, imageEffects, renderTextures, depthTextures, argbHalf, shaderLevel)";
      return false;
    }
  }
  out = p;
  return true;
}

bool loadDeviceProfile(const std::string& path, DeviceProfile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  // An empty file gives empty text, which the parser then reports as not valid JSON.
  text << in.rdbuf();
  if (!parseDeviceProfile(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void applyDeviceProfile(Engine& engine, const DeviceProfile& p) {
  if (Device* d = engine.module<Device>(); d && p.platform) d->setPlatform(*p.platform);
  Renderer* r = engine.module<Renderer>();
  if (!r) return;
  RenderCaps& caps = r->caps();
  // The condition tests whether the entry was given, not its value, so an explicit false still
  // overrides the capability.
  if (p.imageEffects) caps.imageEffects = *p.imageEffects;
  if (p.renderTextures) caps.renderTextures = *p.renderTextures;
  if (p.depthTextures) caps.depthTextures = *p.depthTextures;
  if (p.argbHalf) caps.argbHalf = *p.argbHalf;
  if (p.shaderLevel) caps.shaderLevel = *p.shaderLevel;
}

}  // namespace platform
