#include "platform/prefs/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace platform {

std::string Prefs::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local" / "share";
  else base = fs::temp_directory_path();
  return (base / "cogmarch" / "prefs.json").string();
}

Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) {
  if (!path_.empty()) loadFile();
}

void Prefs::loadFile() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  bool readable = static_cast<bool>(in);
  if (readable) ss << in.rdbuf();
  std::string problem;
  if (!readable) {
    problem = "cannot be read";
  } else {
    try {
      auto j = nlohmann::json::parse(ss.str());
      if (!j.is_object()) throw std::runtime_error("not an object");
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_number_integer()) throw std::runtime_error("key \"" + it.key() + "\" is not an integer");
        values_[it.key()] = it.value().get<int>();
      }
      return;
    } catch (const std::exception& e) {
      problem = std::string("is corrupt (") + e.what() + ")";
      values_.clear();
    }
  }
  // Keep the bad file for inspection instead of overwriting the player's progress with nothing.
  std::string aside;
  for (int n = 1; n < 1000; ++n) {
    aside = path_ + ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(path_, aside, ec);
  if (log_)
    log_->warning("Preferences file " + path_ + " " + problem + "; kept aside as " + aside +
                  ", starting with empty preferences");
}

bool Prefs::saveFile() {
  if (path_.empty()) return true;
  std::error_code ec;
  fs::path p(path_);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string text = j.dump(2) + "\n";
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    const char* d = text.data();
    size_t left = text.size();
    while (ok && left > 0) {
      ssize_t w = ::write(fd, d, left);
      if (w < 0) ok = false;
      else {
        d += w;
        left -= static_cast<size_t>(w);
      }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
  }
  if (ok) ok = std::rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    if (log_) log_->error("Could not save preferences to " + path_);
  }
  return ok;
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  saveFile();
  if (onWrite) onWrite(std::string(key), value);
}

void Prefs::deleteAll() {
  values_.clear();
  saveFile();
  if (onWrite) onWrite("*", 0);
}

}  // namespace platform
