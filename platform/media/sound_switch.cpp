/*
 * Ties a label to the audio device's mute state. The state lives in the device alone: OnUpdate
 * reads it each time, so a change made elsewhere shows up too, and Toggle flips it there.
 */
#include "platform/media/sound_switch.h"

#include "platform/core/world.h"
#include "platform/media/audio_device.h"
#include "platform/media/text_label.h"

namespace platform {

ClassDef SoundSwitch::Describe() {
  return platform::Describe<SoundSwitch>("SoundSwitch",
                                         "Turns the game's sound off and on from the screen.")
      .Field("label", &SoundSwitch::label, "The TextLabel that shows whether sound is on.")
      .Field("onText", &SoundSwitch::onText, "The label while sound plays.")
      .Field("offText", &SoundSwitch::offText, "The label while sound is off.")
      .Op("Toggle", &SoundSwitch::Toggle);
}

void SoundSwitch::Validate(std::vector<std::string>& problems) const {
  if (!label) problems.push_back("label: needs an object with a TextLabel");
}

// Runs at any time scale: the switch sits in the pause panel.
void SoundSwitch::OnUpdate() {
  const AudioDevice* device = world().Find<AudioDevice>();
  if (!label) return;
  // Without a device the label reads onText. Both choices are members, so the reference copies no
  // string.
  const std::string& shown = device && device->muted() ? offText : onText;
  if (label->text() != shown) label->SetText(shown);
}

void SoundSwitch::Toggle() {
  if (AudioDevice* device = world().Find<AudioDevice>()) device->SetMuted(!device->muted());
  // Refreshes the label in the same call, without waiting for the next update.
  OnUpdate();
}

}  // namespace platform
