// The one recorder of the bus for tests: a component that observes the names it is given and keeps
// every post in order, with its int datum, whether a scene load was pending and what an optional
// probe reported at that moment.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Runtime.h"
#include "game/core/NotificationCenter.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct Posted {
    std::string name;
    std::optional<int32_t> data;
    bool loadPending = false; // a scene load had been requested when the post arrived
    std::string probe;        // what BusRecorder::probe reported at that moment

    // "Name", or "Name:data" when the post carried an int.
    std::string Entry() const { return data ? name + ":" + std::to_string(*data) : name; }
};

class BusRecorder : public engine::ComponentT<BusRecorder> {
public:
    static constexpr std::string_view ClassName = "BusRecorder";

    std::vector<Posted> posts;
    // Names observed once the recorder starts (Listen observes at once).
    std::vector<std::string> listenTo;
    // Called at every recorded post; its text is kept with the entry.
    std::function<std::string()> probe;
    // Runs at each delivery, before the poster goes on (for checks of what was done before a post).
    std::function<void(std::string_view name)> onPost;

    template <class Names> void Listen(const Names& names) {
        for (std::string_view name : names)
            game::NotificationCenter::DefaultCenter().AddObserver(*this, name);
    }
    void Listen(std::initializer_list<std::string_view> names) {
        Listen<std::initializer_list<std::string_view>>(names);
    }
    void Start() override { Listen(listenTo); }

    // Every post as "Name" or "Name:data".
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const Posted& p : posts)
            out.push_back(p.Entry());
        return out;
    }
    std::vector<std::string> PostedNames() const {
        std::vector<std::string> out;
        for (const Posted& p : posts)
            out.push_back(p.name);
        return out;
    }
    // Posts matching `entry`: "Name:data" matches that datum only, "Name" every post of the name.
    int Count(std::string_view entry) const {
        int n = 0;
        for (const Posted& p : posts)
            n += (p.name == entry || p.Entry() == entry) ? 1 : 0;
        return n;
    }
    void Clear() { posts.clear(); }

    const engine::MethodTableBase* Methods() const override { return &table_; }

private:
    struct AnyName final : engine::MethodTableBase {
        bool Call(engine::Component& component, std::string_view name,
                  const engine::Notification* record) const override {
            auto& self = static_cast<BusRecorder&>(component);
            Posted posted{std::string(name), std::nullopt, engine::Runtime::Get().SceneLoadPending(), ""};
            if (record && record->HasInt()) posted.data = record->IntData();
            if (self.probe) posted.probe = self.probe();
            self.posts.push_back(std::move(posted));
            if (self.onPost) self.onPost(name);
            return true;
        }
        bool Has(std::string_view) const override { return true; }
    };
    static inline const AnyName table_{};
};

} // namespace testing_support
