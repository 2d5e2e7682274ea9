// The desktop: files on the local disk, the game's own frame loop, an X11 or Wayland display.
#include "engine/platform/Platform.h"

#include "engine/core/Product.h"
#include "engine/resources/Resources.h"
#include "engine/resources/ShippedDirectory.h"

#include <SDL.h>

namespace engine::platform {

std::string ShippedResourceDirectory() {
    return FindShippedDirectory(Product().slug, TAVRUNE_RESOURCE_DIR);
}

std::string DefaultDataDirectory() {
    return Resources::DefaultDataDirectory();
}

void RunFrames(
    std::function<bool()> frame) { // NOLINT(performance-unnecessary-value-param): the browser build keeps it
    while (frame()) {
    }
}

bool HostPacesFrames() {
    return false;
}

bool SoundWaitsForGesture() {
    return false;
}

bool StartGivesWay() {
    return false;
}

void FirstFrameShown() {}

bool DisplayAvailable(std::string& why) {
    // Without a display server SDL's own probing prints noise of its own before failing; say it in
    // one line instead. An explicitly chosen video driver (framebuffer, tests) is left to SDL.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        why = "no display available (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    return true;
}

void PersistData() {}

void OfferAutomation(const ScriptHost&) {}

std::string PageAddress() {
    return {};
}

std::string TakeStartLink() {
    return {};
}

ShareRoute ShareLink(const std::string&, const std::string&) {
    return ShareRoute::None;
}

std::string StorageNotice() {
    return {};
}

bool VibrationAvailable() {
    return false;
}

void Vibrate(int) {}

void KeepScreenAwake(bool) {}

void Announce(const std::string&) {}

} // namespace engine::platform
