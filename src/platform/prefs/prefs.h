#pragma once
// The preferences store: integer keys kept in a JSON file in the user's data directory
// ($XDG_DATA_HOME/cogmarch/prefs.json, or ~/.local/share/...) or at `--prefs PATH`.
//
// Every write reaches the disk atomically and durably: a new temporary file beside the
// store (created exclusively, never through a symbolic link), flushed, renamed over the
// store, then the folder flushed, so a crash or a power cut leaves the old or the new
// store, never a torn one.
//
// What the file holds is never silently lost:
// - a file that does not parse (or holds a non-integer value) gives a warning, is kept
//   aside as "<file>.corrupt-<n>", and the game starts with an empty store;
// - a value outside the int range gives a warning and its key reads as absent;
// - a read-only or unreadable file, or a path that is not a regular file (a folder),
//   is left as it is: a warning (an error for a non-file) once, and writes stay in memory.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class Log;

class Prefs {
public:
  // Empty path: in memory only.
  Prefs(std::string path, Log* log);
  int getInt(std::string_view key, int defaultValue = 0) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void deleteAll();
  const std::map<std::string, int, std::less<>>& all() const { return values_; }
  const std::string& path() const { return path_; }
  // True when writes do not reach the file (see above); always false for an in-memory store.
  bool inMemoryOnly() const { return memoryOnly_; }

  // Called after every write with (key, value); deleteAll reports ("*", 0).
  std::function<void(const std::string&, int)> onWrite;

  static std::string defaultPath();

private:
  void loadFile();
  bool saveFile();
  void removeStaleTemporaries() const;
  void warn(const std::string& text) const;
  std::string path_;
  Log* log_;
  std::map<std::string, int, std::less<>> values_;
  bool memoryOnly_ = false;
  bool saveFailing_ = false;  // reported once until a save succeeds again
};

}  // namespace platform
