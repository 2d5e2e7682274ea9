// The notification bus.
#include "game/core/NotificationCenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <array>

namespace game {

using engine::Component;
using engine::Log;

engine::Ref<NotificationCenter>& NotificationCenter::defaultCenter() {
    static engine::Ref<NotificationCenter> center;
    return center;
}

NotificationCenter& NotificationCenter::DefaultCenter() {
    auto& center = defaultCenter();
    if (NotificationCenter* live = center.TryGet()) return *live;
    auto& runtime = engine::Runtime::Get();
    engine::GameObject& object = runtime.CurrentScene().CreateObject("Default Notification Center");
    NotificationCenter& created = object.AddComponent<NotificationCenter>();
    center = engine::Ref<NotificationCenter>(created);
    object.MarkSurviveLoads();
    return created;
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name) {
    if (name.empty()) {
        Log::Info(NullNameOnAdd);
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) it = notifications.emplace(std::string(name), ObserverList{}).first;
    ObserverList& list = it->second;
    const Component* target = &observer;
    for (const auto& weak : list)
        if (weak.lock().get() == target) return;
    list.push_back(observer.weak_from_this());
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name, const void* sender) {
    (void)sender; // accepted and ignored: there is no filtering by sender
    AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component& observer, std::string_view name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    ObserverList& list = it->second;
    const Component* target = &observer;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.lock().get() == target; }),
               list.end());
    if (list.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(Component& aSender, std::string_view aName) {
    PostNotification(Notification(engine::Ref<Component>(aSender), aName));
}

void NotificationCenter::PostNotification(Component& aSender, std::string_view aName, std::any aData) {
    PostNotification(Notification(engine::Ref<Component>(aSender), aName, std::move(aData)));
}

namespace {
// The delivery copy: inline for the short lists of this game, so a post allocates nothing.
class ObserverCopy {
public:
    explicit ObserverCopy(const std::vector<std::weak_ptr<Component>>& list) : size_(list.size()) {
        if (size_ <= inline_.size()) {
            std::copy(list.begin(), list.end(), inline_.begin());
        } else {
            heap_ = list;
        }
    }
    size_t size() const { return size_; }
    const std::weak_ptr<Component>& operator[](size_t i) const { return size_ <= inline_.size() ? inline_[i] : heap_[i]; }

private:
    std::array<std::weak_ptr<Component>, 8> inline_;
    std::vector<std::weak_ptr<Component>> heap_;
    size_t size_;
};
} // namespace

void NotificationCenter::PostNotification(const Notification& aNotification) {
    const std::string_view name = aNotification.name;
    if (name.empty()) {
        Log::Info(NullNameOnPost);
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) {
        Log::Info(ListNotFound);
        return;
    }
    // Walk a copy: observers added or removed during delivery do not change who receives this post.
    const ObserverCopy copy(it->second);
    bool sawDead = false;
    for (size_t i = 0; i < copy.size(); ++i) {
        std::shared_ptr<Component> observer = copy[i].lock();
        if (!observer || !observer->HasObject()) {
            sawDead = true;
            continue;
        }
        engine::GameObject& object = observer->gameObject();
        // Every component of the observer's object with a method of that name runs.
        const auto& components = object.Components();
        for (size_t c = 0; c < components.size(); ++c) {
            Component* component = components[c].get();
            const engine::MethodTableBase* table = component->Methods();
            if (!table || !table->Has(name)) continue;
            engine::Runtime::Guarded(component, name,
                                     [&] { component->CallNamed(name, &aNotification); });
        }
    }
    if (sawDead) {
        // The entry may have been removed by a handler meanwhile; look it up again.
        auto again = notifications.find(name);
        if (again != notifications.end()) {
            auto& list = again->second;
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
                       list.end());
        }
    }
}

int NotificationCenter::ObserverCount(std::string_view name) const {
    auto it = notifications.find(name);
    return it == notifications.end() ? -1 : static_cast<int>(it->second.size());
}

} // namespace game
