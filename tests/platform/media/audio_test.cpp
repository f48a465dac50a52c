/*
 * Checks when a source plays its clip and how the mute switch is kept on disk. The first test
 * steps a world frame by frame and asks a recording device what it heard. The others take a file
 * in a temporary folder through SaveMuted and LoadMuted, capturing the reported errors where a
 * complaint is expected. A file that cannot be read as a mute setting has to mean sound on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <system_error>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/media/audio_source.h"
#include "platform/media/mute_setting.h"
#include "platform/media/recording_audio.h"
#include "tests/common/temp_dir.h"

namespace platform {
namespace {

// A notice that sounds as it appears: once per showing, the first included.
TEST(AudioSourceShown, PlaysEachTimeItsObjectIsShown) {
  World world;
  RecordingAudio audio(world);
  const Hook provided = world.Provide<AudioDevice>(&audio);
  Object& notice = world.CreateObject("Notice");
  auto& source = notice.Add<AudioSource>();
  source.clip = {"pop"};
  source.playWhenShown = true;
  // The clip counts on the change to shown, which happens here at steps 1 and 5. The other three
  // true entries repeat a shown state and must add nothing, so the count is 2, not 5.
  for (const bool shown : {true, true, false, false, true, true, true}) {
    notice.SetActive(shown);
    world.Step(1.0 / 60);
  }
  EXPECT_EQ(audio.CountOf("pop"), 2);
}

TEST(MuteSetting, RoundTripsAndReadsMissingOrBrokenFilesAsSoundOn) {
  courier::testing::TempDir folder;
  const auto file = folder.path() / "settings" / "settings.json";
  EXPECT_FALSE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, true));
  EXPECT_TRUE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, false));
  EXPECT_FALSE(LoadMuted(file));
  const std::string complaint =
      "settings: " + file.string() +
      ": expected an object with \"muted\": true or false; sound stays on";
  // The last: a whole object, but beyond the size a settings file may have.
  for (const std::string& broken :
       {std::string("loud\n"), std::string("[true]"), std::string("{\"muted\": 1}"),
        std::string(1 << 20, ' ') + "{\"muted\": true}"}) {
    // The temporary stream closes at the end of this statement, so LoadMuted reads the whole text.
    std::ofstream(file) << broken;
    const ErrorCapture errors;
    EXPECT_FALSE(LoadMuted(file)) << broken.size();
    EXPECT_THAT(errors.lines(), ::testing::ElementsAre(complaint)) << broken.size();
  }
}

TEST(MuteSetting, SaveThatCannotBeWrittenIsReportedAndReadsAsSoundOn) {
  courier::testing::TempDir folder;
  const auto blocker = folder.path() / "store";
  std::ofstream(blocker) << "a file where the settings folder should be";
  const auto file = blocker / "settings.json";
  const ErrorCapture errors;
  EXPECT_FALSE(SaveMuted(file, true));
  // The reason's wording comes from the standard library, since it can differ between platforms.
  EXPECT_THAT(errors.lines(),
              ::testing::ElementsAre("settings: cannot save the mute switch in " + file.string() +
                                     ": " + "cannot create its folder: " +
                                     std::make_error_code(std::errc::not_a_directory).message()));
  EXPECT_FALSE(LoadMuted(file));
}

TEST(MuteSetting, KeepsTheFileOtherSettings) {
  courier::testing::TempDir folder;
  const auto file = folder.path() / "settings.json";
  std::ofstream(file) << R"({"fullscreen": true, "muted": false})";
  EXPECT_TRUE(SaveMuted(file, true));
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search is for exact text, so it also relies on one space after the colon in what SaveMuted
  // writes.
  EXPECT_NE(text.find("\"fullscreen\": true"), std::string::npos) << text;
  EXPECT_TRUE(LoadMuted(file));
}

}  // namespace
}  // namespace platform
