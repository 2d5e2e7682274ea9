// Weak references between components and objects. A Ref knows when its target has been removed;
// following an unset or removed one throws a clear EngineError instead of touching freed memory.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Throws the EngineError of a reference that cannot be followed: "reference not set: T" or "reference
// to a removed T". Out of line, so that this header needs neither the error type nor strings.
[[noreturn]] void ThrowMissingReference(bool wasSet, const std::type_info& type);

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target), set_(target != nullptr) {}
    // A reference to a live engine object (components and objects are always owned by shared_ptr).
    Ref(T& target) : Ref(SharedFrom(target)) {}
    Ref(T* target) : Ref(target ? SharedFrom(*target) : std::shared_ptr<T>()) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.Weak()), set_(other.IsSet()) {}

    // Set at some time, whether or not the target still lives.
    bool IsSet() const { return set_; }
    bool Alive() const { return !target_.expired(); }
    explicit operator bool() const { return Alive(); }

    T& Get() const {
        std::shared_ptr<T> locked = target_.lock();
        if (!locked) ThrowMissingReference(set_, typeid(T));
        // The scene keeps the target alive at least until the end of the frame.
        return *locked;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }

    // Null when the target is gone; for code that tests before it follows.
    T* TryGet() const { return target_.lock().get(); }

    const std::weak_ptr<T>& Weak() const { return target_; }

    bool operator==(const Ref& other) const {
        return !target_.owner_before(other.target_) && !other.target_.owner_before(target_);
    }
    bool Is(const T* target) const { return target_.lock().get() == target; }

private:
    static std::shared_ptr<T> SharedFrom(T& target) {
        // Components and objects derive from enable_shared_from_this of their base.
        return std::static_pointer_cast<T>(target.shared_from_this());
    }

    std::weak_ptr<T> target_;
    bool set_ = false;
};

} // namespace engine
