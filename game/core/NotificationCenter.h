// The notification bus: components observe names and post named notifications; a post calls, at once
// and in registration order, the method of exactly that name on every component of each live
// observer's object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

using engine::Notification;

class NotificationCenter : public engine::ComponentT<NotificationCenter> {
public:
    static constexpr std::string_view ClassName = "NotificationCenter";

    // The shared center, on an object "Default Notification Center" that survives scene loads;
    // created at the first call and again whenever the one remembered is dead.
    static NotificationCenter& DefaultCenter();

    void AddObserver(engine::Component& observer, std::string_view name);
    void AddObserver(engine::Component& observer, std::string_view name, const void* sender);
    void RemoveObserver(engine::Component& observer, std::string_view name);

    void PostNotification(engine::Component& aSender, std::string_view aName);
    void PostNotification(engine::Component& aSender, std::string_view aName, std::any aData);
    void PostNotification(const Notification& aNotification);

    // For tests and tools: the observers registered under a name (dead ones included); -1 when the
    // name has no entry.
    int ObserverCount(std::string_view name) const;

    static constexpr std::string_view NullNameOnAdd = "Null name specified for notification in AddObserver.";
    static constexpr std::string_view NullNameOnPost = "Null name sent to PostNotification.";
    static constexpr std::string_view ListNotFound = "Notify list not found in PostNotification.";

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ObserverList = std::vector<std::weak_ptr<engine::Component>>;
    static engine::Ref<NotificationCenter>& defaultCenter();
    std::unordered_map<std::string, ObserverList, NameHash, std::equal_to<>> notifications;
};

} // namespace game
