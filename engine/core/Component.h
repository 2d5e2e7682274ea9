// Components: the behaviour attached to objects, with the engine's callbacks and a table of named methods.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/SmallBlocks.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Notification;

// The named methods of one component class, each taking nothing or the Notification record.
// The bus and the delayed call reach components only through this table.
class MethodTableBase {
public:
    virtual ~MethodTableBase() = default;
    // True when the class has a method of exactly that name (and it was called).
    virtual bool Call(Component& component, std::string_view name, const Notification* record) const = 0;
    virtual bool Has(std::string_view name) const = 0;
    // For callers that look a name up once and call it often (the notification bus): the position of
    // the method of exactly that name, or -1 when the table has no positions (callers then use Call),
    // and the call of the method at such a position.
    virtual int IndexOf(std::string_view name) const {
        (void)name;
        return -1;
    }
    virtual void CallAt(Component& component, int index, const Notification* record) const {
        (void)component;
        (void)index;
        (void)record;
        throw EngineError("this method table has no positions");
    }
};

template <class T> class MethodTable final : public MethodTableBase {
public:
    struct Entry {
        Entry(std::string_view n, void (T::*m)()) : name(n), plain(m) {}
        Entry(std::string_view n, void (T::*m)(const Notification&)) : name(n), withRecord(m) {}
        std::string_view name;
        void (T::*plain)() = nullptr;
        void (T::*withRecord)(const Notification&) = nullptr;
    };

    MethodTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    bool Call(Component& component, std::string_view name, const Notification* record) const override;
    bool Has(std::string_view name) const override {
        for (const Entry& e : entries_)
            if (e.name == name) return true;
        return false;
    }
    int IndexOf(std::string_view name) const override {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    void CallAt(Component& component, int index, const Notification* record) const override;

private:
    std::vector<Entry> entries_;
};

// Base of every component. Public fields of a derived class are authored (scenes and templates set
// them, a copy carries them); run-time state is wrapped in Fresh<T> so that a copy starts it fresh.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    // --- Callbacks, in the order the engine makes them. Each runs under the engine's guard. ---
    // Created: once, when the object is first active in the hierarchy (at scene load, before any
    // Start of that load; at spawn; or at the activation of an object that was inactive).
    virtual void Awake() {}
    // Started: once in the component's life, at the beginning of the first frame in which its object
    // is active. Every component of a scene load is created before the first of them starts.
    virtual void Start() {}
    // Once per frame after physics, for started components of active objects. A class without one
    // lands here once and is then left out of the frame's updates.
    virtual void Update() { noUpdate_ = true; }
    // After a physics step in which a contact with `other` began (never from inside the solver).
    virtual void OnCollisionEnter(GameObject& other) { (void)other; }
    // After a physics step in which `other` entered this object's trigger volume.
    virtual void OnTriggerEnter(GameObject& other) { (void)other; }
    // A pointer went down on this object's widget; the release goes to the same object.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    // The application lost (paused = true) or regained its focus, or went to or came back from the
    // background. Sent to every awake component of the scene, between frames.
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // --- Engine hooks (for engine components such as bodies and widgets). ---
    // The object's active-in-hierarchy state changed (after Awake, so the component is set up).
    virtual void OnActiveChanged(bool activeInHierarchy) { (void)activeInHierarchy; }
    // The object is being removed (end of frame or scene unload). Not called through the guard.
    virtual void OnDestroy() {}

    // What the scene drawer draws of this component: a world picture, a world text, a widget, or
    // nothing. Asked for every component of every drawn frame, so one call instead of a type test
    // for each kind.
    enum class Drawn { Nothing, Picture, WorldText, Widget };
    virtual Drawn DrawnAs() const { return Drawn::Nothing; }

    virtual std::string_view TypeName() const = 0;
    // A copy with the authored fields and fresh run-time state, not yet attached to an object.
    virtual std::shared_ptr<Component> Clone() const = 0;
    virtual const MethodTableBase* Methods() const { return nullptr; }

    // Calls the named method when this class publishes one; false when it has none.
    bool CallNamed(std::string_view name, const Notification* record);

    GameObject& gameObject() const;
    bool HasObject() const { return owner_ != nullptr; }
    bool IsAwake() const { return awake_; }
    bool IsStarted() const { return started_; }

    // Conveniences for game code, all acting on the engine's one runtime.
    // Schedules the own named method after `delaySeconds` of game time. Nothing cancels it.
    void Invoke(std::string_view methodName, float delaySeconds);

protected:
    Component() = default;
    // A copy belongs to no object and has not been created or started.
    Component(const Component& other) : std::enable_shared_from_this<Component>(other) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_ = nullptr;
    bool awake_ = false;
    bool started_ = false;
    bool noUpdate_ = false; // the class has no Update of its own (found on its first frame)
};

// CRTP helper that gives a component class its name, its copy and its method table:
//   class Spinner : public ComponentT<Spinner> { ... static const MethodTable<Spinner> Methods; };
template <class T> class ComponentT : public Component {
public:
    std::shared_ptr<Component> Clone() const override { return MakeShared<T>(static_cast<const T&>(*this)); }
    const MethodTableBase* Methods() const override {
        if constexpr (requires { T::Methods; }) {
            return &T::Methods;
        } else {
            return nullptr;
        }
    }
    std::string_view TypeName() const override { return T::ClassName; }
};

// Run-time (private) state: behaves like a T, but a copied component starts it at its initial value.
template <class T> class Fresh {
public:
    Fresh() = default;
    Fresh(T initial) : value_(initial), initial_(initial) {}
    Fresh(const Fresh& other) : value_(other.initial_), initial_(other.initial_) {}
    // Assigning one Fresh from another follows the copy: the initial value, never the run-time one.
    Fresh& operator=(const Fresh& other) {
        if (this != &other) {
            initial_ = other.initial_;
            value_ = other.initial_;
        }
        return *this;
    }
    Fresh& operator=(const T& value) {
        value_ = value;
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& Value() { return value_; }
    const T& Value() const { return value_; }
    // Member access reaches the wrapped value: through it when it is itself a handle (a Ref, a
    // pointer), otherwise the value's own members (a vector's size()).
    decltype(auto) operator->() {
        if constexpr (std::is_pointer_v<T> || requires(T & t) { t.operator->(); })
            return (value_);
        else
            return &value_;
    }
    decltype(auto) operator->() const {
        if constexpr (std::is_pointer_v<T> || requires(const T& t) { t.operator->(); })
            return (value_);
        else
            return &value_;
    }

private:
    T value_{};
    T initial_{};
};

template <class T>
bool MethodTable<T>::Call(Component& component, std::string_view name, const Notification* record) const {
    for (const Entry& e : entries_) {
        if (e.name != name) continue;
        T& self = static_cast<T&>(component);
        if (e.withRecord) {
            if (!record) throw EngineError("method " + std::string(name) + " needs a notification record");
            (self.*e.withRecord)(*record);
        } else {
            (self.*e.plain)();
        }
        return true;
    }
    return false;
}

template <class T>
void MethodTable<T>::CallAt(Component& component, int index, const Notification* record) const {
    const Entry& e = entries_.at(static_cast<size_t>(index));
    T& self = static_cast<T&>(component);
    if (e.withRecord) {
        if (!record) throw EngineError("method " + std::string(e.name) + " needs a notification record");
        (self.*e.withRecord)(*record);
    } else {
        (self.*e.plain)();
    }
}

} // namespace engine
