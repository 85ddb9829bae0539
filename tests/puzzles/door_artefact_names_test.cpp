// Scene files name the doors, locks, artefacts and quest steps by these names, and the
// scenes' wiring calls their operations by name.
#include "door_artefact_fixture.h"

using namespace platform;

namespace {

// Checks that the type registry can supply the components that scenes name, under the spelling
// scenes use. A table pairs type names with operations and leading fields, and one loop holds each
// row against the registered type: it can be created, its operations take no argument, and its
// fields stand in the listed order and can be written. After the loop come the doors whose Open
// must or must not be a routine, and one type with two spellings.
TEST(DoorArtefactNames, EveryComponentLoadsByItsNameAndAnswersItsOperations) {
  struct Entry {
    const char* type;
    std::vector<const char*> operations;
    std::vector<const char*> fields;  // in the order scenes list them, where it is fixed
  };
  // An empty list leaves that side unchecked, so the CodeONOF row asks only that the type exists
  // and can be created.
  const Entry entries[] = {
      {"DoorOpen", {"opendoor", "Open", "Close"}, {"Door", "DoorOpen", "DoorClose", "dclosed"}},
      {"RejagOpenDoor",
       {"opendoor", "Open", "Close"},
       {"Door", "DoorOpen", "DoorClose", "dclosed", "thisObjects", "RC1", "RC2"}},
      {"DoorClose", {"opendoor", "Open", "Close"}, {"Door", "dclosed"}},
      {"ZPOpen", {"opendoor", "Open", "Close"}, {"Door", "Zapiska", "dclosed", "pickSound", "audioEnter"}},
      {"ZPOpen2", {"opendoor", "Open", "Close"}, {"Door", "Zapiska", "CodON", "dclosed", "pickSound", "audioEnter"}},
      {"DoorOpenLevel1",
       {"pickup"},
       {"thisObject", "thisObjects", "thisObjectDoor1", "thisObjectDoor2", "thisObjectDoor3", "thisObjectDoor4"}},
      {"DoorOpenLevel2", {"pickup"}, {"thisObject", "thisObjectDoor1", "thisObjectDoor2", "thisObjectDoor3"}},
      {"CodeONOF", {}, {}},
      {"Lock", {"OnSignal"}, {"locked", "unlockedSignal"}},
      {"LockedThing", {"OnSignal"}, {"locks", "conditionalSignal"}},
      {"Teleport", {}, {"target", "target1", "pickSound", "audioEnter"}},
      {"Trap", {}, {"cel", "RC1", "finalSound", "audioEnter"}},
      {"ArtefactCounter",
       {},
       {"mainCount4", "mainCount3", "mainCount2", "mainCount1", "mainCount0", "MonstrVolna1", "MonstrVolna2",
        "MonstrVolna3", "Exite", "finalSound", "audioEnter"}},
      {"AR", {}, {"mainCount2", "mainCount1", "mainCount0", "Exite", "S1", "S2", "Vexite", "Level4"}},
      {"AR1", {}, {}},
      {"ArtefactPicker", {"pickup"}, {}},
      {"ArtefactPicker1", {"pickup"}, {}},
      {"ArtefactPicker2", {"pickup"}, {}},
      {"ArtefactPicker3", {"pickup"}, {}},
      {"ArtefactPicker4", {"pickup"}, {}},
      {"ArtefactPickerr", {"pickup"}, {}},
      {"ART", {"pickup"}, {}},
      {"ART1", {"pickup"}, {}},
      {"ARTTATU", {"pickup"}, {}},
      {"ARLevel6", {"pickup"}, {}},
      {"ARLevel6Win", {"pickup"}, {}},
      {"QuestLevel3-1", {"pickup"}, {}},
      {"GROB", {"pickup"}, {"cel", "Obj", "RC1"}},
      {"Quest", {"Picap"}, {}},
      {"Qest1", {"Qest"}, {"template"}},
      {"ON1OBJ", {"com"}, {}},
      {"ST", {"GGame1"}, {}},
      {"ST1", {"GGame2"}, {}},
      {"StartWentilator", {"GGame"}, {}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.type);
    const TypeInfo* t = TypeRegistry::instance().find(e.type);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->create) << "can be made from data";
    for (const char* op : e.operations) {
      const MessageInfo* m = t->findMessage(MessageId(op));
      ASSERT_NE(m, nullptr) << op;
      EXPECT_EQ(m->arg, ArgKind::None) << op;
    }
    // The list is matched as a prefix: a type may have further fields after the listed ones, but
    // inserting or swapping one among them fails. For DoorClose, fields 0 and 1 must be Door and
    // dclosed.
    for (size_t i = 0; i < e.fields.size(); ++i) {
      ASSERT_LT(i, t->fields.size());
      EXPECT_EQ(t->fields[i].name, e.fields[i]);
      EXPECT_FALSE(t->fields[i].readOnly) << e.fields[i];
    }
  }
  // The animated doors' directions are timed; the others act at once.
  for (const char* type : {"DoorOpen", "RejagOpenDoor"})
    EXPECT_TRUE(TypeRegistry::instance().find(type)->findMessage(MessageId("Open"))->routine) << type;
  // These lookups can be followed directly because the loop above has already asserted the types
  // and their Open.
  for (const char* type : {"DoorClose", "ZPOpen", "ZPOpen2"})
    EXPECT_FALSE(TypeRegistry::instance().find(type)->findMessage(MessageId("Open"))->routine) << type;
  // The loop has already found the hyphenated name, so equality here means one shared type and not
  // two failed lookups.
  EXPECT_EQ(TypeRegistry::instance().find("QuestLevel3_1"), TypeRegistry::instance().find("QuestLevel3-1"));
}

}  // namespace
