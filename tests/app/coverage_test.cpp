// Every component type the game registers is placed in a scene that the flow reaches: the
// scenes are followed from the first one through every scene name (or build index) that the
// loaders, buttons and outcomes in them lead to, and the types on their objects, in their
// own templates and in the shared templates they use are collected. Demo scenes that no
// loader leads to do not count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/GatedButton.h"
#include "flow/LanguageButton.h"
#include "flow/LevelButton.h"
#include "flow/ProximityOutcome.h"
#include "flow/SceneButton.h"
#include "flow/TimedLoader.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using platform::TypeInfo;
using platform::TypeRegistry;

const fs::path kContent = COGMARCH_CONTENT_DIR;

Json readJson(const fs::path& p) {
  std::ifstream in(p);
  if (!in) return Json();
  return Json::parse(in, nullptr, false);
}

struct BuildEntry {
  std::string name;
  fs::path file;
};

std::vector<BuildEntry> buildOrder() {
  std::vector<BuildEntry> out;
  Json project = readJson(kContent / "project.json");
  for (const Json& e : project["scenes"]) {
    if (e.is_string()) out.push_back({e.get<std::string>(), kContent / "scenes" / (e.get<std::string>() + ".json")});
    else out.push_back({e.value("name", ""), kContent / "scenes" / e.value("file", "")});
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The exact name first; otherwise a name that differs only in letter case.
std::optional<size_t> resolve(const std::vector<BuildEntry>& order, const std::string& name) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].name == name) return i;
  for (size_t i = 0; i < order.size(); ++i)
    if (lower(order[i].name) == lower(name)) return i;
  return std::nullopt;
}

// Where a placed component leads: a scene name, the next build index, or a fixed index.
struct Lead {
  std::optional<std::string> scene;
  int indexOffset = 0;  // 1: the scene after the current one
  std::optional<int> index;
};

// The families keep their targets in the component; ask a fresh instance.
std::vector<Lead> leadsOf(const std::string& type, const Json& entry) {
  const TypeInfo* info = TypeRegistry::instance().find(type);
  if (!info || !info->create) return {};
  std::unique_ptr<platform::Component> c = info->create();
  auto named = [](const std::string& s) { return std::vector<Lead>{Lead{s, 0, std::nullopt}}; };
  if (auto* t = dynamic_cast<game::TimedLoader*>(c.get())) return named(t->target());
  if (auto* t = dynamic_cast<game::SceneButton*>(c.get())) return named(t->target());
  if (auto* t = dynamic_cast<game::GatedButton*>(c.get())) return named(t->target());
  if (auto* t = dynamic_cast<game::LevelButton*>(c.get())) return named(t->target());
  if (auto* t = dynamic_cast<game::LanguageButton*>(c.get())) return named(t->target());
  if (auto* t = dynamic_cast<game::ProximityOutcome*>(c.get())) return named(t->target());
  // The loaders that are not members of a family, with what they load.
  static const std::map<std::string, std::vector<std::string>> fixed = {
      {"Intro", {"Intro", "MainMenu"}}, {"Intro5", {"MainMenu"}}, {"Load", {"Kelvane"}},
      {"Lite", {"MainMenu"}},           {"BackGUI", {"MainMenu"}}, {"NextLevel", {"selectlevel"}},
      {"SLDeadGame", {"win"}},          {"SLWin", {"selectlevel"}}};
  if (auto f = fixed.find(type); f != fixed.end()) {
    std::vector<Lead> out;
    for (const auto& s : f->second) out.push_back(Lead{s, 0, std::nullopt});
    return out;
  }
  if (type == "InitLevelManager") return {Lead{std::nullopt, 1, std::nullopt}};
  if (type == "DemoControl" || type == "GameOverGUI") return {Lead{std::nullopt, 0, 0}};
  if (type == "EndOfLevel") return named(entry.value("endSceneName", std::string("3-4_Pain")));
  if (type == "TimedSceneLoad" && entry.contains("scene")) return named(entry["scene"].get<std::string>());
  if (type == "PauseMenu") return named(entry.value("mainMenuScene", std::string("MainMenu")));
  if (type == "SettingsPanel") return named(entry.value("backScene", std::string("MainMenu")));
  if (type == "ScenePicker") {
    std::vector<Lead> out;
    for (int i = 0; i <= 8; ++i) out.push_back(Lead{std::nullopt, 0, i});
    return out;
  }
  return {};
}

// What one scene file holds: its component types (with those of the templates it uses) and
// where its components lead.
struct SceneContents {
  std::set<std::string> types;
  std::vector<Lead> leads;
};

class Collector {
public:
  explicit Collector(SceneContents& out) : out_(out) {}

  void scene(const Json& doc) {
    std::set<std::string> local;
    if (doc.contains("templates"))
      for (const Json& t : doc["templates"]) local.insert(t.value("name", ""));
    locals_.push_back(local);
    if (doc.contains("templates"))
      for (const Json& t : doc["templates"]) object(t);
    if (doc.contains("objects"))
      for (const Json& o : doc["objects"]) object(o);
    locals_.pop_back();
  }

private:
  void sharedTemplate(const std::string& name) {
    if (!seenTemplates_.insert(name).second) return;
    scene(readJson(kContent / "templates" / (name + ".json")));
  }

  void references(const Json& v) {
    if (v.is_object()) {
      if (v.size() == 1 && v.contains("template") && v["template"].is_string()) {
        std::string n = v["template"].get<std::string>();
        if (!locals_.back().count(n)) sharedTemplate(n);
        return;
      }
      for (const auto& [k, x] : v.items()) references(x);
    } else if (v.is_array()) {
      for (const Json& x : v) references(x);
    }
  }

  void object(const Json& o) {
    if (o.contains("use") && o["use"].is_string()) sharedTemplate(o["use"].get<std::string>());
    if (o.contains("components"))
      for (const Json& c : o["components"]) {
        std::string type = c.value("type", "");
        out_.types.insert(type);
        for (Lead& l : leadsOf(type, c)) out_.leads.push_back(std::move(l));
        references(c);
      }
    if (o.contains("children"))
      for (const Json& ch : o["children"]) object(ch);
  }

  SceneContents& out_;
  std::vector<std::set<std::string>> locals_;
  std::set<std::string> seenTemplates_;
};

struct Reach {
  std::vector<std::string> scenes;  // in the order they were reached
  std::set<std::string> types;
  std::vector<std::string> deadEnds;  // names a component loads that no scene answers to
};

Reach reachFromTheFirstScene() {
  const std::vector<BuildEntry> order = buildOrder();
  Reach r;
  std::vector<bool> seen(order.size(), false);
  std::deque<size_t> queue{0};
  seen[0] = true;
  while (!queue.empty()) {
    size_t i = queue.front();
    queue.pop_front();
    r.scenes.push_back(order[i].name);
    SceneContents contents;
    Collector(contents).scene(readJson(order[i].file));
    r.types.insert(contents.types.begin(), contents.types.end());
    for (const Lead& l : contents.leads) {
      std::optional<size_t> next;
      if (l.scene) {
        next = resolve(order, *l.scene);
        if (!next) r.deadEnds.push_back(order[i].name + " -> " + *l.scene);
      } else if (l.index) {
        next = size_t(*l.index);
      } else {
        next = i + size_t(l.indexOffset);
      }
      if (next && *next < order.size() && !seen[*next]) {
        seen[*next] = true;
        queue.push_back(*next);
      }
    }
  }
  return r;
}

std::string joined(const std::vector<std::string>& v) {
  std::ostringstream s;
  for (size_t i = 0; i < v.size(); ++i) s << (i ? " " : "") << v[i];
  return s.str();
}

TEST(Coverage, TheFlowReachesTheChaptersAndTheRobotYard) {
  Reach r = reachFromTheFirstScene();
  EXPECT_TRUE(r.deadEnds.empty()) << joined(r.deadEnds);
  for (const char* s : {"Intro", "MainMenu", "selectlevel", "1", "Level2", "Win", "selectlevel2", "Level3", "end",
                        "startgame", "robot_level", "3-4_Pain", "Kelvane", "theend"})
    EXPECT_NE(std::find(r.scenes.begin(), r.scenes.end(), s), r.scenes.end()) << s << " is not reached";
  for (const char* s : {"demo", "demo_second"})
    EXPECT_EQ(std::find(r.scenes.begin(), r.scenes.end(), s), r.scenes.end()) << s << " should stay a demo";
}

TEST(Coverage, EveryRegisteredComponentTypeIsPlacedInAReachedScene) {
  Reach r = reachFromTheFirstScene();
  std::vector<std::string> missing, bases;
  for (const TypeInfo* t : TypeRegistry::instance().all()) {
    if (t->root) continue;
    // A family base or a platform base with a protected constructor: only its members are placed.
    if (!t->create) {
      bases.push_back(t->name);
      continue;
    }
    if (!r.types.count(t->name)) missing.push_back(t->name);
  }
  std::sort(missing.begin(), missing.end());
  std::sort(bases.begin(), bases.end());
  std::cout << "reached scenes: " << joined(r.scenes) << "\n"
            << "not counted, as they cannot be created on their own: " << joined(bases) << "\n";
  EXPECT_TRUE(missing.empty()) << missing.size() << " component types are in no scene the flow reaches:\n  "
                               << joined(missing);
}

// A type name in a reached scene that the registry does not know is a typo the loader only
// logs; the walk above would count it as placed.
TEST(Coverage, EveryTypeInAReachedSceneIsRegistered) {
  Reach r = reachFromTheFirstScene();
  std::vector<std::string> unknown;
  for (const std::string& t : r.types)
    if (!TypeRegistry::instance().find(t)) unknown.push_back(t);
  EXPECT_TRUE(unknown.empty()) << joined(unknown);
}

}  // namespace
