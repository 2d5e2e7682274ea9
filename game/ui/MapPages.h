// Pages of the level map: when there are more levels than one screen holds (levels saved with the
// editor come after the packaged ones), the map shows them a page at a time with a previous and a
// next control.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <vector>

namespace game {

class MapPages : public engine::ComponentT<MapPages> {
public:
    static constexpr std::string_view ClassName = "MapPages";

    std::vector<engine::Ref<engine::GameObject>> Pages; // in order; the first one is shown at start
    engine::Ref<engine::GameObject> PreviousButton;
    engine::Ref<engine::GameObject> NextButton;
    engine::Ref<engine::Text> PageText; // "2 / 3"

    void Start() override;

    void NextPage();
    void PreviousPage();

    int CurrentPage() const { return current; }
    // Turns to a page without the button sound (the map's starting focus on a later page).
    void ShowPage(int page) { Show(page); }

private:
    void Show(int page);
    engine::Fresh<int> current{0};
};

} // namespace game
