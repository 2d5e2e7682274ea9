// What a scene shows, and the signatures that tell when it looks different.
#include "engine/render/SceneDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Fonts.h"
#include "engine/render/PaintedCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawerParts.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

using namespace drawing;

// --- What is on screen ---

namespace {

// `p` and `s` are the object's world position and world scale.
uint64_t RendererSignature(Vec3 p, Vec3 s, const Renderer& r) {
    Hasher h;
    h.Add(p.x);
    h.Add(p.y);
    h.Add(s.x);
    h.Add(s.y);
    h.Add(r.size.x);
    h.Add(r.size.y);
    h.Add(r.material.name);
    h.Add(r.material.color);
    h.Add(static_cast<int>(r.shape));
    h.Add(r.order);
    return h.h;
}

uint64_t WorldTextSignature(Vec3 p, const WorldText& t) {
    Hasher h;
    h.Add(p.x);
    h.Add(p.y);
    h.Add(t.text);
    h.Add(t.height);
    h.Add(t.color);
    h.Add(t.bold);
    h.Add(t.outline);
    h.Add(t.order);
    return h.h;
}

void HashWidget(Hasher& h, const GameObject& o, const Widget& w) {
    UiRect r = WidgetRect(o, w);
    h.Add(r.x);
    h.Add(r.y);
    h.Add(r.w);
    h.Add(r.h);
    h.Add(w.color);
    if (auto* t = dynamic_cast<const Text*>(&w)) {
        h.Add(t->text);
        h.Add(t->fontSize);
        h.Add(static_cast<int>(t->align));
        h.Add(t->bold);
        h.Add(t->shrinkToFit);
    } else if (auto* i = dynamic_cast<const Image*>(&w)) {
        h.Add(i->sprite.name);
        h.Add(HeldImage(o, *i));
    } else if (auto* b = dynamic_cast<const Button*>(&w)) {
        h.Add(b->label);
        h.Add(b->sprite.name);
        h.Add(b->interactable);
        h.Add(b->Pressed());
        h.Add(Highlight(o));
    } else if (auto* f = dynamic_cast<const InputField*>(&w)) {
        h.Add(f->text);
        h.Add(f->placeholder);
        h.Add(f->fontSize);
        h.Add(f->caret);
        h.Add(f->Focused());
        h.Add(Highlight(o));
        if (f->Focused()) h.Add(CaretShown());
    }
}

} // namespace

void SceneDrawer::CollectScene(const Scene& scene, std::vector<Item>& items, uint64_t& widgetKey) {
    // One walk over the active objects for both: the world objects in drawing order and the hash of
    // every widget (in tree order).
    items.clear();
    Hasher widgets;
    size_t sequence = 0;
    // The world position and scale go down the walk with it, each made from its parent's with the
    // same arithmetic as GameObject::Position and WorldScale (equal to the bit), instead of a climb to
    // the root for every object.
    const auto walk = [&](const auto& self, const GameObject& o, const GameObject* parent,
                          Vec3 parentPosition, Vec3 parentScale) -> void {
        if (!o.ActiveSelf()) return;
        const Vec3 position =
            parent ? parentPosition + o.LocalPosition().Mul(parentScale) : o.LocalPosition();
        const Vec3 scale = parent ? parentScale.Mul(o.LocalScale()) : o.LocalScale();
        for (const auto& c : o.Components()) {
            const Component* component = c.get();
            const Component::Drawn drawn = component->DrawnAs();
            if (drawn == Component::Drawn::Nothing) continue;
            if (drawn == Component::Drawn::Widget) {
                HashWidget(widgets, o, static_cast<const Widget&>(*component));
                continue;
            }
            Item item;
            item.object = &o;
            item.position = position;
            item.scale = scale;
            if (drawn == Component::Drawn::Picture) {
                const auto& r = static_cast<const Renderer&>(*component);
                item.renderer = &r;
                item.order = r.order;
                item.signature = RendererSignature(position, scale, r);
            } else {
                const auto& t = static_cast<const WorldText&>(*component);
                item.worldText = &t;
                item.order = t.order;
                item.signature = WorldTextSignature(position, t);
            }
            item.sequence = sequence++;
            items.push_back(item);
        }
        for (const auto& child : o.Children())
            self(self, *child, &o, position, scale);
    };
    for (const auto& root : scene.Roots())
        walk(walk, *root, nullptr, Vec3{}, Vec3{});
    // By order, the walk's order among equals: the order a stable sort gives, without the buffer it
    // takes every frame.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    widgetKey = widgets.h;
}

uint64_t SceneDrawer::ObjectWidgetSignature(const GameObject& object) {
    Hasher h;
    for (const auto& c : object.Components())
        if (auto* w = dynamic_cast<const Widget*>(c.get())) HashWidget(h, object, *w);
    return h.h;
}

uint64_t SceneDrawer::FrameSignature(const std::vector<Item>& items, uint64_t widgetKey, const Scene& scene,
                                     int outputWidth, int outputHeight) {
    Hasher h;
    h.Add(outputWidth);
    h.Add(outputHeight);
    h.Add(reinterpret_cast<uintptr_t>(&scene));
    for (const Item& item : items)
        h.Add(item.signature);
    h.Add(widgetKey);
    return h.h;
}

bool SceneDrawer::NeedsDraw(const Scene& scene, int outputWidth, int outputHeight) {
    if (invalidated_) return true;
    std::vector<Item> items;
    uint64_t widgetKey = 0;
    CollectScene(scene, items, widgetKey);
    return FrameSignature(items, widgetKey, scene, outputWidth, outputHeight) != lastSignature_;
}

} // namespace engine
