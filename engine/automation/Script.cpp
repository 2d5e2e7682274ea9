// Reading and running automation scripts.
#include "engine/automation/Script.h"

#include "engine/automation/PathMatch.h"
#include "engine/automation/SceneDump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <SDL_keyboard.h>

#include <charconv>

namespace engine {

namespace {

// Splits off the first word (blank or tab separated); `rest` keeps what follows, untrimmed but for
// the separating white space.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks are skipped first, so a run of blanks between two words counts as one
    // separator. With nothing but blanks left, both the word and the rest come back empty.
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    // The rest keeps its leading separator: "type Name  Bob" leaves " Name  Bob" after the first
    // word. The "type" command relies on this to tell the one separating blank from blanks that
    // belong to its text.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// The carriage return is in the set so that a script with CRLF line ends parses like one with
// plain LF.
std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

int64_t ParseCount(std::string_view word, int line, std::string_view what) {
    int64_t value = 0;
    // from_chars takes no leading blank or plus sign and reports overflow, so "+5" and a number
    // too large for int64_t are both refused. The comparison with the end of the word refuses
    // "5x", and the sign test refuses "-5". Zero is allowed.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value < 0)
        throw ScriptError(line, std::string(what) + " must be a whole number of frames, not \"" +
                                    std::string(word) + "\"");
    return value;
}

// Called after the last argument of a command with a fixed form, so that a surplus word is an
// error of its line instead of being dropped silently.
void ExpectEnd(std::string_view rest, int line, std::string_view command) {
    if (!Trim(rest).empty())
        throw ScriptError(line,
                          "unexpected \"" + std::string(Trim(rest)) + "\" after " + std::string(command));
}

// Takes the word off the front of `rest`, so successive calls read successive arguments. It
// returns a copy that the command can own after the script's text is gone.
std::string RequireWord(std::string_view& rest, int line, std::string_view what) {
    std::string_view word = NextWord(rest);
    if (word.empty()) throw ScriptError(line, "missing " + std::string(what));
    return std::string(word);
}

// An object path read from the script: a bad one (an empty name, "GUI//ButtonPlay") is a bad line.
std::string RequirePath(std::string_view& rest, int line) {
    std::string path = RequireWord(rest, line, "object path");
    try {
        // Called only for its check, and the parts are dropped. The error is thrown again as a
        // ScriptError so that it carries the line number, and a bad path stops the script at
        // parsing, before a step has run.
        SplitObjectPath(path);
    } catch (const EngineError& e) {
        throw ScriptError(line, e.what());
    }
    return path;
}

bool IsKnownKey(const std::string& name) {
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

GameObject& RequireActive(const std::string& path, int line) {
    // The search includes inactive objects so that a missing object and an inactive one get
    // different messages.
    GameObject* object = FindObjectByPath(Runtime::Get().CurrentScene(), path, PathSearch::Any);
    if (!object) throw ScriptError(line, "no object at \"" + path + "\"");
    if (!object->ActiveInHierarchy()) throw ScriptError(line, "the object at \"" + path + "\" is not active");
    return *object;
}

// Active, and live for at least one frame: its components have started, as they have by the time a
// player could see and touch it. An object of a scene that has just loaded is not there yet.
bool OnScreen(const GameObject& object) {
    // While a scene load is pending, the object found still belongs to the scene about to go, so
    // it must not satisfy an "until".
    if (Runtime::Get().SceneLoadPending()) return false;
    for (const auto& c : object.Components())
        if (!c->IsStarted()) return false;
    return true;
}

// One command line, trimmed, not blank and no comment.
ScriptCommand ParseCommand(std::string_view line, int lineNumber) {
    // The whole line is checked before it is split. The "type" step later walks its text with the
    // same length function and adds the result to its index, so a length of 0 there would loop
    // forever.
    for (size_t i = 0; i < line.size();) {
        size_t n = Utf8SequenceLength(line, i);
        if (n == 0) throw ScriptError(lineNumber, "the line is not valid UTF-8");
        i += n;
    }
    ScriptCommand command{};
    command.line = lineNumber;
    std::string_view rest = line;
    const std::string verb(NextWord(rest));
    if (verb == "wait") {
        command.kind = ScriptCommand::Kind::Wait;
        // The temporary string lives until the end of the full expression, so the view ParseCount
        // takes of it stays valid during the call.
        command.frames = ParseCount(RequireWord(rest, lineNumber, "frame count"), lineNumber, "wait");
        ExpectEnd(rest, lineNumber, "wait N");
    } else if (verb == "until") {
        command.kind = ScriptCommand::Kind::Until;
        command.target = RequirePath(rest, lineNumber);
        // The limit is optional. "until GUI/Play" waits up to 36000 frames, while "until GUI/Play
        // 0" checks once and fails without running a frame.
        std::string_view limit = NextWord(rest);
        command.frames =
            limit.empty() ? ScriptRunner::DefaultUntilFrames : ParseCount(limit, lineNumber, "until");
        ExpectEnd(rest, lineNumber, "until PATH [N]");
    } else if (verb == "click") {
        command.kind = ScriptCommand::Kind::Click;
        command.target = RequirePath(rest, lineNumber);
        ExpectEnd(rest, lineNumber, "click PATH");
    } else if (verb == "key") {
        const std::string action = RequireWord(rest, lineNumber, "down, up or tap");
        if (action == "down")
            command.kind = ScriptCommand::Kind::KeyDown;
        else if (action == "up")
            command.kind = ScriptCommand::Kind::KeyUp;
        else if (action == "tap")
            command.kind = ScriptCommand::Kind::KeyTap;
        else
            throw ScriptError(lineNumber, "key takes down, up or tap, not \"" + action + "\"");
        command.target = RequireWord(rest, lineNumber, "key name");
        // Checked while parsing, so a misspelt key is reported before the script starts and not
        // halfway through a run.
        if (!IsKnownKey(command.target))
            throw ScriptError(lineNumber, "unknown key \"" + command.target + "\"");
        ExpectEnd(rest, lineNumber, "key " + action + " KEY");
    } else if (verb == "type") {
        command.kind = ScriptCommand::Kind::Type;
        command.target = RequirePath(rest, lineNumber);
        // TEXT is the rest of the line after one separating blank; it may itself hold blanks.
        if (!rest.empty()) rest.remove_prefix(1);
        // "type Name  Bob" with two blanks gives the text " Bob". Blanks at the end of the line
        // were trimmed earlier, and "type Name" alone gives an empty text, which clears the field.
        command.text = std::string(rest);
    } else if (verb == "autoplay") {
        const std::string state = RequireWord(rest, lineNumber, "on or off");
        if (state != "on" && state != "off")
            throw ScriptError(lineNumber, "autoplay takes on or off, not \"" + state + "\"");
        command.kind = ScriptCommand::Kind::Autoplay;
        command.on = state == "on";
        ExpectEnd(rest, lineNumber, "autoplay on|off");
    } else if (verb == "screenshot" || verb == "dump") {
        command.kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
        // The whole remainder is the file name, so it may hold blanks, and there is no check for
        // surplus words.
        command.target = std::string(Trim(rest));
        if (command.target.empty()) throw ScriptError(lineNumber, "missing file name");
    } else if (verb == "quit") {
        command.kind = ScriptCommand::Kind::Quit;
        ExpectEnd(rest, lineNumber, "quit");
    } else {
        throw ScriptError(lineNumber, "unknown command \"" + verb + "\"");
    }
    return command;
}

} // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text) {
    // A byte-order mark, as some editors write one, is no part of the first command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    // The test on lineNumber lets an empty script make one harmless pass. Blank and comment lines
    // are counted too, so the numbers in errors match the file.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        size_t eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // A NUL byte is no text: C strings and files cut at it, so it never passes unseen.
        if (raw.find('\0') != std::string_view::npos)
            throw ScriptError(lineNumber, "the line holds a NUL byte");
        std::string_view line = Trim(raw);
        if (!line.empty() && line.front() != '#') commands.push_back(ParseCommand(line, lineNumber));
        if (text.empty()) break;
    }
    return commands;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost host)
    : commands_(std::move(commands)), host_(std::move(host)) {}

// `next_` stays on a "wait" or "until" while that runs, but has already moved on while an instant
// command runs. After the last command its line is still reported; 0 comes back only for an empty
// script.
int ScriptRunner::CurrentLine() const {
    if (next_ < commands_.size()) return commands_[next_].line;
    return commands_.empty() ? 0 : commands_.back().line;
}

void ScriptRunner::ReleaseTappedKeys() {
    for (const std::string& key : tapped_)
        Runtime::Get().GetInput().SetKey(key, false);
    tapped_.clear();
}

ScriptRunner::State ScriptRunner::BeforeFrame() {
    // A tap holds its key for exactly the one frame that ran after it.
    ReleaseTappedKeys();

    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_];
        if (command.kind == ScriptCommand::Kind::Wait) {
            // The count is loaded once, on the first visit. "wait 2" returns Running on two calls
            // with framesLeft_ going 2, 1, 0, and the third call moves on to the next command in
            // the same pass. "wait 0" takes no frame.
            if (!waiting_) {
                waiting_ = true;
                framesLeft_ = command.frames;
            }
            if (framesLeft_ > 0) {
                --framesLeft_;
                return State::Running;
            }
            waiting_ = false;
            ++next_;
            continue;
        }
        if (command.kind == ScriptCommand::Kind::Until) {
            if (untilWaited_ < 0) untilWaited_ = 0;
            GameObject* object = nullptr;
            try {
                object =
                    FindObjectByPath(Runtime::Get().CurrentScene(), command.target, PathSearch::ActiveOnly);
            } catch (const std::exception& e) {
                // The counter is reset on every way out of an "until", or the next one would start
                // with frames already used up.
                untilWaited_ = -1;
                throw ScriptError(command.line, e.what());
            }
            if (object && OnScreen(*object)) {
                untilWaited_ = -1;
                ++next_;
                continue;
            }
            // The object is looked up before the limit is tested, so a limit of 2 gives three
            // looks with two frames between them. An object that appears in the last frame still
            // counts.
            if (untilWaited_ >= command.frames) {
                untilWaited_ = -1;
                throw ScriptError(command.line, "\"" + command.target + "\" did not become active within " +
                                                    std::to_string(command.frames) + " frames");
            }
            ++untilWaited_;
            return State::Running;
        }
        // Advanced before the step runs, so an instant step that throws is not repeated if
        // BeforeFrame is called again. The reference stays valid because the command list itself
        // is not changed.
        ++next_;
        bool goOn = true;
        try {
            goOn = RunInstant(command);
        } catch (const ScriptError&) {
            // Already carries its line number; wrapping it again would put the "line N:" prefix in
            // twice.
            throw;
        } catch (const std::exception& e) {
            // Whatever a step runs into is that step's failure, never the end of the process.
            throw ScriptError(command.line, e.what());
        }
        if (!goOn) return State::Quit;
        // The frame must run now, while the key is down. The next call releases it first, so two
        // taps in a row take two frames, and a tap at the end of the script is released before
        // Finished is returned.
        if (command.kind == ScriptCommand::Kind::KeyTap) return State::Running;
    }
    return State::Finished;
}

// Runs one command that needs no waiting. The result is false only for "quit"; failures are
// thrown.
bool ScriptRunner::RunInstant(const ScriptCommand& command) {
    Input& input = Runtime::Get().GetInput();
    switch (command.kind) {
    case ScriptCommand::Kind::Click: {
        // A press and its release on the same object, as a finger tap on that widget would give.
        if (!PointerClick(RequireActive(command.target, command.line)))
            throw ScriptError(command.line, "\"" + command.target + "\" could not be pressed");
        return true;
    }
    case ScriptCommand::Kind::KeyDown:
        input.SetKey(command.target, true);
        return true;
    case ScriptCommand::Kind::KeyUp:
        input.SetKey(command.target, false);
        return true;
    case ScriptCommand::Kind::KeyTap:
        input.SetKey(command.target, true);
        // Remembered by name so that ReleaseTappedKeys can let it go at the start of the next
        // BeforeFrame.
        tapped_.push_back(command.target);
        return true;
    case ScriptCommand::Kind::Type: {
        GameObject& object = RequireActive(command.target, command.line);
        auto* field = object.GetComponent<InputField>();
        if (!field) throw ScriptError(command.line, "\"" + command.target + "\" is not an input field");
        // Each change of the text can run a listener, and that may remove the field. The reference
        // is therefore asked again before every character instead of keeping the raw pointer.
        Ref<InputField> ref(*field);
        field->SetText("");
        // One character at a time, as typed: a number field keeps only the digits.
        for (size_t i = 0; i < command.text.size();) {
            const size_t length = Utf8SequenceLength(command.text, i);
            InputField* live = ref.TryGet();
            if (!live) throw ScriptError(command.line, "\"" + command.target + "\" went away while typing");
            // The caret goes back to the end each time, so characters are appended in order even
            // if the field dropped one or a listener changed the text.
            live->caret = static_cast<int>(live->GetText().size());
            live->InsertText(command.text.substr(i, length));
            i += length;
        }
        return true;
    }
    case ScriptCommand::Kind::Autoplay:
        // An empty std::function means the host did not offer this, and calling it would throw a
        // bad_function_call that says nothing useful to the script's author.
        if (!host_.setAutoplay) throw ScriptError(command.line, "autoplay is not available in this run");
        host_.setAutoplay(command.on);
        return true;
    case ScriptCommand::Kind::Screenshot:
        if (!host_.screenshot) throw ScriptError(command.line, "screenshots are not available in this run");
        try {
            host_.screenshot(command.target);
        } catch (const ScriptError&) {
            throw;
        } catch (const std::exception& e) {
            throw ScriptError(command.line, std::string("screenshot failed: ") + e.what());
        }
        return true;
    case ScriptCommand::Kind::Dump:
        try {
            WriteSceneDump(command.target);
        } catch (const std::exception& e) {
            throw ScriptError(command.line, std::string("dump failed: ") + e.what());
        }
        return true;
    case ScriptCommand::Kind::Quit:
        return false;
    // BeforeFrame handles these two itself because they span frames, so they do not get here. They
    // are listed to keep the switch complete over Kind.
    case ScriptCommand::Kind::Wait:
    case ScriptCommand::Kind::Until:
        break;
    }
    return true;
}

} // namespace engine
