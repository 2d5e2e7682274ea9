// The map's starting focus.
#include "game/ui/MapFocus.h"

#include "engine/ui/Focus.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/MapLevelManager.h"
#include "game/ui/MapPages.h"

namespace game {

void MapFocus::Place() {
    const int32_t level = ScreenMemory::Get().MapFocusLevel;
    engine::GameObject* map = MAPA.TryGet();
    if (level <= 0 || !map) {
        placed = true;
        return;
    }
    MapLevelManager* target = nullptr;
    map->ForEach([&](engine::GameObject& object) {
        if (MapLevelManager* button = object.GetComponent<MapLevelManager>();
            !target && button && button->Level_Nro == level)
            target = button;
    });
    if (!target) {
        placed = true;
        return;
    }
    if (!target->gameObject().ActiveInHierarchy()) {
        // A level on a page not shown: that page is turned to, and its buttons open themselves first.
        MapPages* pages = Pages.TryGet();
        int found = -1;
        if (pages)
            for (size_t page = 0; page < pages->Pages.size(); ++page)
                for (const engine::GameObject* node = &target->gameObject(); node; node = node->Parent())
                    if (node == pages->Pages[page].TryGet()) found = static_cast<int>(page);
        if (found < 0 || found == pages->CurrentPage()) {
            placed = true; // hidden some other way: the focus stays where the map puts it
            return;
        }
        pages->ShowPage(found);
        return;
    }
    if (!target->IsStarted()) return; // it opens or locks itself in its first frame
    placed = true;
    if (!target->IsOpen()) return;
    if (engine::FocusNavigator* navigator = engine::Navigator())
        if (engine::GameObject* button = target->ButtonPlay.TryGet()) navigator->SetScreenFocus(button);
}

} // namespace game
