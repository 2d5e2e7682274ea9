// The resource look-up. The input is a resource path, a line feed, then the bytes of a user copy of
// the resource "Fuzz/Probe". A path that is found resolves below one of the two resource folders and
// never by a "." or ".." step; the user copy loads exactly (less a leading byte-order mark) when it is
// UTF-8 text without NUL bytes or other control characters (tab, line and page breaks are text), and
// is skipped otherwise.
#include "engine/core/Utf8.h"
#include "engine/resources/Resources.h"
#include "tests/fuzz/FuzzCheck.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& DataDir() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("tavrune-resources-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Tavrune" / "Resources" / "Fuzz");
        fs::create_directories(dir / "Tavrune" / "Resources" / "Levels");
        std::ofstream(dir / "Tavrune" / "Resources" / "Levels" / "7.txt") << "Level 7\r\nLife 3\r\n";
        return dir;
    }();
    return folder;
}

bool Below(const fs::path& file, const fs::path& folder) {
    const std::string f = fs::weakly_canonical(file).string();
    const std::string d = fs::weakly_canonical(folder).string() + "/";
    return f.compare(0, d.size(), d) == 0;
}

bool IsText(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const bool layout = c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if ((c < 0x20 && !layout) || c == 0x7F) return false;
        const size_t n = engine::Utf8SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view input = fuzzing::AsText(data, size);
    const size_t eol = input.find('\n');
    const std::string_view path = input.substr(0, eol);
    const std::string_view content =
        eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);

    engine::Resources resources;
    resources.SetDataDirectory(DataDir().string());
    resources.SetShippedDirectory(TAVRUNE_RESOURCE_DIR);

    if (const std::optional<std::string> found = resources.Locate(path)) {
        FUZZ_CHECK(Below(*found, DataDir() / "Tavrune" / "Resources") || Below(*found, TAVRUNE_RESOURCE_DIR),
                   "a found resource lies below a resource folder");
        for (const fs::path& step : fs::path(std::string(path)))
            FUZZ_CHECK(step != "." && step != "..", "no found resource is reached by a dot step");
        (void)resources.LoadText(path);
    }

    const fs::path probe = DataDir() / "Tavrune" / "Resources" / "Fuzz" / "Probe.txt";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    const std::optional<std::string> loaded = resources.LoadText("Fuzz/Probe");
    std::string_view expected = content;
    if (expected.substr(0, 3) == "\xEF\xBB\xBF") expected.remove_prefix(3);
    if (IsText(content.substr(0, 3) == "\xEF\xBB\xBF" ? content.substr(3) : content))
        FUZZ_CHECK(loaded && *loaded == expected, "a user text loads exactly");
    else
        FUZZ_CHECK(!loaded, "a user copy that is no text is skipped");
    return 0;
}
