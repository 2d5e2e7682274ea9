// levelcheck's checks of one file and of a list of files.
#include "tools/levelcheck/LevelCheck.h"

#include "engine/store/FileIO.h"
#include "game/levels/LevelText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace tools {

namespace {

// The game's own bounded reader: a FIFO or a device named by mistake is refused, not read for ever.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& why) {
    return engine::ReadRegularFile(path, engine::MaxTextFileBytes, text, why);
}

// True when the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80                      ? 1
                        : (lead >= 0xC2 && lead <= 0xDF) ? 2
                        : (lead >= 0xE0 && lead <= 0xEF) ? 3
                        : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

int CheckLevelFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string text;
    std::string why;
    if (!ReadWholeFile(path, text, why)) {
        err << "levelcheck: cannot read " << path << " (" << why << ")\n";
        return ExitUnreadable;
    }
    // The game reads the text as it is; these notes only help a designer spot a file saved oddly.
    if (!IsUtf8(text)) err << "levelcheck: warning: " << path << " is not valid UTF-8\n";

    std::array<int32_t, 58> fields{};
    std::array<int32_t*, 58> pointers{};
    for (size_t i = 0; i < fields.size(); ++i)
        pointers[i] = &fields[i];
    const game::levels::ReadResult result = game::levels::ReadLevelText(text, pointers);
    if (!result.ok) {
        err << path << ": " << result.error << "\n";
        return ExitBadValue;
    }
    if (result.assigned == 0) err << "levelcheck: warning: " << path << " holds no level key\n";

    std::array<int32_t, 56> cells{};
    std::copy(fields.begin() + 2, fields.end(), cells.begin());
    out << game::levels::WriteLevelText(fields[0], fields[1], cells);
    return ExitRead;
}

int RunLevelCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    if (paths.empty()) {
        err << "usage: levelcheck FILE...\n";
        return ExitUnreadable;
    }
    int worst = ExitRead;
    for (const std::string& path : paths)
        worst = std::max(worst, CheckLevelFile(path, out, err));
    return worst;
}

} // namespace tools
