// The engine's one runtime context: the loaded scene, the registries of scenes and templates, the frame
// loop, time, random numbers, delayed calls, removal, and the services (input, store, resources).
//
// One frame, in order:
//   1. input (fed by the window or by tests before Step; FrameHook::BeforeFrame)
//   2. Start of every component that has not started and whose object is active (repeated while
//      starting components spawn new ones)
//   3. physics: fixed steps, each followed by delivery of its contact and trigger events (FrameHooks)
//   4. Update of every started component of an active object
//   5. due delayed calls, in due-time order; then keys tapped (pressed and released) before the
//      frame, which counted as held for it, are released
//   6. removals requested during the frame
//   7. a requested scene load
//   8. drawing (by the window loop, after Step returns)
#pragma once

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class FolderLock;
class Input;
class Preferences;
class Resources;

// A service that takes part in every frame (physics, audio, ...).
class FrameHook {
public:
    virtual ~FrameHook() = default;
    // Step 1 of the frame (input): drivers such as autoplay feed the input here.
    virtual void BeforeFrame() {}
    // Step 3 of the frame: advance by the frame's duration in seconds.
    virtual void Simulate(float frameSeconds) { (void)frameSeconds; }
    // Before the objects of a scene are destroyed by a scene load.
    virtual void SceneUnloading() {}
    // End of step 5, after the due delayed calls (the input lets go of keys tapped before the frame).
    virtual void FrameEnded() {}
    // Game time until the hook changes something of itself (a countdown ends, an event waits for the
    // next frame), so a loop waiting on events wakes for it; none while nothing of its own is due.
    virtual std::optional<double> SecondsToNextChange() const { return std::nullopt; }
};

// A template: a packaged object tree, found by resource path ("Prefabs/Splash").
// Entries of template lists may be empty; spawning an empty one fails.
struct Prefab {
    std::string path;
    Prefab() = default;
    Prefab(std::string p) : path(std::move(p)) {}
    Prefab(const char* p) : path(p) {}
    bool IsEmpty() const { return path.empty(); }
};

using SceneBuilder = std::function<void(Scene&)>;
// Fills the root object of a template (already named by the path's last part) with its components
// and children.
using TemplateBuilder = std::function<void(GameObject& root)>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one context. Tests make a fresh one with Reset().
    static Runtime& Get();
    // Tears down the current context (scene included, unflushed preferences written) and makes a new
    // empty one.
    static void Reset();

    // Start-up: locks `dir` for this run (FolderLock; throws FolderInUseError, before touching anything,
    // when another copy of the game holds it), makes it the application data directory (created with
    // <product data folder>/Resources/Levels/), opens the log file LogFileName() there (appending; past
    // MaxLogBytes the old one is kept as
    // "<name>.old") and opens the preference store PreferencesFileName there.
    void UseDataDirectory(const std::string& dir);
    // True while this run holds its data folder (false where the folder could not be locked).
    bool HoldsDataDirectory() const;
    static std::string LogFileName(); // "<product slug>.log"
    static constexpr std::string_view PreferencesFileName = "prefs.txt";
    static constexpr std::uintmax_t MaxLogBytes = 1u << 20;

    // --- Scenes ---
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // The registered scene names, in alphabetical order.
    std::vector<std::string> SceneNames() const;
    // Takes effect at the end of the current frame.
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tests. From inside a frame or a scene load it falls back to
    // LoadScene (logged).
    void LoadSceneNow(const std::string& name);
    Scene& CurrentScene() { return *scene_; }
    bool SceneLoadPending() const { return pendingScene_.has_value(); }
    // Scene loads made so far (a new count means a new scene, even at the same address).
    uint64_t SceneLoads() const { return sceneLoads_; }

    // --- Templates ---
    void RegisterTemplate(const std::string& path, TemplateBuilder builder);

    // --- Spawning and removal ---
    // A new root object from the template at `path`, at a world position, no parent. Its components
    // are created at once and start at the beginning of the next frame.
    GameObject& Spawn(const Prefab& prefab, Vec3 worldPosition);
    // A copy of an existing object: authored fields of every component, fresh run-time state.
    GameObject& SpawnCopy(const GameObject& original, Vec3 worldPosition);
    // Removal at the end of the frame (children too).
    void Destroy(GameObject& object);
    // Objects spawned so far, from templates and as copies (for benchmarks and soak runs).
    uint64_t Spawned() const { return spawned_; }

    // --- Delayed calls (game time) ---
    void Invoke(Component& component, std::string_view methodName, float delaySeconds);
    size_t PendingInvokes() const { return invokes_.size(); }
    // Game time until the earliest delayed call is due (0 when one is due now); none when none waits.
    std::optional<double> SecondsToNextInvoke() const;
    // The same for everything due of itself: a delayed call or a hook's change.
    std::optional<double> SecondsToNextDue() const;

    // --- The frame ---
    // One frame of `frameSeconds` (clamped to [0, Time::MaxFrameSeconds]; NaN counts as 0).
    // Throws EngineError when called from inside a frame.
    void Step(float frameSeconds);
    bool InFrame() const { return inFrame_; }

    // --- Time and random ---
    float DeltaTime() const { return deltaTime_; }
    double GameTime() const { return gameTime_; }
    uint64_t FrameCount() const { return frameCount_; }
    std::mt19937_64& Rng() { return rng_; }

    // --- Application focus ---
    // Calls OnApplicationPause on every awake component of the scene (window focus lost or regained,
    // the application sent to or back from the background). Never from inside a frame.
    void BroadcastApplicationPause(bool paused);

    // --- Frames driven by automation ---
    // While a script or a driver feeds every frame, a window steps at the full frame rate even when
    // nothing on screen changes (scripts count frames).
    void SetDriven(bool driven) { driven_ = driven; }
    bool Driven() const { return driven_; }

    // --- Quitting ---
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // --- Services ---
    // The services every runtime has: each is made on first use by its own module (engine/input,
    // engine/store, engine/resources), so the core names none of their types.
    Input& GetInput() { return input_ ? *input_ : MakeInput(); }
    Preferences& Prefs() { return prefs_ ? *prefs_ : MakePrefs(); }
    Resources& GetResources() { return resources_ ? *resources_ : MakeResources(); }
    // For those modules: keeps `service` until this runtime goes, after every other member;
    // `atTeardown` runs at the very end of the teardown (the store's last flush).
    void Keep(std::shared_ptr<void> service, std::function<void()> atTeardown = {});
    void AddHook(FrameHook* hook);
    void RemoveHook(FrameHook* hook);
    bool HasHook(const FrameHook* hook) const;
    // A service of the engine (the physics world, the autoplay driver, ...), made on first use and
    // destroyed with this runtime, after the scene.
    // Asked for many times a frame: each kind's service, once found, is kept at an index of its own,
    // so that the next ask compares no type names.
    template <class T> T& Service() {
        if (void* known = Known(ServiceIndex<T>())) return *static_cast<T*>(known);
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        Remember(ServiceIndex<T>(), slot.get());
        return *static_cast<T*>(slot.get());
    }
    template <class T> T* FindService() {
        if (void* known = Known(ServiceIndex<T>())) return static_cast<T*>(known);
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return nullptr;
        Remember(ServiceIndex<T>(), it->second.get());
        return static_cast<T*>(it->second.get());
    }

    // Runs fn under the one guard: an error is logged with the object, the component and the method,
    // and the engine goes on. Returns false when fn threw.
    static bool Guarded(const Component* component, std::string_view method, const std::function<void()>& fn);
    static bool Guarded(const GameObject* object, std::string_view component, std::string_view method,
                        const std::function<void()>& fn);

    // Internal: called by objects.
    void ComponentAwake(Component& component);
    void ActivationChanged(GameObject& object, bool nowActive);

private:
    struct DelayedCall {
        double due;
        uint64_t order;
        std::weak_ptr<Component> target;
        std::string method;
    };

    void Teardown();
    void StartPending();
    void RunUpdates();
    void CollectUpdates(GameObject& object);
    void RunDueInvokes();
    void CommitRemovals();
    void CommitSceneLoad();
    void BuildScene(const std::string& name);
    void DestroyTree(GameObject& object);
    std::shared_ptr<GameObject> CopyTree(const GameObject& original, Scene& scene, GameObject* parent);

    // The made-on-first-use services (and the data folder's lock), each defined in its own module.
    Input& MakeInput();         // engine/input/Input.cpp
    Preferences& MakePrefs();   // engine/store/Preferences.cpp
    Resources& MakeResources(); // engine/resources/Resources.cpp
    FolderLock& Lock();         // engine/store/DataDirectory.cpp

    // First member, so released last: after the teardown's final flush.
    struct Kept {
        std::shared_ptr<void> service;
        std::function<void()> atTeardown;
    };
    std::vector<Kept> kept_;
    FolderLock* lock_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, TemplateBuilder, std::less<>>::iterator lastTemplate_ = templates_.end();
    std::optional<std::string> pendingScene_;
    std::vector<std::weak_ptr<GameObject>> removals_;
    std::vector<std::weak_ptr<GameObject>> removalBatch_; // the round of CommitRemovals being removed
    std::vector<std::shared_ptr<GameObject>> doomed_;     // that round's objects, held until they go
    std::vector<GameObject*> doomedParents_;              // the parents they are taken from
    std::vector<std::weak_ptr<Component>> toStart_;
    std::vector<std::weak_ptr<Component>> startBatch_; // the round of StartPending being started
    std::vector<DelayedCall> invokes_;
    uint64_t invokeOrder_ = 0;
    std::vector<FrameHook*> hooks_;
    std::vector<FrameHook*> hookList_;   // the hooks of the running phase (reused every frame)
    std::vector<Component*> updateList_; // the components updated this frame (reused every frame)
    uint64_t activationChanges_ = 0;     // bumped whenever an object turns active or inactive
    // The waiting list as the last StartPending left it: its length and the activation count then.
    size_t waitingCount_ = ~size_t{0};
    uint64_t waitingSeenAt_ = 0;

    float deltaTime_ = 1.0f / 60.0f;
    double gameTime_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t sceneLoads_ = 0;
    uint64_t spawned_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool driven_ = false;
    bool tornDown_ = false;
    bool building_ = false; // a scene builder and the creation of its objects are running
    std::mt19937_64 rng_{0x7a5u};

    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<void*> knownServices_; // by ServiceIndex: the services found so far
    static size_t NewServiceIndex();
    template <class T> static size_t ServiceIndex() {
        static const size_t index = NewServiceIndex();
        return index;
    }
    void* Known(size_t index) const {
        return index < knownServices_.size() ? knownServices_[index] : nullptr;
    }
    void Remember(size_t index, void* service) {
        if (knownServices_.size() <= index) knownServices_.resize(index + 1, nullptr);
        knownServices_[index] = service;
    }
    Input* input_ = nullptr;
    Preferences* prefs_ = nullptr;
    Resources* resources_ = nullptr;
};

} // namespace engine
