// Component base: named calls and the runtime conveniences.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <cstdlib>
#include <cxxabi.h>

namespace engine {

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}

void ThrowMissingReference(bool wasSet, const std::type_info& type) {
    throw EngineError(std::string(wasSet ? "reference to a removed " : "reference not set: ") +
                          DemangledTypeName(type.name()),
                      EngineError::Kind::MissingReference);
}

bool Component::CallNamed(std::string_view name, const Notification* record) {
    const MethodTableBase* table = Methods();
    return table && table->Call(*this, name, record);
}

GameObject& Component::gameObject() const {
    if (!owner_)
        throw EngineError("component is not attached to an object", EngineError::Kind::MissingReference);
    return *owner_;
}

void Component::Invoke(std::string_view methodName, float delaySeconds) {
    Runtime::Get().Invoke(*this, methodName, delaySeconds);
}

} // namespace engine
