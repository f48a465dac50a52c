#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/store.h"
#include "platform/store/store_snapshot.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A store file that cannot be used. damaged() separates a file that is there but unusable
// (garbage, malformed, another layout) from a refusal of the surroundings (file or folder not
// writable, disk full, database busy): only a damaged file is worth setting aside. ours() says
// the damaged file is known to be a store of this game (its application_id, or the layout of
// an earlier build's store); another program's database is never taken for one.
class StoreError : public std::runtime_error {
 public:
  StoreError(const std::string& message, bool damaged, bool ours = false)
      : std::runtime_error(message), damaged_(damaged), ours_(ours) {}
  [[nodiscard]] bool damaged() const noexcept { return damaged_; }
  [[nodiscard]] bool ours() const noexcept { return ours_; }

 private:
  bool damaged_;
  bool ours_;
};

// The store on one SQLite file, marked as this game's by SQLite's application_id and its layout's
// version by user_version (a store of an earlier build, unmarked, is marked when opened): a single
// table, write-ahead log with synchronous=NORMAL, so a
// returned write survives the process being killed (not a power cut). One connection with its
// statements kept prepared; use it from one thread. It holds the file's lock while open, so a
// second store on the same file is refused as busy. Failing reads or writes throw StoreError.
class SqliteStore final : public Store {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // Opens or creates the store at file and checks it; throws StoreError if it cannot be used.
  // ReadOnly never creates, moves or changes a file (a missing file is an error): it reads a
  // private snapshot, and writes throw.
  explicit SqliteStore(std::filesystem::path file, Access access = Access::ReadWrite);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  [[nodiscard]] bool HasKey(std::string_view key) override;
  [[nodiscard]] std::vector<std::pair<std::string, int32_t>> All() override;

  [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const noexcept;
  };
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const noexcept;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  void Check();
  // Whose file it is, from its application_id and layout; throws for another program's.
  void CheckOwner(bool& fresh);
  void Mark();
  [[nodiscard]] int64_t ReadInteger(const char* sql);
  Statement Prepare(const char* sql, std::string_view doing);
  void Exec(const char* sql, std::string_view doing);
  void BindKey(sqlite3_stmt* statement, std::string_view key);
  // Throws the connection's last error, prefixed with the file and what was being done.
  [[noreturn]] void Fail(std::string_view doing) const;

  std::filesystem::path file_;
  Access access_;
  bool ours_ = false;  // known to be this game's store, so damage in it is set aside
  std::unique_ptr<StoreSnapshot> snapshot_;  // read-only stores read this copy
  std::unique_ptr<sqlite3, CloseDb> db_;
  Statement get_;
  Statement set_;
  Statement all_;
};

struct OpenStoreResult {
  // Null when no usable store could be made; message then says why.
  std::unique_ptr<Store> store;
  // For the caller to print to stderr: why there is no store, or which damaged file was set
  // aside for a fresh one. Empty when the store opened as it was.
  std::string message;
  // Where the damaged file now lives (its -wal/-shm/-journal beside it with the same suffixes).
  std::filesystem::path setAside;
};

struct OpenStoreOptions {
  // For tools that only read: no folder or file is created, moved or changed, and a missing or
  // damaged file is an error.
  bool readOnly = false;
  // The game's own default file, which nobody keeps anything else in: set it aside when damaged
  // even when it does not start with the SQLite header.
  bool ownPath = false;
};

// Opens the store at file, creating missing folders. A damaged store (a file known to be this
// game's store, or anything at all at an ownPath) is renamed to
// "<file>.corrupt-<YYYYMMDD-HHMMSS>[-N]" (never overwriting anything, never deleting it) and a
// fresh store is started in its place. Any other file is refused and left as it is, as is a file
// that cannot be written. Failures are reported in the result, not thrown.
[[nodiscard]] OpenStoreResult OpenStore(const std::filesystem::path& file,
                                        const OpenStoreOptions& options = {});

}  // namespace platform
