// The level maker's try: the editor hands the game screen a level as it stands in the editor (saved
// or not), the game screen plays it with every play rule but stores nothing, and its ways back to the
// map lead to the editor instead, which takes up the same number, lives and grid again. Process-wide,
// because each step is a scene load that recreates every component.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::try_level {

// What the editor had in hand, to be given back to it.
struct EditorVisit {
    int32_t level = 0;
    int32_t lives = 0;
    std::array<int32_t, 56> cells{};
    std::vector<int32_t> ownNumbers; // levels loaded or saved in this visit: saving them asks nothing
    bool saved = false;              // whether a save had shown the Play control
};

// Starts a try of `levelText` (level number `level`); the visit comes back through TakeVisit.
void Begin(std::string levelText, int32_t level, EditorVisit visit);
// Whether a try is on: the game screen then plays TryText and stores nothing.
bool Active();
const std::string& TryText();
int32_t TryNumber();
// The editor, when it starts: the visit to take up again, which also ends the try.
std::optional<EditorVisit> TakeVisit();
// Ends a try without going back (the menu): the visit is dropped.
void Abandon();

// Forgets everything: a try, its visit and an offered level (tests start clean with it).
void Reset();

// A level the editor opens with when it starts, unsaved (a followed level link).
void OfferToEditor(std::string levelText);
std::optional<std::string> TakeOffered();

} // namespace game::try_level
