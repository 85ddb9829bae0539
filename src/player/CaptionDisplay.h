#pragma once
// Captions at the bottom of the screen for the sounds that carry one (an audio source's
// captionEN / captionRU): while such a source is heard, and `holdSeconds` after it last was,
// its caption shows in the language the player chose (the "NewLengiu" key: 1 Russian,
// otherwise English; a caption written in one language only shows in that one). The
// "opt.captions" setting (default 1) switches them off and on at once. The newest
// `maxLines` captions show, newest at the bottom, in a box whose font shrinks until every
// line fits the box on any screen shape, portrait included.

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"

namespace game {

class CaptionDisplay : public platform::Component {
public:
  static constexpr const char* kTypeName = "CaptionDisplay";
  static void reflect(platform::TypeBuilder<CaptionDisplay>& t);

  float holdSeconds = 1.5f;   // a caption stays this long after its sound was last heard
  int maxLines = 3;           // captions shown at once
  float minGain = 0.01f;      // quieter than this where the listener is (before the player's
                              // volume settings) is not heard, so not captioned

  void everyFrame() override;
  void onGuiPass() override;

  // What the pass shows now, oldest first, for tests and tools.
  std::vector<std::string> shownTexts() const;
  struct Layout {
    platform::Rect box;  // the backing box, inside the screen
    int fontSize = 0;
    platform::Vec2 textSize;  // of all the lines at fontSize, wrapped to the box
  };
  // The box and font for `texts` on a screen of `screen` pixels.
  static Layout layoutFor(const std::vector<std::string>& texts, platform::Vec2 screen);

  // One caption on screen: one line per audio source.
  struct Shown {
    static constexpr const char* kRecordName = "ShownCaption";
    static void reflect(platform::RecordBuilder<Shown>& r);
    platform::Ref<platform::AudioSource> source;
    std::string text;
    float left = 0;      // seconds until it goes
    int order = 0;       // when it last began, for the newest-at-the-bottom order
  };

private:
  bool enabled() const;
  std::string captionOf(const platform::AudioSource& s) const;
  std::vector<Shown> shown_;
  int counter_ = 0;
};

}  // namespace game
