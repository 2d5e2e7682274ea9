// The notification bus: components observe names and post named notifications; a post calls, at once
// and in registration order, the method of exactly that name on every component of each live
// observer's object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // For tests and tools: the observers registered under a name (dead ones included); -1 when the
    // name has no entry.
    int ObserverCount(std::string_view name) const;

    static constexpr std::string_view NullNameOnAdd = "Null name specified for notification in AddObserver.";
    static constexpr std::string_view NullNameOnPost = "Null name sent to PostNotification.";
    static constexpr std::string_view ListNotFound = "Notify list not found in PostNotification.";

private:
    struct Observer {
        std::weak_ptr<engine::Component> weak; // tells whether the component still exists
        engine::Component* raw;                // followed only while `weak` has not expired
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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // The list of an entry, made private to the table first when a post is walking it.
    static ObserverList& Writable(ListHandle& entry);
    static void Deliver(engine::Component& observer, const Notification& aNotification);

    std::unordered_map<std::string, ListHandle, NameHash, std::equal_to<>> notifications;
};

} // namespace game
