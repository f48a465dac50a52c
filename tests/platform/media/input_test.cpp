/*
 * Checks how key names and codes are parsed, how Input tracks presses and holds from frame to
 * frame, and how an unknown sound clip name is reported. Input is driven as a frame loop would
 * drive it: BeginFrame first, then the events of that frame, then the queries.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/media/input.h"
#include "platform/media/sound_clip.h"
#include "tests/platform/media/media_fixture.h"

namespace platform {
namespace {

// When valid is false, key is not compared; the error message is checked instead.
struct KeyCase {
  const char* text;
  bool valid;
  Key key;
};

class KeyParsing : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyParsing, AcceptsLettersNamesAndCodes) {
  const KeyCase& c = GetParam();
  Key key = Key::None;
  std::string why;
  EXPECT_EQ(CustomFieldTraits<Key>::Parse(key, c.text, why), c.valid) << why;
  if (c.valid) {
    EXPECT_EQ(key, c.key);
  } else {
    // The message has to quote the rejected text. For the empty text this holds for any message,
    // since an empty string is found everywhere.
    EXPECT_NE(why.find(c.text), std::string::npos) << why;
  }
}

// A single digit is read as the digit key, so "7" is Digit7 and not code 7, while "103" is read as
// the code of G. Names match in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyParsing,
    ::testing::Values(KeyCase{"G", true, Key::G}, KeyCase{"g", true, Key::G},
                      KeyCase{"103", true, Key::G}, KeyCase{"104", true, Key::H},
                      KeyCase{"M", true, Key::M}, KeyCase{"f11", true, Key::F11},
                      KeyCase{"7", true, Key::Digit7}, KeyCase{"Space", true, Key::Space},
                      KeyCase{"enter", true, Key::Enter}, KeyCase{"Escape", true, Key::Escape},
                      KeyCase{"GG", false, Key::None}, KeyCase{"", false, Key::None},
                      KeyCase{"999", false, Key::None}, KeyCase{"-", false, Key::None}));

TEST(KeyParsing, LetterCodesAreLowerCaseAscii) {
  EXPECT_EQ(static_cast<int32_t>(Key::G), 103);
  EXPECT_EQ(static_cast<int32_t>(Key::H), 104);
  EXPECT_EQ(static_cast<int32_t>(Key::M), 109);
  // The name is upper case although the code is that of the lower-case letter.
  EXPECT_EQ(KeyName(Key::G), "G");
  EXPECT_EQ(ParseKey(KeyName(Key::F11)), Key::F11);
}

TEST(Input, PressesLastOneFrameAndHoldCarriesOver) {
  Input input;
  input.BeginFrame();
  input.SetPrimaryHeld(true);
  input.PressKey(Key::G);
  input.PressSecondary();
  EXPECT_TRUE(input.primaryPressed());
  EXPECT_TRUE(input.KeyPressed(Key::G));
  EXPECT_FALSE(input.KeyPressed(Key::H));
  EXPECT_TRUE(input.secondaryPressed());

  // A new frame clears the presses but not the hold, so a control held down is reported as pressed
  // just once.
  input.BeginFrame();
  EXPECT_TRUE(input.primaryHeld());
  EXPECT_FALSE(input.primaryPressed());
  EXPECT_FALSE(input.KeyPressed(Key::G));
  EXPECT_FALSE(input.secondaryPressed());

  input.BeginFrame();
  input.SetPrimaryHeld(false);
  EXPECT_TRUE(input.primaryReleased());
}

// Pointer, Space, Enter and a controller's A each hold the primary control; letting go of one
// while another is still held keeps it held, and a pressed key counts as pressed once.
TEST(Input, EveryDriveSourceHoldsThePrimaryUntilTheLastLetsGo) {
  using Hold = std::function<void(Input&, bool)>;
  const Hold sources[] = {
      [](Input& in, bool h) { in.SetPrimaryHeld(h); },
      [](Input& in, bool h) { in.SetKeyHeld(Key::Space, h); },
      [](Input& in, bool h) { in.SetKeyHeld(Key::Enter, h); },
      [](Input& in, bool h) { in.SetPadHeld(h); },
  };
  for (size_t a = 0; a < std::size(sources); ++a) {
    Input input;
    input.BeginFrame();
    sources[a](input, true);
    EXPECT_TRUE(input.primaryPressed()) << a;
    // Pairs each source with the next and the last with the first, so every source is once the one
    // that lets go early and once the one that lets go last.
    const size_t b = (a + 1) % std::size(sources);
    input.BeginFrame();
    // The second source goes down before the first lets go, so at no moment is the control free.
    // The other order would pass through a release.
    sources[b](input, true);
    sources[a](input, false);
    EXPECT_TRUE(input.primaryHeld()) << a << " let go, " << b << " still down";
    EXPECT_FALSE(input.primaryReleased()) << a;
    input.BeginFrame();
    sources[b](input, false);
    EXPECT_TRUE(input.primaryReleased()) << a;
  }
  Input input;
  input.BeginFrame();
  input.SetKeyHeld(Key::Space, true);
  EXPECT_TRUE(input.KeyPressed(Key::Space));
  input.BeginFrame();
  input.SetKeyHeld(Key::Space, true);  // a key repeat is no new press
  EXPECT_FALSE(input.KeyPressed(Key::Space));
  input.SetPrimaryHeld(true);
  input.SetPadHeld(true);
  // Space, the pointer and the pad are all down here, so one call has to drop the holds of several
  // sources.
  input.ReleaseAll();
  EXPECT_FALSE(input.primaryHeld());
}

TEST(SoundClipField, UnknownNameListsTheKnownOnes) {
  media_test::UseTestClips();
  SoundClip clip;
  std::string why;
  EXPECT_TRUE(CustomFieldTraits<SoundClip>::Parse(clip, "register", why));
  EXPECT_EQ(clip.name, "register");
  EXPECT_FALSE(CustomFieldTraits<SoundClip>::Parse(clip, "boing", why));
  // The comparison stops at the first comma, so it does not depend on which other clips are
  // registered after "pop".
  EXPECT_EQ(why.substr(0, why.find(',')), "no sound clip named \"boing\"; known: pop");
}

}  // namespace
}  // namespace platform
