// Reading and writing CONFIG.txt: a value is trimmed of white space and read as an optional sign
// followed by decimal digits that fit in 32 bits; anything else fails the reading at that line.
#include "game/ui/Config.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/play/PlayNames.h"

#include <limits>

namespace game::config {

namespace {

// The carriage return matters most here: Parse splits at line feeds only, so each line of a "\r\n"
// file still ends in one.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

// An optional "+" or "-", then at least one digit, nothing else, within the 32-bit signed range.
bool ParseInt32(std::string_view text, int32_t& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t magnitude = 0;
    // The negative limit is one larger, 2147483648 against 2147483647, so "-2147483648" is
    // accepted and "2147483648" is refused.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Testing after each digit stops the loop before a long run of digits could overflow the
        // 64-bit magnitude.
        if (magnitude > limit) return false;
    }
    // Reached only when the whole text is valid, so a failed call leaves `out` untouched.
    out = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Removes every occurrence of `word` from `piece`.
std::string RemoveAll(std::string_view piece, std::string_view word) {
    std::string out;
    out.reserve(piece.size());
    size_t at = 0;
    while (at < piece.size()) {
        // `word` must not be empty: an empty one would match at every position without advancing
        // `at`, and the loop would never end.
        if (piece.compare(at, word.size(), word) == 0) {
            at += word.size();
        } else {
            out.push_back(piece[at]);
            ++at;
        }
    }
    return out;
}

// Gets the value by deleting the key's name wherever it occurs in the line and trimming what is
// left: "LEVELEDITOR 1\r" becomes " 1\r", then "1". A key with nothing after it leaves an empty
// text, which throws like any other unreadable value.
int32_t ReadValue(std::string_view piece, std::string_view key, int lineNumber) {
    const std::string_view name = key.substr(0, key.size() - 1); // the key without its blank
    // Kept in a named string because `trimmed` is a view into it and is still used in the error
    // message.
    const std::string rest = RemoveAll(piece, name);
    const std::string_view trimmed = Trim(rest);
    int32_t value = 0;
    if (!ParseInt32(trimmed, value)) {
        throw engine::EngineError("CONFIG line " + std::to_string(lineNumber) + ": the value of \"" +
                                  std::string(name) + "\" is not a 32-bit integer: \"" +
                                  std::string(trimmed) + "\"");
    }
    return value;
}

} // namespace

std::string WrittenPath() {
    return engine::Runtime::Get().GetResources().UserFile(std::string(names::LevelsFolder) +
                                                          std::string(FileName));
}

// Both keys end in their own blank, so the number follows directly: Compose(0, 1) gives
// "ADSGOOGLEID 0\r\nLEVELEDITOR 1\r\n", which Parse can read back.
std::string Compose(int32_t adsGoogleNum, int32_t levelEditorNum) {
    std::string text;
    text += AdsGoogleKey;
    text += std::to_string(adsGoogleNum);
    text += "\r\n";
    text += LevelEditorKey;
    text += std::to_string(levelEditorNum);
    text += "\r\n";
    return text;
}

void Write(int32_t adsGoogleNum, int32_t levelEditorNum) {
    engine::Resources::WriteTextFile(WrittenPath(), Compose(adsGoogleNum, levelEditorNum));
}

std::optional<std::string> LoadResource() {
    const engine::Resources& resources = engine::Runtime::Get().GetResources();
    std::string file;
    std::optional<std::string> text = resources.LoadText(ResourcePath, &file);
    // An empty copy in the data folder sets nothing: the packaged one serves, and the log says why.
    if (text && Trim(*text).empty() && !resources.DataDirectory().empty() &&
        file.rfind(resources.DataDirectory(), 0) == 0) {
        const std::string shipped = resources.ShippedFile(std::string(ResourcePath) + ".txt");
        engine::Log::Warning("The configuration file " + file + " is empty; the packaged " + shipped +
                             " is used instead");
        text = engine::Resources::ReadFile(shipped);
    }
    return text;
}

void Parse(std::string_view mapText, const std::function<void(Switch, int32_t)>& onValue) {
    int lineNumber = 0;
    size_t begin = 0;
    // Lines that are no setting are passed over, as the format says; the log names the first of them,
    // so that junk written over or after the file does not go unseen.
    int ignored = 0;
    int firstIgnored = 0;
    std::string_view firstIgnoredText;
    while (begin <= mapText.size()) {
        size_t end = mapText.find('\n', begin);
        if (end == std::string_view::npos) end = mapText.size();
        const std::string_view piece = mapText.substr(begin, end - begin);
        ++lineNumber;
        if (!piece.empty()) {
            if (piece.starts_with(LevelEditorKey))
                onValue(Switch::LevelEditor, ReadValue(piece, LevelEditorKey, lineNumber));
            if (piece.starts_with(AdsGoogleKey))
                onValue(Switch::AdsGoogle, ReadValue(piece, AdsGoogleKey, lineNumber));
            if (!piece.starts_with(LevelEditorKey) && !piece.starts_with(AdsGoogleKey) &&
                !Trim(piece).empty() && ignored++ == 0) {
                firstIgnored = lineNumber;
                firstIgnoredText = Trim(piece).substr(0, 60);
            }
        }
        begin = end + 1;
    }
    if (ignored > 0)
        engine::Log::Warning("CONFIG: " + std::to_string(ignored) + (ignored == 1 ? " line" : " lines") +
                             " that hold no setting ignored (the first, line " +
                             std::to_string(firstIgnored) + ": \"" + std::string(firstIgnoredText) + "\")");
}

// `save` runs at most once, and whatever it throws reaches the caller.
std::string LoadOrCreate(const std::function<void()>& save) {
    std::optional<std::string> text = LoadResource();
    if (!text) {
        save();
        text = LoadResource();
        if (!text)
            throw engine::EngineError("no \"" + std::string(ResourcePath) + "\" even after writing " +
                                      WrittenPath());
    }
    return *text;
}

} // namespace game::config
