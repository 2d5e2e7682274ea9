// The video control's state, from the ad client's rewarded video.
#include "game/ads/VideoOffer.h"

#include "engine/ads/AdsClient.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"

namespace game {

// Reads the ad client afresh on each call and sets the button's state and label together; with no
// client both flags are false and NoneLabel shows.
void VideoOffer::Refresh() {
    engine::Button& button = gameObject().RequireComponent<engine::Button>();
    engine::AdsClient* client = engine::Runtime::Get().FindService<engine::AdsClient>();
    const bool loaded = client && client->Rewarded().IsLoaded() && !client->Overlay().VideoShowing();
    const bool loading = client && client->Rewarded().IsLoading();
    button.interactable = loaded;
    // While a video is showing, loaded is false, so LiveLabel cannot appear.
    button.label = loaded ? LiveLabel : loading ? LoadingLabel : NoneLabel;
}

} // namespace game
