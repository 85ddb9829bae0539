#pragma once
// The preferences store: integer keys kept in a JSON file in the user's data directory
// ($XDG_DATA_HOME/cogmarch/prefs.json, or ~/.local/share/...) or at `--prefs PATH`.
// Every write reaches the disk atomically (temporary file, flush, rename). An unreadable
// or corrupt file gives a warning, is kept aside as "<file>.corrupt-<n>", and the game
// starts with an empty store: progress is never silently overwritten.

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

  // Called after every write with (key, value); deleteAll reports ("*", 0).
  std::function<void(const std::string&, int)> onWrite;

  static std::string defaultPath();

private:
  void loadFile();
  bool saveFile();
  std::string path_;
  Log* log_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace platform
