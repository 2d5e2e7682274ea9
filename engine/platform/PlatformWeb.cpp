// The browser: shipped files preloaded into the page's memory file system, the player's data in
// IndexedDB, frames run from the browser's animation callback, and automation for the host page
// (through the Module hooks below, which the application's page script answers).
#include "engine/platform/Platform.h"

#include "engine/automation/SceneDump.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/FileIO.h"
#include "engine/store/Preferences.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// The page's number inputs over the game's number fields (PlatformWebLinks.cpp).
void SyncNumberInputs();

namespace {

std::function<bool()> currentFrame;

// A script the page asked to run, and the screenshots its steps wrote (handed back as data URLs).
ScriptHost automationHost;
std::optional<ScriptRunner> pageScript;
std::vector<std::string> pageShots;

// clang-format off
EM_JS(void, NotifyReady, (), { if (Module.tavruneOnReady) Module.tavruneOnReady(); });
EM_JS(void, NotifyScriptDone, (const char* json), { if (Module.tavruneOnScriptDone) Module.tavruneOnScriptDone(UTF8ToString(json)); });
EM_JS(void, StartPersist, (), { if (Module.tavrunePersist) Module.tavrunePersist(); });
EM_JS(void, NotifyEnded, (), { if (Module.tavruneOnEnded) Module.tavruneOnEnded(); });
// clang-format on

std::string Json(const std::string& text) {
    return JsonString(text);
}

void FinishPageScript(bool ok, int line, const std::string& message) {
    std::string json =
        ok ? "{\"ok\":true"
           : "{\"ok\":false,\"line\":" + std::to_string(line) + ",\"message\":" + Json(message);
    json += ",\"screenshots\":[";
    for (size_t i = 0; i < pageShots.size(); ++i)
        json += (i ? "," : "") + Json(pageShots[i]);
    json += "]}";
    pageScript.reset();
    pageShots.clear();
    NotifyScriptDone(json.c_str());
}

// The message of a script error without its "line N: " lead (the line is reported on its own).
std::string WithoutLine(const ScriptError& e) {
    std::string message = e.what();
    const std::string lead = "line " + std::to_string(e.Line()) + ": ";
    if (message.rfind(lead, 0) == 0) message.erase(0, lead.size());
    return message;
}

void StepPageScript() {
    if (!pageScript) return;
    try {
        switch (pageScript->BeforeFrame()) {
        case ScriptRunner::State::Running:
            return;
        case ScriptRunner::State::Finished:
        case ScriptRunner::State::Quit: // a page cannot be quit from a script: the script just ends
            FinishPageScript(true, 0, {});
            return;
        }
    } catch (const ScriptError& e) {
        Log::Error(std::string("Page script failed: ") + e.what());
        FinishPageScript(false, e.Line(), WithoutLine(e));
    }
}

// What each frame cost the page's thread (script step, events, the game's step, drawing), for
// the page's frameCost(): a bug report or a benchmark reads it during play.
std::vector<float> frameCosts;

void Tick() {
    const double start = emscripten_get_now();
    StepPageScript();
    const bool more = currentFrame();
    SyncNumberInputs();
    frameCosts.push_back(static_cast<float>(emscripten_get_now() - start));
    if (!more) {
        // Quit in a page: the loop stops and the page offers to start again.
        Log::Info("The game loop ended");
        emscripten_cancel_main_loop();
        Runtime::Get().Prefs().Flush();
        NotifyEnded();
        return;
    }
}

} // namespace

std::string ShippedResourceDirectory() {
    return "/resources";
}

std::string DefaultDataDirectory() {
    return "/data";
}

void RunFrames(std::function<bool()> frame) {
    currentFrame = std::move(frame);
    // 0: at the display's refresh rate; true: leave the caller here for good (Emscripten unwinds
    // out of main, so nothing after this call runs and the frames live on in `currentFrame`).
    emscripten_set_main_loop(Tick, 0, true);
}

bool HostPacesFrames() {
    return true;
}

bool SoundWaitsForGesture() {
    return true;
}

bool StartGivesWay() {
    return true;
}

void FirstFrameShown() {
    NotifyReady();
}

bool DisplayAvailable(std::string&) {
    return true;
}

void PersistData() {
    StartPersist();
}

void OfferAutomation(const ScriptHost& host) {
    automationHost = host;
}

// clang-format off
EM_JS(int, PageStorageState, (), { return Module.tavruneStorageState ? Module.tavruneStorageState() : 0; });
EM_JS(int, PageCanVibrate, (), { return Module.tavruneCanVibrate && Module.tavruneCanVibrate() ? 1 : 0; });
EM_JS(void, PageVibrate, (int ms), { if (Module.tavruneVibrate) Module.tavruneVibrate(ms); });
EM_JS(void, PageKeepAwake, (int on), { if (Module.tavruneKeepAwake) Module.tavruneKeepAwake(!!on); });
EM_JS(void, PageAnnounce, (const char* text), { if (Module.tavruneAnnounce) Module.tavruneAnnounce(UTF8ToString(text)); });
// clang-format on

std::string StorageNotice() {
    switch (PageStorageState()) {
    case 1:
        return "Progress will not be kept in this browser.";
    case 2:
        return "Progress could not be saved: storage is full or refused.";
    default:
        return {};
    }
}

bool VibrationAvailable() {
    return PageCanVibrate() != 0;
}

void Vibrate(int milliseconds) {
    PageVibrate(milliseconds);
}

void KeepScreenAwake(bool on) {
    static std::optional<bool> asked;
    if (asked == on) return;
    asked = on;
    PageKeepAwake(on ? 1 : 0);
}

void Announce(const std::string& text) {
    PageAnnounce(text.c_str());
}

} // namespace engine::platform

using namespace engine;

// Called by the page when it is hidden (another tab or app in front): the browser stops the frames,
// so the game hears of it now, not when it comes back, and a level pauses behind its pause panel.
extern "C" EMSCRIPTEN_KEEPALIVE void tavrune_page_hidden() {
    Runtime& runtime = Runtime::Get();
    runtime.BroadcastApplicationPause(true);
    runtime.Prefs().Flush();
}

// Called by the page's runScript (one script at a time; the page queues the rest) with the
// script's UTF-8 bytes and their count, so a NUL byte reaches the reader instead of ending the text.
// The outcome arrives through Module.tavruneOnScriptDone.
extern "C" EMSCRIPTEN_KEEPALIVE void tavrune_run_script(const char* text, size_t length) {
    using namespace engine::platform;
    // The same limit as a script file on the desktop.
    if (length > MaxTextFileBytes) {
        FinishPageScript(false, 0,
                         "the script is " + std::to_string(length) + " bytes, more than the " +
                             std::to_string(MaxTextFileBytes) + " a script may have");
        return;
    }
    try {
        ScriptHost host = automationHost;
        if (host.screenshot) {
            const auto shoot = host.screenshot;
            host.screenshot = [shoot](const std::string& path) {
                shoot(path);
                pageShots.push_back(path);
            };
        }
        pageShots.clear();
        pageScript.emplace(ParseScript(std::string_view(text ? text : "", text ? length : 0)), host);
    } catch (const ScriptError& e) {
        FinishPageScript(false, e.Line(), WithoutLine(e));
    }
}

// Called by the page's frameCost: the cost of the frames since the last call, as JSON
// {"frames": N, "meanMs": M, "p95Ms": P, "maxMs": X}; the record starts again.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrune_frame_cost() {
    static std::string text;
    std::vector<float>& costs = engine::platform::frameCosts;
    double sum = 0;
    float worst = 0;
    for (float c : costs) {
        sum += c;
        worst = std::max(worst, c);
    }
    std::vector<float> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    const float p95 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "{\"frames\": %zu, \"meanMs\": %.3f, \"p95Ms\": %.3f, \"maxMs\": %.3f}", costs.size(),
                  costs.empty() ? 0.0 : sum / static_cast<double>(costs.size()), static_cast<double>(p95),
                  static_cast<double>(worst));
    costs.clear();
    text = buffer;
    return text.c_str();
}

// Called by the page's dump: the scene as the script's "dump" writes it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrune_dump() {
    static std::string text;
    Runtime& runtime = Runtime::Get();
    text = DumpSceneJson(runtime.CurrentScene(), runtime.FrameCount());
    return text.c_str();
}
