#pragma once
// Things that turn about their own axes: props (Rotate), wheels in view (SimpleRotate) and
// fans (fanRotate). FanRotate is an old fan set-up that only holds data.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh.h"

namespace game {

class Spinner : public platform::Component {
public:
  static constexpr const char* kTypeName = "Spinner";
  static void reflect(platform::TypeBuilder<Spinner>&) {}
  void everyFrame() override;

protected:
  virtual platform::Vec3 turnPerSecond() const = 0;  // Euler degrees, local axes
  virtual bool turnsNow() const { return true; }
};

class Rotate : public Spinner {
public:
  static constexpr const char* kTypeName = "Rotate";
  static void reflect(platform::TypeBuilder<Rotate>& t) { t.base<Spinner>(); }

protected:
  platform::Vec3 turnPerSecond() const override { return {10.0f, 20.0f, 30.0f}; }
};

class SimpleRotate : public Spinner {
public:
  static constexpr const char* kTypeName = "SimpleRotate";
  static void reflect(platform::TypeBuilder<SimpleRotate>& t);
  float speed = 4.0f;

protected:
  platform::Vec3 turnPerSecond() const override { return {0.0f, 0.0f, speed}; }
  bool turnsNow() const override;  // while some camera sees it
};

class fanRotate : public Spinner {
public:
  static constexpr const char* kTypeName = "fanRotate";
  static void reflect(platform::TypeBuilder<fanRotate>& t);
  platform::Vec3 rotationSpeed{0.0f};

protected:
  platform::Vec3 turnPerSecond() const override { return rotationSpeed; }
};

class FanRotate : public platform::Component {
public:
  static constexpr const char* kTypeName = "FanRotate";
  static void reflect(platform::TypeBuilder<FanRotate>& t);
  std::shared_ptr<platform::Mesh> thisMesh;
  std::vector<platform::Vec2> uvs;
};

}  // namespace game
