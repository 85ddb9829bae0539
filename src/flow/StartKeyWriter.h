#pragma once
// Progress writers: each records an event by its mere presence in a scene, writing its key
// = 1 when the scene starts. Scenes place them where reaching the scene is the event.
// The keys are independent: there is no counter of the highest level reached.

#include <string>

#include "platform/core/engine.h"

namespace game {

class StartKeyWriter : public platform::Component {
public:
  static constexpr const char* kTypeName = "StartKeyWriter";
  static void reflect(platform::TypeBuilder<StartKeyWriter>&) {}

  const std::string& key() const { return key_; }
  void start() override;

protected:
  explicit StartKeyWriter(std::string key) : key_(std::move(key)) {}

private:
  std::string key_;
};

}  // namespace game
