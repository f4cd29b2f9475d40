#pragma once
#include <filesystem>
#include <string>

namespace plat {

// Replaces `target` with `contents` so that a crash or power loss at any moment leaves either
// the old or the new file: the data go to a temporary file in the same folder, which is synced,
// renamed over the target, and the folder is synced. On failure returns false, leaves the
// target untouched, removes the temporary file and puts the reason into `error`.
bool writeFileAtomically(const std::filesystem::path& target, const std::string& contents, std::string& error);

// Removes temporary files that writeFileAtomically() left next to `target` when a process was
// killed mid-write. Files of processes still running are kept.
void removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace plat
