// Posting on the shared bus as the play field does it: the posting component as sender, and integer
// data always boxed as a 32-bit signed integer (what the handlers read).
#pragma once

#include "game/core/NotificationCenter.h"

#include <any>
#include <cstdint>
#include <string_view>

namespace game {

inline void Post(engine::Component& sender, std::string_view name) {
    NotificationCenter::DefaultCenter().PostNotification(sender, name);
}

inline void Post(engine::Component& sender, std::string_view name, int32_t data) {
    NotificationCenter::DefaultCenter().PostNotification(sender, name, std::any(data));
}

inline void Observe(engine::Component& observer, std::string_view name) {
    NotificationCenter::DefaultCenter().AddObserver(observer, name);
}

// Adds without the overflow trap of signed arithmetic: scores and lives have no limit, so a sum
// beyond the 32-bit range wraps instead of being undefined.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Adds and stops at the ends of the 32-bit range: a stored counter that wrapped would turn the
// highest unlocked level into a negative one and lock every level.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

} // namespace game
