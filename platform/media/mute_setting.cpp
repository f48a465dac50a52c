#include "platform/media/mute_setting.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

bool LoadMuted(const std::filesystem::path& file) {
  if (file.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return false;
  std::ifstream in(file);
  std::string line;
  if (in && std::getline(in, line)) {
    if (line == "muted=1") return true;
    if (line == "muted=0") return false;
  }
  std::fprintf(stderr, "settings: %s does not read \"muted=0\" or \"muted=1\"; sound stays on\n",
               file.string().c_str());
  return false;
}

bool SaveMuted(const std::filesystem::path& file, bool muted) {
  if (file.empty()) return false;
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << (muted ? "muted=1\n" : "muted=0\n");
    out.flush();
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) std::filesystem::rename(temporary, file, error);
  if (error) {
    std::fprintf(stderr, "settings: cannot save the mute switch in %s: %s\n", file.string().c_str(),
                 error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace platform
