/*
 * Renders the guide's pictures again with the project's script and compares them, channel by
 * channel, with the committed ones. Both sides go through Load, which turns a file into plain RGB
 * bytes, and an empty buffer marks a file that could not be read.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/common/temp_dir.h"

namespace {

const std::filesystem::path kRoot = COURIER_SOURCE_DIR;

struct Picture {
  int width = 0, height = 0;
  std::basic_string<unsigned char> rgb;
};

Picture Load(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  // The final 3 asks for three channels whatever the file holds, so an image with alpha still
  // compares byte for byte.
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (data) p.rgb.assign(data, static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

// The guide's pictures are what tools/guide_pictures.sh renders now, within what another GL
// driver may shade differently (a mean difference of at most 2 of 255 per channel).
TEST(GuidePictures, AreWhatTheToolRendersFromTheCurrentLevels) {
  const courier::testing::TempDir dir;
  const std::string cmd = (kRoot / "tools" / "guide_pictures.sh").string() + " " +
                          std::string(COURIER_BINARY_DIR) + "/bin/courier " + dir.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* name : {"level3.png", "level7.png"}) {
    const Picture made = Load(dir.path() / name);
    const Picture committed = Load(kRoot / "docs" / "images" / name);
    ASSERT_FALSE(made.rgb.empty()) << name;
    // Equal sizes make both buffers equally long, which the shared index below needs. A committed
    // file that failed to load has size 0 and stops here.
    ASSERT_EQ(made.width, committed.width) << name;
    ASSERT_EQ(made.height, committed.height) << name;
    double difference = 0;
    for (size_t i = 0; i < made.rgb.size(); ++i)
      difference += std::abs(made.rgb[i] - committed.rgb[i]);
    EXPECT_LE(difference / static_cast<double>(made.rgb.size()), 2.0)
        << name << ": run tools/guide_pictures.sh and commit docs/images";
  }
}

}  // namespace
