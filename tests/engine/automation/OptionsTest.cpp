// Engine options from the command line.
#include "engine/automation/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a list of strings into the argc and argv that ParseOptions expects, with a program name in
// front. The tests use it to check accepted values, defaults and refusals.
engine::EngineOptions Parse(std::vector<std::string> args) {
    // Inserted before the pointers are collected, since an insertion moves the strings and would
    // leave earlier pointers dangling.
    args.insert(args.begin(), "tavrune-blocks");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return engine::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(EngineOptions, ReadsEveryOptionInBothForms) {
    // Mixes values given as the next argument with values after an equals sign, plus flags that
    // take none.
    const auto o = Parse({"--headless", "--frames", "600", "--seed=42", "--data-dir", "/tmp/x",
                          "--script=s.txt", "--scene", "Game", "--autoplay"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.startScene, "Game");
    EXPECT_TRUE(o.autoplay);

    const auto defaults = Parse({});
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_FALSE(defaults.seed.has_value());
    EXPECT_EQ(defaults.startScene, "Main");
    EXPECT_EQ(Parse({"--frames", "5", "--frames", "9"}).frames, 9) << "a later repeat wins";
}

TEST(EngineOptions, RejectsWhatItCannotRunWith) {
    // "1e3" starts with a valid digit, so a number must be read to its end. The last seed has 23
    // digits, more than 64 bits can hold.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--frames", "1e3"},
        {"--seed", "-1"},
        {"--data-dir="},
        {"--script"},
        {"--headless=yes"},
        {"--fullscreen"},
        {"stray"},
        {"--seed", "99999999999999999999999"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), engine::OptionsError)
            << args.front() << (args.size() > 1 ? " " + args[1] : "");
    }
}

} // namespace
