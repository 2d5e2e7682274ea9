// The engine's one error type. Failing steps throw it; the callback guard catches it and logs it.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
public:
    enum class Kind {
        Failure,          // a step could not be done (bad data, missing resource, ...)
        MissingReference, // a reference was never set or its target has been removed
    };

    explicit EngineError(const std::string& message, Kind kind = Kind::Failure)
        : std::runtime_error(message), kind_(kind) {}

    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

// A type's readable name for messages ("GameObject", "game::BallController"), from typeid(T).name().
std::string DemangledTypeName(const char* mangled);

} // namespace engine
