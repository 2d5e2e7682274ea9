// Start-up, the frame loops (headless and windowed) and a clean exit.
#include "engine/automation/Application.h"

#include "engine/core/Product.h"

#include "engine/automation/HeadlessRunner.h"
#include "engine/automation/StopSignals.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/Fonts.h"
#include "engine/resources/Resources.h"
#include "engine/store/FileIO.h"
#include "engine/store/FolderLock.h"
#include "engine/store/Preferences.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

namespace engine {

namespace {

// Runs the script before each frame; false ends the loop. A failed step is kept for the exit code.
class ScriptDriver {
public:
    ScriptDriver(std::optional<ScriptRunner> runner, std::string path, bool endWithScript)
        : runner_(std::move(runner)), path_(std::move(path)), endWithScript_(endWithScript) {}

    bool BeforeFrame() {
        if (!runner_ || failed_) return !failed_;
        try {
            switch (runner_->BeforeFrame()) {
            case ScriptRunner::State::Running:
                return true;
            case ScriptRunner::State::Quit:
                return false;
            case ScriptRunner::State::Finished:
                if (endWithScript_) return false;
                runner_.reset(); // the person at the window goes on playing
                return true;
            }
        } catch (const ScriptError& e) {
            Fail(e.what());
        } catch (const std::exception& e) {
            // No error of a step may end the process: it fails the script, and the exit still flushes.
            Fail(ScriptError(runner_->CurrentLine(), e.what()).what());
        }
        return false;
    }
    bool Failed() const { return failed_; }
    // A script is stepping the frames.
    bool Running() const { return runner_.has_value() && !failed_; }
    const std::string& Message() const { return message_; }

private:
    void Fail(const std::string& what) {
        failed_ = true;
        message_ = path_ + ": " + what;
        Log::Error("Script failed: " + message_);
    }

    std::optional<ScriptRunner> runner_;
    std::string path_;
    bool endWithScript_;
    bool failed_ = false;
    std::string message_;
};

} // namespace

void Application::PrepareRuntime(const EngineOptions& options) {
    Runtime& runtime = Runtime::Get();
    // What is written lasts where the platform keeps it (the browser copies it to IndexedDB).
    SetAfterLastingWrite(platform::PersistData);
    // An installed game reads <prefix>/share/<product slug>; a build reads the source tree's resources;
    // the browser its preloaded copy.
    const std::string shipped = platform::ShippedResourceDirectory();
    runtime.GetResources().SetShippedDirectory(shipped);
    runtime.UseDataDirectory(options.dataDir.empty() ? platform::DefaultDataDirectory() : options.dataDir);
    Log::Info("Shipped resources: " + shipped);

    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    Random::Seed(seed);
    Log::Info("Random seed " + std::to_string(seed) + " (repeat this run with --seed " +
              std::to_string(seed) + ")");
}

int Application::Run(int argc, char** argv, const ApplicationHooks& hooks) {
    if (hooks.product) SetProduct(*hooks.product);
    const std::string program = argc > 0 ? argv[0] : Product().slug;
    EngineOptions options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const OptionsError& e) {
        std::cerr << program << ": " << e.what() << "\n"
                  << "Try " << program << " --help\n";
        return ExitBadInput;
    }
    if (options.help) {
        std::cout << UsageText(program);
        return ExitOk;
    }
    if (options.version) {
        std::cout << (hooks.versionText.empty() ? std::string("version unknown") : hooks.versionText) << "\n";
        return ExitOk;
    }
    return Run(options, hooks);
}

namespace {

// The script of --script FILE, read and parsed, and the files it will write. An unreadable or bad
// script is said on standard error and refused.
struct LoadedScript {
    std::optional<ScriptRunner> runner;
    std::vector<std::string> outputs;
};

std::optional<LoadedScript> LoadScript(const std::string& path, const ScriptHost& host) {
    LoadedScript loaded;
    if (path.empty()) return loaded;
    // A directory, a FIFO or a device is refused at once, and no script is read past the text limit.
    std::string text;
    std::string error;
    if (!ReadRegularFile(path, MaxTextFileBytes, text, error)) {
        std::cerr << "cannot read the script: " << error << "\n";
        return std::nullopt;
    }
    try {
        std::vector<ScriptCommand> commands = ParseScript(text);
        for (const ScriptCommand& command : commands)
            if (command.kind == ScriptCommand::Kind::Screenshot || command.kind == ScriptCommand::Kind::Dump)
                loaded.outputs.push_back(command.target);
        loaded.runner.emplace(std::move(commands), host);
    } catch (const ScriptError& e) {
        std::cerr << path << ": " << e.what() << "\n";
        return std::nullopt;
    }
    return loaded;
}

// The runtime made ready, the game's content registered and the first scene loaded; the bot started
// when asked for. Any failure is said on standard error and gives the exit code.
std::optional<int> StartGame(const EngineOptions& options, const ApplicationHooks& hooks,
                             const std::vector<std::string>& scriptOutputs,
                             const std::function<void(bool)>& setAutoplay) {
    try {
        Application::PrepareRuntime(options);
    } catch (const FolderInUseError& e) {
        // One line, and nothing in the folder touched: the other copy owns it.
        std::cerr << e.what() << "\n";
        return Application::ExitCannotStart;
    } catch (const std::exception& e) {
        std::cerr << "cannot start: " << e.what() << "\n";
        return Application::ExitCannotStart;
    }
    Runtime& runtime = Runtime::Get();
    // What killed runs of the same script left beside its pictures and dumps goes, like the data
    // folder's leftovers; only the holder of the data folder clears them.
    if (runtime.HoldsDataDirectory())
        for (const std::string& output : scriptOutputs)
            RemoveStaleTemporaries(output);
    if (hooks.registerContent) hooks.registerContent(runtime);
    // A scene name is an option like any other: a wrong one is bad input, named with the choices.
    if (!runtime.HasScene(options.startScene)) {
        std::cerr << "no scene named \"" << options.startScene << "\"; the scenes are:";
        for (const std::string& name : runtime.SceneNames())
            std::cerr << " " << name;
        std::cerr << "\n";
        return Application::ExitBadInput;
    }
    runtime.LoadSceneNow(options.startScene);
    if (options.autoplay) {
        if (!hooks.setAutoplay) {
            std::cerr << "--autoplay is not available in this build\n";
            return Application::ExitCannotStart;
        }
        setAutoplay(true);
    }
    return std::nullopt;
}

// Steps frames until `beforeFrame` says no: headless at the fixed frame length, or in the game's
// window. Nothing when no window can be opened (said on standard error).
std::optional<int> RunFrames(const EngineOptions& options, const ApplicationHooks& hooks,
                             const std::function<bool()>& beforeFrame) {
    if (options.headless) {
        while (beforeFrame())
            Runtime::Get().Step(HeadlessRunner::FrameSeconds);
        return Application::ExitOk;
    }
    std::string error;
    const int code = hooks.runWindowed ? hooks.runWindowed(beforeFrame, error) : -1;
    if (code >= 0) return code;
    if (error.empty()) error = "this build has no window";
    std::cerr << "No window can be opened here (" << error
              << "); run with --headless --frames N (or --script FILE) instead.\n";
    return std::nullopt;
}

// The final save and the last log line, then the exit code: the most serious outcome names it.
int EndRun(uint64_t framesRun, bool scriptFailed, int code) {
    Runtime& runtime = Runtime::Get();
    const int signal = stop_signals::Received();
    if (signal != 0) Log::Info(std::string("Ending on ") + stop_signals::Name(signal) + ": saving first");
    // The final save: what changed, or a first store where there is none yet. A failure is said with
    // the file and the reason (Flush logs them) and has an exit status of its own.
    std::error_code ec;
    Preferences& prefs = runtime.Prefs();
    const bool mustWrite =
        prefs.Dirty() || !std::filesystem::exists(std::filesystem::symlink_status(prefs.Path(), ec));
    const bool saved = !mustWrite || prefs.Flush();
    if (!saved)
        Log::Error("The preferences could not be saved at exit (" + prefs.Path() + "); exit status " +
                   std::to_string(Application::ExitNotSaved));
    Log::Info("Ran " + std::to_string(framesRun) + " frames; ended in scene \"" +
              runtime.CurrentScene().Name() + "\"");
    // A failed step was logged (and so shown on standard error) when it failed: once is enough.
    // Lost progress, then a signal, then a failed step.
    if (!saved) return Application::ExitNotSaved;
    if (signal != 0) return Application::ExitSignalBase + signal;
    if (scriptFailed) return Application::ExitScriptFailed;
    return code;
}

} // namespace

int Application::Run(const EngineOptions& options, const ApplicationHooks& hooks) {
    if (hooks.product) SetProduct(*hooks.product);
    if (options.headless && options.frames < 0 && options.scriptPath.empty()) {
        std::cerr << "--headless needs --frames N or --script FILE, so that the run ends\n";
        return ExitBadInput;
    }

    // A headless run is for machines and scripts: no window, and no sound device unless one is asked for.
    if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    // Whether the bot plays, seen by the frame loop: a bot plays every frame.
    const auto autoplayOn = std::make_shared<bool>(false);
    std::function<void(bool)> setAutoplay;
    if (hooks.setAutoplay)
        setAutoplay = [inner = hooks.setAutoplay, autoplayOn](bool on) {
            *autoplayOn = on;
            inner(on);
        };

    std::optional<LoadedScript> script =
        LoadScript(options.scriptPath, ScriptHost{setAutoplay, hooks.screenshot});
    if (!script) return ExitBadInput;

    // A host page (the browser's) may run scripts of its own with the same steps.
    platform::OfferAutomation(ScriptHost{setAutoplay, hooks.screenshot});

    // Whatever way the run ends from here, the scene, the services, the fonts and SDL go down in order.
    struct Shutdown {
        // Set while the frames are handed to a host that runs them after this call is left (the
        // browser, platform::RunFrames): the call's stack is unwound then, and what the frames use
        // must stay up.
        bool framesLiveOn = false;
        ~Shutdown() {
            if (framesLiveOn) return;
            Runtime::Reset();
            Log::FlushRepeats();
            Fonts::CloseAll();
            if (TTF_WasInit()) TTF_Quit();
            SDL_Quit();
        }
    } shutdown;
    // Handled from here on; gone again before SDL goes down.
    stop_signals::Scope signals;

    if (const std::optional<int> failed = StartGame(options, hooks, script->outputs, setAutoplay))
        return *failed;

    // Headless, a script that runs out ends the run unless a frame count was given; in a window the
    // player goes on.
    // What the frames share is held by the frame callback itself, not by this call's stack: in the
    // browser the frames go on after this call has been left (see platform::RunFrames).
    struct LoopState {
        ScriptDriver script;
        uint64_t framesRun = 0;
    };
    auto loop = std::make_shared<LoopState>(LoopState{
        ScriptDriver(std::move(script->runner), options.scriptPath, options.headless && options.frames < 0)});
    const int64_t frameLimit = options.frames;
    const auto beforeFrame = [loop, frameLimit, autoplayOn]() -> bool {
        if (frameLimit >= 0 && loop->framesRun >= static_cast<uint64_t>(frameLimit)) return false;
        if (Runtime::Get().QuitRequested()) return false;
        if (stop_signals::Received() != 0) return false;
        // Until the first frame the loop notices a signal itself; the waker is for its waits.
        if (loop->framesRun == 0) stop_signals::StartWaker();
        if (!loop->script.BeforeFrame()) return false;
        // A script counts frames, and the autoplay plays: both want every frame stepped.
        Runtime::Get().SetDriven(loop->script.Running() || *autoplayOn);
        ++loop->framesRun;
        return true;
    };

    // In the browser the window's frames are handed to the page, and this call's stack is left.
    shutdown.framesLiveOn = !options.headless && platform::HostPacesFrames();
    const std::optional<int> code = RunFrames(options, hooks, beforeFrame);
    shutdown.framesLiveOn = false;
    if (!code) return ExitCannotStart;
    return EndRun(loop->framesRun, loop->script.Failed(), *code);
}

} // namespace engine
