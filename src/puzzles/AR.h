#pragma once
// The three-item count of the level that swaps its world when the last item is done. The
// count is program-wide, reset to 3 when the counter starts and lowered by each AR1 that
// starts. While nothing is done S2 stands instead of S1 (held so every frame); at 0 S1 and
// Level4 come, and S2, Exite and Vexite go, once.

#include "platform/core/engine.h"

namespace game {

class AR : public platform::Component {
public:
  static constexpr const char* kTypeName = "AR";
  static void reflect(platform::TypeBuilder<AR>& t);

  static constexpr int kItems = 3;
  static int mainCount;  // items still to do, for the whole program
  static void resetShared() { mainCount = kItems; }  // tests

  // Set while the reaction to that count has not happened yet.
  bool mainCount2 = true;
  bool mainCount1 = true;
  bool mainCount0 = true;
  platform::ObjectRef Exite;
  platform::ObjectRef S1;
  platform::ObjectRef S2;
  platform::ObjectRef Vexite;
  platform::ObjectRef Level4;

  void start() override;
  void everyFrame() override;
};

}  // namespace game
