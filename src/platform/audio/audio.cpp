/*
 * Turns the sources and listeners that scene components register in onCreate into one list of
 * voices per frame, with gain and pan worked out. The Audio module holds them as Refs, which
 * frameBegin drops once they no longer resolve. In each frame, frameBegin applies the volume
 * settings and advances playback, then frameEnd hands mix() to the back end, so changes made
 * between the two are heard in that frame. The volumes are globals shared by the whole program,
 * while the playback position lives in each source.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/object.h"
#include "platform/scene/assets.h"

namespace platform {

namespace {
// Program-wide, like the rest of the listener's settings: it survives scene loads.
float gListenerVolume = 1;
// Indexed by the numeric value of AudioGroup (Effects 0, Ambience 1, Interface 2), so a new group
// needs a slot here and an entry in the reset list of installAudio.
float gGroupVolume[3] = {1, 1, 1};
Audio::VolumeSettings gVolumeSettings = nullptr;
}  // namespace

std::vector<std::pair<const char*, AudioGroup>> enumValues(AudioGroup*) {
  return {{"Effects", AudioGroup::Effects}, {"Ambience", AudioGroup::Ambience}, {"Interface", AudioGroup::Interface}};
}

// ---- the source ----

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip_);
  t.field("playOnAwake", &AudioSource::playOnAwake_);
  t.field("loop", &AudioSource::loop_);
  t.field("volume", &AudioSource::volume_);
  t.field("pitch", &AudioSource::pitch_);
  t.field("rolloffMode", &AudioSource::rolloff_);
  t.field("minDistance", &AudioSource::minDistance_);
  t.field("maxDistance", &AudioSource::maxDistance_);
  t.field("spatialBlend", &AudioSource::spatialBlend_);
  t.field("mute", &AudioSource::mute_);
  t.field("group", &AudioSource::group_);
  t.field("captionEN", &AudioSource::captionEN_);
  t.field("captionRU", &AudioSource::captionRU_);
  t.state("playback", &AudioSource::playback_);
}

void AudioSource::onCreate() {
  // Scene data bypasses the setters: hold it to their ranges.
  setVolume(volume_);
  setPitch(pitch_);
  setSpatialBlend(spatialBlend_);
  setMinDistance(minDistance_);
  setMaxDistance(maxDistance_);
  // A second entry in the module's list would advance this source twice a frame, so it is added
  // only once even if onCreate runs again. The module has to be installed before sources are
  // created.
  if (!registered_) {
    registered_ = true;
    if (Audio* a = engine().module<Audio>())
      a->add(*this);
    else
      engine().log().warning("AudioSource on '" + object().name() + "' will not advance: no Audio module is installed",
                             ObjectRef(&object()));
  }
}

void AudioSource::onEnable() {
  if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() { playback_.stop(); }

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  // Setting the same clip again leaves its playback running. The comparison is by pointer, so a
  // second load of the same sound counts as a different clip.
  if (c == clip_) return;
  clip_ = std::move(c);
  playback_.stopClip();
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    engine().log().warning("AudioSource on '" + object().name() + "' is disabled and cannot play",
                           ObjectRef(&object()));
    return;
  }
  playback_.play(clip_);
}

void AudioSource::stop() { playback_.stop(); }
void AudioSource::pause() { playback_.pause(); }
void AudioSource::unPause() { playback_.unPause(); }

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    engine().log().warning("AudioSource on '" + object().name() + "' is disabled and cannot play",
                           ObjectRef(&object()));
    return;
  }
  playback_.playOneShot(std::move(c), volumeScale);
}

AudioSource* AudioSource::playClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> c, Vec3 position, float volume) {
  if (!c) return nullptr;
  SceneObject* o = engine.createObject("One shot audio");
  o->setPosition(position);
  auto* s = o->addComponent<AudioSource>();
  // With playOnAwake off, the explicit play() below is what starts the clip, after volume and
  // blend are in place.
  s->setPlayOnAwake(false);
  s->setClip(std::move(c));
  s->setVolume(volume);
  s->setSpatialBlend(1);
  // frameBegin reads this flag and destroys the whole object, not just the component.
  s->removeWhenDone_ = true;
  s->play();
  return s;
}

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::setPitch(float p) { pitch_ = std::clamp(p, -3.0f, 3.0f); }
void AudioSource::setSpatialBlend(float b) { spatialBlend_ = std::clamp(b, 0.0f, 1.0f); }
void AudioSource::setTime(float seconds) { playback_.setTime(seconds, clip_ ? clip_->length() : 0.0f); }

// ---- the listener ----

void AudioListener::onCreate() {
  if (registered_) return;
  registered_ = true;
  if (Audio* a = engine().module<Audio>()) a->add(*this);
}

// ---- the module ----

Audio::Audio(Engine& e, std::unique_ptr<AudioBackend> backend) : engine_(e), backend_(std::move(backend)) {
  // Guarantees that backend_ is never null, so frameEnd and backend() can use it unchecked.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

void Audio::setListenerVolume(float v) { gListenerVolume = std::clamp(v, 0.0f, 1.0f); }
float Audio::listenerVolume() { return gListenerVolume; }
void Audio::setGroupVolume(AudioGroup g, float v) { gGroupVolume[static_cast<int>(g)] = std::clamp(v, 0.0f, 1.0f); }
float Audio::groupVolume(AudioGroup g) { return gGroupVolume[static_cast<int>(g)]; }
void Audio::setVolumeSettings(VolumeSettings apply) { gVolumeSettings = apply; }

void Audio::add(AudioSource& s) { sources_.push_back(Ref<AudioSource>(&s)); }
void Audio::add(AudioListener& l) { listeners_.push_back(Ref<AudioListener>(&l)); }

AudioListener* Audio::listener() const {
  // Registration order decides between several active listeners.
  for (auto& l : listeners_)
    if (AudioListener* p = l.get(); p && p->isActiveAndEnabled() && !p->object().isTemplate()) return p;
  return nullptr;
}

// Spatial blend mixes between full volume and the distance gain: with a distance gain of 0.5, a
// blend of 0.4 and a volume of 0.5, spatial is 1 - 0.5 * 0.4 = 0.8 and the result 0.4. At blend 0
// distance has no effect, but a listener is still required.
float Audio::loudnessAt(const AudioSource& s) const {
  AudioListener* l = listener();
  if (!l || s.mute()) return 0;
  float d = glm::length(s.object().position() - l->object().position());
  float distance = rolloffGain(s.rolloffMode(), s.minDistance(), s.maxDistance(), d);
  float spatial = 1 + (distance - 1) * s.spatialBlend();
  return s.volume() * spatial;
}

float Audio::gainOf(const AudioSource& s, float volumeScale) const {
  return loudnessAt(s) * volumeScale * gListenerVolume * groupVolume(s.group());
}

// A source yields one voice for its own clip plus one for each one-shot. Muted sources stay in the
// list with gain 0.
std::vector<AudioVoice> Audio::mix() const {
  std::vector<AudioVoice> out;
  AudioListener* l = listener();
  for (auto& r : sources_) {
    AudioSource* s = r.get();
    if (!s || !s->isActiveAndEnabled() || s->object().isTemplate() || !s->isSounding()) continue;
    float pan = 0;
    if (l) {
      Vec3 rel = s->object().position() - l->object().position();
      float len = glm::length(rel);
      // Pan is the sideways part of the direction to the source: 3 to the right and 4 ahead gives
      // 3 / 5 = 0.6, halved to 0.3 at blend 0.5. A source at the listener's position has no
      // direction, so it stays centred and the division by zero is avoided.
      if (len > 1e-6f) pan = std::clamp(glm::dot(rel / len, l->object().right()), -1.0f, 1.0f) * s->spatialBlend();
    }
    const AudioPlayback& p = s->playback();
    if (p.isPlaying())
      out.push_back(AudioVoice{p.voiceId(), Ref<AudioSource>(s), p.clip(), p.time(), s->pitch(), gainOf(*s), pan,
                               s->loop(), false, s->group()});
    // One-shots report the pitch without its sign, so a source playing its clip backwards still
    // has forward one-shots.
    for (auto& o : p.oneShots())
      out.push_back(AudioVoice{o.id, Ref<AudioSource>(s), o.clip, o.time, std::abs(s->pitch()),
                               gainOf(*s, o.volumeScale), pan, false, true, s->group()});
  }
  return out;
}

void Audio::frameBegin() {
  if (gVolumeSettings) gVolumeSettings(engine_);
  float dt = engine_.time().unscaledDeltaTime;
  for (auto& r : sources_) {
    AudioSource* s = r.get();
    if (!s || !s->isActiveAndEnabled() || s->object().isTemplate()) continue;
    s->playback().advance(dt, s->pitch(), s->loop());
    // Tested after the advance, so a clip that ended in this step is cleaned up in the same frame.
    // The pause test keeps a paused source alive.
    if (s->removesItselfWhenDone() && !s->isSounding() && !s->isPaused()) engine_.destroy(&s->object());
  }
  // Swept after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
}

void Audio::frameEnd() { backend_->present(mix()); }

void installAudio(Engine& e, bool realDevice) {
  // The volumes are reset on every call, while the module and the asset kind are added only if
  // absent.
  Audio::setListenerVolume(1);
  for (AudioGroup g : {AudioGroup::Effects, AudioGroup::Ambience, AudioGroup::Interface}) Audio::setGroupVolume(g, 1);
  if (!e.module<Audio>()) {
    std::unique_ptr<AudioBackend> backend;
    if (realDevice) {
      std::string err;
      backend = makeSdlAudioBackend(err);
      // The null pointer is passed on, and the Audio constructor replaces it with the silent back
      // end.
      if (!backend) e.log().warning("No sound device, playing silently: " + err);
    }
    e.addModule(std::make_unique<Audio>(e, std::move(backend)));
  }
  if (e.assets().hasKind(AudioClip::kAssetKind)) return;
  e.assets().registerKind(AudioClip::kAssetKind, [](Engine& eng, const std::string& name, const nlohmann::json& desc,
                                                    std::string& error) -> std::shared_ptr<Asset> {
    namespace fs = std::filesystem;
    const std::string& dir = eng.config().contentDir;
    fs::path sounds = dir.empty() ? fs::path() : fs::path(dir) / "assets" / "sounds";
    // An empty description means the name alone identifies the sound: "door" tries door.json, then
    // door.wav. Anything else, or an unset content directory, goes straight to fromJson.
    if (desc.is_object() && desc.empty() && !dir.empty()) {
      // No description of its own: look in the sounds folder, a description first.
      fs::path json = sounds / (name + ".json");
      if (std::ifstream in(json); in) {
        try {
          return AudioClip::fromJson(name, nlohmann::json::parse(in), sounds.string(), error);
        } catch (const std::exception& ex) {
          // A malformed description fails the load with its path in the error; it does not fall
          // through to the .wav file.
          error = json.string() + ": " + ex.what();
          return nullptr;
        }
      }
      fs::path wav = sounds / (name + ".wav");
      if (fs::exists(wav)) return AudioClip::loadWav(name, wav.string(), error);
      error = "no sound asset named \"" + name + "\"";
      return nullptr;
    }
    return AudioClip::fromJson(name, desc, sounds.string(), error);
  });
}

COGMARCH_REGISTER(AudioSource)
COGMARCH_REGISTER(AudioListener)

}  // namespace platform
