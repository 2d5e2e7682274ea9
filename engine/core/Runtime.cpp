// The runtime context and the frame loop.
#include "engine/core/Runtime.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>

namespace engine {

namespace {
std::unique_ptr<Runtime>& Slot() {
    static std::unique_ptr<Runtime> runtime;
    return runtime;
}

std::string Describe(const GameObject* object, std::string_view component, std::string_view method) {
    std::string where = object ? object->Name() : std::string("<no object>");
    where += '/';
    where += component;
    where += '.';
    where += method;
    return where;
}
} // namespace

std::string Runtime::LogFileName() {
    return Product().slug + ".log";
}

Runtime::Runtime() : scene_(std::make_unique<Scene>()) {
    // The first scene has no builder: objects made in it are live at once.
    scene_->live_ = true;
}

Runtime::~Runtime() {
    Teardown();
}

void Runtime::Teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    // Components' OnDestroy may still reach the runtime (and its services); tear the scene down while
    // everything exists and Runtime::Get() still answers with this context.
    if (scene_) {
        for (FrameHook* hook : std::vector<FrameHook*>(hooks_))
            hook->SceneUnloading();
        auto roots = scene_->roots_;
        for (auto& r : roots)
            DestroyTree(*r);
        roots.clear();
        scene_->roots_.clear();
    }
    invokes_.clear();
    toStart_.clear();
    removals_.clear();
    hooks_.clear();
    // A service's destructor that asks for another finds it in the map, as it always did.
    knownServices_.clear();
    services_.clear();
    for (const Kept& kept : kept_)
        if (kept.atTeardown) kept.atTeardown();
}

size_t Runtime::NewServiceIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Runtime::Keep(std::shared_ptr<void> service, std::function<void()> atTeardown) {
    kept_.push_back({std::move(service), std::move(atTeardown)});
}

Runtime& Runtime::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<Runtime>();
    return *slot;
}

void Runtime::Reset() {
    auto& slot = Slot();
    // Tear down while the old context is still the current one, so that teardown code reaching
    // Runtime::Get() finds it instead of making a stray new one.
    if (slot) slot->Teardown();
    slot.reset();
    slot = std::make_unique<Runtime>();
}

static_assert(Runtime::MaxLogBytes == Log::MaxFileBytes, "one size limit for the log file");

// ---------------------------------------------------------------- guard

bool Runtime::Guarded(const GameObject* object, std::string_view component, std::string_view method,
                      const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Error in " + Describe(object, component, method) + ": " + e.what());
    } catch (...) {
        Log::Error("Error in " + Describe(object, component, method) + ": unknown error");
    }
    return false;
}

bool Runtime::Guarded(const Component* component, std::string_view method, const std::function<void()>& fn) {
    const GameObject* object = component && component->HasObject() ? &component->gameObject() : nullptr;
    return Guarded(object, component ? component->TypeName() : std::string_view("?"), method, fn);
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    if (scenes_.count(name)) throw EngineError("scene \"" + name + "\" registered twice");
    scenes_[name] = std::move(builder);
}

bool Runtime::HasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

std::vector<std::string> Runtime::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_)
        names.push_back(name);
    return names;
}

void Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) throw EngineError("no scene named \"" + name + "\"");
    pendingScene_ = name;
}

void Runtime::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) throw EngineError("no scene named \"" + name + "\"");
    pendingScene_ = name;
    if (inFrame_ || building_) {
        // Destroying the scene under the running frame (or the scene being built) would free objects
        // that are still being called.
        Log::Warning(
            "Scene \"" + name +
            "\" requested at once from inside a frame or a scene load; it loads at the end of the frame");
        return;
    }
    CommitSceneLoad();
}

void Runtime::CommitSceneLoad() {
    if (!pendingScene_) return;
    const std::string name = *pendingScene_;
    pendingScene_.reset();
    for (FrameHook* hook : hooks_)
        hook->SceneUnloading();

    auto next = std::make_unique<Scene>(name);
    auto roots = scene_->roots_;
    for (auto& root : roots) {
        if (root->SurvivesLoads()) {
            next->roots_.push_back(root);
            root->ForEach([&](GameObject& o) { o.scene_ = next.get(); });
        } else {
            DestroyTree(*root);
        }
    }
    scene_->roots_.clear();
    // A burst of removals in the old scene (a thousand balls' splashes) left big buffers behind.
    removalBatch_ = {};
    doomed_ = {};
    doomedParents_ = {};
    // The waiting list is walked afresh: the erase below may leave it as long as before with new ones.
    waitingCount_ = ~size_t{0};
    toStart_.erase(
        std::remove_if(toStart_.begin(), toStart_.end(), [](const auto& w) { return w.expired(); }),
        toStart_.end());
    scene_ = std::move(next);
    ++sceneLoads_;
    GameObject::NoteChange();
    BuildScene(name);
}

void Runtime::BuildScene(const std::string& name) {
    struct Building {
        bool& flag;
        explicit Building(bool& f) : flag(f) { flag = true; }
        ~Building() { flag = false; }
    } building{building_};
    const size_t survivors = scene_->roots_.size();
    Guarded(static_cast<const GameObject*>(nullptr), "Scene", name, [&] { scenes_.at(name)(*scene_); });
    // Every component of the load is created before any of them starts (starts run next frame).
    auto roots = scene_->roots_;
    for (size_t i = survivors; i < roots.size(); ++i)
        roots[i]->AwakeTree();
    // From now on an object made at run time is part of the live scene at once.
    scene_->live_ = true;
}

// ---------------------------------------------------------------- templates and spawning

void Runtime::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    if (templates_.count(path)) throw EngineError("template \"" + path + "\" registered twice");
    templates_[path] = std::move(builder);
}

GameObject& Runtime::Spawn(const Prefab& prefab, Vec3 worldPosition) {
    if (prefab.IsEmpty()) throw EngineError("empty template entry", EngineError::Kind::MissingReference);
    // The same template is usually spawned many times running (a splash at every ball): one compare
    // finds it again. Templates are never unregistered, so the remembered entry stays valid.
    auto it = lastTemplate_;
    if (it == templates_.end() || it->first != prefab.path) it = templates_.find(prefab.path);
    if (it == templates_.end()) throw EngineError("no template at \"" + prefab.path + "\"");
    lastTemplate_ = it;
    const auto slash = prefab.path.find_last_of('/');
    GameObject& root =
        scene_->CreateObject(slash == std::string::npos ? prefab.path : prefab.path.substr(slash + 1));
    // The template is built completely before any of its components is created.
    root.live_ = false;
    try {
        it->second(root);
    } catch (...) {
        // A template that cannot be built leaves nothing behind.
        auto keep = scene_->DetachRoot(root);
        throw;
    }
    root.SetPosition(worldPosition);
    ++spawned_;
    root.AwakeTree();
    return root;
}

std::shared_ptr<GameObject> Runtime::CopyTree(const GameObject& original, Scene& scene, GameObject* parent) {
    auto copy = MakeShared<GameObject>(scene, original.name_);
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localScale_ = original.localScale_;
    copy->parent_ = parent;
    for (const auto& component : original.components_) {
        auto clone = component->Clone();
        clone->owner_ = copy.get();
        copy->components_.push_back(std::move(clone));
        copy->Took(*copy->components_.back());
    }
    for (const auto& child : original.children_)
        copy->children_.push_back(CopyTree(*child, scene, copy.get()));
    return copy;
}

GameObject& Runtime::SpawnCopy(const GameObject& original, Vec3 worldPosition) {
    auto copy = CopyTree(original, *scene_, nullptr);
    // The copy keeps the world scale of the original as its own scale (it has no parent).
    copy->localScale_ = original.WorldScale();
    copy->localPosition_ = worldPosition;
    GameObject& ref = *copy;
    scene_->roots_.push_back(std::move(copy));
    GameObject::NoteChange();
    ++spawned_;
    ref.AwakeTree();
    return ref;
}

void Runtime::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    removals_.push_back(object.weak_from_this());
}

void Runtime::DestroyTree(GameObject& object) {
    // Once per object: a child removed in the same frame as its parent is not told twice.
    if (object.destroyed_) return;
    object.destroyed_ = true;
    // A copy of the children: an OnDestroy may re-parent a child while the walk goes on. Components
    // are only ever added, so the ones there now are the first `count` (no copy for each object).
    if (!object.children_.empty()) {
        const auto children = object.children_;
        for (const auto& child : children)
            DestroyTree(*child);
    }
    const size_t count = object.components_.size();
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Component> component = object.components_[i];
        try {
            component->OnDestroy();
        } catch (const std::exception& e) {
            Log::Error("Error in " + Describe(&object, component->TypeName(), "OnDestroy") + ": " + e.what());
        } catch (...) {
            Log::Error("Error in " + Describe(&object, component->TypeName(), "OnDestroy") +
                       ": unknown error");
        }
    }
}

void Runtime::CommitRemovals() {
    // A removal may request others (OnDestroy); keep going until the list is empty. Each round takes
    // its objects out of the scene with one pass over each list they sit in, so a frame that removes
    // a thousand objects walks the root list once, not once per object.
    std::vector<std::shared_ptr<GameObject>>& doomed = doomed_;
    std::vector<GameObject*>& parents = doomedParents_;
    while (!removals_.empty()) {
        // The two lists swap buffers, so a frame that ends a thousand splashes does not grow a list
        // from nothing again.
        std::vector<std::weak_ptr<GameObject>>& batch = removalBatch_;
        batch.clear();
        batch.swap(removals_);
        doomed.clear();
        for (auto& weak : batch) {
            auto object = weak.lock();
            if (!object || object->destroyed_) continue;
            DestroyTree(*object);
            object->removing_ = true;
            doomed.push_back(std::move(object));
        }
        if (doomed.empty()) continue;
        // Where each one sits now: an OnDestroy above may have moved objects about.
        bool fromRoots = false;
        parents.clear();
        for (const auto& object : doomed) {
            if (object->parent_) {
                parents.push_back(object->parent_);
                object->parent_ = nullptr; // nothing below asks an object for its parent
            } else {
                fromRoots = true;
            }
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        const auto marked = [](const std::shared_ptr<GameObject>& o) { return o->removing_; };
        for (GameObject* parent : parents) {
            auto& children = parent->children_;
            children.erase(std::remove_if(children.begin(), children.end(), marked), children.end());
        }
        if (fromRoots) {
            auto& roots = scene_->roots_;
            roots.erase(std::remove_if(roots.begin(), roots.end(), marked), roots.end());
        }
        GameObject::NoteChange();
        // The objects themselves go here, after every one of the round is out of the scene.
        doomed.clear();
        batch.clear();
    }
}

// ---------------------------------------------------------------- lifecycle

void Runtime::ComponentAwake(Component& component) {
    if (component.awake_) return;
    component.awake_ = true;
    // Called straight, with the guard's logging only on a failure: a thousand balls' splashes make a
    // great many components in one frame.
    try {
        component.Awake();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Guarded(&component, "Awake", [&] { std::rethrow_exception(failure); });
    }
    try {
        component.OnActiveChanged(true);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Guarded(&component, "OnActiveChanged", [&] { std::rethrow_exception(failure); });
    }
    toStart_.push_back(component.weak_from_this());
}

void Runtime::ActivationChanged(GameObject& object, bool nowActive) {
    ++activationChanges_;
    // Depth-first over the subtree; children that are themselves inactive stay as they were.
    // The object itself is always visited (when it was just deactivated its own flag is already off).
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (&o != &object && !o.activeSelf_) return;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.awake_) {
                if (nowActive && o.live_) ComponentAwake(c);
                continue;
            }
            Guarded(&c, "OnActiveChanged", [&] { c.OnActiveChanged(nowActive); });
        }
        for (size_t i = 0; i < o.children_.size(); ++i)
            visit(*o.children_[i]);
    };
    visit(object);
}

void Runtime::StartPending() {
    // Components that start may make more; those start in this same phase. Components whose object
    // is inactive wait in the list for the first frame in which it is active. The two lists swap
    // buffers, so a frame with waiting components allocates nothing.
    // The waiting ones can only start once some object's activation changed: with no such change and
    // no component new since the last walk, the list is not walked again (a level keeps its panels'
    // components waiting all through play).
    if (toStart_.size() == waitingCount_ && activationChanges_ == waitingSeenAt_) return;
    bool allWaiting = toStart_.empty();
    for (int round = 0; round < 16 && !toStart_.empty(); ++round) {
        startBatch_.clear();
        startBatch_.swap(toStart_);
        bool startedAny = false;
        for (auto& weak : startBatch_) {
            auto component = weak.lock();
            if (!component || component->started_) continue;
            if (!component->owner_ || !component->owner_->ActiveInHierarchy()) {
                toStart_.push_back(std::move(weak));
                continue;
            }
            component->started_ = true;
            startedAny = true;
            Guarded(component.get(), "Start", [&] { component->Start(); });
        }
        startBatch_.clear();
        if (!startedAny) {
            allWaiting = true;
            break;
        }
    }
    // After sixteen rounds that each started something, the rest is looked at again next frame.
    waitingCount_ = allWaiting || toStart_.empty() ? toStart_.size() : ~size_t{0};
    waitingSeenAt_ = activationChanges_;
}

void Runtime::CollectUpdates(GameObject& object) {
    if (!object.activeSelf_) return;
    for (const auto& c : object.components_)
        if (c->started_ && !c->noUpdate_) updateList_.push_back(c.get());
    for (const auto& child : object.children_)
        CollectUpdates(*child);
}

void Runtime::RunUpdates() {
    // The list is kept between frames so a frame allocates nothing once it has reached its size.
    // The pointers live for this phase only: nothing is freed before the removals of step 6.
    std::vector<Component*>& active = updateList_;
    active.clear();
    for (const auto& root : scene_->roots_)
        CollectUpdates(*root);
    const uint64_t activationAtCollect = activationChanges_;
    for (size_t i = 0; i < active.size(); ++i) {
        Component* c = active[i];
        // Something earlier in this frame may have deactivated it; only then is the walk up needed.
        if (activationChanges_ != activationAtCollect && !c->owner_->ActiveInHierarchy()) continue;
        try {
            c->Update();
        } catch (...) {
            // The guard writes the failure in its usual form; the next component still updates.
            const std::exception_ptr failure = std::current_exception();
            Guarded(c, "Update", [&] { std::rethrow_exception(failure); });
        }
    }
    active.clear();
}

void Runtime::Invoke(Component& component, std::string_view methodName, float delaySeconds) {
    invokes_.push_back({gameTime_ + std::max(0.0f, delaySeconds), invokeOrder_++, component.weak_from_this(),
                        std::string(methodName)});
}

void Runtime::RunDueInvokes() {
    if (invokes_.empty()) return;
    // Take out the due calls, keeping the others in place and in order. Nothing is allocated in a
    // frame in which nothing is due.
    std::vector<DelayedCall> due;
    size_t kept = 0;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].due > gameTime_) {
            if (kept != i) invokes_[kept] = std::move(invokes_[i]);
            ++kept;
        } else {
            due.push_back(std::move(invokes_[i]));
        }
    }
    invokes_.erase(invokes_.begin() + static_cast<std::ptrdiff_t>(kept), invokes_.end());
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& call : due) {
        auto target = call.target.lock();
        if (!target) continue;
        Guarded(target.get(), call.method, [&] {
            if (!target->CallNamed(call.method, nullptr))
                throw EngineError("no method named \"" + call.method + "\" for a delayed call");
        });
    }
}

std::optional<double> Runtime::SecondsToNextInvoke() const {
    if (invokes_.empty()) return std::nullopt;
    double due = invokes_.front().due;
    for (const DelayedCall& call : invokes_)
        due = std::min(due, call.due);
    return std::max(0.0, due - gameTime_);
}

std::optional<double> Runtime::SecondsToNextDue() const {
    std::optional<double> due = SecondsToNextInvoke();
    for (const FrameHook* hook : hooks_)
        if (const std::optional<double> change = hook->SecondsToNextChange()) {
            const double in = std::max(0.0, *change);
            due = due ? std::min(*due, in) : in;
        }
    return due;
}

void Runtime::Step(float frameSeconds) {
    if (inFrame_) throw EngineError("a frame cannot be stepped from inside a frame");
    inFrame_ = true;
    struct FrameEnd {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame_};
    // A broken clock (NaN, negative) counts as no time; a stall counts as at most the clamp.
    deltaTime_ = std::isfinite(frameSeconds) ? std::clamp(frameSeconds, 0.0f, Time::MaxFrameSeconds)
                                             : (frameSeconds > 0 ? Time::MaxFrameSeconds : 0.0f);
    gameTime_ += deltaTime_;
    ++frameCount_;

    // Hooks may add or remove hooks while they run: walk a copy, skip the removed ones.
    hookList_.assign(hooks_.begin(), hooks_.end());
    for (FrameHook* hook : hookList_) {
        if (!HasHook(hook)) continue;
        Guarded(static_cast<const GameObject*>(nullptr), "FrameHook", "BeforeFrame",
                [&] { hook->BeforeFrame(); });
    }
    StartPending();
    hookList_.assign(hooks_.begin(), hooks_.end());
    for (FrameHook* hook : hookList_) {
        if (!HasHook(hook)) continue;
        Guarded(static_cast<const GameObject*>(nullptr), "FrameHook", "Simulate",
                [&] { hook->Simulate(deltaTime_); });
    }
    RunUpdates();
    RunDueInvokes();
    // Keys pressed and released before this frame ran were held for it; now they are let go.
    hookList_.assign(hooks_.begin(), hooks_.end());
    for (FrameHook* hook : hookList_) {
        if (!HasHook(hook)) continue;
        Guarded(static_cast<const GameObject*>(nullptr), "FrameHook", "FrameEnded",
                [&] { hook->FrameEnded(); });
    }
    CommitRemovals();
    inFrame_ = false;
    CommitSceneLoad();
}

void Runtime::AddHook(FrameHook* hook) {
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

bool Runtime::HasHook(const FrameHook* hook) const {
    return std::find(hooks_.begin(), hooks_.end(), hook) != hooks_.end();
}

void Runtime::RemoveHook(FrameHook* hook) {
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
}

// ---------------------------------------------------------------- Time and Random

float Time::DeltaTime() {
    return Runtime::Get().DeltaTime();
}
double Time::GameTime() {
    return Runtime::Get().GameTime();
}
uint64_t Time::FrameCount() {
    return Runtime::Get().FrameCount();
}

void Random::Seed(uint64_t seed) {
    Runtime::Get().Rng().seed(seed);
}

float Random::RangeFloat(float min, float max) {
    if (!(min < max)) return min;
    if (!std::isfinite(max - min)) {
        // The width overflows a float: draw in double instead, which holds every float range.
        std::uniform_real_distribution<double> wide(min, std::nextafter(static_cast<double>(max), HUGE_VAL));
        return std::clamp(static_cast<float>(wide(Runtime::Get().Rng())), min, max);
    }
    // Closed range: draw from [min, nextafter(max)).
    std::uniform_real_distribution<float> dist(min,
                                               std::nextafter(max, std::numeric_limits<float>::infinity()));
    return std::min(dist(Runtime::Get().Rng()), max);
}

int Random::RangeInt(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Runtime::Get().Rng());
}

} // namespace engine

namespace engine {

void Runtime::BroadcastApplicationPause(bool paused) {
    // Collect first: a handler may spawn or remove objects.
    std::vector<std::weak_ptr<Component>> targets;
    scene_->ForEachObject([&](GameObject& object) {
        for (const auto& c : object.Components())
            if (c->IsAwake()) targets.push_back(c);
    });
    for (const auto& weak : targets) {
        if (auto c = weak.lock())
            Guarded(c.get(), "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

} // namespace engine
