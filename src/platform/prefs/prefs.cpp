/*
 * Keeps integer preferences in a map that is read from a JSON file on construction and written
 * back in full by each setInt or deleteAll. A save goes to a temporary file that is flushed and
 * then renamed over the old one, so a failure part way leaves the previous file in place. Once
 * memoryOnly_ is set, saving is switched off while reads and writes of the map still work; that
 * happens when the file cannot be read, replaced or kept aside.
 */
#include "platform/prefs/prefs.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// "<file>.tmp-<pid>-<n>": unique per process and write, so a name planted in advance (or
// left by a killed run) is never reused, and whose run left it can be told from the name.
std::string temporaryPrefix(const std::string& path) { return fs::path(path).filename().string() + ".tmp-"; }

// A bare file name has no parent, so the current directory stands in.
fs::path folderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool writeAll(int fd, const std::string& text) {
  const char* d = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t w = ::write(fd, d, left);
    // A signal can interrupt the call before anything is written, which is no failure. A short
    // write just advances the loop, while a result of 0 counts as failure so that it cannot spin
    // forever.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    d += w;
    left -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// An environment variable that is set but empty is treated as unset.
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

void Prefs::warn(const std::string& text) const {
  if (log_) log_->warning(text);
}

void Prefs::removeStaleTemporaries() const {
  std::error_code ec;
  const std::string prefix = temporaryPrefix(path_);
  for (fs::directory_iterator it(folderOf(path_), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // Signal 0 only probes for the process. Only ESRCH proves it gone, so a refusal for lack of
    // permission keeps the file. Names with no number parse to 0 and are removed, as are those
    // with our own pid.
    long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Another live run may be between its write and its rename.
    if (pid > 0 && pid != ::getpid() && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) continue;
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

void Prefs::loadFile() {
  std::error_code ec;
  fs::file_status st = fs::status(path_, ec);
  if (!fs::exists(st)) {
    removeStaleTemporaries();
    return;
  }
  if (!fs::is_regular_file(st)) {
    memoryOnly_ = true;
    if (log_)
      log_->error("Preferences path " + path_ + " is not a regular file; it is left alone and preferences stay in memory");
    return;
  }
  removeStaleTemporaries();
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) {
    // Nothing is known of what it holds, so nothing may replace it.
    memoryOnly_ = true;
    warn("Preferences file " + path_ + " cannot be read; it is left alone and preferences stay in memory");
    return;
  }
  std::string problem;
  nlohmann::json j;
  if (!parseJsonText(ss.str(), j, problem)) {
    problem = "is corrupt (" + problem + ")";
  } else if (!j.is_object()) {
    problem = "is corrupt (not an object)";
  } else {
    for (auto it = j.begin(); it != j.end() && problem.empty(); ++it) {
      const nlohmann::json& v = it.value();
      // This accepts signed and unsigned values alike. The range check below treats them
      // separately because a huge unsigned value read as int64_t would turn negative and could
      // pass.
      if (!v.is_number_integer()) {
        problem = "is corrupt (key \"" + it.key() + "\" is not an integer)";
      } else if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                        : v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX) {
        // An integer that is too large costs only its own key, whereas a value of another type
        // condemns the whole file.
        warn("Preferences file " + path_ + ": key \"" + it.key() + "\" holds " + dumpJsonText(v) +
             ", outside the integer range; the key is ignored");
      } else {
        values_[it.key()] = static_cast<int>(v.get<int64_t>());
      }
    }
  }
  if (problem.empty()) {
    // The permission bits count even where access() would allow more (a run as root): a
    // player who made the file read-only meant it.
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (::access(path_.c_str(), W_OK) != 0 || (st.permissions() & writeBits) == fs::perms::none) {
      memoryOnly_ = true;
      warn("Preferences file " + path_ + " is read-only; it is kept as it is and changes stay in memory");
    }
    return;
  }
  // Keys read before the bad one was met are dropped too, so a corrupt file never loads in part.
  values_.clear();
  // Keep the bad file for inspection instead of overwriting the player's progress with nothing.
  std::string aside;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    std::string candidate = path_ + ".corrupt-" + std::to_string(n);
    // symlink_status does not follow links, so even a dangling link counts as a taken name.
    if (!fs::exists(fs::symlink_status(candidate, ec))) aside = candidate;
  }
  // The comma expression runs the rename and then tests ec. On success memoryOnly_ stays false,
  // and the next save creates a fresh file.
  if (aside.empty() || (fs::rename(path_, aside, ec), ec)) {
    memoryOnly_ = true;
    warn("Preferences file " + path_ + " " + problem +
         " and could not be kept aside; it is left alone and preferences stay in memory");
    return;
  }
  warn("Preferences file " + path_ + " " + problem + "; kept aside as " + aside + ", starting with empty preferences");
}

bool Prefs::saveFile() {
  // With nothing to persist, true means that no save failed, not that a file was written.
  if (path_.empty() || memoryOnly_) return true;
  std::error_code ec;
  fs::path folder = folderOf(path_);
  fs::create_directories(folder, ec);
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  const std::string text = dumpJsonText(j, 2) + "\n";

  // Shared by all instances in the process, so two of them saving to the same path do not pick the
  // same temporary name.
  static std::atomic<unsigned> counter{0};
  const std::string base = (folder / temporaryPrefix(path_)).string() + std::to_string(::getpid()) + "-";
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = base + std::to_string(counter++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name already in use is worth another try; other errors, such as a missing folder,
    // would just repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  bool ok = fd >= 0;
  if (ok) {
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete contents.
    ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write, and its own
    // error still counts.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
  }
  if (ok) {
    // The rename lives in the folder's entries: flush them too, or a power cut may undo it.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  // Only the first failure in a row is logged. A successful save clears the flag, so a later
  // failure is reported again.
  if (!ok && !saveFailing_ && log_)
    log_->error("Could not save preferences to " + path_ + "; changes stay in memory until a save succeeds");
  saveFailing_ = !ok;
  return ok;
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Each call saves synchronously, including the flush to disk, so it is costly in a tight loop.
// onWrite runs after the attempt whether or not it succeeded.
void Prefs::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  saveFile();
  if (onWrite) onWrite(std::string(key), value);
}

// The file is rewritten as an empty object rather than deleted, and listeners get the key "*" in
// place of one call per key.
void Prefs::deleteAll() {
  values_.clear();
  saveFile();
  if (onWrite) onWrite("*", 0);
}

}  // namespace platform
