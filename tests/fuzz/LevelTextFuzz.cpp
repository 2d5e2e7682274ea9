// The level reader: any text reads or fails with a line number; whatever reads is written back in the
// editor's form, and that form reads back to the same 58 values and writes the same bytes.
#include "game/levels/LevelText.h"
#include "tests/fuzz/FuzzCheck.h"

#include <array>

namespace {

std::array<int32_t*, 58> Pointers(std::array<int32_t, 58>& values) {
    std::array<int32_t*, 58> out{};
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = &values[i];
    return out;
}

std::array<int32_t, 56> Cells(const std::array<int32_t, 58>& values) {
    std::array<int32_t, 56> cells{};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = values[i + 2];
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text = fuzzing::AsText(data, size);

    std::array<int32_t, 58> values{};
    const game::levels::ReadResult read = game::levels::ReadLevelText(text, Pointers(values));
    if (!read.ok) {
        FUZZ_CHECK(read.line >= 1 && !read.error.empty(), "a failed read names its line");
        return 0;
    }
    FUZZ_CHECK(read.error.empty(), "a good read carries no error");

    const std::string written = game::levels::WriteLevelText(values[0], values[1], Cells(values));
    std::array<int32_t, 58> again{};
    again.fill(-7);
    const game::levels::ReadResult reread = game::levels::ReadLevelText(written, Pointers(again));
    FUZZ_CHECK(reread.ok && reread.assigned == 58, "the written level reads back whole");
    FUZZ_CHECK(again == values, "the written level reads back to the same values");
    FUZZ_CHECK(game::levels::WriteLevelText(again[0], again[1], Cells(again)) == written,
               "writing the read-back level gives the same bytes");
    return 0;
}
