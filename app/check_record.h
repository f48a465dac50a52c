#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace courier {

// A record of the content folders that passed the content check, so that a start does not
// check a folder again while none of its files, nor the program, has changed: the check costs
// more than the rest of the start. A folder is known by what its files hold (a hash of each
// file's bytes), so an edit that keeps a file's size and time is seen too. A folder that failed
// is never recorded; one that passed with warnings is, with its warnings.

// Every file under `folder` (relative path, size, hash of its bytes) and the running program;
// empty when the folder or one of its files cannot be read.
[[nodiscard]] std::string ContentFingerprint(const std::filesystem::path& folder);
// Where the fingerprint of `folder`'s last passed check is kept: one file per folder in the
// player's cache folder (DefaultUserFolders); empty when there is none, and then nothing is kept.
[[nodiscard]] std::filesystem::path CheckRecordFile(const std::filesystem::path& folder);
// The warnings of the check that passed with this fingerprint; none when it is not recorded.
[[nodiscard]] std::optional<std::vector<std::string>> PassedBefore(
    const std::filesystem::path& folder, const std::string& fingerprint);
// Best effort: a record that cannot be written only means the next start checks again.
void RecordPass(const std::filesystem::path& folder, const std::string& fingerprint,
                const std::vector<std::string>& warnings);

}  // namespace courier
