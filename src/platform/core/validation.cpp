// Engine::validate: the invariants of handles, lifecycle flags and dispatch lists, checked
// between frames (the tests do it after every frame of their scenes).

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"

namespace platform {

std::vector<std::string> Engine::validate() const {
  std::vector<std::string> problems;
  detail::objectSlots().validate("object handle", problems);
  detail::componentSlots().validate("component handle", problems);
  lifecycle_->validate(problems);
  validateDispatch(problems);
  return problems;
}

void Engine::validateDispatch(std::vector<std::string>& problems) const {
  if (!buriedComponents_.empty() || !buriedObjects_.empty())
    problems.push_back("destroyed objects or components are still waiting to be freed after the end of the frame");

  // The engine's list is every live component, in creation order.
  size_t live = 0;
  for (const auto& [o, owned] : objects_) live += o->components().size();
  if (live != components_.size())
    problems.push_back(std::to_string(components_.size()) + " components in the engine's list, " +
                       std::to_string(live) + " on its objects");
  for (size_t i = 0; i < components_.size(); ++i) {
    const Component* c = components_[i];
    if (c->isDestroyed()) problems.push_back(detail::describe(*c) + ": destroyed but still in the engine's list");
    if (i > 0 && components_[i - 1]->seq_ >= c->seq_) problems.push_back(detail::describe(*c) + ": out of creation order");
  }

  // A list that is not marked for a rebuild is exactly what a rebuild would make.
  const std::pair<const std::vector<Component*>*, uint32_t> lists[] = {{&everyFrameList_, kMomentEveryFrame},
                                                                       {&afterFrameList_, kMomentAfterFrame},
                                                                       {&physicsStepList_, kMomentPhysicsStep}};
  auto check = [&](const std::vector<Component*>& list, uint32_t moment, const char* what) {
    for (const Component* c : list)
      if (c->isDestroyed()) problems.push_back(detail::describe(*c) + ": destroyed but still in the " + what + " list");
    if (dispatchDirty_) return;
    size_t k = 0;
    bool same = true;
    for (const Component* c : components_) {
      if (c->isDestroyed() || !(c->type().moments & moment)) continue;
      if (k >= list.size() || list[k] != c) same = false;
      ++k;
    }
    if (!same || k != list.size()) problems.push_back(std::string("the ") + what + " list is stale but not marked for a rebuild");
  };
  const char* names[] = {"every-frame", "after-frame", "physics-step"};
  for (size_t i = 0; i < 3; ++i) check(*lists[i].first, lists[i].second, names[i]);
  const std::pair<uint32_t, const char*> moments[] = {
      {kMomentGuiPass, "GUI-pass"}, {kMomentCameraImage, "camera-image"}, {kMomentBeforeRender, "before-render"}};
  for (const auto& [moment, what] : moments) {
    auto it = momentLists_.find(moment);
    if (it != momentLists_.end()) check(it->second, moment, what);
    else if (!dispatchDirty_) problems.push_back(std::string("the ") + what + " list is missing");
  }
  if (dispatchWalks_ != 0) problems.push_back("a dispatch list walk did not end");

  // The receivers each object keeps per message are what a fresh look would find.
  for (const auto& [o, owned] : objects_) o->validateReceivers(problems);
}

}  // namespace platform
