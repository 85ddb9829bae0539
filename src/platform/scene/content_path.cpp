/*
 * Decides whether a name found in content may become a file path, first by its spelling and then
 * by where it really leads. isPlainContentName judges the text alone, while resolveContentPath
 * follows the path on disk and borrows the former for its refusal messages. Both return false with
 * the reason in `error`, and the output path is written only on success.
 */
#include "platform/scene/content_path.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace platform {

namespace {
// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
std::string quoted(std::string_view name, const char* after) {
  std::string s = "\"";
  s.append(name);
  s += "\"";
  s += after;
  return s;
}
}  // namespace

bool isPlainContentName(std::string_view name, std::string& error) {
  if (name.empty()) {
    error = "the name is empty";
    return false;
  }
  if (name.find('\0') != std::string_view::npos) {
    error = "the name holds a NUL byte";
    return false;
  }
  fs::path p{std::string(name)};
  if (p.has_root_path()) {
    error = quoted(name, " is an absolute path; name a file inside the content folder");
    return false;
  }
  // Whole path parts are compared, so a name such as "a..b" passes.
  for (const fs::path& part : p)
    if (part == "..") {
      error = quoted(name, " leads out of its folder (\"..\")");
      return false;
    }
  return true;
}

bool resolveContentPath(const fs::path& root, const fs::path& base, std::string_view name, fs::path& out,
                        std::string& error) {
  // The call is certain to return false here and fills in the matching message.
  if (name.empty() || name.find('\0') != std::string_view::npos) return isPlainContentName(name, error);
  fs::path rel{std::string(name)};
  if (rel.has_root_path()) return isPlainContentName(name, error);
  std::error_code ec;
  // Resolves links in the part that exists and accepts a missing tail, so a file not yet there
  // still gets a path.
  fs::path top = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) {
    error = "cannot resolve the content folder " + root.string();
    return false;
  }
  fs::path full = fs::weakly_canonical(fs::absolute(base, ec) / rel, ec);
  if (ec) {
    error = "cannot resolve " + quoted(name, "");
    return false;
  }
  if (top.has_relative_path() && top.filename().empty()) top = top.parent_path();  // "content/"
  // Component by component, so that "content-old" does not pass for "content".
  if (std::mismatch(top.begin(), top.end(), full.begin(), full.end()).first != top.end()) {
    error = quoted(name, " lies outside the content folder");
    return false;
  }
  out = full;
  return true;
}

}  // namespace platform
