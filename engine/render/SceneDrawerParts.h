// What the files of SceneDrawer share: the limits of its caches and kept layers, the hashing of
// signatures, the rect arithmetic of changed places, and the world objects and frame it draws from.
// Only SceneDrawer's own sources include this.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <SDL_rect.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Renderer;
class WorldText;

namespace drawing {

// Background and world objects under this are looked at for settling: an object whose look and place
// stayed the same for this many drawn frames joins the kept layer.
constexpr int SettleFrames = 2;
constexpr size_t MaxArtTextures = 600;
constexpr size_t MaxTextLines = 500;
constexpr int MaxTextureSide = 4096;
constexpr uint64_t DropUnusedAfterFrames = 30;
// A world object that covers at least one part in this many of the view, or spans half its width or
// height, is part of the scenery (the play field, its walls): at the bottom of the world, settled, it
// goes into the backdrop.
constexpr long LargeShareOfView = 4;
// Stretched pictures of at least this many pixels are kept stretched when drawing only what changed.
constexpr long MinKeptStretchedArea = 128 * 128;
// A world picture drawn stretched, whole, at one size in this many frames is kept stretched at that
// size (the paddle); something growing or shrinking is not kept at every size it passes.
constexpr int StretchedFramesBeforeKept = 3;
// Rows of a large stretched picture made and drawn at a time when it goes into the backdrop.
constexpr int BakedBandRows = 32;
// The look drawn under everything.
constexpr std::string_view BackgroundLook = "Background";

// A hash of what is hashed, taken eight bytes at a time (then four, then one): every object's look is
// hashed on every frame. Each step is a bijection of the hash so far, so two inputs that differ in
// one step never hash alike.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Mix(uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        if (n >= 4) {
            uint32_t word;
            std::memcpy(&word, p, 4);
            Mix(word);
            p += 4;
            n -= 4;
        }
        for (; n > 0; ++p, --n)
            Mix(*p);
    }
    // A pointer hashes as its own bytes: which object, not what it holds.
    template <class T> void Add(const T& v) { Bytes(&v, sizeof(T)); } // NOLINT(bugprone-sizeof-expression)
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(Color c) {
        unsigned char b[4] = {c.r, c.g, c.b, c.a};
        Bytes(b, 4);
    }
};

// Pixel sizes are rounded so that something growing or shrinking does not paint a picture per frame.
inline int QuantizeSide(float pixels) {
    int v = std::max(1, static_cast<int>(std::lround(pixels)));
    if (v > 256)
        v = (v + 7) / 8 * 8;
    else if (v > 96)
        v = (v + 3) / 4 * 4;
    return std::min(v, MaxTextureSide);
}

inline SDL_FRect FRect(float x, float y, float w, float h) {
    return SDL_FRect{x, y, w, h};
}

constexpr size_t MaxChangedRects = 32;
constexpr double MaxChangedShare = 0.5; // of the view: more than this is drawn whole
// Up to this many places are joined into MaxChangedRects larger ones; more are drawn whole.
constexpr size_t MaxRectsToJoin = 256;
// A settled object is kept only while fewer moving things than this come before it in the drawing
// order (each is looked at against it).
constexpr size_t MaxMovingUnderKept = 64;

inline bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Fewer rects: the two whose union adds the least area become one, until at most `most` are left.
inline void JoinNearest(std::vector<SDL_Rect>& rects, size_t most) {
    const auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
    while (rects.size() > most) {
        size_t bestI = 0, bestJ = 1;
        long bestExtra = std::numeric_limits<long>::max();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long extra = area(Union(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (extra < bestExtra) {
                    bestExtra = extra;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = Union(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

// Rects that overlap become one, until none overlap.
inline void MergeOverlapping(std::vector<SDL_Rect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

// Visits an active object and its active children, depth first.
inline void WalkActive(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    if (!object.ActiveSelf()) return;
    visit(object);
    for (const auto& child : object.Children())
        WalkActive(*child, visit);
}

// The rect a widget component is drawn in: its object's canvas rect, or its own rect for a second
// widget on the object.
inline UiRect WidgetRect(const GameObject& o, const Widget& w) {
    UiRect r = CanvasRect(o);
    const Widget* primary = PrimaryWidget(o);
    if (primary && &w != primary) {
        r.x += w.rect.x - primary->rect.x;
        r.y += w.rect.y - primary->rect.y;
        r.w = w.rect.w;
        r.h = w.rect.h;
    }
    return r;
}

// An image that takes the pointer and is held now (an on-screen control) looks pressed.
inline bool HeldImage(const GameObject& o, const Image& i) {
    return i.raycastTarget && PointerCaptured() == &o;
}

// The caret of a focused field blinks in game time, so a screenshot is the same on every run.
constexpr double CaretBlinkSeconds = 0.53;
inline bool CaretShown() {
    return std::fmod(Runtime::Get().GameTime(), 2 * CaretBlinkSeconds) < CaretBlinkSeconds;
}

// Which highlight a control shows: 0 none, 1 the mouse over it, 2 the keyboard focus, 3 both.
inline int Highlight(const GameObject& o) {
    FocusNavigator* navigator = Navigator();
    if (!navigator) return 0;
    int state = 0;
    if (navigator->Hovered() == &o) state |= 1;
    if (navigator->FocusVisible() && navigator->Focused() == &o) state |= 2;
    return state;
}

} // namespace drawing

struct SceneDrawer::Item {
    const GameObject* object = nullptr;
    const Renderer* renderer = nullptr;
    const WorldText* worldText = nullptr;
    int order = 0;
    size_t sequence = 0;
    uint64_t signature = 0;
    // The object's world position and scale as the walk that listed it made them (equal to the bit to
    // Position() and WorldScale()): nothing moves while a frame is drawn, so drawing and measuring it
    // climb no parents.
    Vec3 position, scale;
    // Its record in the drawer's tracking, set when the frame tracks stability (the map's entries
    // stay where they are while others come and go).
    SceneDrawer::Tracked* tracked = nullptr;
    const Component* Key() const { return renderer ? static_cast<const Component*>(renderer) : worldText; }
};

// What a frame is drawn from: the world objects in drawing order, which of them have settled into the
// kept layer, and the keys of the kept layer and the kept picture.
struct SceneDrawer::Frame {
    const Scene* scene = nullptr;
    int outputWidth = 0, outputHeight = 0;
    SDL_Texture* target = nullptr; // the renderer's target when the frame began
    std::vector<Item> items;
    std::vector<char> kept; // per item: settled, drawn from a kept picture, not each frame
    size_t settled = 0;     // how many are kept
    size_t base = 0;        // the first this many items are kept in the kept layer itself
    uint64_t staticKey = 0;
    uint64_t keptKey = 0; // the kept items over the kept layer
    uint64_t widgetKey = 0;
    // What changed since the last frame.
    std::vector<SDL_Rect> widgetChanges; // where widgets changed, were and went
    std::vector<Blit> moving;            // where the moving things are drawn
    bool orderChanged = false;
    bool backgroundHidden = false; // under an opaque picture that covers the whole view
    bool whole = false;            // drawn whole: nothing is taken from the last frame
    size_t baked = 0;              // the world objects, from the first, that are in the backdrop
};

} // namespace engine
