// Component base: named calls and the runtime conveniences.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <cctype>
#include <string_view>

namespace engine {

// typeid names the way the Itanium C++ ABI mangles them; the class names errors show are read here:
// "5Shelf" is Shelf, "N3app5ShelfE" app::Shelf, "N12_GLOBAL__N_14ItemE" (anonymous namespace)::Item.
// Anything else (a template, a substitution) is shown as it comes: the names are for error messages,
// and the C++ library's full demangler would weigh 55 kB in the browser build.
std::string DemangledTypeName(const char* mangled) {
    const std::string_view in = mangled ? mangled : "";
    size_t at = 0;
    const bool nested = !in.empty() && in[0] == 'N';
    if (nested) ++at;
    std::string out;
    while (at < in.size() && std::isdigit(static_cast<unsigned char>(in[at]))) {
        size_t length = 0;
        while (at < in.size() && std::isdigit(static_cast<unsigned char>(in[at])) && length < in.size())
            length = length * 10 + static_cast<size_t>(in[at++] - '0');
        if (length == 0 || length > in.size() - at) return std::string(in);
        const std::string_view part = in.substr(at, length);
        at += length;
        if (!out.empty()) out += "::";
        out += part == "_GLOBAL__N_1" ? std::string_view("(anonymous namespace)") : part;
        if (!nested) break;
    }
    if (nested && at < in.size() && in[at] == 'E')
        ++at;
    else if (nested)
        return std::string(in);
    if (out.empty() || at != in.size()) return std::string(in);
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
    // A class that publishes no methods has a null table, which gives false and not an error.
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
