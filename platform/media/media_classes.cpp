/*
 * Hands the description of each scene class in this folder to the given registry, which can then
 * find the class and its operations. A new component class needs its own include and its own Add
 * call here.
 */
#include "platform/media/media_classes.h"

#include "platform/media/audio_source.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/notice.h"
#include "platform/media/particle_effect.h"
#include "platform/media/sky.h"
#include "platform/media/sound_switch.h"
#include "platform/media/text_label.h"
#include "platform/media/ui_rect.h"

namespace platform {

// CheckButton looks classes up in Registry::Global(), so it finds the operations of these classes
// only if they were added to that registry.
void RegisterMediaClasses(Registry& registry) {
  registry.Add(ParticleEffect::Describe());
  registry.Add(UiRect::Describe());
  registry.Add(AudioSource::Describe());
  registry.Add(TextLabel::Describe());
  registry.Add(Image::Describe());
  registry.Add(Light::Describe());
  registry.Add(MeshRenderer::Describe());
  registry.Add(Sky::Describe());
  registry.Add(Camera::Describe());
  registry.Add(Button::Describe());
  registry.Add(Notice::Describe());
  registry.Add(SoundSwitch::Describe());
}

}  // namespace platform
