// A column of controls that closes up around hidden ones.
#include "game/ui/ButtonColumn.h"

#include "engine/core/GameObject.h"

namespace game {

void ButtonColumn::Update() {
    float y = Top;
    for (const engine::Ref<engine::Widget>& item : Items) {
        engine::Widget* widget = item.TryGet();
        if (!widget || !widget->gameObject().ActiveSelf()) continue;
        widget->rect.y = y;
        y += widget->rect.h + Gap;
    }
}

} // namespace game
