#include "app/check_record.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "app/user_folders.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

std::string Line(const fs::path& name, const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(file, ec);
  if (ec) return {};
  return name.generic_string() + " " + std::to_string(size) + " " +
         std::to_string(static_cast<long long>(time.time_since_epoch().count())) + "\n";
}

}  // namespace

std::string ContentFingerprint(const fs::path& folder) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return {};
  std::vector<std::string> lines;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string line = Line(fs::relative(it->path(), root, ec), it->path());
    if (line.empty()) return {};
    lines.push_back(std::move(line));
  }
  if (ec) return {};
  std::sort(lines.begin(), lines.end());
  // A new build may read the same files differently.
  std::string fingerprint = Line("program", fs::read_symlink("/proc/self/exe", ec));
  if (ec || fingerprint.empty()) return {};
  fingerprint += "folder " + root.string() + "\n";
  for (const std::string& l : lines) fingerprint += l;
  return fingerprint;
}

fs::path CheckRecordFile(const fs::path& folder) {
  std::error_code ec;
  const std::string root = fs::weakly_canonical(folder, ec).string();
  const fs::path cache = DefaultUserFolders().cache;
  if (cache.empty()) return {};
  return cache / ("checked-" + std::to_string(std::hash<std::string>{}(root)));
}

bool PassedBefore(const fs::path& folder, const std::string& fingerprint) {
  const fs::path file = CheckRecordFile(folder);
  if (fingerprint.empty() || file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  const std::string recorded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return recorded == fingerprint;
}

void RecordPass(const fs::path& folder, const std::string& fingerprint) {
  const fs::path file = CheckRecordFile(folder);
  if (fingerprint.empty() || file.empty()) return;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Written aside and renamed, so that a game starting at the same time reads all or nothing.
  const fs::path part = file.string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << fingerprint;
    if (!out.good()) {
      fs::remove(part, ec);
      return;
    }
  }
  fs::rename(part, file, ec);
  if (ec) fs::remove(part, ec);
}

}  // namespace courier
