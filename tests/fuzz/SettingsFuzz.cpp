// The settings file: any bytes either read as settings within their ranges, whose written form reads
// back to the same values, or are refused with a reason; on disk a refused file is kept whole under a
// damaged copy's name and the defaults take its place.
#include "engine/store/FileIO.h"
#include "engine/store/Settings.h"
#include "tests/fuzz/FuzzCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fuzzing::MakeScratchFolder("settings");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text = fuzzing::AsText(data, size);

    std::string error;
    const std::optional<engine::SettingsValues> read = engine::Settings::Parse(text, error);
    if (read) {
        FUZZ_CHECK(read->musicVolume >= 0 && read->musicVolume <= 100, "the music volume is in range");
        FUZZ_CHECK(read->effectsVolume >= 0 && read->effectsVolume <= 100, "the effects volume is in range");
        const std::string written = engine::Settings::Format(*read);
        std::string againError;
        const std::optional<engine::SettingsValues> again = engine::Settings::Parse(written, againError);
        FUZZ_CHECK(again && *again == *read, "the written settings read back to the same values");
    } else {
        FUZZ_CHECK(!error.empty(), "a refused settings file says why");
    }

    // The same bytes as the settings file of a data folder.
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const fs::path file = Folder() / std::string(engine::Settings::FileName);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    engine::Settings settings;
    settings.Open(Folder());
    const auto copies = engine::ListDamagedCopies(file);
    if (read) {
        FUZZ_CHECK(settings.Values() == *read, "the settings open to the values of their file");
        FUZZ_CHECK(copies.empty() && fuzzing::Slurp(file) == text, "a good file is left as it was");
    } else {
        FUZZ_CHECK(settings.Values() == engine::SettingsValues{}, "damaged settings give the defaults");
        FUZZ_CHECK(copies.size() == 1 && fuzzing::Slurp(copies.front()) == text,
                   "the damaged file is kept whole");
        FUZZ_CHECK(fuzzing::Slurp(file) == engine::Settings::Format(engine::SettingsValues{}),
                   "the defaults take the damaged file's place");
    }
    return 0;
}
