// The ad manager as the screens reach it: the registered manager (ADManager.instance) and its two
// banner operations. The advertising client (banner view, rewarded video and its events) is not part
// of this build yet; no scene registers a manager, so the screens' banner steps find none and do
// nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ADManager : public engine::ComponentT<ADManager> {
public:
    static constexpr std::string_view ClassName = "ADManager";

    // The registered manager; set by a manager when it starts, replaced by the next one, never
    // cleared. Empty while no manager has started.
    static engine::Ref<ADManager> instance;

    void Start() override;

    // Requests a bottom banner and shows it (the way from the game screen back to the menu).
    void RequestBanner();
    // Hides the banner this manager requested; nothing to hide when it requested none.
    void HideBanner();
};

} // namespace game
