/*
 * Lets a test compare the order of lifecycle calls and messages across several objects, since
 * their entries land in one list. Frame updates and hits go into plain members instead, which
 * keeps the journal down to the moments whose order matters. Nothing here empties the journal, so
 * entries stay until the reader clears them.
 */
#pragma once
// Small components for core tests: a lifecycle recorder and a routine host.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace testing_support {

// Every moment it meets is appended to one shared journal as "<object>:<moment>".
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestRecorder";
  static void reflect(platform::TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label);
    t.field("other", &Recorder::other);
    t.field("buddy", &Recorder::buddy);
    t.state("updates", &Recorder::updates);
    t.message("Ping", &Recorder::ping);
    t.message("Hit", &Recorder::hit);
  }
  std::string label;
  platform::ObjectRef other;
  platform::Ref<Recorder> buddy;
  int updates = 0;
  float lastHit = 0;
  int pings = 0;

  // An empty label falls back to the object's name, so "Door" with no label gives "Door:create".
  void note(const char* what) { journal().push_back((label.empty() ? object().name() : label) + ":" + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void everyFrame() override { ++updates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onSceneLoaded() override { note("loaded"); }
  void ping() {
    ++pings;
    note("ping");
  }
  void hit(float d) { lastHit = d; }
};

}  // namespace testing_support
