#include "app/check_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/user_folders.h"
#include "platform/core/file_write.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

// Between the fingerprint and the warnings; no fingerprint line can be it (they end in numbers).
constexpr std::string_view kWarnings = "warnings\n";

// Eight bytes at a time, so that hashing a level costs a small part of parsing it. Not a
// defence against someone crafting a collision: it tells an edit from no edit.
class Hash {
 public:
  void Add(const char* bytes, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, n - i);
    Mix(tail ^ (static_cast<uint64_t>(n - i) << 56));
  }
  [[nodiscard]] uint64_t Value() const {
    uint64_t h = state_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
  }

 private:
  void Mix(uint64_t word) {
    state_ ^= word * 0x9e3779b97f4a7c15ULL;
    state_ = ((state_ << 31) | (state_ >> 33)) * 0xc2b2ae3d27d4eb4fULL;
  }
  uint64_t state_ = 0x27d4eb2f165667c5ULL;
};

// "size hash" of a file's bytes; empty when it cannot be read.
std::string Digest(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  Hash hash;
  uint64_t size = 0;
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    hash.Add(buffer.data(), static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  ::close(fd);
  return std::to_string(size) + " " + std::to_string(hash.Value());
}

// The program by size and time: hashing it would cost more than the check it spares, and a new
// build always has a new time.
std::string ProgramLine() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto size = fs::file_size(program, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(program, ec);
  if (ec) return {};
  return "program " + program.string() + " " + std::to_string(size) + " " +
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
    const std::string digest = Digest(it->path());
    if (digest.empty()) return {};
    lines.push_back(fs::relative(it->path(), root, ec).generic_string() + " " + digest + "\n");
  }
  if (ec) return {};
  std::sort(lines.begin(), lines.end());
  // A new build may read the same files differently.
  std::string fingerprint = ProgramLine();
  if (fingerprint.empty()) return {};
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

std::optional<std::vector<std::string>> PassedBefore(const fs::path& folder,
                                                     const std::string& fingerprint) {
  const fs::path file = CheckRecordFile(folder);
  if (fingerprint.empty() || file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::string recorded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string_view rest =
      std::string_view(recorded).substr(std::min(recorded.size(), fingerprint.size()));
  if (!recorded.starts_with(fingerprint) || !rest.starts_with(kWarnings)) return std::nullopt;
  std::vector<std::string> warnings;
  std::istringstream lines{std::string(rest.substr(kWarnings.size()))};
  for (std::string line; std::getline(lines, line);) warnings.push_back(line);
  return warnings;
}

void RecordPass(const fs::path& folder, const std::string& fingerprint,
                const std::vector<std::string>& warnings) {
  const fs::path file = CheckRecordFile(folder);
  if (fingerprint.empty() || file.empty()) return;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::string text = fingerprint + std::string(kWarnings);
  for (const std::string& w : warnings) {
    // One line each: a warning that spans lines would read back as several.
    std::string line = w;
    std::replace(line.begin(), line.end(), '\n', ' ');
    text += line + "\n";
  }
  // Renamed into place, so that a game starting at the same time reads all or nothing.
  (void)platform::WriteFileWhole(file, text);
}

}  // namespace courier
