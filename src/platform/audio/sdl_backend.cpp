// The SDL2 sound back end: one stereo float device, mixed in SDL's callback from the mix
// the game hands over once per frame. Only opened when asked for (the window build).

#include <SDL.h>

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

namespace platform {

namespace {

class SdlAudioBackend : public AudioBackend {
public:
  ~SdlAudioBackend() override {
    if (device_) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
      error = SDL_GetError();
      return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  const char* name() const override { return "sdl2"; }

  void present(const std::vector<AudioVoice>& voices) override {
    SDL_LockAudioDevice(device_);
    detail::syncVoices(live_, voices);
    SDL_UnlockAudioDevice(device_);
  }

private:
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::fill(out, out + 2 * frames, 0.0f);
    detail::mixVoices(b->live_, out, frames, b->rate_);
  }

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  int rate_ = 44100;
  std::vector<detail::MixVoice> live_;  // touched by the callback: only under the device lock
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::string& error) {
  auto b = std::make_unique<SdlAudioBackend>();
  if (!b->open(error)) return nullptr;
  return b;
}

}  // namespace platform
