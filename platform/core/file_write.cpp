#include "platform/core/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Reason(int err) {
  return std::generic_category().message(err);
}

// Unique within the process as well as across processes writing the same folder.
fs::path TemporaryBeside(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  fs::path name =
      file.parent_path() / ("." + file.filename().string() + ".part-" + std::to_string(::getpid()) +
                            "-" + std::to_string(counter++));
  return name;
}

// A symbolic link is written through, so that the link stays and its target gets the bytes.
fs::path Resolved(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  const fs::path target = fs::weakly_canonical(file, ec);
  return ec ? file : target;
}

}  // namespace

FileWrite::~FileWrite() {
  Drop();
}

void FileWrite::Drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::string FileWrite::Open(const fs::path& file) {
  Drop();
  file_ = Resolved(file);
  std::error_code ec;
  const fs::file_status target = fs::status(file_, ec);
  const bool exists = fs::exists(target);
  if (fs::is_directory(target)) return "cannot write: it is a folder";
  if (exists && !fs::is_regular_file(target)) {
    fd_ = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ < 0 ? "cannot open: " + Reason(errno) : std::string();
  }
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  const fs::path temporary = TemporaryBeside(file_);
  fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // less umask
  if (fd_ < 0) return "cannot create a file in " + folder.string() + ": " + Reason(errno);
  temporary_ = temporary;
  // The umask applies to a new file only; a replaced one keeps its permissions.
  if (exists) fs::permissions(temporary, target.permissions(), fs::perm_options::replace, ec);
  return {};
}

std::string FileWrite::Write(std::string_view bytes) {
  if (fd_ < 0) return "cannot write: not open";
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = "cannot write: " + Reason(n < 0 ? errno : EIO);
      Drop();
      return why;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::string FileWrite::Commit() {
  if (fd_ < 0) return "cannot write: not open";
  // A full disk or a failing network file system may only answer at close.
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    const std::string why = "cannot write: " + Reason(errno);
    Drop();
    return why;
  }
  if (temporary_.empty()) return {};
  if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
    const std::string why = "cannot put it in place: " + Reason(errno);
    Drop();
    return why;
  }
  temporary_.clear();
  return {};
}

std::string WriteFileWhole(const fs::path& file, std::string_view bytes) {
  FileWrite out;
  std::string why = out.Open(file);
  if (why.empty()) why = out.Write(bytes);
  if (why.empty()) why = out.Commit();
  return why;
}

}  // namespace platform
