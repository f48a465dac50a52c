#include "platform/store/store_snapshot.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// SQLite's lock bytes on Unix: a reader holds a read lock on this range, a writer a write lock.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

}  // namespace

StoreSnapshot::StoreSnapshot(const fs::path& original, std::string& error, bool& busy) {
  busy = false;
  const int fd = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read: " + ErrnoText(errno);
    return;
  }
  // An open-file-description lock meets SQLite's own locks even within this process.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kSharedFirst;
  lock.l_len = kSharedSize;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int err = errno;
    ::close(fd);
    busy = err == EAGAIN || err == EACCES;
    error = busy ? "cannot read: another program has it open" : "cannot lock: " + ErrnoText(err);
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "courier-store-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a private copy: " + ErrnoText(errno);
    ::close(fd);
    return;
  }
  dir_ = pattern;
  copy_ = dir_ / "store.db";
  fs::path wal = original;
  wal += "-wal";
  fs::path walCopy = copy_;
  walCopy += "-wal";
  std::error_code ec;
  const bool hasLog = fs::exists(wal, ec);
  fs::copy_file(original, copy_, ec);
  if (!ec && hasLog) fs::copy_file(wal, walCopy, ec);
  // Copies keep the original's mode, and SQLite could not use a write-protected copy.
  constexpr auto kOwnerReadWrite = fs::perms::owner_read | fs::perms::owner_write;
  if (!ec) fs::permissions(copy_, kOwnerReadWrite, ec);
  if (!ec && hasLog) fs::permissions(walCopy, kOwnerReadWrite, ec);
  ::close(fd);
  if (ec) error = "cannot make a private copy: " + ec.message();
}

StoreSnapshot::~StoreSnapshot() {
  if (dir_.empty()) return;
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

}  // namespace platform
