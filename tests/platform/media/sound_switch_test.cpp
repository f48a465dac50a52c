#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/media_classes.h"
#include "platform/media/recording_audio.h"
#include "platform/media/sound_switch.h"
#include "platform/media/text_label.h"

namespace platform {
namespace {

// The pause panel's sound button: a Button whose onClick is the SoundSwitch's Toggle, and the
// switch's label on a child.
struct SoundButton {
  World world;
  Button* button = nullptr;
  SoundSwitch* sound = nullptr;
  TextLabel* label = nullptr;

  SoundButton() {
    RegisterMediaClasses(Registry::Global());
    Object& object = world.CreateObject("SoundButton");
    label = &world.CreateObject("Label", &object).Add<TextLabel>();
    sound = &object.Add<SoundSwitch>();
    sound->label = label;
    button = &object.Add<Button>();
    button->onClick = "Toggle";
  }
  void Frame() { world.Step(1.0 / 60.0); }
};

TEST(SoundSwitch, EachPressTurnsTheDeviceOffOrOnAndTheLabelSaysWhich) {
  SoundButton b;
  RecordingAudio audio;
  Hook provided = b.world.Provide<AudioDevice>(&audio);
  b.world.SetTimeScale(0);  // it sits in the pause panel, with time frozen
  b.Frame();
  EXPECT_EQ(b.label->text(), "SOUND: ON");
  for (const bool muted : {true, false, true}) {
    ASSERT_TRUE(b.button->Click());
    EXPECT_EQ(audio.muted(), muted);
    EXPECT_EQ(b.label->text(), muted ? "SOUND: OFF" : "SOUND: ON") << "at once, before a frame";
    b.Frame();
    EXPECT_EQ(b.label->text(), muted ? "SOUND: OFF" : "SOUND: ON");
  }
}

TEST(SoundSwitch, TheLabelFollowsAMuteFromElsewhere) {
  SoundButton b;
  RecordingAudio audio;
  audio.SetMuted(true);  // the saved setting, or the M key
  Hook provided = b.world.Provide<AudioDevice>(&audio);
  b.Frame();
  EXPECT_EQ(b.label->text(), "SOUND: OFF");
  audio.SetMuted(false);
  b.Frame();
  EXPECT_EQ(b.label->text(), "SOUND: ON");
}

TEST(SoundSwitch, WithoutADeviceAPressChangesNothing) {
  SoundButton b;
  b.Frame();
  EXPECT_TRUE(b.button->Click());
  b.Frame();
  EXPECT_EQ(b.label->text(), "SOUND: ON");
}

}  // namespace
}  // namespace platform
