// Level links and pasted levels: base64url both ways, the round trip of level texts through a link,
// and the texts and links that are no level.
#include "game/levels/LevelLink.h"

#include "game/levels/LevelText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::levels::SharedLevel;

// RFC 4648's own test vectors, in the URL-safe alphabet without padding, and the two characters that
// differ from plain base64.
TEST(Base64Url, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        // Held as std::string because the last case begins with a zero byte; its explicit length
        // of 3 keeps that byte, where a plain C string would end at once.
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "-_8"},
        {std::string("\x00\x10\x83", 3), "ABCD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::levels::EncodeBase64Url(c.bytes), c.text) << c.text;
        std::string back;
        EXPECT_TRUE(game::levels::DecodeBase64Url(c.text, back)) << c.text;
        EXPECT_EQ(back, c.bytes) << c.text;
    }
    // Each text breaks one or more rules: padding, characters of plain base64, a space, a length
    // that leaves one lone character (six bits, too few for a byte), or leftover bits that are not
    // zero. "Zg" ends in 100000, whose low four bits are spare and zero; "Zh" ends in 100001, so
    // it is refused though it would give the same byte "f".
    for (const char* broken : {"Zg==", "Zm9v+", "Zm/v", "Z", "Zm9vY", "Zm 9v", "Zh", "Zm9"}) {
        // Filled beforehand, so the check for an empty result shows that a failed decode clears
        // what the caller passed in.
        std::string out = "left";
        EXPECT_FALSE(game::levels::DecodeBase64Url(broken, out)) << broken;
        EXPECT_TRUE(out.empty()) << broken;
    }
}

// The codes count up from fill and wrap after 7: fill 0 gives 0, 1, 2 and so on, fill 5 gives 5,
// 6, 7, 0, 1.
SharedLevel Sample(int level, int lives, int fill) {
    SharedLevel s;
    s.level = level;
    s.lives = lives;
    for (size_t n = 0; n < s.cells.size(); ++n)
        s.cells[n] = static_cast<int32_t>((n + static_cast<size_t>(fill)) % 8);
    return s;
}

std::string WithLineFeeds(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// A level goes into a link and comes back whole, whatever its cells, its lives and its line ends.
TEST(LevelLink, RoundTripOfLevelTexts) {
    struct Case {
        const char* what;
        SharedLevel level;
        bool lineFeedsOnly;
    };
    SharedLevel empty;
    empty.level = 1;
    const Case cases[] = {
        {"every cell code", Sample(7, 3, 0), false}, {"shifted codes", Sample(9999, 99, 5), false},
        {"odd lives", Sample(12, 7, 3), false},      {"no lives", Sample(40, 0, 1), false},
        {"bare line feeds", Sample(31, 5, 2), true}, {"an empty grid", empty, false},
    };
    for (const Case& c : cases) {
        std::string text = game::levels::WriteLevelText(c.level.level, c.level.lives, c.level.cells);
        if (c.lineFeedsOnly) text = WithLineFeeds(text);
        // The page address already carries a fragment, "#old", which the new one has to replace
        // rather than follow.
        const std::string link = game::levels::MakeLevelLink("https://example.org/play/index.html#old", text);
        EXPECT_EQ(link.rfind("https://example.org/play/index.html#level=", 0), 0u) << c.what;
        // The search starts 7 characters on, past "#level=", whose own equals sign would otherwise
        // be found.
        EXPECT_EQ(link.find_first_of("+/=\r\n", link.find("#level=") + 7), std::string::npos) << c.what;
        std::string why;
        const std::optional<SharedLevel> back = game::levels::ReadSharedLevel(link, why);
        ASSERT_TRUE(back) << c.what << ": " << why;
        EXPECT_EQ(back->level, c.level.level) << c.what;
        EXPECT_EQ(back->lives, c.level.lives) << c.what;
        EXPECT_EQ(back->cells, c.level.cells) << c.what;
        // The text itself, pasted as it is, reads the same; so does the fragment alone.
        const std::optional<SharedLevel> pasted = game::levels::ReadSharedLevel(text, why);
        ASSERT_TRUE(pasted) << c.what << ": " << why;
        EXPECT_EQ(pasted->cells, c.level.cells) << c.what;
        const std::optional<SharedLevel> fragment =
            game::levels::ReadSharedLevel(link.substr(link.find('#')), why);
        ASSERT_TRUE(fragment) << c.what << ": " << why;
        EXPECT_EQ(fragment->level, c.level.level) << c.what;
    }
}

TEST(LevelLink, TextsAndLinksThatAreNoLevelAreRefusedWithAReason) {
    const SharedLevel seven = Sample(7, 3, 0);
    // With one-digit level and lives the text is 409 bytes. Its first line takes 9 of them, which
    // is why substr(9) below drops exactly that line.
    const std::string good = game::levels::WriteLevelText(seven.level, seven.lives, seven.cells);
    std::string badValue = good;
    badValue.replace(badValue.find("C_2 "), 5, "C_2 x");
    // H_7 is the last cell, so it alone is missing.
    std::string cut = good.substr(0, good.find("H_7"));
    const std::string page = "https://example.org/";
    struct Case {
        const char* what;
        std::string text;
        const char* why; // the start of the reason
    };
    // The padded link differs from a good one only by its ending: 409 bytes encode to 546
    // characters, and "==" is what plain base64 would add to reach 548. The 8000 letters of the
    // last case are all in the alphabet and a multiple of four, so length is the fault to report.
    const Case cases[] = {
        {"a shopping list", "milk\neggs\n", "it is not a level text"},
        {"a bad value", badValue, "line 13 holds a bad value"},
        {"a cut text", cut, "it lacks H_7"},
        {"not UTF-8", "Level 7\r\n\xff\r\n" + good.substr(9), "the text is not UTF-8"},
        {"too long a text", good + std::string(5000, ' '), "the text is too long"},
        {"a link with padding",
         page + "#level=" + game::levels::EncodeBase64Url(good) + "==", "the link is broken"},
        {"a link in plain base64", page + "#level=TGV2ZWwg/w+", "the link is broken"},
        {"an empty link", page + "#level=", "the link is broken"},
        {"a link to no level", page + "#level=" + game::levels::EncodeBase64Url("hello"),
         "it is not a level"},
        {"too long a link", page + "#level=" + std::string(8000, 'A'), "the link is too long"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(game::levels::ReadSharedLevel(c.text, why)) << c.what;
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // What a chat program adds after the link is not part of it.
    std::string why;
    EXPECT_TRUE(game::levels::ReadSharedLevel(game::levels::MakeLevelLink(page, good) + "&utm=x", why))
        << why;
}

} // namespace
