// The notification bus: registration, the shared center and synchronous delivery by method name.
#include "game/core/NotificationCenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>

namespace game {

using engine::Component;
using engine::Log;

namespace {
// The shared center. The raw pointer is followed only while the weak one has not expired, which
// keeps the per-post DefaultCenter() call free of reference-count traffic.
struct SharedCenter {
    std::weak_ptr<Component> weak;
    NotificationCenter* raw = nullptr;
};
SharedCenter& Shared() {
    static SharedCenter center;
    return center;
}

bool IsLive(const std::weak_ptr<Component>& weak, const Component* raw) {
    return !weak.expired() && raw->HasObject();
}
} // namespace

NotificationCenter& NotificationCenter::DefaultCenter() {
    SharedCenter& shared = Shared();
    if (shared.raw && IsLive(shared.weak, shared.raw)) return *shared.raw;
    engine::GameObject& object = engine::Runtime::Get().CurrentScene().CreateObject(std::string(DefaultCenterName));
    NotificationCenter& created = object.AddComponent<NotificationCenter>();
    shared.weak = created.weak_from_this();
    shared.raw = &created;
    // Only here, at creation: the center and its table outlive every scene.
    object.MarkSurviveLoads();
    return created;
}

NotificationCenter::ObserverList& NotificationCenter::Writable(ListHandle& entry) {
    if (entry->holders > 1) entry = ListHandle(new ObserverList{entry->observers});
    return *entry;
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name) {
    if (name.empty()) {
        Log::Warning(NullNameOnAdd);
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) it = notifications.emplace(std::string(name), ListHandle(new ObserverList)).first;
    for (const Observer& o : it->second->observers)
        if (o.raw == &observer && !o.weak.expired()) return;
    Writable(it->second).observers.push_back({observer.weak_from_this(), &observer});
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name, const void* sender) {
    (void)sender;
    AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component& observer, std::string_view name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    const auto& observers = it->second->observers;
    const auto found = std::find_if(observers.begin(), observers.end(),
                                    [&](const Observer& o) { return o.raw == &observer && !o.weak.expired(); });
    if (found != observers.end()) {
        const auto index = found - observers.begin();
        auto& list = Writable(it->second).observers;
        list.erase(list.begin() + index);
    }
    // Whether or not anything was removed, an empty list loses its entry.
    if (it->second->observers.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(Component& aSender, std::string_view aName) {
    PostNotification(Notification(engine::Ref<Component>(aSender), aName));
}

void NotificationCenter::PostNotification(Component& aSender, std::string_view aName, std::any aData) {
    PostNotification(Notification(engine::Ref<Component>(aSender), aName, std::move(aData)));
}

void NotificationCenter::PostNotification(Component& aSender, std::string_view aName, int32_t aData) {
    PostNotification(Notification(engine::Ref<Component>(aSender), aName, std::any(aData)));
}

void NotificationCenter::Deliver(Component& observer, const Notification& aNotification) {
    const std::string_view name = aNotification.name;
    engine::GameObject& object = observer.gameObject();
    // Every component of the observer's object that publishes the name runs, registered or not. By
    // index: a handler may add components to its own object.
    for (size_t c = 0; c < object.Components().size(); ++c) {
        Component* component = object.Components()[c].get();
        const engine::MethodTableBase* table = component->Methods();
        if (!table) continue;
        try {
            table->Call(*component, name, &aNotification);
        } catch (...) {
            // The guard writes the failure in its usual form; the next handler still runs.
            const std::exception_ptr failure = std::current_exception();
            engine::Runtime::Guarded(component, name, [&] { std::rethrow_exception(failure); });
        }
    }
}

void NotificationCenter::PostNotification(const Notification& aNotification) {
    const std::string_view name = aNotification.name;
    if (name.empty()) {
        Log::Warning(NullNameOnPost);
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) {
        Log::Info(ListNotFound);
        return;
    }
    bool sawDead = false;
    {
        // The list as it stands now; registrations and removals made by handlers do not touch it.
        const ListHandle copy = it->second;
        for (const Observer& o : copy->observers) {
            if (!IsLive(o.weak, o.raw)) {
                sawDead = true;
                continue;
            }
            Deliver(*o.raw, aNotification);
        }
    }
    if (!sawDead) return;
    // Handlers may have changed the table meanwhile: look the entry up again. It stays, even if empty.
    auto again = notifications.find(name);
    if (again == notifications.end()) return;
    auto& list = Writable(again->second).observers;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Observer& o) { return !IsLive(o.weak, o.raw); }),
               list.end());
}

int NotificationCenter::ObserverCount(std::string_view name) const {
    auto it = notifications.find(name);
    return it == notifications.end() ? -1 : static_cast<int>(it->second->observers.size());
}

} // namespace game
