// The notification bus: components observe names and post named notifications; a post calls, at once
// and in registration order, the method of exactly that name on every component of each live
// observer's object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

using engine::Notification;

class NotificationCenter : public engine::ComponentT<NotificationCenter> {
public:
    static constexpr std::string_view ClassName = "NotificationCenter";
    static constexpr std::string_view DefaultCenterName = "Default Notification Center";

    NotificationCenter() = default;
    // A copied center starts with an empty table, like a new one: observers belong to one center.
    NotificationCenter(const NotificationCenter&) : NotificationCenter() {}
    ~NotificationCenter() override = default;

    // The shared center, on an object "Default Notification Center" that survives scene loads;
    // created at the first call and again whenever the one remembered is dead.
    static NotificationCenter& DefaultCenter();

    void AddObserver(engine::Component& observer, std::string_view name);
    // The sender is accepted and ignored: there is no filtering by sender.
    void AddObserver(engine::Component& observer, std::string_view name, const void* sender);
    void RemoveObserver(engine::Component& observer, std::string_view name);

    void PostNotification(engine::Component& aSender, std::string_view aName);
    void PostNotification(engine::Component& aSender, std::string_view aName, std::any aData);
    // The usual payload: keeps every integer-like argument boxed as the 32-bit integer handlers expect.
    void PostNotification(engine::Component& aSender, std::string_view aName, int32_t aData);
    void PostNotification(const Notification& aNotification);

    // For tests and tools: the observers registered under a name (dead ones not yet dropped included);
    // -1 when the name has no entry. Dead observers are dropped by a post of their name, by a
    // registration under it and by the sweep every registration makes over a few other names.
    int ObserverCount(std::string_view name) const;
    // For soak runs: the observer entries of every name together (dead ones included), and the names.
    size_t EntryCount() const { return notifications.Entries(); }
    size_t NameCount() const { return notifications.Names(); }

    static constexpr std::string_view NullNameOnAdd = "Null name specified for notification in AddObserver.";
    static constexpr std::string_view NullNameOnPost = "Null name sent to PostNotification.";
    static constexpr std::string_view ListNotFound = "Notify list not found in PostNotification.";

private:
    // Which components of an observer's object publish the list's name, found once and found again
    // only when the object gains components (an object never loses one while it lives). The usual
    // case, one handler, is kept in full so that a post calls it directly.
    struct Handlers {
        const engine::GameObject* object = nullptr; // the observer's object when they were found
        size_t componentCount = 0;                  // its component count then
        size_t count = 0;                           // components with a handler of the name
        engine::Component* component = nullptr;     // the one handler's component, when count is 1
        const engine::MethodTableBase* table = nullptr;
        int position = -1; // in the table, or -1 for a table that only calls by name
    };
    struct Observer {
        std::weak_ptr<engine::Component> weak; // tells whether the component still exists
        engine::Component* raw;                // followed only while `weak` has not expired
        mutable Handlers handlers;             // a cache: refreshing it changes no one's delivery
    };
    // An observer list shared copy-on-write: a post holds the list it walks, and any change made while
    // it is held (a registration from a handler, a removal, a prune) goes to a fresh copy. Each post
    // therefore walks exactly the list of the moment it began, without copying it element by element.
    struct ObserverList {
        std::vector<Observer> observers;
        int holders = 0; // the table and every post in progress
    };
    class ListHandle {
    public:
        ListHandle() = default;
        explicit ListHandle(ObserverList* list) : list_(list) { Hold(); }
        ListHandle(const ListHandle& other) : list_(other.list_) { Hold(); }
        ListHandle& operator=(ListHandle other) {
            std::swap(list_, other.list_);
            return *this;
        }
        ~ListHandle() { Release(); }
        ObserverList* operator->() const { return list_; }
        ObserverList& operator*() const { return *list_; }

    private:
        void Hold() {
            if (list_) ++list_->holders;
        }
        void Release() {
            if (list_ && --list_->holders == 0) delete list_;
        }
        ObserverList* list_ = nullptr;
    };
    // The table from name to list: open addressing over a power-of-two array, so that the one look-up
    // of a post is a short hash and a probe or two.
    class NameTable {
    public:
        ListHandle* Find(std::string_view name);
        const ListHandle* Find(std::string_view name) const;
        ListHandle& FindOrAdd(std::string_view name);
        void Erase(std::string_view name);
        // Steps `cursor` to the next slot round the table; that slot's list, or null when it is free.
        ListHandle* Next(size_t& cursor);
        size_t Entries() const;
        size_t Names() const { return used_; }

    private:
        struct Slot {
            enum class State : uint8_t { Empty, Used, Removed };
            State state = State::Empty;
            uint64_t hash = 0;
            std::string name;
            ListHandle list;
        };
        static uint64_t Hash(std::string_view name);
        size_t Probe(std::string_view name, uint64_t hash) const; // the slot of the name, or SIZE_MAX
        void Grow();
        std::vector<Slot> slots_;
        size_t used_ = 0;     // slots in use
        size_t occupied_ = 0; // slots in use or removed (they lengthen probes until a regrow)
    };

    // The list of an entry, made private to the table first when a post is walking it.
    static ObserverList& Writable(ListHandle& entry);
    // Drops the observers of removed components from the entry's list; true when there were any.
    static bool PruneDead(ListHandle& entry);
    static constexpr int SweptPerRegistration = 2;
    static void Resolve(const Observer& observer, std::string_view name);
    static void DeliverToAll(const Observer& observer, const Notification& aNotification);

    NameTable notifications;
    size_t sweepCursor_ = 0; // the slot of the table the sweep looked at last
};

} // namespace game
