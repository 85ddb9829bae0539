// The random service's draws are fixed numbers for a seed: a change of generator, mapping
// or standard library shows up here before it changes a scripted run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/core/random.h"

namespace {

using platform::Random;
using platform::Vec2;
using platform::Vec3;

TEST(RandomDraws, TheGeneratorsRawOutputIsTheStandardOne) {
  Random r(12345);
  EXPECT_EQ(r.next(), 6597103971274460346ull);
  EXPECT_EQ(r.next(), 7386862472818278521ull);
  EXPECT_EQ(r.next(), 12716877617435052285ull);
  r.seed(12345);
  EXPECT_EQ(r.next(), 6597103971274460346ull) << "seeding again starts the same sequence";
}

TEST(RandomDraws, IntegersFollowTheMultiplyShiftMapping) {
  struct Case {
    uint64_t seed;
    int min, max;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {12345, 0, 10, {3, 4, 6, 5, 5, 2, 0, 6, 4, 2, 0, 0}},
      {7, -3, 4, {2, 3, -3, 3, -3, -3, 2, 3, -2, 2}},
      {1, INT_MIN, INT_MAX, {-1572487842, -1561619889, -209530394, -2057185276}},
      // A span of 3 * 2^30: a quarter of the raw draws are refused; the second value here
      // needed three of them, the third two. Without the refusal it would read
      // -995477676, -857567690, 73175452, ...
      {12345, INT_MIN, 1 << 30,
       {-995477676, -344449171, -2055154632, 71697427, -635622866, -2134816977, -793208229, -162592054}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", [" + std::to_string(c.min) + ", " + std::to_string(c.max) + ")");
    Random r(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(r.range(c.min, c.max));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(RandomDraws, FloatsFollowTheTwentyFourBitMapping) {
  struct Case {
    uint64_t seed;
    float min, max;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {12345, 0.0f, 1.0f, {0.357629746f, 0.40044263f, 0.689383328f, 0.559735596f, 0.574451327f, 0.207690492f}},
      {99, -2.5f, 7.5f, {1.84544539f, 7.3112154f, 4.20098066f, -1.10735881f, 3.93158007f, 2.27914548f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    Random r(c.seed);
    std::vector<float> got;
    for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(r.range(c.min, c.max));
    EXPECT_EQ(got, c.expected);  // exact: every step of the mapping is exactly rounded
  }
}

TEST(RandomDraws, BothEndsOfAFloatRangeCanComeUp) {
  // The first raw output of seed 3138459 has its top 24 bits all set, that of 5322908 all clear.
  Random top(3138459), bottom(5322908);
  EXPECT_EQ(top.range(-1.0f, 0.3f), 0.3f);
  EXPECT_EQ(bottom.range(-1.0f, 0.3f), -1.0f);
  top.seed(3138459);
  EXPECT_EQ(top.value(), 1.0f);
}

TEST(RandomDraws, EmptyRangesGiveTheirMinimumAndDrawNothing) {
  Random a(5), b(5);
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(9, 2), 9);
  EXPECT_EQ(a.range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(a.range(3.0f, -1.0f), 3.0f);
  EXPECT_EQ(a.next(), b.next()) << "the sequence has not moved";
}

TEST(RandomDraws, PointsAreBuiltFromTheFloatDraws) {
  Random r(3);
  const Vec3 in = r.insideUnitSphere();
  EXPECT_EQ(in, Vec3(0.117532015f, -0.608472586f, 0.180482626f));
  const Vec3 on = r.onUnitSphere();
  EXPECT_EQ(on, Vec3(-0.71309936f, 0.277549714f, -0.643782258f));
  const Vec2 circle = r.insideUnitCircle();
  EXPECT_EQ(circle, Vec2(0.474488258f, -0.154685557f));

  // The inside point is the first three floats of [-1, 1] whose squared length is at most 1.
  Random floats(3);
  for (;;) {
    Vec3 v;
    v.x = floats.range(-1.0f, 1.0f);  // one statement each: argument order is unspecified
    v.y = floats.range(-1.0f, 1.0f);
    v.z = floats.range(-1.0f, 1.0f);
    if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.0f) {
      EXPECT_EQ(v, in);
      break;
    }
  }

  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(glm::length(r.insideUnitSphere()), 1.0f + 1e-6f);
    EXPECT_NEAR(glm::length(r.onUnitSphere()), 1.0f, 1e-6f);
    EXPECT_LE(glm::length(r.insideUnitCircle()), 1.0f + 1e-6f);
  }
}

}  // namespace
