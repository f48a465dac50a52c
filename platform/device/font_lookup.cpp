#include "platform/device/font_lookup.h"

#include <system_error>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

namespace platform {
namespace {

#ifdef __EMSCRIPTEN__
// A page has no system fonts: the one packaged with it is the installed game's font.
std::filesystem::path MatchSystemFont() {
  return {};
}
#else

std::filesystem::path MatchSystemFont() {
  // A configuration of its own, so every lookup sees the fonts installed now.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::filesystem::path found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
  if (pattern) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        found = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  std::error_code error;
  return std::filesystem::is_regular_file(found, error) ? found : std::filesystem::path();
}
#endif

}  // namespace

std::filesystem::path FindFont(const std::filesystem::path& preferred) {
  return preferred.empty() ? MatchSystemFont() : preferred;
}

}  // namespace platform
