// Soak run of the whole game, headless, in one process: the autoplay driver plays every packaged level
// in turn, and between rounds of levels the menu is left for the level editor (a level loaded, cells
// painted) and back. Each frame the run checks what must hold however long the game runs:
//   - no ball outside the walls;
//   - the live objects and the bus's observer entries stay within bounds (no growth from round to round);
//   - no log line other than the ones the game's rules write (the bus's three, the ad manager's);
//   - resident memory flat after warm-up (growth under 1 MB); warm-up is the first round of all levels.
// It prints the figures and exits 1 when a check fails.
//
//   soak_bench [--frames N] [--seed N] [--warmup N] [--editor-visits N]
// --editor-visits N instead goes menu -> editor -> menu N times and reports the time and memory taken.
#include "engine/automation/Application.h"
#include "engine/automation/HeadlessRunner.h"
#include "engine/automation/PathMatch.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"
#include "game/ads/ADManager.h"
#include "game/ads/RewardedAdsButton.h"
#include "game/core/NotificationCenter.h"
#include "game/play/Autoplay.h"
#include "scenes/Identity.h"
#include "scenes/Registry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PackagedLevels = 30;
constexpr int ActionPause = 20; // frames between two taps, about a third of a second

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

engine::Scene& Scene() {
    return engine::Runtime::Get().CurrentScene();
}

// An object a player could touch now: active, started, and its scene not about to be replaced.
engine::GameObject* Touchable(const std::string& path) {
    engine::Runtime& runtime = engine::Runtime::Get();
    if (runtime.SceneLoadPending()) return nullptr;
    engine::GameObject* object = engine::FindObjectByPath(Scene(), path, engine::PathSearch::ActiveOnly);
    if (!object) return nullptr;
    for (const auto& c : object->Components())
        if (!c->IsStarted()) return nullptr;
    return object;
}

size_t CountObjects(const engine::GameObject& object) {
    size_t n = 1;
    for (const auto& child : object.Children())
        n += CountObjects(*child);
    return n;
}

size_t LiveObjects() {
    size_t n = 0;
    for (const auto& root : Scene().Roots())
        n += CountObjects(*root);
    return n;
}

void CollectBalls(engine::GameObject& object, std::vector<engine::GameObject*>& out) {
    if (object.Tag() == "Ball" && object.ActiveInHierarchy()) out.push_back(&object);
    for (const auto& child : object.Children())
        CollectBalls(*child, out);
}

struct Figures {
    uint64_t frames = 0;
    double seconds = 0;
    long rssStart = 0, rssWarm = 0, rssEnd = 0, rssMax = 0;
    long heapWarm = 0, heapEnd = 0;
    size_t maxObjects = 0, maxEntries = 0, maxNames = 0, maxInvokes = 0;
    size_t warmMaxObjects = 0, warmMaxEntries = 0;
    int levelsWon = 0, levelsLost = 0, editorVisits = 0, rounds = 0;
    uint64_t warmFrames = 0;
    std::map<std::string, int> startLines, logLines;
    std::vector<std::string> failures;
};

// The lines the game's rules write; any other line in a soak is a fault.
bool Ordered(const std::string& line) {
    using game::ADManager;
    using game::NotificationCenter;
    auto starts = [&](std::string_view prefix) { return line.rfind(prefix, 0) == 0; };
    return line == NotificationCenter::NullNameOnAdd || line == NotificationCenter::NullNameOnPost ||
           line == NotificationCenter::ListNotFound || line == ADManager::LoadedLine ||
           line == ADManager::ClosedLine || line == ADManager::NotLoadedLine ||
           starts(ADManager::FailedLine) || starts(ADManager::RewardedLine) ||
           line == game::RewardedAdsButton::FailedWarning ||
           starts("Random seed "); // the engine's start-up line, so a run can be repeated
}

// Plays like a patient player: one tap at a time, a pause after each.
class Player {
public:
    explicit Player(int editorEvery) : editorEvery_(editorEvery) {}

    void BeforeFrame(Figures& f) {
        if (--pause_ > 0) return;
        const std::string& scene = Scene().Name();
        if (scene == "Main") return Menu(f);
        if (scene == "LevelCreator") return Editor(f);
        if (scene == "Game") return Game(f);
    }
    bool OnlyEditor = false;

private:
    bool Tap(const std::string& path) {
        engine::GameObject* object = Touchable(path);
        if (!object) return false;
        engine::PointerClick(*object);
        pause_ = ActionPause;
        return true;
    }

    void Menu(Figures& f) {
        if (Tap("Tutorial/ButtonClose")) return;
        if (OnlyEditor || wantEditor_) {
            if (Tap("GUI/ButtonLevelEditor")) {
                wantEditor_ = false;
                editorStep_ = 0;
                ++f.editorVisits;
            }
            return;
        }
        Tap("GUI/ButtonPlay");
    }

    void Editor(Figures&) {
        // Load a packaged level, paint a few cells with two of the block kinds, and go home (no save:
        // a saved level would replace the packaged one in later rounds).
        const int level = 1 + editorLevel_ % PackagedLevels;
        switch (editorStep_) {
        case 0:
            if (Touchable("Top/InputLevel")) {
                if (auto* field = Touchable("Top/InputLevel")->GetComponent<engine::InputField>())
                    field->SetText(std::to_string(level));
                ++editorStep_;
                pause_ = ActionPause;
            }
            return;
        case 1:
            if (Tap("Top/ButtonLoad")) ++editorStep_;
            return;
        case 2:
            if (Tap("Palette/ButtonWire")) ++editorStep_;
            return;
        case 3:
            if (Tap("Grid/C_3")) ++editorStep_;
            return;
        case 4:
            if (Tap("Palette/ButtonSolid")) ++editorStep_;
            return;
        case 5:
            if (Tap("Grid/F_5")) ++editorStep_;
            return;
        default:
            if (Tap("Top/ButtonHome")) {
                ++editorLevel_;
                editorStep_ = 0;
            }
        }
    }

    void Game(Figures& f) {
        if (Tap("GuiWin/ButtonMap")) {
            ++f.levelsWon;
            NextLevel(f);
            return;
        }
        if (Tap("GuiLose/ButtonMap")) {
            ++f.levelsLost;
            NextLevel(f);
            return;
        }
        if (Tap("AdVideo/AdClose") || Tap("Tutorial/ButtonClose") || Tap("InfoGui/ButtonClose") ||
            Tap("RewardPanel/ButtonReward") || Tap("GuiPause/ButtonContinue") || Tap("GuiPlay/ButtonPlay"))
            return;
        if (Touchable("GAME") && Touchable("Paddle")) return; // playing: the autoplay driver has the paddle
        if (backHome_) {
            if (Tap("HomeButton")) backHome_ = false;
            return;
        }
        // The map: the next level's button, turning pages when it is on another one.
        const std::string button = "Level" + std::to_string(level_) + "/ButtonPlay";
        if (Tap(button)) return;
        if (!engine::FindObjectByPath(Scene(), button, engine::PathSearch::ActiveOnly)) {
            if (pageForward_ && Tap("ButtonNextPage")) return;
            if (Tap("ButtonPreviousPage")) {
                pageForward_ = false;
                return;
            }
            pageForward_ = true;
        }
    }

    void NextLevel(Figures& f) {
        if (++level_ > PackagedLevels) {
            level_ = 1;
            ++f.rounds;
            pageForward_ = false;
        }
        if ((f.levelsWon + f.levelsLost) % editorEvery_ == 0) {
            wantEditor_ = true;
            backHome_ = true;
        }
    }

    int editorEvery_;
    int pause_ = ActionPause;
    int level_ = 1;
    bool pageForward_ = true;
    bool wantEditor_ = false;
    bool backHome_ = false;
    int editorStep_ = 0;
    int editorLevel_ = 0;
};

struct Settings {
    uint64_t frames = 1'000'000;
    uint64_t warmup = 0; // 0: the first round of every level
    uint64_t seed = 1;
    int editorVisits = 0;
    int editorEvery = 5; // levels played between two editor visits
};

void CheckBalls(Figures& f) {
    engine::GameObject* left = engine::FindObjectByPath(Scene(), "WallLeft", engine::PathSearch::Any);
    engine::GameObject* right = engine::FindObjectByPath(Scene(), "WallRight", engine::PathSearch::Any);
    engine::GameObject* top = engine::FindObjectByPath(Scene(), "WallTop", engine::PathSearch::Any);
    if (!left || !right || !top) return;
    std::vector<engine::GameObject*> balls;
    for (const auto& root : Scene().Roots())
        CollectBalls(*root, balls);
    for (engine::GameObject* ball : balls) {
        const engine::Vec3 p = ball->Position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < left->Position().x ||
            p.x > right->Position().x || p.y > top->Position().y) {
            if (f.failures.size() < 20)
                f.failures.push_back("frame " + std::to_string(f.frames) + ": a ball at (" +
                                     std::to_string(p.x) + ", " + std::to_string(p.y) +
                                     ") is outside the walls");
        }
    }
}

int Run(const Settings& s) {
    const fs::path dataDir = fs::temp_directory_path() / ("tavrune-soak-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    // Every packaged level open on the map, the first-run rule already done.
    std::ofstream(dataDir / "prefs.txt")
        << "# tavrune-blocks preferences v1\nLaunched=1\nLevelWin=" << PackagedLevels << "\n";

    // Headless, as the game runs with --headless: no sound device.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetEcho(false);
    engine::LogCapture capture;
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = s.seed;
    engine::Application::PrepareRuntime(options);
    engine::Runtime& runtime = engine::Runtime::Get();
    scenes::RegisterAll(runtime);
    runtime.LoadSceneNow("Main");
    if (s.editorVisits == 0) runtime.Service<game::Autoplay>().Enable(true);

    Figures f;
    Player player(s.editorEvery);
    player.OnlyEditor = s.editorVisits > 0;
    // Warm-up: one round of every packaged level (with its editor visits), so that everything the game
    // keeps has been made once; or a fixed number of frames.
    bool warm = false;
    auto warmedUp = [&] { return s.warmup ? f.frames >= s.warmup : f.rounds >= 1; };
    f.rssStart = ResidentKb();
    f.rssMax = f.rssStart;
    const auto began = Clock::now();
    // What start-up logged (the seed, the folders) is listed but not judged: the rules speak of play.
    for (const std::string& line : capture.Lines())
        ++f.startLines[line];
    engine::Log::StopCapture();
    engine::Log::StartCapture();
    size_t seenLines = 0;
    for (;;) {
        if (s.editorVisits > 0 ? f.editorVisits > s.editorVisits && Scene().Name() == "Main"
                               : f.frames >= s.frames)
            break;
        player.BeforeFrame(f);
        runtime.Step(engine::HeadlessRunner::FrameSeconds);
        ++f.frames;
        CheckBalls(f);
        if (f.frames % 60 == 0) {
            const size_t objects = LiveObjects();
            const auto& bus = game::NotificationCenter::DefaultCenter();
            f.maxObjects = std::max(f.maxObjects, objects);
            f.maxEntries = std::max(f.maxEntries, bus.EntryCount());
            f.maxNames = std::max(f.maxNames, bus.NameCount());
            f.maxInvokes = std::max(f.maxInvokes, runtime.PendingInvokes());
            if (!warm) {
                f.warmMaxObjects = f.maxObjects;
                f.warmMaxEntries = f.maxEntries;
            }
            f.rssMax = std::max(f.rssMax, ResidentKb());
        }
        if (!warm && warmedUp()) {
            warm = true;
            f.warmFrames = f.frames;
            f.rssWarm = ResidentKb();
            f.heapWarm = HeapKb();
        }
        const auto& lines = capture.Lines();
        for (; seenLines < lines.size(); ++seenLines)
            ++f.logLines[lines[seenLines]];
        if (lines.size() > 100000) { // keep the capture itself from growing
            engine::Log::StopCapture();
            engine::Log::StartCapture();
            seenLines = 0;
        }
        if (runtime.QuitRequested()) {
            f.failures.push_back("the game quit at frame " + std::to_string(f.frames));
            break;
        }
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    f.rssEnd = ResidentKb();
    f.heapEnd = HeapKb();
    if (!warm) {
        f.rssWarm = f.rssEnd;
        f.heapWarm = f.heapEnd;
        if (s.editorVisits == 0) f.failures.push_back("the run ended before its warm-up did");
    }

    std::printf("frames %llu in %.1f s (%.0f frames/s); levels won %d, lost %d, rounds of all %d levels %d, "
                "editor visits %d\n",
                static_cast<unsigned long long>(f.frames), f.seconds, f.frames / std::max(f.seconds, 1e-9),
                f.levelsWon, f.levelsLost, PackagedLevels, f.rounds, f.editorVisits);
    std::printf("warm-up: %llu frames\n", static_cast<unsigned long long>(f.warmFrames));
    std::printf("resident memory: start %.1f MB, after warm-up %.1f MB, end %.1f MB, peak %.1f MB; "
                "heap in use after warm-up %.1f MB, end %.1f MB\n",
                f.rssStart / 1024.0, f.rssWarm / 1024.0, f.rssEnd / 1024.0, f.rssMax / 1024.0,
                f.heapWarm / 1024.0, f.heapEnd / 1024.0);
    std::printf(
        "max live objects %zu (%zu in warm-up), max bus entries %zu (%zu in warm-up) under %zu names, "
        "max pending delayed calls %zu\n",
        f.maxObjects, f.warmMaxObjects, f.maxEntries, f.warmMaxEntries, f.maxNames, f.maxInvokes);
    for (const auto& [line, count] : f.startLines)
        std::printf("start-up log: %s\n", line.c_str());
    for (const auto& [line, count] : f.logLines) {
        std::printf("log during play %6d x %s\n", count, line.c_str());
        if (!Ordered(line)) f.failures.push_back("a log line no rule orders: " + line);
    }

    if (s.editorVisits == 0) {
        if (f.levelsWon + f.levelsLost == 0) f.failures.push_back("no level was finished");
        if (f.editorVisits == 0) f.failures.push_back("the editor was never visited");
        // After warm-up nothing may keep growing: memory, objects, bus entries.
        if (f.rssEnd - f.rssWarm >= 1024)
            f.failures.push_back("resident memory grew by " + std::to_string(f.rssEnd - f.rssWarm) +
                                 " KB after warm-up");
        if (f.maxObjects > f.warmMaxObjects + f.warmMaxObjects / 4)
            f.failures.push_back("live objects grew past warm-up's peak");
        if (f.maxEntries > f.warmMaxEntries + f.warmMaxEntries / 4)
            f.failures.push_back("bus entries grew past warm-up's peak");
    }

    engine::Runtime::Reset();
    engine::Log::CloseFile();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    for (const std::string& failure : f.failures)
        std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
    return f.failures.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    engine::SetProduct(scenes::Product());
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "soak_bench: %s needs a value\n", arg.c_str());
            return 2;
        }
        ++i;
        if (arg == "--frames")
            s.frames = std::strtoull(value, nullptr, 10);
        else if (arg == "--warmup")
            s.warmup = std::strtoull(value, nullptr, 10);
        else if (arg == "--seed")
            s.seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--editor-visits")
            s.editorVisits = std::atoi(value);
        else if (arg == "--editor-every")
            s.editorEvery = std::max(1, std::atoi(value));
        else {
            std::fprintf(stderr, "soak_bench: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    return Run(s);
}
