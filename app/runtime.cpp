/*
 * Assembles the game without a window. Create opens the store first and builds a Runtime only if
 * that gives one; the constructor then provides the store and the other services to the World and
 * seeds its random generator. Content comes later through UseContent, so content() is null until
 * then. Presses given to QueuePress wait in a list that the input stage empties each frame.
 */
#include "app/runtime.h"

#include <random>

#include "app/classes.h"
#include "app/install_layout.h"

#include "platform/store/sqlite_store.h"

namespace courier {

std::unique_ptr<Runtime> Runtime::Create(const RuntimeOptions& options, std::string& error,
                                         std::string& notice) {
  platform::OpenStoreResult opened =
      platform::OpenStore(options.storeFile, {.ownPath = options.storeIsDefault});
  // Success is judged by the store pointer, not the message: a usable store can come with a
  // message too, which then becomes the notice.
  if (!opened.store) {
    error = opened.message;
    return nullptr;
  }
  notice = opened.message;
  return std::unique_ptr<Runtime>(new Runtime(std::move(opened.store), options));
}

Runtime::Runtime(std::unique_ptr<platform::Store> store, const RuntimeOptions& options)
    : store_(std::move(store)) {
  RegisterClasses();
  screen_.SetSize(options.screenWidth, options.screenHeight);
  hooks_.push_back(world_.Provide<platform::Store>(store_.get()));
  hooks_.push_back(world_.Provide<platform::Input>(&input_));
  hooks_.push_back(world_.Provide<platform::AudioDevice>(&audio_));
  hooks_.push_back(world_.Provide<platform::Screen>(&screen_));
  hooks_.push_back(world_.Provide<platform::AppInfo>(&app_));
  if (options.seed) {
    seed_ = *options.seed;
  } else {
    // Each call gives 32 bits, so two fill the 64-bit seed.
    std::random_device device;
    seed_ = (static_cast<uint64_t>(device()) << 32) | device();
  }
  world_.random().Seed(seed_);
  // First of the input stage: presses count in one frame only.
  hooks_.push_back(world_.AddSystem(platform::Stage::Input, [this](platform::World&) {
    input_.BeginFrame();
    for (auto& press : queuedPresses_) press(input_);
    queuedPresses_.clear();
  }));
}

Runtime::~Runtime() {
  // Objects go while the systems and services they talk to still exist.
  world_.DestroyAllObjects();
}

// `content` must not be null, as its settings are read at once. The World gets a bare pointer;
// ownership stays in content_.
void Runtime::UseContent(std::unique_ptr<platform::Content> content) {
  content_ = std::move(content);
  world_.SetSceneHost(content_.get());
  app_.productName = content_->settings().productName;
  app_.fontFile = content_->settings().font;
  if (app_.fontFile.empty()) app_.fontFile = InstalledFontFile();
}

std::unique_ptr<platform::Content> Runtime::ReplaceContent(
    std::unique_ptr<platform::Content> content) {
  // Moved out first, because the assignment in UseContent would otherwise destroy the old content.
  std::unique_ptr<platform::Content> old = std::move(content_);
  UseContent(std::move(content));
  return old;
}

void Runtime::QueuePress(std::function<void(platform::Input&)> press) {
  queuedPresses_.push_back(std::move(press));
}

void Runtime::UseScreen(platform::Screen& screen) {
  // screen() still returns the headless screen after this.
  hooks_.push_back(world_.Provide<platform::Screen>(&screen));
}
void Runtime::UseAudio(platform::AudioDevice& audio) {
  hooks_.push_back(world_.Provide<platform::AudioDevice>(&audio));
}

}  // namespace courier
