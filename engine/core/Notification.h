// The message record handed to named methods: who posted, under which name, with which data.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Ref.h"

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Component;

class Notification {
public:
    Notification(Ref<Component> aSender, std::string_view aName) : sender(std::move(aSender)), name(aName) {}
    Notification(Ref<Component> aSender, std::string_view aName, std::any aData)
        : sender(std::move(aSender)), name(aName), data(std::move(aData)) {}

    Ref<Component> sender; // the posting component; nobody reads it
    // Exact, case-sensitive. A view: the record lives only for the synchronous delivery of one post,
    // and the posters' names are literals, so a post copies no text.
    std::string_view name;
    std::any data; // empty, or a 32-bit signed integer (std::any keeps an int inline: no allocation)

    bool HasInt() const { return data.type() == typeid(int32_t); }
    // The integer payload; a record without one is a failure of the handler that needs it.
    int32_t IntData() const {
        if (const int32_t* value = std::any_cast<int32_t>(&data)) return *value;
        throw EngineError("notification \"" + std::string(name) + "\" carries no integer");
    }
};

} // namespace engine
