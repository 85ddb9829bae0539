#pragma once
// Reading and writing JSON text without exceptions escaping. Content files are untrusted:
// a number beyond a double, a nesting deep enough to exhaust the stack in the recursive
// parts of the JSON library (copies, comparisons, dumps), or bytes that are not UTF-8 must
// become an error message, never an abort.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Arrays and objects nested deeper than this are refused by the reader. A scene object at
// child depth d sits at about 2 + 2d levels, so this leaves room for the scene builder's
// own limit (kMaxChildDepth in scene_store.h) with margin.
constexpr int kMaxJsonDepth = 256;

// Parses `text`; on failure `out` is untouched and `error` says why (parse error, number
// out of range, nesting too deep), without a file name.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
// Reads and parses a file. `error` starts with the path. A path that is not a regular file
// (a folder, a device) is refused.
bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error);
// JSON text with bytes that are not valid UTF-8 replaced (U+FFFD); never throws.
// `indent` < 0: one line.
std::string dumpJsonText(const nlohmann::json& j, int indent = -1);

}  // namespace platform
