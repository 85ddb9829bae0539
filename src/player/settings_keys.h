#pragma once
// The player's settings in the preferences store. Every value is an integer; an absent key
// reads as its default, and the defaults play the game as it was built (the camera's own
// field of view, full volume, gamma 1, head bob and captions on). Readers read at the moment
// of use, so a change made in a menu counts from the next frame.

#include <algorithm>
#include <array>

#include "platform/prefs/prefs.h"

namespace game::settings {

struct Setting {
  const char* key;
  int defaultValue;
  int min, max, step;  // the menus step by `step` within [min, max]
  const char* nameRU;
  const char* nameEN;
};

// Thousandths of a degree of turn per pixel of pointer movement.
inline constexpr Setting kLookSpeed{"opt.lookSpeed", 120, 20, 400, 20, "Чувствительность", "Look speed"};
inline constexpr Setting kInvertLook{"opt.invertLook", 0, 0, 1, 1, "Инверсия обзора", "Invert look"};
// Degrees, vertical; absent leaves each camera's own.
inline constexpr Setting kFieldOfView{"opt.fieldOfView", 65, 50, 100, 5, "Поле зрения", "Field of view"};
// Percent.
inline constexpr Setting kMasterVolume{"opt.masterVolume", 100, 0, 100, 10, "Громкость", "Master volume"};
inline constexpr Setting kEffectsVolume{"opt.effectsVolume", 100, 0, 100, 10, "Эффекты", "Effects volume"};
inline constexpr Setting kAmbienceVolume{"opt.ambienceVolume", 100, 0, 100, 10, "Окружение", "Ambience volume"};
// Percent of gamma 1: above 100 brightens the mid-tones.
inline constexpr Setting kBrightness{"opt.brightness", 100, 50, 200, 10, "Яркость", "Brightness"};
inline constexpr Setting kHeadBob{"opt.headBob", 1, 0, 1, 1, "Покачивание", "Head bob"};
inline constexpr Setting kCaptions{"opt.captions", 1, 0, 1, 1, "Субтитры", "Captions"};

// Percent of the on-screen controls' own size and opacity (a phone's walking stick).
inline constexpr Setting kTouchSize{"opt.touchSize", 100, 60, 160, 10, "Размер сенсорных кнопок", "Touch controls size"};
inline constexpr Setting kTouchOpacity{"opt.touchOpacity", 100, 20, 100, 10, "Видимость сенсорных кнопок",
                                       "Touch controls opacity"};

inline constexpr std::array<const Setting*, 11> kAll = {&kLookSpeed,   &kInvertLook,     &kFieldOfView,
                                                        &kMasterVolume, &kEffectsVolume, &kAmbienceVolume,
                                                        &kBrightness,   &kHeadBob,       &kCaptions,
                                                        &kTouchSize,    &kTouchOpacity};

// The stored value kept within the setting's range (a hand-edited store cannot break the game).
inline int read(const platform::Prefs& prefs, const Setting& s) {
  return std::clamp(prefs.getInt(s.key, s.defaultValue), s.min, s.max);
}
inline bool isToggle(const Setting& s) { return s.min == 0 && s.max == 1; }
// One step up (+1) or down (-1), stored; a toggle flips either way.
inline void stepSetting(platform::Prefs& prefs, const Setting& s, int direction) {
  int v = read(prefs, s);
  v = isToggle(s) ? 1 - v : std::clamp(v + direction * s.step, s.min, s.max);
  prefs.setInt(s.key, v);
}

}  // namespace game::settings
