#pragma once
// Every file that content names (a scene in the build order, a template, an asset, a sound's
// WAV) must lie inside its folder. Names come from files a player can edit or download, so
// the check is made on the resolved path, not on the spelling: a NUL byte (which would cut
// a ".json" ending off at the system call), an absolute name, "..", or a symbolic link that
// leads out are all refused.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Resolves `name` against `base` and accepts the result only inside `root` (both folders
// may be relative; `base` normally lies inside `root`). On refusal, `error` says why
// without naming the file that held the name.
bool resolveContentPath(const std::filesystem::path& root, const std::filesystem::path& base, std::string_view name,
                        std::filesystem::path& out, std::string& error);

// A name that a loader may turn into a file name: not empty, no NUL byte, not absolute, no
// ".." part. `error` as above.
bool isPlainContentName(std::string_view name, std::string& error);

}  // namespace platform
