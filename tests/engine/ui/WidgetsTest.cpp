// Typing into a field: its listeners hear every change, with the text as it is after the change.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives one InputField through its editing calls and checks the text, the caret and what
// listeners hear. SetUp builds a fresh scene for each test and attaches a listener that appends
// every reported text to heard, so heard holds the full history of changes in order. Tests then
// edit through field, which points at a component of that scene.
class InputFieldTest : public testing_support::RuntimeTest {
protected:
    InputField* field = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Field", [this](Scene& s) {
            field = &s.CreateObject("Lives").AddComponent<InputField>();
            field->AddListener([this](const std::string& text) { heard.push_back(text); });
        });
    }
};

TEST_F(InputFieldTest, EveryChangeCallsTheListener) {
    field->TypeCharacter('1');
    field->TypeCharacter('2');
    field->Backspace();
    field->InsertText("05");
    field->SetText("7");
    // The two-character insert at caret 1 is reported once, as "105", not once per character.
    // SetText then leaves the caret at 1, the end of "7", though the longer text had it further
    // on.
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "12", "1", "105", "7"}));
    EXPECT_EQ(field->caret, 1);
}

TEST_F(InputFieldTest, NothingChangedNothingHeard) {
    field->Backspace(); // empty field
    field->SetText(""); // same text
    field->InsertText("");
    EXPECT_TRUE(heard.empty());
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacterAndTypingGoesAtTheCaret) {
    field->InsertText("a\xC3\xA9"); // "aé": the accent is two bytes
    field->Backspace();
    EXPECT_EQ(field->GetText(), "a");
    field->SetText("13");
    // Puts the caret between 1 and 3, so the typed 2 lands in the middle and the caret moves on to
    // 2.
    field->caret = 1;
    field->TypeCharacter('2');
    EXPECT_EQ(field->GetText(), "123");
    EXPECT_EQ(field->caret, 2);
}

TEST_F(InputFieldTest, AFailingListenerIsLoggedAndTheNextOneStillRuns) {
    std::vector<std::string> second;
    // Added between the recording listener and the second one, so the throw has a listener on
    // either side.
    field->AddListener([](const std::string&) { throw EngineError("listener broke"); });
    field->AddListener([&](const std::string& t) { second.push_back(t); });
    field->TypeCharacter('4');
    EXPECT_TRUE(log.Contains("listener broke"));
    EXPECT_EQ(second, (std::vector<std::string>{"4"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"4"}));
}

} // namespace
