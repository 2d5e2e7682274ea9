// Pages of the level map.
#include "game/ui/MapPages.h"

#include "game/ui/PanelSteps.h"

#include <string>

namespace game {

// Keeps one page active at a time: Start and both controls go through Show, which updates the
// index, pages, arrows and text together.
void MapPages::Start() {
    Show(0);
}

void MapPages::NextPage() {
    // Tested before the sound, so a tap on the last page is silent.
    if (current + 1 >= static_cast<int>(Pages.size())) return;
    PostSoundButton(*this);
    Show(current + 1);
}

void MapPages::PreviousPage() {
    if (current <= 0) return;
    PostSoundButton(*this);
    Show(current - 1);
}

// Counts from 0: with three pages, Show(1) enables both arrows and prints "2 / 3".
void MapPages::Show(int page) {
    current = page;
    const int count = static_cast<int>(Pages.size());
    for (int i = 0; i < count; ++i)
        Pages[i]->SetActive(i == page);
    PreviousButton->SetActive(page > 0);
    NextButton->SetActive(page + 1 < count);
    PageText->SetText(std::to_string(page + 1) + " / " + std::to_string(count));
}

} // namespace game
