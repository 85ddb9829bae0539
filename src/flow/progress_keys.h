#pragma once
// The preference keys that carry progress between runs. Every key is an integer; an absent
// key reads as 0 (the event has not happened yet), except kPlayAudio, which reads as 1.
// Readers read at the moment of use and never cache.

namespace game::keys {

inline constexpr const char* kNewStart = "NewStart";        // 1: the first-start language choice was made
inline constexpr const char* kNewLengiu = "NewLengiu";      // 1 Russian, 2 English, anything else: none
inline constexpr const char* kNewContinue = "NewContinue";  // 1: the continue scene may be entered
inline constexpr const char* kNewGlavaII = "NewGlavaII";    // 1: chapter II is open
inline constexpr const char* kNewLevel2Save = "NewLevel2Save";  // 1: chapter I level 2 is open
inline constexpr const char* kNewLevel3Save = "NewLevel3Save";
inline constexpr const char* kNewLevel4Save = "NewLevel4Save";
inline constexpr const char* kNewLevel5Save = "NewLevel5Save";
inline constexpr const char* kNewLevel6Save = "NewLevel6Save";
inline constexpr const char* kCodeON = "CodeON";            // 1: the code note was read
inline constexpr const char* kPlayAudio = "Play audio";     // 1 sound on (also when absent), 0 muted

inline constexpr int kRussian = 1;
inline constexpr int kEnglish = 2;

}  // namespace game::keys
