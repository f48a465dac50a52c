/*
 * Tests sound from three sides: the SDL device with its voices, muting and loop; the AudioSource
 * that plays when its object appears; and the mute switch stored as JSON. The device tests count
 * the voices that are playing, while the source test puts a recording device into the World and
 * counts plays of a clip. The file tests save and load in a temporary folder and compare the
 * reported errors word for word.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/device/sdl_audio.h"
#include "platform/media/audio_source.h"
#include "platform/media/mute_setting.h"
#include "platform/media/recording_audio.h"
#include "platform/media/sound_clip.h"
#include "tests/platform/media/media_fixture.h"

namespace platform {
namespace {

class SdlAudioDummy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment; otherwise the dummy one
    // lets the tests run without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    media_test::UseTestClips();
  }
};

TEST_F(SdlAudioDummy, OneShotsSoundOverEachOther) {
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.Play({"cash"}, 1.0f);
  audio.Play({"coins"}, 0.5f);
  audio.Play({"unknown"}, 1.0f);
  // The unknown clip takes no voice, so two of the three calls count.
  EXPECT_EQ(audio.playing(), 2);
}

TEST_F(SdlAudioDummy, MutedPlaysNothing) {
  SdlAudio audio;
  audio.Play({"crash"}, 1.0f);
  audio.SetMuted(true);
  EXPECT_EQ(audio.playing(), 0) << "muting silences what sounds";
  audio.Play({"pop"}, 1.0f);
  EXPECT_EQ(audio.playing(), 0);
  audio.SetMuted(false);
  audio.Play({"pop"}, 1.0f);
  // One, not two: the pop asked for while muted was dropped, not held back.
  EXPECT_EQ(audio.playing(), 1);
}

// The engine's loop takes one voice of its own, goes quiet while muted and comes back unmuted.
TEST_F(SdlAudioDummy, TheLoopSurvivesMutingAndStopsWhenCleared) {
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.SetLoop({"crash"}, 0.3f);
  for (int i = 0; i < 20; ++i) audio.Play({"pop"}, 1.0f);  // one-shots never take its voice
  audio.SetLoop({"crash"}, 0.5f);                          // the same clip: no restart
  // One loop and 15 one-shots make 16, so the other five of the 20 found no voice, and setting the
  // same loop again added none.
  EXPECT_EQ(audio.playing(), 16);
  audio.SetMuted(true);
  EXPECT_EQ(audio.playing(), 0);
  audio.SetMuted(false);
  EXPECT_EQ(audio.playing(), 1) << "the loop is back, the one-shots are not";
  audio.SetLoop({}, 0.0f);
  EXPECT_EQ(audio.playing(), 0);
}

// A notice that sounds as it appears: once per showing, the first included.
TEST(AudioSourceShown, PlaysEachTimeItsObjectIsShown) {
  World world;
  RecordingAudio audio(world);
  // Keeps the recorder available to the World, and as the later local it goes before the recorder
  // does.
  const Hook provided = world.Provide<AudioDevice>(&audio);
  Object& notice = world.CreateObject("Notice");
  auto& source = notice.Add<AudioSource>();
  source.clip = {"pop"};
  source.playWhenShown = true;
  // Hidden turns to shown at the first and the fifth entry, which gives the two plays; repeated
  // values add none.
  for (const bool shown : {true, true, false, false, true, true, true}) {
    notice.SetActive(shown);
    world.Step(1.0 / 60);
  }
  EXPECT_EQ(audio.CountOf("pop"), 2);
}

TEST(MuteSetting, RoundTripsAndReadsMissingOrBrokenFilesAsSoundOn) {
  media_test::TempFolder folder;
  // The test makes no "settings" folder itself, so saving has to create it.
  const auto file = folder.path() / "settings" / "settings.json";
  EXPECT_FALSE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, true));
  EXPECT_TRUE(LoadMuted(file));
  EXPECT_TRUE(SaveMuted(file, false));
  EXPECT_FALSE(LoadMuted(file));
  const std::string complaint =
      "settings: " + file.string() +
      ": expected an object with \"muted\": true or false; sound stays on";
  // Text that is not JSON, JSON that is not an object, and a value that is not a boolean: all
  // three give the same complaint.
  for (const char* broken : {"loud\n", "[true]", "{\"muted\": 1}"}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file) << broken;
    const ErrorCapture errors;
    EXPECT_FALSE(LoadMuted(file)) << broken;
    EXPECT_THAT(errors.lines(), ::testing::ElementsAre(complaint)) << broken;
  }
}

TEST(MuteSetting, SaveThatCannotBeWrittenIsReportedAndReadsAsSoundOn) {
  media_test::TempFolder folder;
  const auto blocker = folder.path() / "store";
  std::ofstream(blocker) << "a file where the settings folder should be";
  const auto file = blocker / "settings.json";
  const ErrorCapture errors;
  EXPECT_FALSE(SaveMuted(file, true));
  // The system's own wording is asked for at run time, as it differs between platforms.
  EXPECT_THAT(
      errors.lines(),
      ::testing::ElementsAre("settings: cannot save the mute switch in " + file.string() + ": " +
                             std::make_error_code(std::errc::not_a_directory).message()));
  EXPECT_FALSE(LoadMuted(file));
}

TEST(MuteSetting, KeepsTheFileOtherSettings) {
  media_test::TempFolder folder;
  const auto file = folder.path() / "settings.json";
  std::ofstream(file) << R"({"fullscreen": true, "muted": false})";
  EXPECT_TRUE(SaveMuted(file, true));
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searches the raw text, so it also relies on one space after the colon in the saved file.
  EXPECT_NE(text.find("\"fullscreen\": true"), std::string::npos) << text;
  EXPECT_TRUE(LoadMuted(file));
}

}  // namespace
}  // namespace platform
