#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// sqlite_schema keeps the text of CREATE TABLE without IF NOT EXISTS; the layout check compares
// against it exactly, so columns, CHECK constraints and WITHOUT ROWID all count.
constexpr const char* kEntriesColumns =
    "(key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL CHECK (typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647)) WITHOUT ROWID";

// SQLite's application_id of this game's stores ("Cour"), and the version of their layout.
constexpr int64_t kApplicationId = 0x436f7572;
constexpr int64_t kLayoutVersion = 1;

// Long enough for a copy of the game that is just quitting to let go of the file, short enough
// not to stall start-up when one is still running.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

// Failures that say nothing about the file itself: setting the file aside would not help.
bool IsRefusal(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

// The operating system refusing access: the file may be perfectly fine.
bool IsPermission(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

std::string Quoted(const fs::path& file) {
  return '"' + file.string() + '"';
}

std::string Named(const fs::path& file, std::string_view problem) {
  return "store " + Quoted(file) + ": " + std::string(problem);
}

// A key as messages show it: quoted, and cut short so that a huge key cannot flood the log.
std::string KeyText(std::string_view key) {
  constexpr size_t kShown = 60;
  std::string text = "key \"";
  text += key.substr(0, kShown);
  if (key.size() > kShown) text += "...";
  text += '"';
  return text;
}

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// Leaves a statement ready for its next use and drops pointers to the caller's key.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_;
};

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// rename() that fails with EEXIST instead of replacing the target.
std::error_code RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __linux__
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
#endif
  // The file system cannot refuse by itself; checking first leaves only a narrow race.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::file_exists);
  fs::rename(from, to, ec);
  return ec;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool AnyExists(const fs::path& base) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(base, ec))) return true;
  for (const char* suffix : kSiblingSuffixes) {
    if (fs::exists(fs::symlink_status(WithSuffix(base, suffix), ec))) return true;
  }
  return false;
}

// Moves file and its SQLite siblings to the first free "<file>.corrupt-<time>[-N]".
std::error_code SetAside(const fs::path& file, fs::path& aside) {
  const fs::path stem = WithSuffix(file, ".corrupt-" + Timestamp());
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = n == 1 ? stem : WithSuffix(stem, "-" + std::to_string(n));
    if (AnyExists(aside)) continue;
    ec = RenameNoReplace(file, aside);
    if (ec == std::errc::file_exists) continue;
    if (ec) {
      aside.clear();
      return ec;
    }
    break;
  }
  for (const char* suffix : kSiblingSuffixes) {
    const fs::path sibling = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(sibling, ec))) continue;
    // A log left behind would be replayed into the fresh store, so this failing is fatal.
    if ((ec = RenameNoReplace(sibling, WithSuffix(aside, suffix)))) return ec;
  }
  return {};
}

// Without this SQLite would quietly open a write-protected file read-only and fail later with a
// vaguer error that looks like damage.
void RequireWritable(const fs::path& file, const fs::path& named) {
  // access() rather than open(): closing a descriptor of the file would drop the locks another
  // connection of this process holds on it.
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return;
  const int err = errno;
  if (!IsPermission(err)) return;  // SQLite reports the rest with more detail
  std::string problem = "cannot write";
  if (file != named) problem += " its log " + Quoted(file);
  problem += ": " + std::generic_category().message(err) +
             " (progress is saved there, so it must be writable)";
  throw StoreError(Named(named, problem), false);
}

// What the first bytes of a file say: the mark of every SQLite file, and the application_id
// that SQLite keeps at byte 68 of it, which it can read out of a damaged file only this way.
struct Header {
  bool sqlite = false;
  int64_t applicationId = 0;
};
Header ReadHeader(const fs::path& file) {
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  Header header;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return header;
  unsigned char start[72];
  const ssize_t n = ::read(fd, start, sizeof start);
  ::close(fd);
  header.sqlite = n >= 16 && std::string_view(reinterpret_cast<char*>(start), 16) == kMagic;
  if (header.sqlite && n == 72) {
    header.applicationId =
        (int64_t{start[68]} << 24) | (start[69] << 16) | (start[70] << 8) | start[71];
  }
  return header;
}

}  // namespace

void SqliteStore::CloseDb::operator()(sqlite3* db) const noexcept {
  sqlite3_close_v2(db);
}

void SqliteStore::Finalize::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(fs::path file, Access access) : file_(std::move(file)), access_(access) {
  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  const bool existed = fs::is_regular_file(status);
  if (fs::exists(status) && !existed) throw StoreError(Named(file_, "not a regular file"), false);
  fs::path opened = file_;
  if (access == Access::ReadOnly) {
    if (!existed) throw StoreError(Named(file_, "no such file"), false);
    std::string error;
    bool busy = false;
    snapshot_ = std::make_unique<StoreSnapshot>(file_, error, busy);
    if (!error.empty()) throw StoreError(Named(file_, error), false);
    opened = snapshot_->file();
  } else if (existed) {
    RequireWritable(file_, file_);
    fs::path wal = file_;
    wal += "-wal";
    if (fs::exists(wal, ec)) RequireWritable(wal, file_);
  } else {
    // Made here rather than by SQLite, which retries read-only and so reports the wrong errno.
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      throw StoreError(Named(file_, "cannot create: " + std::generic_category().message(errno)),
                       false);
    }
    ::close(fd);
  }
  const bool hadLog = fs::exists(fs::symlink_status(WithSuffix(file_, "-wal"), ec));
  try {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(opened.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(db);
    if (!db_) throw StoreError(Named(file_, "cannot open: out of memory"), false);
    sqlite3_extended_result_codes(db, 1);
    if (rc != SQLITE_OK) Fail("cannot open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing checkpoints and then deletes the log; a file found damaged must leave with its log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Check();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  } catch (const StoreError& e) {
    // A file this call created is empty; whatever went wrong lies around it, not in it, and
    // the file goes again (a full disk would otherwise leave an empty store behind).
    db_.reset();
    if (existed) {
      // Opening a file in write-ahead mode makes its log; a file left as it was keeps no trace.
      const fs::path log = WithSuffix(file_, "-wal");
      if (!hadLog && fs::exists(log, ec) && fs::file_size(log, ec) == 0) ::unlink(log.c_str());
      throw;
    }
    ::unlink(file_.c_str());
    for (const char* suffix : kSiblingSuffixes) ::unlink(WithSuffix(file_, suffix).c_str());
    throw StoreError(e.what(), false);
  }
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Check() {
  // Holding the file's locks for the whole session spares every read and write the lock system
  // calls (most of their cost) and keeps a second copy of the game from writing over this one.
  // It has to come before the first read, so that the log index lives in this process's memory.
  Exec("PRAGMA locking_mode = EXCLUSIVE", "cannot lock");
  // Read-only checks come first so that a damaged file is set aside with the bytes it had.
  bool fresh = true;
  CheckOwner(fresh);
  {
    // The full check: the quick one misses keys out of order, which hide rows from lookups.
    Statement check = Prepare("PRAGMA integrity_check", "cannot read");
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) Fail("cannot read");
    if (std::string first = Text(check.get(), 0); first != "ok") {
      for (char& c : first) {
        if (c == '\n') c = ' ';
      }
      throw StoreError(Named(file_, "integrity check failed: " + first), true, ours_);
    }
  }
  if (sqlite3_db_readonly(db_.get(), "main") == 1) {
    throw StoreError(Named(file_, "cannot write: the file is read-only"), false);
  }
  {
    Statement mode = Prepare("PRAGMA journal_mode = WAL", "cannot set journal mode");
    if (sqlite3_step(mode.get()) != SQLITE_ROW) Fail("cannot set journal mode");
    if (std::string now = Text(mode.get(), 0); now != "wal") {
      throw StoreError(
          Named(file_, "cannot use a write-ahead log (journal mode stays " + now + ")"), false);
    }
  }
  Exec("PRAGMA synchronous = NORMAL", "cannot set synchronous mode");
  if (fresh) {
    Exec((std::string("CREATE TABLE IF NOT EXISTS entries") + kEntriesColumns).c_str(),
         "cannot create table");
  }
  if (access_ == Access::ReadWrite) Mark();
  get_ = Prepare("SELECT value FROM entries WHERE key = ?1", "cannot prepare");
  set_ = Prepare(
      "INSERT INTO entries (key, value) VALUES (?1, ?2) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
      "cannot prepare");
  all_ = Prepare("SELECT key, value FROM entries ORDER BY key", "cannot prepare");
}

int64_t SqliteStore::ReadInteger(const char* sql) {
  Statement statement = Prepare(sql, "cannot read");
  if (sqlite3_step(statement.get()) != SQLITE_ROW) Fail("cannot read");
  return sqlite3_column_int64(statement.get(), 0);
}

void SqliteStore::CheckOwner(bool& fresh) {
  const int64_t id = ReadInteger("PRAGMA application_id");
  ours_ = id == kApplicationId;
  if (id != 0 && !ours_) {
    char text[64];
    std::snprintf(text, sizeof text, "another program's database (application_id 0x%08llx)",
                  static_cast<unsigned long long>(id) & 0xffffffffULL);
    throw StoreError(Named(file_, text), true, false);
  }
  if (const int64_t version = ours_ ? ReadInteger("PRAGMA user_version") : 0;
      version > kLayoutVersion) {
    throw StoreError(
        Named(file_, "made by a newer version of the game (layout " + std::to_string(version) +
                         "; this one reads up to " + std::to_string(kLayoutVersion) + ")"),
        false);
  }
  Statement schema = Prepare("SELECT type, name, sql FROM sqlite_schema", "cannot read layout");
  std::string problem;
  bool hasTable = false;
  int rc;
  while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
    fresh = false;
    const std::string type = Text(schema.get(), 0);
    const std::string name = Text(schema.get(), 1);
    if (type == "table" && name == "entries") {
      hasTable = true;
      if (Text(schema.get(), 2) != std::string("CREATE TABLE entries") + kEntriesColumns) {
        problem = "table 'entries' has a different layout";
      }
    } else if (problem.empty()) {
      problem = "holds " + type + " '" + name + "' besides table 'entries'";
    }
  }
  if (rc != SQLITE_DONE) Fail("cannot read layout");
  if (!fresh && !hasTable) problem = "not a store: it has no table 'entries'";
  if (!problem.empty()) throw StoreError(Named(file_, problem), true, ours_);
  // Empty, or the exact layout of an earlier build's store, which was not marked yet.
  ours_ = true;
}

void SqliteStore::Mark() {
  if (ReadInteger("PRAGMA application_id") != kApplicationId) {
    Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), "cannot mark");
  }
  if (ReadInteger("PRAGMA user_version") != kLayoutVersion) {
    Exec(("PRAGMA user_version = " + std::to_string(kLayoutVersion)).c_str(), "cannot mark");
  }
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql, std::string_view doing) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    Fail(doing);
  }
  return Statement(statement);
}

void SqliteStore::Exec(const char* sql, std::string_view doing) {
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(doing);
}

void SqliteStore::Fail(std::string_view doing) const {
  const int code = sqlite3_extended_errcode(db_.get());
  std::string problem = std::string(doing) + ": " + sqlite3_errmsg(db_.get());
  // errno is only meaningful for the codes that come from a failed system call.
  const int primary = code & 0xff;
  bool refused = IsRefusal(code);
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) {
    if (const int err = sqlite3_system_errno(db_.get()); err != 0) {
      problem += " (" + std::generic_category().message(err) + ")";
      refused |= IsPermission(err);
    }
  } else if (primary == SQLITE_BUSY) {
    problem += " (another program has it open)";
  }
  throw StoreError(Named(file_, problem), !refused, ours_);
}

void SqliteStore::BindKey(sqlite3_stmt* statement, std::string_view key) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
  if (sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                          SQLITE_UTF8) != SQLITE_OK) {
    Fail("cannot use " + KeyText(key));
  }
}

int32_t SqliteStore::GetInt(std::string_view key, int32_t fallback) {
  ResetOnExit reset(get_.get());
  BindKey(get_.get(), key);
  switch (sqlite3_step(get_.get())) {
    case SQLITE_ROW:
      // The table's CHECK keeps every value in 32-bit range.
      return static_cast<int32_t>(sqlite3_column_int64(get_.get(), 0));
    case SQLITE_DONE:
      return fallback;
    default:
      Fail("cannot read " + KeyText(key));
  }
}

bool SqliteStore::HasKey(std::string_view key) {
  ResetOnExit reset(get_.get());
  BindKey(get_.get(), key);
  switch (sqlite3_step(get_.get())) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      Fail("cannot read " + KeyText(key));
  }
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  if (access_ == Access::ReadOnly) {
    throw StoreError(Named(file_, "cannot write " + KeyText(key) + ": opened read-only"), false);
  }
  ResetOnExit reset(set_.get());
  BindKey(set_.get(), key);
  sqlite3_bind_int(set_.get(), 2, value);
  if (sqlite3_step(set_.get()) != SQLITE_DONE) Fail("cannot write " + KeyText(key));
}

std::vector<std::pair<std::string, int32_t>> SqliteStore::All() {
  ResetOnExit reset(all_.get());
  std::vector<std::pair<std::string, int32_t>> entries;
  int rc;
  while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
    entries.emplace_back(Text(all_.get(), 0),
                         static_cast<int32_t>(sqlite3_column_int64(all_.get(), 1)));
  }
  if (rc != SQLITE_DONE) Fail("cannot list keys");
  return entries;
}

namespace {

// Moves the damaged file aside and starts a fresh store in its place, saying what it did.
void StartAfresh(const fs::path& file, const std::string& problem, OpenStoreResult& result) {
  std::error_code ec;
  if ((ec = SetAside(file, result.setAside))) {
    result.message = problem + "; cannot set it aside: " + ec.message();
    if (!result.setAside.empty()) {
      result.message += " (the file itself is now " + Quoted(result.setAside) + ")";
    }
    return;
  }
  try {
    result.store = std::make_unique<SqliteStore>(file);
    result.message =
        problem + "; moved it to " + Quoted(result.setAside) + " and started a fresh store";
  } catch (const StoreError& e) {
    std::string_view again = e.what();
    if (const std::string named = Named(file, ""); again.starts_with(named)) {
      again.remove_prefix(named.size());
    }
    result.message = problem + "; moved it to " + Quoted(result.setAside) +
                     " but a fresh store cannot be made either: " + std::string(again);
  }
}

}  // namespace

OpenStoreResult OpenStore(const fs::path& file, const OpenStoreOptions& options) {
  OpenStoreResult result;
  std::error_code ec;
  if (file.has_parent_path() && !options.readOnly) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      result.message = Named(file, "cannot create its folder: " + ec.message());
      return result;
    }
  }
  const auto access =
      options.readOnly ? SqliteStore::Access::ReadOnly : SqliteStore::Access::ReadWrite;
  std::string problem;
  bool ours = false;
  try {
    result.store = std::make_unique<SqliteStore>(file, access);
    return result;
  } catch (const StoreError& e) {
    if (!e.damaged()) {
      result.message = e.what();
      return result;
    }
    problem = e.what();
    ours = e.ours();
  }
  // Looked at only now: reading the file beforehand would close a descriptor of it, which drops
  // the locks another store of this process may hold on it. SQLite has written nothing to it.
  const Header header = ReadHeader(file);
  if (!header.sqlite && (options.readOnly || !options.ownPath)) {
    result.message =
        Named(file, "not a store (it does not start with the SQLite header); left as it is");
    return result;
  }
  ours |= header.applicationId == kApplicationId;
  if (!ours && !options.ownPath) {
    result.message = problem + "; not known as this game's store, so left as it is";
    return result;
  }
  if (options.readOnly) {
    result.message = problem;
    return result;
  }
  StartAfresh(file, problem, result);
  return result;
}

}  // namespace platform
