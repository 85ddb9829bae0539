#pragma once
// Audio: the public API. Sounds (clip.h) play on `AudioSource` components and are heard
// at the `AudioListener`. The `Audio` module advances every source in real time at the
// start of each frame (sound does not follow the time scale; a source's pitch scales its
// rate) and hands the mix (every sounding voice with its effective gain) to a back end:
// the null one keeps it for inspection (headless runs, tests), the SDL2 one plays it.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/playback.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace platform {

// Which of the player's volume settings a source answers to, on top of the master volume
// (the listener volume): the world's sounds are effects, a room's bed of sound is ambience,
// and the menus' own sounds follow the master volume only.
enum class AudioGroup { Effects, Ambience, Interface };
std::vector<std::pair<const char*, AudioGroup>> enumValues(AudioGroup*);

// Plays one clip at a time, plus one-shots on top of it.
//
// isPlaying() reports the source's own clip only: one-shots (playOneShot, and the
// footsteps, blows and alerts the game plays that way) never make it true. So "play X
// looped unless the source is playing" is not held up by a one-shot, and a creature hears
// the sounds a component plays on the source, not every one-shot on it. isSounding()
// includes one-shots.
class AudioSource : public Component {
public:
  static constexpr const char* kTypeName = "AudioSource";
  static void reflect(TypeBuilder<AudioSource>& t);

  void onCreate() override;
  void onEnable() override;   // plays the clip when playOnAwake is set
  void onDisable() override;  // stops the clip and the one-shots

  // ---- the clip ----
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip (or none) stops the current clip's playback; one-shots go on.
  void setClip(std::shared_ptr<AudioClip> c);

  // ---- playing ----
  // From the start, from the time set, or resuming after pause; restarts a playing
  // clip. A disabled source does not play (a warning is logged).
  void play();
  void stop();  // the clip and every one-shot; time 0
  void pause();
  void unPause();
  bool isPlaying() const { return playback_.isPlaying(); }  // the clip, not one-shots
  bool isPaused() const { return playback_.isPaused(); }
  bool isSounding() const { return playback_.isSounding(); }  // the clip or a one-shot
  // Plays `clip` once on top of whatever plays, at volume × volumeScale (the scale is not
  // clamped, so 0.3 / volume is heard at 0.3). Follows later volume and pitch changes.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // A temporary object "One shot audio" at `position` playing `clip` once at `volume`, fully
  // spatial; it removes itself (at the end of the frame) once the clip has played. Returns
  // its source, or nullptr without a clip.
  static AudioSource* playClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> clip, Vec3 position,
                                      float volume = 1);

  // ---- settings ----
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }  // off while playing: the clip finishes its pass
  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void setPitch(float p);  // clamped to [-3, 3]; 1 = the clip's own rate
  float time() const { return playback_.time(); }  // seconds into the clip
  void setTime(float seconds);  // clamped into the clip; the next play() starts there
  AudioRolloff rolloffMode() const { return rolloff_; }
  void setRolloffMode(AudioRolloff m) { rolloff_ = m; }
  float minDistance() const { return minDistance_; }  // metres of full volume
  void setMinDistance(float d) { minDistance_ = d < 0 ? 0 : d; }
  float maxDistance() const { return maxDistance_; }  // metres where roll-off ends
  void setMaxDistance(float d) { maxDistance_ = d < 0 ? 0 : d; }
  float spatialBlend() const { return spatialBlend_; }  // 0 = flat, 1 = fully 3D
  void setSpatialBlend(float b);  // clamped to [0, 1]
  bool mute() const { return mute_; }
  void setMute(bool on) { mute_ = on; }
  // Scene fields: "group" ("Effects", the default; "Ambience"; "Interface"), "captionEN"
  // and "captionRU".
  AudioGroup group() const { return group_; }
  void setGroup(AudioGroup g) { group_ = g; }
  // What the source's sound is, written out for players who cannot hear it, in English and
  // in Russian; empty: no caption.
  const std::string& captionEN() const { return captionEN_; }
  const std::string& captionRU() const { return captionRU_; }
  void setCaption(std::string en, std::string ru) {
    captionEN_ = std::move(en);
    captionRU_ = std::move(ru);
  }

  const AudioPlayback& playback() const { return playback_; }
  AudioPlayback& playback() { return playback_; }
  bool removesItselfWhenDone() const { return removeWhenDone_; }

private:
  std::shared_ptr<AudioClip> clip_;
  bool playOnAwake_ = true;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  float spatialBlend_ = 1;
  bool mute_ = false;
  AudioGroup group_ = AudioGroup::Effects;
  std::string captionEN_, captionRU_;
  AudioPlayback playback_;
  bool removeWhenDone_ = false;
  bool registered_ = false;
};

// Where sound is heard from: its object's position and orientation. The first active
// listener counts; with none, nothing is audible (every voice has gain 0).
class AudioListener : public Component {
public:
  static constexpr const char* kTypeName = "AudioListener";
  static void reflect(TypeBuilder<AudioListener>& t) {}
  void onCreate() override;

private:
  bool registered_ = false;
};

// One sounding voice of the mix.
struct AudioVoice {
  uint64_t id = 0;  // stable while the voice sounds; a restart gets a new one
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> clip;
  float time = 0;    // seconds into the clip
  float pitch = 1;
  float gain = 0;    // volume × one-shot scale × distance gain (by spatial blend) × listener volume × group volume
  float pan = 0;     // -1 left .. 1 right, from the listener's point of view
  bool loop = false;
  bool oneShot = false;
  AudioGroup group = AudioGroup::Effects;
};

class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Called once per frame with the whole mix.
  virtual void present(const std::vector<AudioVoice>& voices) = 0;
};

// Keeps the last mix; used headless and by tests.
class NullAudioBackend : public AudioBackend {
public:
  const char* name() const override { return "null"; }
  void present(const std::vector<AudioVoice>& voices) override {
    last_ = voices;
    ++frames_;
  }
  const std::vector<AudioVoice>& lastMix() const { return last_; }
  int framesPresented() const { return frames_; }

private:
  std::vector<AudioVoice> last_;
  int frames_ = 0;
};

// Opens the default SDL2 audio device (stereo float output). nullptr with `error` filled
// when no device can be opened.
std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::string& error);

class Audio : public Module {
public:
  Audio(Engine& e, std::unique_ptr<AudioBackend> backend);
  int order() const override { return 30; }
  void frameBegin() override;  // advance every source by the unscaled frame time
  void frameEnd() override;    // present the mix

  // The global listener volume, 0..1, for the whole program (it outlives scenes).
  static void setListenerVolume(float v);
  static float listenerVolume();
  // The volume of one group, 0..1, for the whole program like the listener volume; every
  // source of the group is heard at listener volume × group volume.
  static void setGroupVolume(AudioGroup g, float v);
  static float groupVolume(AudioGroup g);
  // Asked at the start of every frame in every scene, so that the player's volume settings
  // hold in menus and loading screens as well as in levels. The game sets it once; nullptr
  // leaves the volumes to whoever sets them.
  using VolumeSettings = void (*)(Engine&);
  static void setVolumeSettings(VolumeSettings apply);

  // Every sounding voice of active, enabled sources, with its gain now.
  std::vector<AudioVoice> mix() const;
  // What a voice of `s` at `volumeScale` is heard at now (see AudioVoice::gain).
  float gainOf(const AudioSource& s, float volumeScale = 1) const;
  // How loud `s` is where the listener stands, before the listener and group volumes: what
  // the world makes of it, whatever the player turned down (captions go by this).
  float loudnessAt(const AudioSource& s) const;
  AudioListener* listener() const;
  AudioBackend& backend() { return *backend_; }
  const std::vector<Ref<AudioSource>>& sources() const { return sources_; }

  void add(AudioSource& s);
  void add(AudioListener& l);

private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
};

// Registers the "sound" asset kind and adds the Audio module. The listener volume and the
// group volumes go back to 1. With `realDevice` the SDL2 back end is opened; if that fails the null back
// end is used and a warning is logged. A sound asset is content/assets/sound/<name>.json,
// or content/assets/sounds/<name>.json or <name>.wav (see AudioClip::fromJson).
void installAudio(Engine& e, bool realDevice = false);

}  // namespace platform
