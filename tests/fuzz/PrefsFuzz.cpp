// The store's file: any bytes either read as the store or are moved aside whole (nothing lost) with an
// empty store; what reads is written back in the store's form, which reads back to the same values,
// and a flush of it opens again to the same values.
#include "engine/store/FileIO.h"
#include "engine/store/Preferences.h"
#include "tests/fuzz/FuzzCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int32_t, std::less<>>;

const fs::path& Folder() {
    static const fs::path folder = fuzzing::MakeScratchFolder("prefs");
    return folder;
}

void Put(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text = fuzzing::AsText(data, size);

    Values parsed;
    const bool ok = engine::Preferences::Parse(text, parsed);
    if (ok) {
        const std::string written = engine::Preferences::Serialize(parsed);
        Values again;
        FUZZ_CHECK(engine::Preferences::Parse(written, again), "the written store reads back");
        FUZZ_CHECK(again == parsed, "the written store reads back to the same values");
        FUZZ_CHECK(engine::Preferences::Serialize(again) == written,
                   "writing the store again gives the same bytes");
    } else {
        FUZZ_CHECK(parsed.empty(), "a refused file assigns nothing");
    }

    // The same bytes as the store's file on disk.
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const fs::path file = Folder() / "prefs.txt";
    Put(file, text);
    {
        engine::Preferences store;
        store.Open(file.string());
        if (ok) {
            FUZZ_CHECK(store.All() == parsed, "the store opens to the values of its file");
            FUZZ_CHECK(fuzzing::Slurp(file) == text, "opening a good store leaves its file as it was");
            store.SetInt("FuzzProbe", 7);
            FUZZ_CHECK(store.Flush(), "the store flushes");
            engine::Preferences reopened;
            reopened.Open(file.string());
            FUZZ_CHECK(reopened.All() == store.All(), "a flushed store opens to the same values");
        } else {
            FUZZ_CHECK(store.All().empty(), "a damaged store starts empty");
            FUZZ_CHECK(!fs::exists(file), "a damaged store's file is moved aside");
            const auto copies = engine::ListDamagedCopies(file);
            FUZZ_CHECK(copies.size() == 1 && fuzzing::Slurp(copies.front()) == text,
                       "the damaged file is kept whole");
        }
    }
    return 0;
}
