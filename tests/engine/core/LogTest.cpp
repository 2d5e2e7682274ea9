// The diagnostic log: the file in the data directory and the capture used by tests.
#include "tests/common/TestRuntime.h"

#include "engine/resources/Resources.h"

#include <filesystem>
#include <string>

using namespace engine;

namespace {

class LogTest : public testing_support::RuntimeTest {
protected:
    std::string LogPath() const { return dataDir + "/" + std::string(Runtime::LogFileName); }
};

TEST_F(LogTest, LinesGoToTheLogFileInTheDataDirectoryWithTheirLevel) {
    Log::Info("level 3 loaded");
    Log::Warning("no sound device");
    Log::Error("Notify list not found in PostNotification.");
    auto text = Resources::ReadFile(LogPath());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("[info] level 3 loaded\n"), std::string::npos);
    EXPECT_NE(text->find("[warning] no sound device\n"), std::string::npos);
    EXPECT_NE(text->find("[error] Notify list not found in PostNotification.\n"), std::string::npos);
}

TEST_F(LogTest, TheCaptureKeepsLinesWithoutTheirLevel) {
    Log::StartCapture();
    Log::Error("first");
    Log::Info("second");
    EXPECT_TRUE(Log::CapturedContains("irs"));
    const auto lines = Log::StopCapture();
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    Log::Info("after");
    EXPECT_FALSE(Log::CapturedContains("after"));
}

TEST_F(LogTest, ALargeOldLogIsKeptAsThePreviousOneAndANewOneBegins) {
    Log::CloseFile();
    Resources::WriteTextFile(LogPath(), std::string(Runtime::MaxLogBytes + 10, 'x'));
    runtime().UseDataDirectory(dataDir);
    Log::Info("fresh start");
    EXPECT_EQ(std::filesystem::file_size(LogPath() + ".old"), Runtime::MaxLogBytes + 10);
    EXPECT_EQ(Resources::ReadFile(LogPath()), std::string("[info] fresh start\n"));
}

TEST_F(LogTest, AnUnopenableLogFileIsReportedAndLoggingGoesOn) {
    LogCapture capture;
    Log::OpenFile(dataDir + "/missing-folder/x.log");
    EXPECT_TRUE(capture.Contains("Could not open the log file"));
    Log::Error("still logged");
    EXPECT_TRUE(capture.Contains("still logged"));
}

} // namespace
