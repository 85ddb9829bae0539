#pragma once
// Pictures compared with the reference PNGs under tests/platform/window/reference/.
//
// A reference is the picture a good build drew. With COGMARCH_WRITE_REFERENCES=1 in the
// environment the tests write the pictures they take as the new references instead of
// comparing (review them before committing). A comparison passes when the mean absolute
// difference over all colour channels is at most `meanLimit` (in 1/255) and at most
// `outlierShare` of the pixels differ by more than `outlierStep` in some channel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-qual"
#ifndef __clang__  // a gcc-only warning; clang would refuse the unknown name
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#pragma GCC diagnostic ignored "-Wold-style-cast"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// One folder for every test program: the helpers below are inline, so a folder chosen per
// source file would silently be the same one for all files of a program.
#define COGMARCH_REFERENCE_DIR COGMARCH_CONTENT_DIR "/../tests/platform/window/reference"

namespace reference_pictures {

struct Tolerance {
  double meanLimit = 3.0;       // mean absolute difference per channel, in 1/255
  int outlierStep = 8;          // a pixel differs when some channel moves more than this
  double outlierShare = 0.01;   // of all pixels
};

inline std::filesystem::path referencePath(const std::string& name) {
  return std::filesystem::path(COGMARCH_REFERENCE_DIR) / (name + ".png");
}

inline bool writingReferences() {
  const char* v = std::getenv("COGMARCH_WRITE_REFERENCES");
  return v && *v && std::string(v) != "0";
}

// The reference of `name` into `pixels` (w x h), after checking `rgba`'s size. False, with a
// failure saying why, when the size is wrong or the reference is missing; false without one
// when the run writes `rgba` as the new reference instead.
inline bool loadReference(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height,
                          std::vector<unsigned char>& pixels, int& w, int& h) {
  const std::string path = referencePath(name).string();
  if (rgba.size() != size_t(width) * size_t(height) * 4) {
    ADD_FAILURE() << "picture \"" << name << "\" has the wrong size";
    return false;
  }
  if (writingReferences()) {
    std::filesystem::create_directories(referencePath(name).parent_path());
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) ADD_FAILURE() << "could not write " << path;
    return false;
  }
  int n = 0;
  unsigned char* ref = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!ref) {
    ADD_FAILURE() << "picture \"" << name << "\": no reference at " << path
                  << " (run with COGMARCH_WRITE_REFERENCES=1 to write it)";
    return false;
  }
  pixels.assign(ref, ref + size_t(w) * size_t(h) * 4);
  stbi_image_free(ref);
  return true;
}

// Fails the test with a message naming the picture when `rgba` (width x height, 4 bytes a
// pixel) is not close enough to its reference.
inline void expectMatchesReference(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height,
                                   Tolerance tol = {}) {
  const std::string path = referencePath(name).string();
  std::vector<unsigned char> expected;
  int w = 0, h = 0;
  if (!loadReference(name, rgba, width, height, expected, w, h)) return;
  ASSERT_EQ(w, width) << "picture \"" << name << "\": the reference " << path << " is " << w << "x" << h;
  ASSERT_EQ(h, height) << "picture \"" << name << "\": the reference " << path << " is " << w << "x" << h;
  double sum = 0;
  int outliers = 0, worst = 0, worstX = 0, worstY = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int pixelWorst = 0;
      for (int c = 0; c < 3; ++c) {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c);
        int d = std::abs(int(rgba[i]) - int(expected[i]));
        sum += d;
        pixelWorst = std::max(pixelWorst, d);
      }
      outliers += pixelWorst > tol.outlierStep;
      if (pixelWorst > worst) worst = pixelWorst, worstX = x, worstY = y;
    }
  double mean = sum / (double(width) * double(height) * 3.0);
  double share = double(outliers) / (double(width) * double(height));
  EXPECT_LE(mean, tol.meanLimit) << "picture \"" << name << "\" differs from " << path << ": mean difference " << mean
                                 << "/255 (limit " << tol.meanLimit << "), worst " << worst << " at " << worstX << ","
                                 << worstY;
  EXPECT_LE(share, tol.outlierShare) << "picture \"" << name << "\" differs from " << path << ": " << outliers
                                     << " pixels off by more than " << tol.outlierStep << ", worst " << worst << " at "
                                     << worstX << "," << worstY;
}

// Mean and spread of each colour channel: for pictures with random grain, whose pixels
// change from run to run while their statistics do not.
struct ChannelStats {
  double mean[3] = {0, 0, 0};
  double spread[3] = {0, 0, 0};  // standard deviation
};
inline ChannelStats channelStats(const unsigned char* rgba, size_t pixels) {
  ChannelStats s;
  for (int c = 0; c < 3; ++c) {
    double sum = 0, sq = 0;
    for (size_t p = 0; p < pixels; ++p) {
      double v = rgba[p * 4 + size_t(c)];
      sum += v;
      sq += v * v;
    }
    s.mean[c] = sum / double(pixels);
    s.spread[c] = std::sqrt(std::max(0.0, sq / double(pixels) - s.mean[c] * s.mean[c]));
  }
  return s;
}

// Like expectMatchesReference, but compares each channel's mean and spread (within
// `limit`/255) instead of the pixels.
inline void expectStatsMatchReference(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height,
                                      double limit = 4.0) {
  const std::string path = referencePath(name).string();
  std::vector<unsigned char> expected;
  int w = 0, h = 0;
  if (!loadReference(name, rgba, width, height, expected, w, h)) return;
  ChannelStats want = channelStats(expected.data(), size_t(w) * size_t(h));
  ChannelStats got = channelStats(rgba.data(), size_t(width) * size_t(height));
  static const char* kChannel[3] = {"red", "green", "blue"};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(got.mean[c], want.mean[c], limit) << "picture \"" << name << "\": mean " << kChannel[c] << " differs from " << path;
    EXPECT_NEAR(got.spread[c], want.spread[c], limit)
        << "picture \"" << name << "\": spread of " << kChannel[c] << " differs from " << path;
  }
}

}  // namespace reference_pictures
