// The stand-ins of ai_world.h, registered once for the scene files of every test.
#include "ai_world.h"

COGMARCH_REGISTER(ai_test::Target)
COGMARCH_REGISTER(ai_test::DeathListener)
COGMARCH_REGISTER(ai_test::Ally)
