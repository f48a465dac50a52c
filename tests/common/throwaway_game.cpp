/*
 * Builds a runtime whose store lies in the game's own temporary folder, then gives it the shipped
 * content unless none is asked for. When a step fails, the half-built game is dropped together
 * with its folder.
 */
#include "tests/common/throwaway_game.h"

#include <string>

#include "app/content_loading.h"
#include "platform/core/errors.h"

namespace courier::testing {

std::unique_ptr<ThrowawayGame> ThrowawayGame::Create(Content content,
                                                     const RuntimeOptions& options) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<ThrowawayGame> game(new ThrowawayGame());
  RuntimeOptions withStore = options;
  // Replaces any store file named in the caller's options.
  withStore.storeFile = game->storeFile();
  std::string error, notice;
  game->runtime_ = Runtime::Create(withStore, error, notice);
  if (!game->runtime_) {
    platform::ReportError("no store: " + error);
    return nullptr;
  }
  if (content == Content::None) return game;
  std::unique_ptr<platform::Content> shipped = OpenCheckedContent(DefaultContentFolder());
  if (!shipped) return nullptr;
  game->runtime_->UseContent(std::move(shipped));
  return game;
}

}  // namespace courier::testing
