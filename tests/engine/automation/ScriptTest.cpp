// Automation scripts: reading (bad lines named by number) and running against a small scene.
#include "engine/automation/Script.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

using engine::ParseScript;
using engine::ScriptCommand;
using engine::ScriptError;
using engine::ScriptRunner;

// The script is fifteen lines and covers odd forms on purpose: a line ended by \r\n, names with
// blanks in them, and a last line with no newline.
TEST(ScriptReader, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    const auto commands = ParseScript("# a comment\n"
                                      "\n"
                                      "wait 3\r\n"
                                      "until GUI/ButtonPlay 120\n"
                                      "until MAPA\n"
                                      "click GUI/ButtonPlay\n"
                                      "key down Space\n"
                                      "key up Left\n"
                                      "key tap Escape\n"
                                      "type Panel/Field  two words \n"
                                      "autoplay on\n"
                                      "autoplay off\n"
                                      "screenshot shots/menu one.png\n"
                                      "dump tree.json\n"
                                      "quit");
    // The comment and the blank line give no command, so fifteen lines leave thirteen. An assert,
    // because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(commands.size(), 13u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(commands[0].frames, 3);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].frames, 120);
    // Without a number, until takes the default limit, so every until can time out.
    EXPECT_EQ(commands[2].frames, ScriptRunner::DefaultUntilFrames);
    EXPECT_EQ(commands[3].target, "GUI/ButtonPlay");
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::KeyTap);
    // Of the two blanks after the path, the first separates and the second belongs to the text.
    // The blank at the end of the line is not part of it.
    EXPECT_EQ(commands[7].target, "Panel/Field");
    EXPECT_EQ(commands[7].text, " two words") << "the text is everything after one separating blank";
    EXPECT_TRUE(commands[8].on);
    EXPECT_FALSE(commands[9].on);
    EXPECT_EQ(commands[10].target, "shots/menu one.png");
    EXPECT_EQ(commands[12].kind, ScriptCommand::Kind::Quit);
    EXPECT_EQ(commands[12].line, 15);
}

TEST(ScriptReader, NamesTheBadLine) {
    using namespace std::string_view_literals;
    // The script is a view with its own length, so that the sv literals can carry a NUL byte and
    // the text after it into the parser.
    struct Case {
        std::string_view script;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"wait 2\njump 3\n", 2, "unknown command"},
        {"wait\n", 1, "missing"},
        {"\n\nwait -1\n", 3, "whole number"},
        {"wait 1x\n", 1, "whole number"},
        {"until\n", 1, "missing object path"},
        {"until A 10 more\n", 1, "unexpected"},
        {"key press Space\n", 1, "down, up or tap"},
        {"key down NoSuchKey\n", 1, "unknown key"},
        {"# ok\nautoplay maybe\n", 2, "on or off"},
        {"screenshot\n", 1, "missing file"},
        {"quit now\n", 1, "unexpected"},
        {"type A \xff\xfe\n", 1, "UTF-8"},
        // A NUL byte would cut the script short where it is read as a C string.
        {"wait 1\nclick A\0B\nwait 1\n"sv, 2, "NUL"},
        {"wait 1\n# a\0 note\n"sv, 2, "NUL"},
    };
    for (const Case& c : cases) {
        try {
            ParseScript(c.script);
            // Reached only when the parser accepted the script. The failure does not end the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.script;
            // The number must be readable in the message as well as from Line(), since the message
            // may be all that a user sees.
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

// Counts the clicks of a button and the presses it saw.
class ScriptRun : public testing_support::RuntimeTest {
protected:
    // Builds the scene the scripts act on: ButtonPlay and Field under Panel, and an inactive root
    // object Hidden.
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Test", [this](engine::Scene& scene) {
            auto& panel = scene.CreateObject("Panel");
            auto& button = scene.CreateObject("ButtonPlay");
            button.SetParent(&panel, false);
            button.AddComponent<engine::Button>().AddListener([this] { ++clicks; });
            auto& hidden = scene.CreateObject("Hidden");
            hidden.SetActive(false);
            auto& field = scene.CreateObject("Field");
            field.SetParent(&panel, false);
            // The listener keeps each text it is given, so seen shows the steps between the old
            // and the final text.
            field.AddComponent<engine::InputField>().AddListener(
                [this](const std::string& t) { seen.push_back(t); });
        });
    }

    // Runs the script to its end like the application does: the runner, then a frame.
    int Run(const std::string& text, int maxFrames = 1000) {
        // A bad script throws here, and a command that fails while running throws from
        // BeforeFrame. Both leave Run as a ScriptError for the test to catch.
        ScriptRunner script(ParseScript(text), host);
        int frames = 0;
        // The limit keeps a script that does not end from hanging the test; Run then returns
        // maxFrames.
        while (frames < maxFrames) {
            // The runner goes first, so input it makes is there for the step that follows. When it
            // reports an end, no further frame is run or counted.
            const ScriptRunner::State state = script.BeforeFrame();
            if (state != ScriptRunner::State::Running) break;
            // The hook sits between runner and step: it sees the input as the coming frame will
            // get it, and may change the scene before that frame.
            runner_frame_hook();
            runtime().Step(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }

    // Starts as a function that does nothing, because calling an empty std::function would throw.
    std::function<void()> runner_frame_hook = [] {};
    engine::ScriptHost host;
    int clicks = 0;
    std::vector<std::string> seen;
};

TEST_F(ScriptRun, WaitRunsExactlyThatManyFrames) {
    const uint64_t before = runtime().FrameCount();
    // A wait of 0 goes straight on to the next command: 5 + 0 + 2 = 7 frames.
    EXPECT_EQ(Run("wait 5\nwait 0\nwait 2\n"), 7);
    EXPECT_EQ(runtime().FrameCount() - before, 7u);
}

TEST_F(ScriptRun, ClickPressesAndReleasesTheObjectAtThePath) {
    // The button is reached once by its full path and once by its bare name.
    Run("click Panel/ButtonPlay\nclick ButtonPlay\n");
    EXPECT_EQ(clicks, 2);
}

// Both scripts are well formed, so the error comes from running them, after the frame that wait 1
// takes.
TEST_F(ScriptRun, ClickOnAMissingOrInactiveObjectFailsWithItsLine) {
    for (const char* script : {"wait 1\nclick Nothing\n", "wait 1\nclick Hidden\n"}) {
        try {
            Run(script);
            ADD_FAILURE() << script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Line(), 2);
        }
    }
}

TEST_F(ScriptRun, UntilWaitsForActivationAndTimesOut) {
    int frame = 0;
    // The tenth hook call shows the object before the tenth step. The runner notices it on its
    // next turn, so ten frames have been counted. FindAny is used because the object is inactive
    // at that point.
    runner_frame_hook = [&] {
        if (++frame == 10) runtime().CurrentScene().FindAny("Hidden")->SetActive(true);
    };
    EXPECT_EQ(Run("until Hidden 50\n"), 10);

    runtime().CurrentScene().FindAny("Hidden")->SetActive(false);
    runner_frame_hook = [] {};
    try {
        Run("\nuntil Hidden 30\n");
        ADD_FAILURE() << "until did not time out";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_NE(std::string(e.what()).find("30 frames"), std::string::npos);
    }
}

TEST_F(ScriptRun, TypeReplacesTheTextOneCharacterAtATime) {
    runtime().CurrentScene().FindAny("Field")->GetComponent<engine::InputField>()->SetText("old");
    // Drops anything reported for "old", leaving only what the typing causes.
    seen.clear();
    // The literal is split because a hex escape takes every hex digit that follows: "\xa92" would
    // be read as one escape.
    Run("type Panel/Field 1\xc3\xa9"
        "2\n");
    // The old text is cleared first, which gives the empty entry. The two bytes \xc3\xa9 are one
    // UTF-8 character and arrive together, never as half a character.
    const std::vector<std::string> expected = {"", "1", "1\xc3\xa9",
                                               "1\xc3\xa9"
                                               "2"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScriptRun, KeyTapHoldsTheKeyForOneFrame) {
    std::vector<bool> space, left;
    runner_frame_hook = [&] {
        space.push_back(runtime().GetInput().IsKeyDown("Space"));
        left.push_back(runtime().GetInput().IsKeyDown("Left"));
    };
    // Five frames: one for the tap, two for wait 2, one with Left held, one after its release. The
    // tap takes a frame of its own, while down and up take none and last until changed.
    Run("key tap Space\nwait 2\nkey down Left\nwait 1\nkey up Left\nwait 1\n");
    EXPECT_EQ(space, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(left, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_FALSE(runtime().GetInput().IsKeyDown("Left"));
}

TEST_F(ScriptRun, AutoplayAndScreenshotGoToTheHostAndFailWithoutOne) {
    std::vector<std::string> calls;
    host.setAutoplay = [&](bool on) { calls.push_back(on ? "on" : "off"); };
    host.screenshot = [&](const std::string& file) { calls.push_back("shot " + file); };
    Run("autoplay on\nscreenshot a.png\nautoplay off\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "shot a.png", "off"}));

    // Empties both callbacks. The scripts still parse, but the runner has nobody to pass the
    // command to and must say so with a ScriptError.
    host = {};
    EXPECT_THROW(Run("autoplay on\n"), ScriptError);
    EXPECT_THROW(Run("screenshot a.png\n"), ScriptError);
}

TEST_F(ScriptRun, QuitStopsBeforeTheRest) {
    // Drives the runner directly, because Run does not return the state it ended with. The first
    // call already gives Quit, and the click after it is never carried out.
    ScriptRunner script(ParseScript("quit\nclick ButtonPlay\n"), host);
    EXPECT_EQ(script.BeforeFrame(), ScriptRunner::State::Quit);
    EXPECT_EQ(clicks, 0);
}

} // namespace
