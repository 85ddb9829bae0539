#pragma once
// Language buttons: when pressed they store the language and load their scene. The
// first-start pair also marks the first-start choice as made; the options pair reloads the
// options scene so its switchers run again with the new language. Repeated taps write the
// same keys and request the same load again.

#include <string>

#include "platform/core/engine.h"

namespace game {

class LanguageButton : public platform::Component {
public:
  static constexpr const char* kTypeName = "LanguageButton";
  static void reflect(platform::TypeBuilder<LanguageButton>&) {}

  int language() const { return language_; }
  bool marksFirstStart() const { return marksFirstStart_; }
  const std::string& target() const { return target_; }

  void onPointerDown() override;

protected:
  LanguageButton(int language, bool marksFirstStart, std::string target)
      : language_(language), marksFirstStart_(marksFirstStart), target_(std::move(target)) {}

private:
  int language_;
  bool marksFirstStart_;
  std::string target_;
};

}  // namespace game
