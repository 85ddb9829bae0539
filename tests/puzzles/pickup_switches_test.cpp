// The pickups and quest steps that switch fixed sets of objects: each member's operation,
// its switches in order, which objects go within the call and which at the end of the
// frame, and a second run that repeats what is left.
#include "door_artefact_fixture.h"

#include "puzzles/ArtefactCounter.h"

using namespace platform;
using namespace door_artefact_test;

namespace {

struct Member {
  const char* type;
  const char* operation;
  // In order: "+f" switches f on, "-f" off, "!f" destroys it within the call, "~f" at the
  // end of the frame. Every target is an object named after its field.
  std::vector<std::string> steps;
  bool playsSound = false;     // pickSound on audioEnter
  bool countsArtefact = false; // one off ArtefactCounter's count
};

const Member kMembers[] = {
    {"DoorOpenLevel1", "pickup",
     {"+thisObjectDoor1", "+thisObjectDoor2", "-thisObjectDoor3", "-thisObjectDoor4", "+thisObjects", "!thisObject"}},
    {"DoorOpenLevel2", "pickup", {"+thisObjectDoor1", "+thisObjectDoor2", "-thisObjectDoor3", "!thisObject"}},
    {"ArtefactPicker", "pickup", {"+thisObjects", "+Wave", "!thisObject"}},
    {"ArtefactPicker1", "pickup", {"+Barer", "+KnigaGUI", "-thisObject"}},
    {"ArtefactPickerr", "pickup", {"+Zapiska", "-thisObject"}, true, true},
    {"ART", "pickup", {"+thisObjects1", "-thisObjects", "-thisObjects2", "!thisObject"}},
    {"ART1", "pickup", {"+thisObjects"}},
    {"ARTTATU", "pickup", {"+thisObjects", "+thisObjects1", "!thisObject"}},
    {"ARLevel6", "pickup", {"-saunds", "+saunds1", "+keyss", "+wavesk", "-dverclose", "+dveropen", "-thisObject"}},
    {"ARLevel6Win", "pickup", {"+LoadLevel6", "-thisObject"}},
    {"QuestLevel3-1", "pickup", {"+thisObjects", "!thisObject"}},
    {"Quest", "Picap", {"-ElectricON"}},
    {"ON1OBJ", "com", {"+thisObject1", "-thisObject", "-monstr"}, true},
    {"ST", "GGame1", {"-Barer", "-BarerVorota", "~thisObject"}},
};

std::string field(const std::string& step) { return step.substr(1); }

// Each target starts in the state its switch changes (off when it is switched on, on
// otherwise), with a witness; a note that its picker hides at the start starts shown.
std::string sceneFor(const Member& m) {
  nlohmann::json objects = nlohmann::json::array();
  nlohmann::json member = {{"type", m.type}};
  for (const std::string& s : m.steps) {
    const bool hiddenAtStart = std::string(m.type) == "ArtefactPickerr" && field(s) == "Zapiska";
    objects.push_back({{"name", field(s)},
                       {"active", s[0] != '+' || hiddenAtStart},
                       {"components", {{{"type", "TestDoorArtefactWitness"}}}}});
    member[field(s)] = {{"object", field(s)}};
  }
  if (m.playsSound) {
    objects.push_back({{"name", "Speaker"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    member["pickSound"] = "pick";
    member["audioEnter"] = {{"object", "Speaker"}};
  }
  objects.push_back({{"name", "Wiring"}, {"components", {member}}});
  return objects.dump();
}

// What the witnesses note for the steps within the call, and at the end of the frame.
std::vector<std::string> duringCall(const std::vector<std::string>& steps) {
  std::vector<std::string> out;
  for (const std::string& s : steps) {
    if (s[0] == '+' || s[0] == '-') out.push_back(s);
    if (s[0] == '!') {
      out.push_back("-" + field(s));
      out.push_back("x" + field(s));
    }
  }
  return out;
}
std::vector<std::string> atEndOfFrame(const std::vector<std::string>& steps) {
  std::vector<std::string> out;
  for (const std::string& s : steps)
    if (s[0] == '~') {
      out.push_back(std::string("-") + field(s));
      out.push_back(std::string("x") + field(s));
    }
  return out;
}

TEST_F(DoorArtefactTest, EachSwitchingPickupRunsItsStepsInOrder) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.type);
    game::ArtefactCounter::resetShared();
    load(sceneFor(m), R"({"sound": {"pick": {"length": 0.5}}})");
    frame();
    if (std::string(m.type) == "ArtefactPickerr") {
      EXPECT_EQ(noted(), (std::vector<std::string>{"-Zapiska"})) << "its note is hidden from the start";
    } else {
      EXPECT_TRUE(noted().empty());
    }
    notes().clear();

    SceneObject* wiring = find("Wiring");
    ASSERT_TRUE(wiring->sendMessage(m.operation, {}, true));
    EXPECT_EQ(noted(), duringCall(m.steps));
    for (const std::string& s : m.steps)
      if (s[0] == '~') {
        EXPECT_TRUE(find(field(s))) << field(s) << " lasts until the end of the frame";
      }
    if (m.playsSound) {
      EXPECT_TRUE(component<AudioSource>("Speaker")->isPlaying());
    }
    EXPECT_EQ(game::ArtefactCounter::mainCount, m.countsArtefact ? 4 : 5);
    notes().clear();
    frame();
    EXPECT_EQ(noted(), atEndOfFrame(m.steps));

    // Put what is left back as it was: a second run repeats those switches.
    std::vector<std::string> left;
    for (const std::string& s : m.steps)
      if (SceneObject* o = find(field(s))) {
        o->setActive(s[0] != '+');
        left.push_back(s);
      }
    notes().clear();
    ASSERT_TRUE(wiring->sendMessage(m.operation, {}, true));
    EXPECT_EQ(noted(), duringCall(left)) << "destroyed objects are skipped";
    EXPECT_EQ(game::ArtefactCounter::mainCount, m.countsArtefact ? 3 : 5);
  }
}

TEST_F(DoorArtefactTest, ASwitchingPickupWithNothingSetStillRuns) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.type);
    game::ArtefactCounter::resetShared();
    load(R"([{"name": "Wiring", "components": [{"type": ")" + std::string(m.type) + R"("}]}])");
    frame();
    EXPECT_TRUE(find("Wiring")->sendMessage(m.operation, {}, true));
    frame();
    EXPECT_EQ(game::ArtefactCounter::mainCount, m.countsArtefact ? 4 : 5);
  }
}

}  // namespace
