#pragma once
// Left over from a recording experiment: scenes carry it and may bind its operation, which
// does nothing.

#include "platform/core/engine.h"

namespace game {

class Test1 : public platform::Component {
public:
  static constexpr const char* kTypeName = "Test1";
  static void reflect(platform::TypeBuilder<Test1>& t) {
    t.field("showUploadStatus", &Test1::showUploadStatus);
    t.message("starrec", &Test1::starrec);
  }
  bool showUploadStatus = true;
  void starrec() {}
};

}  // namespace game
