// A parsed script run against a small scene, as the application runs it: the runner before each frame,
// then the frame. A step may fail only with a ScriptError; nothing else may leave a step or a frame.
// Waits are shortened and files go to one scratch folder so that an input runs in a moment.
#include "engine/automation/HeadlessRunner.h"
#include "engine/automation/PathMatch.h"
#include "engine/automation/Script.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Widgets.h"
#include "game/play/Autoplay.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int64_t MaxWait = 8;
constexpr int MaxFrames = 200;

const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("tavrune-script-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return dir;
    }();
    return folder;
}

// Menu-like names, a nested path, an inactive object, a field, and buttons that change the scene
// under the script: one reloads it, one removes the field, one shows the hidden panel.
void BuildSmallScene(engine::Scene& scene) {
    engine::Runtime& runtime = engine::Runtime::Get();
    auto& gui = scene.CreateObject("GUI");
    auto& play = scene.CreateObject("ButtonPlay", &gui);
    play.AddComponent<engine::Button>().AddListener([&runtime] { runtime.LoadScene("Small"); });
    auto& hidden = scene.CreateObject("Hidden", &gui);
    hidden.SetActive(false);
    scene.CreateObject("ButtonClose", &hidden).AddComponent<engine::Button>().AddListener([&hidden] {
        hidden.SetActive(false);
    });
    auto& show = scene.CreateObject("ButtonShow", &gui);
    show.AddComponent<engine::Button>().AddListener([&hidden] { hidden.SetActive(true); });
    auto& map = scene.CreateObject("MAPA");
    auto& level = scene.CreateObject("Level3", &map);
    scene.CreateObject("ButtonPlay", &level).AddComponent<engine::Button>();
    auto& field = scene.CreateObject("InputLevel", &gui);
    auto& input = field.AddComponent<engine::InputField>();
    input.text = "1";
    // A field whose own listener removes it part way through typing, and a button that removes it. Both
    // find the field by its path, as game code holds its references weakly: it may be gone already.
    const auto removeField = [&runtime] {
        if (engine::GameObject* live =
                engine::FindObjectByPath(runtime.CurrentScene(), "GUI/InputLevel", engine::PathSearch::Any))
            runtime.Destroy(*live);
    };
    input.AddListener([removeField](const std::string& text) {
        if (text.size() > 3) removeField();
    });
    auto& remove = scene.CreateObject("ButtonRemove", &gui);
    remove.AddComponent<engine::Button>().AddListener(removeField);
    scene.CreateObject("Label", &gui).AddComponent<engine::Text>().text = "Small";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    std::vector<engine::ScriptCommand> commands;
    try {
        commands = engine::ParseScript(fuzzing::AsText(data, size));
    } catch (const engine::ScriptError&) {
        return 0;
    }
    for (engine::ScriptCommand& c : commands) {
        c.frames = std::min(c.frames, MaxWait);
        if (c.kind == engine::ScriptCommand::Kind::Dump) c.target = (Scratch() / "dump.json").string();
    }

    engine::Runtime::Reset();
    engine::Runtime& runtime = engine::Runtime::Get();
    runtime.GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    runtime.RegisterScene("Small", BuildSmallScene);
    runtime.LoadSceneNow("Small");

    int shots = 0;
    engine::ScriptHost host;
    host.setAutoplay = [](bool on) { engine::Runtime::Get().Service<game::Autoplay>().Enable(on); };
    host.screenshot = [&shots](const std::string&) { ++shots; };
    engine::ScriptRunner runner(std::move(commands), host);
    try {
        for (int frame = 0; frame < MaxFrames; ++frame) {
            if (runner.BeforeFrame() != engine::ScriptRunner::State::Running) break;
            runtime.Step(engine::HeadlessRunner::FrameSeconds);
        }
    } catch (const engine::ScriptError& e) {
        FUZZ_CHECK(e.Line() >= 1, "a failed step names its line");
    }
    engine::Runtime::Reset();
    return 0;
}
