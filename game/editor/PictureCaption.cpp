// A caption that follows a picture.
#include "game/editor/PictureCaption.h"

namespace game {

void PictureCaption::Update() {
    const std::string& shown = Picture->GetSprite().name;
    for (const auto& [name, caption] : Captions) {
        if (name == shown) {
            Caption->SetText(caption);
            return;
        }
    }
    Caption->SetText("");
}

} // namespace game
