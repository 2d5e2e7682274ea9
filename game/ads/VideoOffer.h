// The loss panel's video control tells the truth: live only while a rewarded video is loaded and none
// is on screen; otherwise it is greyed out and says that no video is available (or that one is still
// loading), instead of looking live and doing nothing.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class VideoOffer : public engine::ComponentT<VideoOffer> {
public:
    static constexpr std::string_view ClassName = "VideoOffer";

    std::string LiveLabel = "Watch video: +2 lives";
    std::string LoadingLabel = "Loading a video...";
    std::string NoneLabel = "No video available";

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
};

} // namespace game
