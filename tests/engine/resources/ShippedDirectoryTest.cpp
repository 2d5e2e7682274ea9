// An installed game finds its shipped resources from its own location, whatever the prefix.
#include "engine/resources/ShippedDirectory.h"

#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds small installation trees in a temporary folder and checks which resource folder is
// derived from the game's path. A complete tree gives the share folder beside its bin; otherwise
// the fallback passed in, "/built", comes back unchanged.
class ShippedDirectory : public testing::Test {
protected:
    void SetUp() override { root = fs::path(testing_support::MakeTempDir("shipped")); }
    void TearDown() override { fs::remove_all(root); }
    // An installation under `prefix` with the game at bin/game and, when `levels`, the levels' table.
    void Install(const fs::path& prefix, bool levels) {
        fs::create_directories(prefix / "bin");
        std::ofstream(prefix / "bin" / "game") << "";
        // Made even without levels, so an incomplete installation differs only by the missing
        // CONFIG.txt.
        fs::create_directories(prefix / "share" / "game" / "Levels");
        if (levels) std::ofstream(prefix / "share" / "game" / "Levels" / "CONFIG.txt") << "1\n";
    }
    fs::path root;
};

TEST_F(ShippedDirectory, AnyPrefixFindsItsOwnShareFolder) {
    for (const fs::path& prefix : {root / "usr", root / "opt" / "games" / "x", root / "with space"}) {
        Install(prefix, true);
        // The results are compared as strings, so the expected path is canonical too, in case the
        // temporary folder is reached through a link.
        EXPECT_EQ(engine::ShippedDirectoryFor(prefix / "bin" / "game", "game", "/built"),
                  fs::weakly_canonical(prefix / "share" / "game").string());
    }
}

TEST_F(ShippedDirectory, BuildTreeOrIncompleteInstallUsesTheBuiltInFolder) {
    Install(root / "empty", false);
    // The share folder exists here, which alone is not enough.
    EXPECT_EQ(engine::ShippedDirectoryFor(root / "empty" / "bin" / "game", "game", "/built"), "/built");
    EXPECT_EQ(engine::ShippedDirectoryFor(root / "nowhere" / "bin" / "game", "game", "/built"), "/built");
    // An empty program path must also end in the fallback.
    EXPECT_EQ(engine::ShippedDirectoryFor({}, "game", "/built"), "/built");
}

TEST_F(ShippedDirectory, TheRunningTestIsNoInstalledGame) {
    EXPECT_EQ(engine::FindShippedDirectory("tavrune-blocks", "/built"), "/built");
}

} // namespace
