/*
 * Guards the link between scene data and the C++ components, which is made by name through the
 * type registry. First it checks that a list of names is registered and can be created from data,
 * then it spot-checks fields and a message that scenes address by name. Renaming a registered type
 * or field breaks that link without any compile error, and these checks catch it.
 */
#include "trigger_fixture.h"

using namespace platform;

namespace {

// Scene files name the components by these names; every one must load, with its family's
// shared fields where it has a family.
TEST(TriggerComponentNames, EveryScriptLoadsFromASceneFileByItsName) {
  const char* names[] = {
      "Trigger2ON", "Trigger4ON", "TriggerTimer", "RNDTriger", "xTriggerLevel3", "Trigger2OnOff", "Trigger4onoff",
      "TriggerEffect", "Trigger_Damage", "TriggerAnimation", "TriggerDialogStart", "PlaySoundOnTrigger",
      "TriggerOnTag", "TriggerOnPresence", "TriggerOnMouse", "TriggerOnMouseOrJoystick", "TriggerDialog1", "Test1",
      "Spa", "TheGreatActivator", "DelayedDeactivation", "SP", "SP11", "SP2", "SPLevel5", "PlayAnimation",
      "PlayAnimationAndBack", "PlaySound", "PlaySoundAndBack", "Eject", "RotateIt", "rotationScript", "CopyRotation",
      "StaticFollower", "DS", "DS1", "DSAvto", "DSTrigger", "DVTriggerProsto", "DVTriggerNOT", "DVTest",
      "DissolveOnSceneLoad", "DissolveOnCollision"};
  for (const char* name : names) {
    const TypeInfo* t = TypeRegistry::instance().find(name);
    // Ends the test at the first unknown name, so the lines after it may use the entry without
    // checking for null.
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->create) << name << " can be made from data";
  }
  // An unknown type also yields false. The loop above has already found the types asked about
  // here, so a false answer is about the field.
  auto has = [](const char* type, const char* field) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    return t && t->findField(field);
  };
  EXPECT_TRUE(has("RNDTriger", "triggerEnter"));
  EXPECT_TRUE(has("SP11", "LifeTime"));
  EXPECT_TRUE(has("DVTriggerProsto", "zvuk"));
  EXPECT_TRUE(has("DSAvto", "start"));
  EXPECT_FALSE(has("DSAvto", "starts"));
  EXPECT_FALSE(has("DissolveOnSceneLoad", "LifeTime"));
  EXPECT_TRUE(has("DissolveOnSceneLoad", "sliceAmount"));
  EXPECT_TRUE(TypeRegistry::instance().find("Test1")->findMessage(MessageId("starrec")));
}

}  // namespace
