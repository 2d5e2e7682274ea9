// The configuration reader: any text hands out values or fails with an error naming its line; the
// written form of the last values read reads back to exactly those two values, ads first.
#include "engine/core/Error.h"
#include "game/ui/Config.h"
#include "tests/fuzz/FuzzCheck.h"

#include <optional>
#include <vector>

namespace {

using game::config::Switch;

struct Seen {
    std::optional<int32_t> ads;
    std::optional<int32_t> editor;
    std::vector<std::pair<Switch, int32_t>> order;
};

Seen Read(std::string_view text, bool& failed) {
    Seen seen;
    failed = false;
    try {
        game::config::Parse(text, [&](Switch which, int32_t value) {
            (which == Switch::AdsGoogle ? seen.ads : seen.editor) = value;
            seen.order.emplace_back(which, value);
        });
    } catch (const engine::EngineError& e) {
        failed = true;
        FUZZ_CHECK(std::string_view(e.what()).find("CONFIG line ") == 0, "a refused value names its line");
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    bool failed = false;
    const Seen seen = Read(fuzzing::AsText(data, size), failed);

    const int32_t ads = seen.ads.value_or(0);
    const int32_t editor = seen.editor.value_or(0);
    const std::string written = game::config::Compose(ads, editor);
    bool rereadFailed = false;
    const Seen again = Read(written, rereadFailed);
    FUZZ_CHECK(!rereadFailed, "the written configuration reads back");
    const std::vector<std::pair<Switch, int32_t>> expected = {{Switch::AdsGoogle, ads},
                                                              {Switch::LevelEditor, editor}};
    FUZZ_CHECK(again.order == expected, "the written configuration reads back to the same two values");
    (void)failed;
    return 0;
}
