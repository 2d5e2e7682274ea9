// Pasted texts and level links: any text is a level or is refused with a reason; a level read from it
// goes into a link and comes back the same; base64url decodes only canonical texts, and bytes go
// through it and back unchanged.
#include "game/levels/LevelLink.h"
#include "game/levels/LevelText.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string decoded;
    if (game::levels::DecodeBase64Url(text, decoded))
        FUZZ_CHECK(game::levels::EncodeBase64Url(decoded) == text, "only the canonical encoding decodes");
    std::string back;
    FUZZ_CHECK(game::levels::DecodeBase64Url(game::levels::EncodeBase64Url(text), back) && back == text,
               "bytes go through base64url and back");

    std::string why;
    const std::optional<game::levels::SharedLevel> level = game::levels::ReadSharedLevel(text, why);
    if (!level) {
        FUZZ_CHECK(!why.empty(), "a refusal says why");
        return 0;
    }
    const std::string written = game::levels::WriteLevelText(level->level, level->lives, level->cells);
    const std::optional<game::levels::SharedLevel> again =
        game::levels::ReadSharedLevel(game::levels::MakeLevelLink("https://example.org/#x", written), why);
    FUZZ_CHECK(again && again->level == level->level && again->lives == level->lives &&
                   again->cells == level->cells,
               "a level read goes through a link and back");
    return 0;
}
