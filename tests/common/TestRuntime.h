// A fresh engine runtime for one test: temporary data directory, shipped resources, log capture.
#pragma once

#include "engine/automation/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Makes a unique empty folder under the system's temporary directory.
std::string MakeTempDir(const std::string& prefix = "tavrune-test");

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::Runtime& runtime() { return engine::Runtime::Get(); }
    // Registers a scene built by `builder` and loads it at once.
    void LoadScene(const std::string& name, engine::SceneBuilder builder);
    void Frames(int n) { runner.Frames(n); }

    engine::HeadlessRunner runner;
    std::string dataDir;
    engine::LogCapture log;
};

// Same, with the game's real scenes and templates registered.
class GameTest : public RuntimeTest {
protected:
    void SetUp() override;
};

} // namespace testing_support
