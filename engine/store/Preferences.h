// The preference store: named 32-bit integers, kept in one file in the data directory.
// Absent keys read 0; a write replaces; a flush writes everything atomically (temporary file, sync,
// rename, sync of the folder), so a crash leaves the old or the new values, never a torn file.
//
// File format ("prefs.txt"): UTF-8 text, one "key=value" line per key ("\n" endings), the first line
// "# <product slug> preferences v1". Keys never contain '=', a line break or a NUL byte. A leftover
// "<path>.tmp-XXXXXX" is what an interrupted flush leaves; it is never read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    Preferences() = default;
    // Reads the file at `path` (missing: empty store). A corrupt or unreadable file is logged, moved
    // aside as "<path>.damaged-YYYYMMDD-HHMMSS" (KeepDamagedCopy: the ten newest such copies are
    // kept) so nothing is lost, and the store starts empty.
    // When it can be neither moved nor copied aside, the store never writes over it. Unflushed values
    // of a file opened before are flushed to it first.
    void Open(const std::string& path);
    const std::string& Path() const { return path_; }

    int32_t GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    // True when the values reached the disk; a failure is logged and the values stay in memory.
    bool Flush();
    bool Dirty() const { return dirty_; }
    // True when the last flush failed and no value changed since: trying again writes the same.
    bool FlushFailedSinceChange() const { return flushFailed_; }
    const std::map<std::string, int32_t, std::less<>>& All() const { return values_; }

    // Parses the file's text; false on any malformed line (nothing assigned then).
    static bool Parse(std::string_view text, std::map<std::string, int32_t, std::less<>>& out);
    static std::string Serialize(const std::map<std::string, int32_t, std::less<>>& values);

private:
    std::string path_;
    std::map<std::string, int32_t, std::less<>> values_;
    bool dirty_ = false;
    bool writable_ = true; // false when a damaged file could be neither moved nor copied aside
    bool flushFailed_ = false;
};

} // namespace engine
