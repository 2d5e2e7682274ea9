// The notification bus: registration, the shared center and synchronous delivery by method name.
#include "game/core/NotificationCenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstring>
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

// ---------------------------------------------------------------- the name table

uint64_t NotificationCenter::NameTable::Hash(std::string_view name) {
    // Eight bytes at a time: the names are short, and a post hashes one.
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t h = name.size() * K;
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, name.data() + i, 8);
        h = (h ^ chunk) * K;
        h ^= h >> 32;
    }
    if (i < name.size()) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, name.data() + i, name.size() - i);
        h = (h ^ chunk) * K;
        h ^= h >> 32;
    }
    return h;
}

size_t NotificationCenter::NameTable::Probe(std::string_view name, uint64_t hash) const {
    if (slots_.empty()) return SIZE_MAX;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.state == Slot::State::Empty) return SIZE_MAX;
        if (slot.state == Slot::State::Used && slot.hash == hash && slot.name == name) return i;
    }
}

NotificationCenter::ListHandle* NotificationCenter::NameTable::Find(std::string_view name) {
    const size_t at = Probe(name, Hash(name));
    return at == SIZE_MAX ? nullptr : &slots_[at].list;
}

const NotificationCenter::ListHandle* NotificationCenter::NameTable::Find(std::string_view name) const {
    const size_t at = Probe(name, Hash(name));
    return at == SIZE_MAX ? nullptr : &slots_[at].list;
}

NotificationCenter::ListHandle& NotificationCenter::NameTable::FindOrAdd(std::string_view name) {
    const uint64_t hash = Hash(name);
    if (const size_t at = Probe(name, hash); at != SIZE_MAX) return slots_[at].list;
    // At most half full, counting removed slots, so that every probe meets an empty slot soon.
    if ((occupied_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].state == Slot::State::Used)
        i = (i + 1) & mask;
    Slot& slot = slots_[i];
    if (slot.state == Slot::State::Empty) ++occupied_;
    slot.state = Slot::State::Used;
    slot.hash = hash;
    slot.name = std::string(name);
    slot.list = ListHandle(new ObserverList);
    ++used_;
    return slot.list;
}

void NotificationCenter::NameTable::Erase(std::string_view name) {
    const size_t at = Probe(name, Hash(name));
    if (at == SIZE_MAX) return;
    Slot& slot = slots_[at];
    slot.state = Slot::State::Removed;
    slot.name.clear();
    slot.list = ListHandle(); // a post walking this list still holds it
    --used_;
}

NotificationCenter::ListHandle* NotificationCenter::NameTable::Next(size_t& cursor) {
    if (slots_.empty()) return nullptr;
    cursor = (cursor + 1) & (slots_.size() - 1);
    Slot& slot = slots_[cursor];
    return slot.state == Slot::State::Used ? &slot.list : nullptr;
}

void NotificationCenter::NameTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    size_t capacity = 16;
    while (capacity < (used_ + 1) * 4)
        capacity *= 2;
    slots_ = std::vector<Slot>(capacity);
    occupied_ = used_;
    const size_t mask = capacity - 1;
    for (Slot& slot : old) {
        if (slot.state != Slot::State::Used) continue;
        size_t i = slot.hash & mask;
        while (slots_[i].state == Slot::State::Used)
            i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

// ---------------------------------------------------------------- the center

NotificationCenter& NotificationCenter::DefaultCenter() {
    SharedCenter& shared = Shared();
    if (shared.raw && IsLive(shared.weak, shared.raw)) return *shared.raw;
    engine::GameObject& object =
        engine::Runtime::Get().CurrentScene().CreateObject(std::string(DefaultCenterName));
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

bool NotificationCenter::PruneDead(ListHandle& entry) {
    const auto& observers = entry->observers;
    const auto firstDead = std::find_if(observers.begin(), observers.end(),
                                        [](const Observer& o) { return !IsLive(o.weak, o.raw); });
    if (firstDead == observers.end()) return false;
    // The survivors keep their order; a post walking the list keeps walking its own copy.
    auto& list = Writable(entry).observers;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Observer& o) { return !IsLive(o.weak, o.raw); }),
        list.end());
    return true;
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name) {
    if (name.empty()) {
        Log::Warning(NullNameOnAdd);
        return;
    }
    ListHandle& entry = notifications.FindOrAdd(name);
    // Observers of removed components go first: their weak references would keep the components'
    // memory, and every later registration would scan them again. The entry itself stays.
    PruneDead(entry);
    bool present = false;
    for (const Observer& o : entry->observers)
        if (o.raw == &observer) present = true;
    if (!present) Writable(entry).observers.push_back({observer.weak_from_this(), &observer, {}});
    // A name no new component registers for (a screen never shown again) would keep its dead
    // observers until its next post: a few other lists are swept at each registration instead, so
    // that every list is swept while screens come and go.
    for (int n = 0; n < SweptPerRegistration; ++n)
        if (ListHandle* other = notifications.Next(sweepCursor_)) PruneDead(*other);
}

void NotificationCenter::AddObserver(Component& observer, std::string_view name, const void* sender) {
    (void)sender;
    AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component& observer, std::string_view name) {
    ListHandle* entry = notifications.Find(name);
    if (!entry) return;
    const auto& observers = (*entry)->observers;
    const auto found = std::find_if(observers.begin(), observers.end(), [&](const Observer& o) {
        return o.raw == &observer && !o.weak.expired();
    });
    if (found != observers.end()) {
        const auto index = found - observers.begin();
        auto& list = Writable(*entry).observers;
        list.erase(list.begin() + index);
    }
    // Whether or not anything was removed, an empty list loses its entry.
    if ((*entry)->observers.empty()) notifications.Erase(name);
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

namespace {
inline void CallHandler(Component& component, const engine::MethodTableBase& table, int position,
                        const Notification& aNotification) {
    try {
        if (position >= 0) {
            table.CallAt(component, position, &aNotification);
        } else {
            table.Call(component, aNotification.name, &aNotification);
        }
    } catch (...) {
        // The guard writes the failure in its usual form; the next handler still runs.
        const std::exception_ptr failure = std::current_exception();
        engine::Runtime::Guarded(&component, aNotification.name, [&] { std::rethrow_exception(failure); });
    }
}
} // namespace

void NotificationCenter::Resolve(const Observer& observer, std::string_view name) {
    Handlers& cache = observer.handlers;
    const engine::GameObject& object = observer.raw->gameObject();
    cache = Handlers{};
    cache.object = &object;
    cache.componentCount = object.Components().size();
    for (const auto& component : object.Components()) {
        const engine::MethodTableBase* table = component->Methods();
        if (!table || !table->Has(name)) continue;
        if (++cache.count == 1) {
            cache.component = component.get();
            cache.table = table;
            cache.position = table->IndexOf(name);
        }
    }
}

void NotificationCenter::DeliverToAll(const Observer& observer, const Notification& aNotification) {
    // By index, looking the components up afresh: a handler may add components to its own object.
    const engine::GameObject& object = observer.raw->gameObject();
    for (size_t c = 0; c < object.Components().size(); ++c) {
        Component* component = object.Components()[c].get();
        const engine::MethodTableBase* table = component->Methods();
        if (table && table->Has(aNotification.name)) CallHandler(*component, *table, -1, aNotification);
    }
}

void NotificationCenter::PostNotification(const Notification& aNotification) {
    const std::string_view name = aNotification.name;
    if (name.empty()) {
        Log::Warning(NullNameOnPost);
        return;
    }
    ListHandle* entry = notifications.Find(name);
    if (!entry) {
        Log::Info(ListNotFound);
        return;
    }
    bool sawDead = false;
    {
        // The list as it stands now; registrations and removals made by handlers do not touch it.
        const ListHandle copy = *entry;
        for (const Observer& o : copy->observers) {
            if (!IsLive(o.weak, o.raw)) {
                sawDead = true;
                continue;
            }
            // Every component of the observer's object that publishes the name runs, registered or not.
            const Handlers& cache = o.handlers;
            if (!cache.object || cache.componentCount != cache.object->Components().size()) Resolve(o, name);
            if (cache.count == 1) {
                // Taken out first: a handler may post this name again and refresh the cache meanwhile.
                Component* component = cache.component;
                const engine::MethodTableBase* table = cache.table;
                CallHandler(*component, *table, cache.position, aNotification);
            } else if (cache.count > 1) {
                DeliverToAll(o, aNotification);
            }
        }
    }
    if (!sawDead) return;
    // Handlers may have changed the table meanwhile: look the entry up again. It stays, even if empty.
    ListHandle* again = notifications.Find(name);
    if (again) PruneDead(*again);
}

size_t NotificationCenter::NameTable::Entries() const {
    size_t total = 0;
    for (const Slot& slot : slots_)
        if (slot.state == Slot::State::Used) total += slot.list->observers.size();
    return total;
}

int NotificationCenter::ObserverCount(std::string_view name) const {
    const ListHandle* entry = notifications.Find(name);
    return entry ? static_cast<int>((*entry)->observers.size()) : -1;
}

} // namespace game
