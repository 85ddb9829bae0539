/*
 * Gives each rain or splash box a mesh from the manager on its parent object, then lets rain boxes
 * fall and wrap round. The shared start() runs the prepare() and findManager() hooks in that order
 * and ends by disabling the component, so a box moves only between onShown and onHidden.
 */
#include "atmosphere/RainMeshBox.h"

namespace game {

using namespace platform;

void RainMeshBox::reflect(TypeBuilder<RainMeshBox>& t) {
  t.state("mf", &RainMeshBox::mf_);
  t.state("manager", &RainMeshBox::manager_);
}

void RainMeshBox::start() {
  prepare();
  manager_ = findManager();
  mf_ = getComponent<MeshFilter>();
  // Without a filter or a manager the box keeps the mesh it had, and the manager's turn does not
  // advance.
  if (mf_ && manager_) mf_->sharedMesh = manager_->GetPreGennedMesh();
  setEnabled(false);
}

void RainBox::reflect(TypeBuilder<RainBox>& t) {
  t.base<RainMeshBox>();
  t.state("cachedTransform", &RainBox::cachedTransform_);
  t.state("cachedMinY", &RainBox::cachedMinY_);
  t.state("cachedAreaHeight", &RainBox::cachedAreaHeight_);
  t.state("cachedFallingSpeed", &RainBox::cachedFallingSpeed_);
}

RainMeshSource* RainBox::findManager() const {
  return object().parent() ? object().parent()->getComponent<RainManager>() : nullptr;
}

void RainBox::start() {
  cachedTransform_ = object().handle();
  if (auto* m = object().parent() ? object().parent()->getComponent<RainManager>() : nullptr) {
    // A running box keeps the settings it started with.
    cachedMinY_ = m->minYPosition;
    cachedAreaHeight_ = m->areaHeight;
    cachedFallingSpeed_ = m->fallingSpeed;
  }
  RainMeshBox::start();
}

void RainBox::everyFrame() {
  SceneObject* o = cachedTransform_.get();
  if (!o) return;
  Vec3 p = o->position();
  p.y -= cachedFallingSpeed_ * engine().time().deltaTime;
  // Jumping two heights, not to a fixed spot, keeps the overshoot, so two boxes stacked one height
  // apart stay that way. With height 15 and minimum 0, a box at -15.2 has its top at -0.2 and
  // moves to 14.8.
  if (p.y + cachedAreaHeight_ < cachedMinY_) p.y += 2.0f * cachedAreaHeight_;
  o->setPosition(p);
}

void RainsplashBox::reflect(TypeBuilder<RainsplashBox>& t) { t.base<RainMeshBox>(); }

RainMeshSource* RainsplashBox::findManager() const {
  return object().parent() ? object().parent()->getComponent<RainsplashManager>() : nullptr;
}

void RainsplashBox::prepare() { object().setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f)); }

COGMARCH_REGISTER(game::RainMeshBox)
COGMARCH_REGISTER(game::RainBox)
COGMARCH_REGISTER(game::RainsplashBox)

}  // namespace game
