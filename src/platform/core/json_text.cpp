#include "platform/core/json_text.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

struct TooDeep {};

// The library's messages start with "[json.exception.parse_error.101] "; the reader of our
// log wants only the reason.
std::string reason(const std::exception& e) {
  std::string s = e.what();
  if (s.rfind("[json.exception.", 0) == 0)
    if (auto end = s.find("] "); end != std::string::npos) s.erase(0, end + 2);
  return s;
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  // The parser itself is iterative; the depth check keeps the recursive rest of the
  // library (copy, compare, dump) within the stack.
  auto depthCheck = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), depthCheck);
    return true;
  } catch (const TooDeep&) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } catch (const nlohmann::json::parse_error& e) {
    error = "malformed JSON: " + reason(e);
  } catch (const nlohmann::json::exception& e) {
    error = "unreadable JSON value: " + reason(e);  // out_of_range: a number beyond a double
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path.string() + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  std::string why;
  if (!parseJsonText(ss.str(), out, why)) {
    error = path.string() + ": " + why;
    return false;
  }
  return true;
}

std::string dumpJsonText(const nlohmann::json& j, int indent) {
  try {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    return "null";  // only memory exhaustion gets here
  }
}

}  // namespace platform
