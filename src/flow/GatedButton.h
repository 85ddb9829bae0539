#pragma once
// Buttons that open with saved progress and show it: at start the locked look
// (`thisObjectOFF`) or the unlocked one (`thisObjectON`) is chosen from the key, and a
// release loads the scene only while the key is 1. The key is read again at the tap, so a
// key written while the menu shows changes what the tap does but not the look.

#include <string>

#include "platform/core/engine.h"

namespace game {

class GatedButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "GatedButton";
  static void reflect(platform::TypeBuilder<GatedButton>& t);

  platform::ObjectRef thisObjectON;   // the unlocked look
  platform::ObjectRef thisObjectOFF;  // the locked look

  const std::string& key() const { return key_; }
  const std::string& target() const { return target_; }

  void start() override;
  void onPointerUp() override;

protected:
  GatedButton(std::string key, std::string target) : key_(std::move(key)), target_(std::move(target)) {}

private:
  std::string key_;
  std::string target_;
};

}  // namespace game
