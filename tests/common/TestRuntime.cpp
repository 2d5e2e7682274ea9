// The shared test fixtures: a fresh runtime per test with its own data directory, and the real game.
#include "tests/common/TestRuntime.h"

#include "engine/resources/Resources.h"
#include "engine/store/Preferences.h"

#include <filesystem>
#include <random>

namespace testing_support {

std::string MakeTempDir(const std::string& prefix) {
    static std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rng()));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) return dir.string();
    }
}

void RuntimeTest::SetUp() {
    engine::Log::SetEcho(false);
    engine::Runtime::Reset();
    dataDir = MakeTempDir();
    // The same start-up as the game: folders, log file and preference store in the data directory.
    runtime().GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    runtime().UseDataDirectory(dataDir);
    engine::Random::Seed(12345);
}

void RuntimeTest::TearDown() {
    engine::Runtime::Reset();
    engine::Log::CloseFile();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::Log::SetEcho(true);
}

void RuntimeTest::LoadScene(const std::string& name, engine::SceneBuilder builder) {
    runtime().RegisterScene(name, std::move(builder));
    runtime().LoadSceneNow(name);
}

} // namespace testing_support
