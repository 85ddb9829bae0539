// What the monster notices and how it decides: the awareness sphere that wakes it, the view
// sphere with a clear sight line, the alert sound and warnings to others, searching after
// sight is lost, patrol routes, and hearing.

#include "ai_world.h"

namespace ai_test {
namespace {

// Both helpers work on the loaded player object, so they come after load(), and a frame has to run
// before a monster reacts to the change.
struct Perception : AiWorld {
  // The player leaves every view sphere without leaving the awareness spheres: its collider
  // moves to a layer the monsters do not look for.
  void hidePlayer() { object("Player").setLayer(0); }
  void showPlayer() { object("Player").setLayer(kPlayerLayer); }
};

TEST_F(Perception, AWandererWandersOnlyWhileThePlayerIsInsideItsAwarenessSphere) {
  player({0, 0, -30});
  monster("Monster", {0, 0, 0}, {{"patrolMode", "Dynamic_Wandering"}});
  load();
  frames(60);
  EXPECT_FALSE(agent().hasPath()) << "the player is 30 m away, outside the 20 m sphere";
  EXPECT_NEAR(glm::length(object("Monster").position()), 0.0f, 0.05f);

  // At 15 m the player is inside the 20 m awareness sphere but behind the monster, so it wakes
  // without seeing anyone and wanders at 2.5, not at the chasing speed of 5.
  movePlayer({0, 0, -15});
  frames(30);
  EXPECT_TRUE(agent().hasPath());
  EXPECT_FALSE(enemy().wanderReady());
  EXPECT_FLOAT_EQ(agent().speed, 2.5f);
  EXPECT_GT(glm::length(agent().velocity()), 0.5f);
  const Vec3 point = enemy().lastDrawnPoint();
  // The limit holds for each axis separately, so the drawn points fill a square: a corner such as
  // (10, 10), about 14 m out, is allowed.
  EXPECT_LE(std::abs(point.x), 10.0f);
  EXPECT_LE(std::abs(point.z), 10.0f);

  movePlayer({0, 0, -30});
  frames(2);
  EXPECT_TRUE(enemy().exited());
  // Taken after the two frames in which the monster notices that the player has left, so the 60
  // frames that follow measure only drift after the stop.
  const Vec3 stoppedAt = object("Monster").position();
  frames(60);
  EXPECT_TRUE(agent().isStopped());
  EXPECT_NEAR(glm::distance(object("Monster").position(), stoppedAt), 0.0f, 0.01f) << "it stops where it is";
}

TEST_F(Perception, SightNeedsTheViewSphereAndAClearLine) {
  struct Case {
    const char* what;
    Vec3 player;
    bool wall;
    bool seen;
  };
  // The cases at 9.5 m and 11 m bracket the far edge of the view sphere. The one 4 m behind shows
  // that the sphere lies ahead of the monster and not around it, and the wall case repeats the
  // first position with only the sight line blocked.
  const Case cases[] = {
      {"ahead, inside the view sphere", {0, 0, 6}, false, true},
      {"ahead, at the sphere's far side", {0, 0, 9.5f}, false, true},
      {"ahead, beyond the view sphere", {0, 0, 11}, false, false},
      {"behind the monster", {0, 0, -4}, false, false},
      {"ahead, behind a wall", {0, 0, 6}, true, false},
  };
  for (const Case& c : cases) {
    // Every case builds its scene from nothing. Emptying the list drops the floor too, so it is
    // added again before load().
    objects = Json::array();
    floor();
    if (c.wall) wall("Wall", {0, 1.5f, 3}, {6, 3, 0.4f});
    player(c.player);
    monster("Monster", {0, 0, 0});
    load();
    frames(10);
    EXPECT_EQ(enemy().canCheck(), c.seen) << c.what;
    // Compares two truth values, so an unseen player must also leave the speed at something other
    // than 5.
    EXPECT_EQ(agent().speed == 5.0f, c.seen) << c.what << ": chasing speed";
    if (c.seen) {
      EXPECT_LT(flatDistance(agent().destination(), c.player), 0.01f) << c.what;
    }
  }
}

TEST_F(Perception, AChasingMonsterRunsToThePlayerAndStopsWithinReach) {
  player({0, 0, 9});
  monster("Monster", {0, 0, 0}, {{"animations", {{"chasingAnim", {"Run"}}, {"idleAnim", {"Idle"}}}}});
  load();
  frames(5);
  EXPECT_TRUE(playing("Run"));
  // 1.6 is the arrival distance of 1.5 with a little slack. The ten frames after it let the
  // monster settle before the exact limit is checked.
  ASSERT_TRUE(runUntil([&] { return flatDistance(object("Monster").position(), {0, 0, 9}) <= 1.6f; }, 4));
  frames(10);
  EXPECT_LE(agent().remainingDistance(), 1.5f);
  EXPECT_TRUE(agent().isStopped()) << "within arrivalDistance it stands to strike";
}

// The count runs over the whole test: 40 frames in sight add one sound, not one per frame, and the
// second sighting brings the total to 2. The five hidden frames between them are what rearms the
// sound.
TEST_F(Perception, TheAlertSoundPlaysOncePerSightingAndLosingSightRearmsIt) {
  player({0, 0, 6});
  monster("Monster", {0, 0, 0}, {{"sounds", {{"alertSfx", "Alert"}}}});
  load();
  frames(40);
  EXPECT_EQ(sounded("Alert"), 1);
  hidePlayer();
  frames(5);
  showPlayer();
  frames(40);
  EXPECT_EQ(sounded("Alert"), 2);
}

TEST_F(Perception, ASightingWarnsTheLivingMonstersWithinTheAlertDistance) {
  player({0, 0, 6});
  monster("Monster", {0, 0, 0});
  // Turned by 180 degrees, Near, Far and Dying have their backs to the player, so a search can
  // start only from Monster's warning and not from their own sight.
  monster("Near", {0, 0, -10}, {}, 180);  // faces away
  monster("Far", {0, 0, -13}, {}, 180);
  // About 4.2 m from Monster, well within the 12 m, so only its death can keep the warning from
  // it.
  monster("Dying", {3, 0, -3}, {{"generalParameters", {{"disappearOnDeath", true}}}}, 180);
  load();
  frames();
  enemy("Dying").GotHit(100);  // dead, its component kept for the disappearing body
  frames(10);
  EXPECT_TRUE(enemy("Near").searching());
  EXPECT_LT(flatDistance(agent("Near").destination(), {0, 0, 6}), 0.01f);
  EXPECT_FALSE(enemy("Far").searching()) << "13 m is beyond the 12 m alert distance";
  EXPECT_FALSE(enemy("Dying").searching());
  EXPECT_TRUE(agent("Near").isStopped()) << "a warning sets the destination; it does not move a standing monster";
}

TEST_F(Perception, ASmartMonsterSearchesWhereItLostThePlayerAndAStupidOneGoesBackToIdling) {
  for (const char* mode : {"Smart", "Stupid"}) {
    objects = Json::array();
    floor();
    player({0, 0, 6});
    monster("Monster", {0, 0, 0}, {{"intelligenceMode", mode}});
    load();
    frames(10);
    ASSERT_TRUE(enemy().canCheck()) << mode;
    const Vec3 lostAt{5, 0, 9};
    // The move and the hiding both happen before the next frame, so the monster never sees the
    // player at lostAt. It still heads there: the search goes to where the player is when sight is
    // lost, not to where it was last seen.
    movePlayer(lostAt);
    hidePlayer();
    frames(2);
    if (std::string(mode) == "Stupid") {
      EXPECT_TRUE(enemy().idle()) << mode;
      EXPECT_TRUE(agent().isStopped()) << mode;
      continue;
    }
    EXPECT_LT(flatDistance(agent().destination(), lostAt), 0.01f);
    EXPECT_FLOAT_EQ(agent().speed, 5.0f);
    EXPECT_FALSE(agent().isStopped());
    // Proves that the search keeps its place and does not follow the hidden player. The new spot
    // is about 15 m from lostAt, so the monster stays awake all the way.
    movePlayer({0, 0, -5});  // away again, still inside the awareness sphere
    ASSERT_TRUE(runUntil([&] { return !enemy().canCheck(); }, 5)) << "the search ends on arrival";
    EXPECT_LE(flatDistance(object("Monster").position(), lostAt), 1.6f);
    EXPECT_FALSE(enemy().searching());
    frames(2);
    EXPECT_TRUE(enemy().idle()) << "and it idles again";
  }
}

TEST_F(Perception, APatrolStartsAgainFromTheFirstPointAfterEverySighting) {
  player({0, 0, -15});
  objects.push_back({{"name", "WP_Group1"},
                     {"children", Json::array({{{"name", "WP0"}, {"position", {0, 0, -4}}},
                                               {{"name", "WP1"}, {"position", {6, 0, -4}}},
                                               {{"name", "WP2"}, {"position", {6, 0, 4}}}})}});
  monster("Monster", {0, 0, 0}, {{"patrolMode", "Waypoints"}, {"navigationRanges", {{"wanderingIdleInterval", 0.2}}}});
  load();
  // Hidden from the start, the player cannot interrupt the route, yet at 15 m it still keeps the
  // monster awake to walk it.
  hidePlayer();
  // The index names the point to take next, not the one being walked to: at 2 the destination is
  // still WP1 at (6, 0, -4).
  ASSERT_TRUE(runUntil([&] { return enemy().currentWaypoint() == 2; }, 15));
  EXPECT_LT(flatDistance(agent().destination(), {6, 0, -4}), 0.01f);
  // Seen, then lost again: the route starts over at WP0.
  SceneObject& m = object("Monster");
  // Placed from the monster's own position and heading, since where it stands and looks on the
  // route is not known beforehand.
  movePlayer(m.position() + m.forward() * 5.0f);
  showPlayer();
  frames(3);
  // The sighting itself resets the index, so once sight is lost the route resumes at WP0 instead
  // of going on to WP2.
  EXPECT_EQ(enemy().currentWaypoint(), 0);
  hidePlayer();
  movePlayer({0, 0, -15});
  frames(3);
  EXPECT_LT(flatDistance(agent().destination(), {0, 0, -4}), 0.01f);
  EXPECT_FLOAT_EQ(agent().speed, 2.5f);
}

TEST_F(Perception, AWarningOfAHitSendsASmartMonsterToTheVictimAndOnToThePlayer) {
  player({0, 0, -8});
  monster("Monster", {0, 0, 0}, {{"intelligenceMode", "Smart"}});
  monster("Victim", {8, 0, 6}, {}, 90);
  load();
  frames(5);
  // No frame runs before the checks below, so GotHit itself passes the warning on and sets the
  // other monster's destination. The victim is 10 m away.
  enemy("Victim").GotHit(10);
  EXPECT_TRUE(enemy().warnedToTheHitMonster());
  EXPECT_LT(flatDistance(agent().destination(), {8, 0, 6}), 0.01f);
  // Reaching the victim clears the flag, and the same step picks the next goal, the player's
  // position, as an ordinary search.
  ASSERT_TRUE(runUntil([&] { return !enemy().warnedToTheHitMonster(); }, 5));
  EXPECT_LE(flatDistance(object("Monster").position(), {8, 0, 6}), 1.6f);
  EXPECT_LT(flatDistance(agent().destination(), {0, 0, -8}), 0.01f) << "on to where the player is now";
  EXPECT_TRUE(enemy().searching());
}

TEST_F(Perception, ItHearsThePlayersPlayingSoundsWithinTheHearingDistance) {
  struct Case {
    const char* what;
    float distance;
    bool sounding;
    bool canHear;
    bool heard;
  };
  // The player is always behind the monster, so sight cannot explain a search. Each of the last
  // three cases changes one thing from the first: the distance, the sound or the hearing.
  const Case cases[] = {
      {"footsteps 10 m behind", 10, true, true, true},
      {"footsteps 14 m behind", 14, true, true, false},
      {"a silent player", 10, false, true, false},
      {"a deaf monster", 10, true, false, false},
  };
  for (const Case& c : cases) {
    objects = Json::array();
    floor();
    // The silent player still carries an AudioSource with a clip, which just does not start, so it
    // is the playing that counts and not the component.
    player({0, 0, -c.distance}, Json::array({{{"type", "AudioSource"}, {"clip", "Steps"}, {"loop", true},
                                              {"playOnAwake", c.sounding}}}));
    monster("Monster", {0, 0, 0}, {{"generalParameters", {{"canHear", c.canHear}}}});
    load();
    frames(10);
    EXPECT_EQ(enemy().searching(), c.heard) << c.what;
    if (c.heard) {
      EXPECT_LT(flatDistance(agent().destination(), {0, 0, -c.distance}), 0.01f) << c.what;
      EXPECT_NEAR(glm::length(object("Monster").position()), 0.0f, 0.01f) << "an idle monster stays where it stands";
    }
  }
}

}  // namespace
}  // namespace ai_test
