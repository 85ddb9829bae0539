#pragma once
// The headless stalker: it stands idle until the player comes within chase range, then
// follows on the navigation mesh; nearer than its stand-off range it stops and, whenever the
// player is within reach and its pause is over, strikes through the player's "Damage"
// handler. It gives up once the player gets far enough away. The members are identical.

#include <memory>
#include <string>

#include "platform/audio/clip.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"

namespace platform {
class Animation;
}

namespace game {

class HeadlessStalker : public platform::Component {
public:
  static constexpr const char* kTypeName = "HeadlessStalker";
  static void reflect(platform::TypeBuilder<HeadlessStalker>& t);

  platform::ObjectRef target;                   // the player, looked up at start
  int moveSpeed = 3;                            // m/s of extra push while chasing; 0 for good once it stands
  int rotationSpeed = 3;                        // kept for the level's data
  float attackRange = 2;                        // m
  int chaseRange = 10;                          // m
  int giveUpRange = 20;                         // m
  float attackRepeatTime = 1.5f;                // s between strikes
  platform::ObjectRef anim;                     // the model whose animation component plays the clips
  float maximumHitPoints = 0.5f;                // the damage of one strike
  float hitPoints = 0.5f;                       // kept for the level's data
  std::shared_ptr<platform::AudioClip> attack;  // the strike's sound
  bool checkRay = false;                        // kept for the level's data
  std::string idleAnim = "idle_headless";
  std::string walkAnim = "walkfowardheadless";
  std::string attackAnim = "attack1";
  int dontComeCloserRangee = 4;              // kept for the level's data
  int dontComeCloserRange = 4;               // m; nearer than this it stands still
  std::string DamageMessageName = "Damage";  // kept for the level's data: strikes always send "Damage"

  static constexpr const char* kDamage = "Damage";
  static constexpr float kIdleSpeed = 0.4f;
  static constexpr float kStrikeSpeed = 2.0f;
  static constexpr int kStrikeLayer = 2;
  static constexpr float kStrikeVolume = 0.3f;  // heard at this, whatever the source's volume

  bool isChasing() const { return chasing; }
  int strikes() const { return strikes_; }

  void onCreate() override;
  void start() override;
  void everyFrame() override;

protected:
  HeadlessStalker() = default;

private:
  platform::Animation* model() const;
  void stand();
  void strike(platform::SceneObject& player);
  void agentOff();

  bool chasing = false;
  float attackTime = 0;
  platform::Ref<platform::NavAgent> nav;
  platform::ObjectRef myTransform;
  int strikes_ = 0;
  bool warnedNoPlayer_ = false;
  bool warnedNoModel_ = false;
  bool warnedNoAgent_ = false;
  bool warnedNoClip_ = false;
};

}  // namespace game
