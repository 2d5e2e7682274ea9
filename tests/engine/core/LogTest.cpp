// The diagnostic log: the file in the data directory and the capture used by tests.
#include "tests/common/TestRuntime.h"

#include "engine/resources/Resources.h"

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Checks what the log leaves on disk against what a capture holds in memory. Tests write through
// the static Log calls, then read the file back at LogPath() and, where it matters, question the
// capture. The file is bounded: it cuts long lines, folds repeats and is set aside as ".old" when
// too big, while the capture keeps whole lines without levels. Log state is shared by the whole
// process, so the order of opening, closing and capturing matters.
class LogTest : public testing_support::RuntimeTest {
protected:
    std::string LogPath() const { return dataDir + "/" + Runtime::LogFileName(); }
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
    // The search is by substring: "irs" lies inside "first".
    EXPECT_TRUE(Log::CapturedContains("irs"));
    const auto lines = Log::StopCapture();
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    Log::Info("after");
    EXPECT_FALSE(Log::CapturedContains("after"));
}

TEST_F(LogTest, ALargeOldLogIsKeptAsThePreviousOneAndANewOneBegins) {
    // The log lets go of its file first, so that the oversized text can take its place before the
    // directory is opened again.
    Log::CloseFile();
    Resources::WriteTextFile(LogPath(), std::string(Runtime::MaxLogBytes + 10, 'x'));
    runtime().UseDataDirectory(dataDir);
    Log::Info("fresh start");
    EXPECT_EQ(std::filesystem::file_size(LogPath() + ".old"), Runtime::MaxLogBytes + 10);
    // Equality, not a search: the new file starts empty and holds nothing but this line.
    EXPECT_EQ(Resources::ReadFile(LogPath()), std::string("[info] fresh start\n"));
}

TEST_F(LogTest, AnUnopenableLogFileIsReportedAndLoggingGoesOn) {
    LogCapture capture;
    Log::OpenFile(dataDir + "/missing-folder/x.log");
    EXPECT_TRUE(capture.Contains("Could not open the log file"));
    Log::Error("still logged");
    EXPECT_TRUE(capture.Contains("still logged"));
}

// What the file holds once the log has been closed (repeats counted so far are written then).
class BoundedLogTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        // These tests log thousands of lines. The switch is static, so TearDown must turn it back
        // on for the tests that follow.
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        LogTest::TearDown();
    }
    std::string Closed() {
        Log::CloseFile();
        return Resources::ReadFile(LogPath()).value_or("");
    }
};

TEST_F(BoundedLogTest, ALongLineIsCutAtACharacterBoundaryAndMarked) {
    // One single byte puts every two-byte character at an odd offset, so a cut at an even offset
    // would split one.
    std::string line = "x";
    while (line.size() < 3 * Log::MaxLineBytes)
        line += "\xC3\xA9"; // "é": two bytes, the cut falls inside one
    Log::Warning(line);
    const std::string text = Closed();
    ASSERT_GT(text.size(), Log::MaxLineBytes);
    // The 40 bytes are room for the level, the cut mark and the newline.
    EXPECT_LE(text.size(), Log::MaxLineBytes + 40);
    EXPECT_EQ(text.rfind(std::string(Log::CutMark) + "\n"), text.size() - Log::CutMark.size() - 1);
    const std::string kept =
        text.substr(10, text.size() - 10 - Log::CutMark.size() - 1); // after "[warning] "
    // One byte plus n pairs is odd, for example 1 + 2 * 3 = 7; half a character left over would
    // make it even.
    EXPECT_EQ(kept.size() % 2, 1u) << "\"x\" and whole two-byte characters only";
    EXPECT_TRUE(log.Contains(line)) << "the capture keeps the whole line";
}

TEST_F(BoundedLogTest, RepeatsAreWrittenOnceAndCounted) {
    for (int i = 0; i < 500; ++i)
        Log::Error("Notify list not found in PostNotification.");
    Log::Info("twice");
    // A single repeat is written out as it is; the count line appears from two repeats on, as
    // "other" shows.
    Log::Info("twice");
    Log::Info("other");
    Log::Info("other"); // pending when the file closes
    Log::Info("other");
    EXPECT_EQ(Closed(), "[error] Notify list not found in PostNotification.\n"
                        "[error] (the line above was repeated 499 more times)\n"
                        "[info] twice\n[info] twice\n"
                        "[info] other\n[info] (the line above was repeated 2 more times)\n");
    // 500 + 2 + 3: the capture does not fold repeats.
    EXPECT_EQ(log.Lines().size(), 505u);
}

// 20,000 characters typed into a field whose every change is logged with the field's text.
TEST_F(BoundedLogTest, AFieldTypedIntoAtLengthKeepsTheLogSmall) {
    Log::StopCapture(); // 200 MB of whole lines would be the test's own fault
    std::string field;
    for (int i = 0; i < 20000; ++i) {
        field += '7';
        Log::Warning("not a whole number in the level field: \"" + field + "\"; it stays 1");
    }
    const std::string text = Closed();
    // Lines growing up to the cut add up to about MaxLineBytes squared / 2; the bound works out to
    // twice that.
    EXPECT_LT(text.size(), 2 * Log::MaxLineBytes * Log::MaxLineBytes / 2);
    // No two whole lines are equal, so repeats can only be found among lines already cut to the
    // same text.
    EXPECT_NE(text.find("repeated"), std::string::npos);
}

TEST_F(BoundedLogTest, AFullFileIsRotatedDuringTheRun) {
    const std::string line(200, 'r');
    // The number makes each line differ from the last; equal lines would be folded and never fill
    // the file.
    for (int i = 0; i < 12000; ++i)
        Log::Info(line + std::to_string(i)); // about 2.5 MB
    Closed();
    const auto current = std::filesystem::file_size(LogPath());
    const auto old = std::filesystem::file_size(LogPath() + ".old");
    EXPECT_LE(current, Log::MaxFileBytes + Log::MaxLineBytes);
    // The old file passes the limit before it is set aside, but by no more than one line's worth.
    EXPECT_GT(old, Log::MaxFileBytes);
    EXPECT_LE(old, Log::MaxFileBytes + Log::MaxLineBytes);
    EXPECT_NE(Resources::ReadFile(LogPath())->find(line + "11999\n"), std::string::npos);
}

} // namespace
