#pragma once
// The collection level's artefact count: five to find. The count is program-wide, reset
// to 5 when a counter starts and lowered by the pickers. Every frame the counter reacts to
// the count it finds, once per threshold: the first artefact releases the first monster
// wave, the third the second, the fourth the third, and the last opens the exit with the
// final sound. The count is compared for equality, so a value skipped within one frame
// (two artefacts taken at once) skips its reaction, and a count below 0 opens nothing.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class ArtefactCounter : public platform::Component {
public:
  static constexpr const char* kTypeName = "ArtefactCounter";
  static void reflect(platform::TypeBuilder<ArtefactCounter>& t);

  static constexpr int kArtefacts = 5;
  static int mainCount;  // artefacts still to collect, for the whole program
  static void resetShared() { mainCount = kArtefacts; }  // tests

  // Set while the reaction to that count has not happened yet.
  bool mainCount4 = true;
  bool mainCount3 = true;
  bool mainCount2 = true;
  bool mainCount1 = true;
  bool mainCount0 = true;
  platform::ObjectRef MonstrVolna1;
  platform::ObjectRef MonstrVolna2;
  platform::ObjectRef MonstrVolna3;
  platform::ObjectRef Exite;
  std::shared_ptr<platform::AudioClip> finalSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void start() override;
  void everyFrame() override;
};

}  // namespace game
