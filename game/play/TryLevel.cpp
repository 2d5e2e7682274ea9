// The try's hand-over between the editor and the game screen.
#include "game/play/TryLevel.h"

namespace game::try_level {

namespace {
struct State {
    bool active = false;
    std::string text;
    int32_t level = 0;
    std::optional<EditorVisit> visit;
    std::optional<std::string> offered;
};
State& Current() {
    static State state;
    return state;
}
} // namespace

// Replaces the text, number and visit of an earlier try, but leaves an offered level alone, so an
// offer still waiting outlasts the try.
void Begin(std::string levelText, int32_t level, EditorVisit visit) {
    State& s = Current();
    s.active = true;
    s.text = std::move(levelText);
    s.level = level;
    s.visit = std::move(visit);
}

bool Active() {
    return Current().active;
}

const std::string& TryText() {
    return Current().text;
}

int32_t TryNumber() {
    return Current().level;
}

std::optional<EditorVisit> TakeVisit() {
    State& s = Current();
    std::optional<EditorVisit> out = std::move(s.visit);
    // Clears the try in one go while carrying the offer over: it is moved into the new State
    // before the assignment overwrites the old one.
    s = State{{}, {}, {}, {}, std::move(s.offered)};
    return out;
}

void Abandon() {
    State& s = Current();
    s.active = false;
    s.text.clear();
    s.visit.reset();
}

void Reset() {
    Current() = State{};
}

void OfferToEditor(std::string levelText) {
    Current().offered = std::move(levelText);
}

std::optional<std::string> TakeOffered() {
    State& s = Current();
    std::optional<std::string> out = std::move(s.offered);
    // Moving from an optional leaves it engaged, so without this reset a second call would return
    // a moved-from text instead of nothing.
    s.offered.reset();
    return out;
}

} // namespace game::try_level
