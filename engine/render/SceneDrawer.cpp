// Drawing of a scene: the kept background layer, the moving world objects, the widgets.
#include "engine/render/SceneDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Fonts.h"
#include "engine/render/PaintedCache.h"
#include "engine/render/Renderer.h"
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

namespace {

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
// The look drawn under everything.
constexpr std::string_view BackgroundLook = "Background";

// FNV-1a over the bytes of what is hashed.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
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
int QuantizeSide(float pixels) {
    int v = std::max(1, static_cast<int>(std::lround(pixels)));
    if (v > 256)
        v = (v + 7) / 8 * 8;
    else if (v > 96)
        v = (v + 3) / 4 * 4;
    return std::min(v, MaxTextureSide);
}

SDL_FRect FRect(float x, float y, float w, float h) {
    return SDL_FRect{x, y, w, h};
}

constexpr size_t MaxChangedRects = 32;
constexpr double MaxChangedShare = 0.5; // of the view: more than this is drawn whole
// Up to this many places are joined into MaxChangedRects larger ones; more are drawn whole.
constexpr size_t MaxRectsToJoin = 256;
// A settled object is kept only while fewer moving things than this come before it in the drawing
// order (each is looked at against it).
constexpr size_t MaxMovingUnderKept = 64;

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Fewer rects: the two whose union adds the least area become one, until at most `most` are left.
void JoinNearest(std::vector<SDL_Rect>& rects, size_t most) {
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
void MergeOverlapping(std::vector<SDL_Rect>& rects) {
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

} // namespace

struct SceneDrawer::Item {
    const GameObject* object = nullptr;
    const Renderer* renderer = nullptr;
    const WorldText* worldText = nullptr;
    int order = 0;
    size_t sequence = 0;
    uint64_t signature = 0;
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
    std::unordered_map<const Component*, Tracked> previous; // the last frame's world objects
    std::vector<SDL_Rect> widgetChanges;                    // where widgets changed, were and went
    std::vector<Blit> moving;                               // where the moving things are drawn
    bool orderChanged = false;
    bool backgroundHidden = false; // under an opaque picture that covers the whole view
    bool whole = false;            // drawn whole: nothing is taken from the last frame
    size_t baked = 0;              // the world objects, from the first, that are in the backdrop
};

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}

SceneDrawer::~SceneDrawer() {
    for (auto& [key, art] : art_)
        SDL_DestroyTexture(art.texture);
    for (auto& [key, line] : text_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    if (staticLayer_) SDL_DestroyTexture(staticLayer_);
    if (composite_) SDL_DestroyTexture(composite_);
}

// --- What is on screen ---

namespace {

void WalkActive(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    if (!object.ActiveSelf()) return;
    visit(object);
    for (const auto& child : object.Children())
        WalkActive(*child, visit);
}

uint64_t RendererSignature(const GameObject& o, const Renderer& r) {
    Hasher h;
    Vec3 p = o.Position();
    Vec3 s = o.WorldScale();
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

uint64_t WorldTextSignature(const GameObject& o, const WorldText& t) {
    Hasher h;
    Vec3 p = o.Position();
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

// The rect a widget component is drawn in: its object's canvas rect, or its own rect for a second
// widget on the object.
UiRect WidgetRect(const GameObject& o, const Widget& w) {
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
bool HeldImage(const GameObject& o, const Image& i) {
    return i.raycastTarget && PointerCaptured() == &o;
}

// The caret of a focused field blinks in game time, so a screenshot is the same on every run.
constexpr double CaretBlinkSeconds = 0.53;
bool CaretShown() {
    return std::fmod(Runtime::Get().GameTime(), 2 * CaretBlinkSeconds) < CaretBlinkSeconds;
}

// Which highlight a control shows: 0 none, 1 the mouse over it, 2 the keyboard focus, 3 both.
int Highlight(const GameObject& o) {
    FocusNavigator* navigator = Navigator();
    if (!navigator) return 0;
    int state = 0;
    if (navigator->Hovered() == &o) state |= 1;
    if (navigator->FocusVisible() && navigator->Focused() == &o) state |= 2;
    return state;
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
    const auto walk = [&](const auto& self, const GameObject& o) -> void {
        if (!o.ActiveSelf()) return;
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
            if (drawn == Component::Drawn::Picture) {
                const auto& r = static_cast<const Renderer&>(*component);
                item.renderer = &r;
                item.order = r.order;
                item.signature = RendererSignature(o, r);
            } else {
                const auto& t = static_cast<const WorldText&>(*component);
                item.worldText = &t;
                item.order = t.order;
                item.signature = WorldTextSignature(o, t);
            }
            item.sequence = sequence++;
            items.push_back(item);
        }
        for (const auto& child : o.Children())
            self(self, *child);
    };
    for (const auto& root : scene.Roots())
        walk(walk, *root);
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });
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

// --- Caches ---

SceneDrawer::ArtTexture SceneDrawer::Art(std::string_view name, int width, int height, Color tint,
                                         bool round) {
    width = std::clamp(width, 1, MaxTextureSide);
    height = std::clamp(height, 1, MaxTextureSide);
    std::string key = PaintedCache::Key(name, width, height, tint, round);
    auto it = art_.find(key);
    if (it != art_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second;
    }
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (PaintsIntoTextures()) {
        tex = PaintIntoTexture(name, width, height, tint, round, opaque);
    } else {
        bool made = false;
        auto picture = PaintedCache::Shared().Get(name, width, height, tint, round, made);
        const ArtImage& image = picture->image;
        opaque = picture->opaque;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                               image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
    }
    if (!tex) {
        Log::Warning("could not make a texture for \"" + std::string(name) + "\": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.texturesMade;
    ArtTexture art{tex, opaque, frameNumber_};
    art_[key] = art;
    return art;
}

bool SceneDrawer::PaintsIntoTextures() {
    // SDL's software renderer keeps a texture as plain pixels it hands out to be written: with no
    // copy of the pictures kept besides (the window's drawer), a picture is painted straight into its
    // texture, so a full-screen picture is never held twice while it is made.
    return SoftwareRenderer() && !PaintedCache::Shared().KeepsPictures();
}

SDL_Texture* SceneDrawer::PaintIntoTexture(std::string_view name, int width, int height, Color tint,
                                           bool round, bool& opaque) {
    // The format SDL would choose for the painted picture's surface, filled the same way.
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    opaque = true;
    ArtPainter::PaintInBands(name, width, height, tint, round, [&](const ArtImage& band, int firstRow) {
        for (int row = 0; row < band.height; ++row) {
            const uint32_t* from = band.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
            std::memcpy(static_cast<unsigned char*>(pixels) + static_cast<size_t>(firstRow + row) * pitch,
                        from, static_cast<size_t>(width) * 4);
        }
        opaque = opaque && std::all_of(band.pixels.begin(), band.pixels.end(),
                                       [](uint32_t p) { return (p >> 24) == 0xFF; });
    });
    SDL_UnlockTexture(tex);
    return tex;
}

SceneDrawer::TextLine SceneDrawer::Line(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                        int align) {
    std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "r") +
                      std::to_string(wrapWidth) + '|' + std::to_string(align);
    auto it = text_.find(key);
    if (it != text_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second;
    }
    TextLine line;
    line.lastUsed = frameNumber_;
    TTF_Font* font = Fonts::Get(pixelSize, bold);
    if (font) {
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (wrapWidth > 0) {
            TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                          : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
            surface =
                TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
        } else {
            surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
        }
        if (surface) {
            line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            line.width = surface->w;
            line.height = surface->h;
            SDL_FreeSurface(surface);
            if (line.texture) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
            ++stats_.texturesMade;
        }
    }
    text_[key] = line;
    return line;
}

void SceneDrawer::DropUnusedSince(uint64_t frame) {
    for (auto it = art_.begin(); it != art_.end();)
        if (it->second.lastUsed < frame) {
            SDL_DestroyTexture(it->second.texture);
            it = art_.erase(it);
        } else {
            ++it;
        }
    for (auto it = text_.begin(); it != text_.end();)
        if (it->second.lastUsed < frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = text_.erase(it);
        } else {
            ++it;
        }
}

void SceneDrawer::TrimCaches() {
    // A while after a scene was loaded, the pictures and lines the old scene used and the new one has
    // not are let go: the menu's background is not kept through play.
    if (frameNumber_ == sceneFrame_ + DropUnusedAfterFrames) DropUnusedSince(sceneFrame_);
    // Too many (sparks of every size): first those not drawn for a while, then all.
    if ((art_.size() > MaxArtTextures || text_.size() > MaxTextLines) && frameNumber_ > DropUnusedAfterFrames)
        DropUnusedSince(frameNumber_ - DropUnusedAfterFrames);
    if (art_.size() > MaxArtTextures) {
        for (auto& [key, art] : art_)
            SDL_DestroyTexture(art.texture);
        art_.clear();
    }
    if (text_.size() > MaxTextLines) {
        for (auto& [key, line] : text_)
            if (line.texture) SDL_DestroyTexture(line.texture);
        text_.clear();
    }
}

// --- Drawing pieces ---

void SceneDrawer::ClipToView() {
    SDL_RenderSetClipRect(renderer_, &baseClip_);
}

void SceneDrawer::Record(float x, float y, float w, float h, bool stretched) {
    if (!recording_) return;
    // One pixel more on each side: edges are rounded when blitting.
    const int x0 = static_cast<int>(std::floor(x)) - 1, y0 = static_cast<int>(std::floor(y)) - 1;
    const int x1 = static_cast<int>(std::ceil(x + w)) + 1, y1 = static_cast<int>(std::ceil(y + h)) + 1;
    recording_->push_back(Blit{SDL_Rect{x0, y0, x1 - x0, y1 - y0}, stretched});
}

bool SceneDrawer::Touches(float x, float y, float w, float h) const {
    return x + w >= baseClip_.x && y + h >= baseClip_.y && x <= baseClip_.x + baseClip_.w &&
           y <= baseClip_.y + baseClip_.h;
}

SDL_Texture* SceneDrawer::LayerTexture(SDL_Texture* existing) {
    if (existing) SDL_DestroyTexture(existing);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, layerFormat_, SDL_TEXTUREACCESS_TARGET, staticWidth_, staticHeight_);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    return tex;
}

void SceneDrawer::DrawArt(std::string_view name, float x, float y, float w, float h, Color color, bool round,
                          Color modulate) {
    if (w <= 0.5f || h <= 0.5f || color.a == 0) return;
    if (name.empty() && !round) {
        // A flat rectangle needs no picture.
        Record(x, y, w, h);
        if (measuring_) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color.r * modulate.r / 255),
                               static_cast<Uint8>(color.g * modulate.g / 255),
                               static_cast<Uint8>(color.b * modulate.b / 255),
                               static_cast<Uint8>(color.a * modulate.a / 255));
        SDL_FRect r = FRect(x, y, w, h);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    // Something far larger than the output (a huge scale) is painted at most at the output's size and
    // stretched: only a part of it can show.
    const auto [pictureW, pictureH] = PictureSize(w, h);
    // SDL's software renderer places a picture at whole pixels (the rect's parts cut to integers);
    // a picture of another size is stretched.
    const bool stretched = pictureW != static_cast<int>(w) || pictureH != static_cast<int>(h);
    // Drawing only what changed, a large stretched picture is kept stretched already, so that any
    // part of it can be drawn again on its own.
    const int drawnW = static_cast<int>(w), drawnH = static_cast<int>(h);
    const bool prescaled = stretched && KeepsStretched(drawnW, drawnH);
    if (measuring_) {
        Record(x, y, w, h, stretched && !prescaled);
        if (marking_) {
            std::string key = PaintedCache::Key(name, pictureW, pictureH, color, round);
            if (prescaled) key += StretchedKey(drawnW, drawnH);
            auto it = art_.find(key);
            if (it != art_.end()) it->second.lastUsed = frameNumber_;
        }
        if (forgetting_) {
            const std::string key = PaintedCache::Key(name, pictureW, pictureH, color, round);
            for (const std::string& k : {key, key + StretchedKey(drawnW, drawnH)})
                if (auto it = art_.find(k); it != art_.end()) {
                    SDL_DestroyTexture(it->second.texture);
                    art_.erase(it);
                }
        }
        return;
    }
    SDL_Texture* tex = nullptr;
    SDL_FRect r = FRect(x, y, w, h);
    if (prescaled) {
        tex = StretchedArt(name, pictureW, pictureH, drawnW, drawnH, color, round);
        r.w = static_cast<float>(drawnW);
        r.h = static_cast<float>(drawnH);
    } else {
        tex = Art(name, pictureW, pictureH, color, round).texture;
    }
    if (!tex) return;
    SDL_SetTextureColorMod(tex, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(color.a * modulate.a / 255));
    SDL_RenderCopyF(renderer_, tex, nullptr, &r);
    Record(x, y, w, h, stretched && !prescaled);
}

bool SceneDrawer::KeepsStretched(int drawnW, int drawnH) {
    // Only for widgets, only where it pays (a picture large enough that growing a changed place to hold it
    // whole would redraw much of the screen) and only where SDL's software renderer stretches with linear
    // filtering: it then stretches the whole picture into a temporary one and blends that, which is
    // what a picture kept stretched gives, pixel for pixel.
    if (!changesOnly_ || !keepLayers_ || inWorld_ ||
        static_cast<long>(drawnW) * drawnH < MinKeptStretchedArea || drawnW > MaxTextureSide ||
        drawnH > MaxTextureSide || !SoftwareRenderer())
        return false;
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    return quality && (SDL_strcmp(quality, "1") == 0 || SDL_strcmp(quality, "2") == 0 ||
                       SDL_strcasecmp(quality, "linear") == 0 || SDL_strcasecmp(quality, "best") == 0);
}

std::string SceneDrawer::StretchedKey(int drawnW, int drawnH) {
    return '>' + std::to_string(drawnW) + 'x' + std::to_string(drawnH);
}

SDL_Texture* SceneDrawer::StretchedArt(std::string_view name, int pictureW, int pictureH, int drawnW,
                                       int drawnH, Color tint, bool round) {
    const std::string painted = PaintedCache::Key(name, pictureW, pictureH, tint, round);
    const std::string key = painted + StretchedKey(drawnW, drawnH);
    auto it = art_.find(key);
    if (it != art_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second.texture;
    }
    // One stretched copy of a picture at a time: something growing or shrinking keeps only its size
    // of now.
    for (auto other = art_.begin(); other != art_.end();)
        if (other->first.size() > painted.size() && other->first.compare(0, painted.size(), painted) == 0 &&
            other->first[painted.size()] == '>') {
            SDL_DestroyTexture(other->second.texture);
            other = art_.erase(other);
        } else {
            ++other;
        }
    // Painted at its own size, stretched once into the texture it is drawn from; only the stretched
    // picture is kept.
    bool made = false;
    std::shared_ptr<const PaintedPicture> picture =
        PaintedCache::Shared().Get(name, pictureW, pictureH, tint, round, made);
    const ArtImage& image = picture->image;
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, drawnW, drawnH);
    void* pixels = nullptr;
    int pitch = 0;
    bool done = false;
    if (from && tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
        if (SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, drawnW, drawnH, 32, pitch,
                                                                 SDL_PIXELFORMAT_ARGB8888)) {
            done = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
            SDL_FreeSurface(to);
        }
        SDL_UnlockTexture(tex);
    }
    if (from) SDL_FreeSurface(from);
    if (!done) {
        Log::Warning("could not make a stretched texture for \"" + std::string(name) +
                     "\": " + SDL_GetError());
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.texturesMade;
    art_[key] = ArtTexture{tex, picture->opaque, frameNumber_};
    return tex;
}

bool SceneDrawer::SoftwareRenderer() {
    if (softwareRenderer_ < 0) {
        SDL_RendererInfo info;
        softwareRenderer_ =
            SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
    }
    return softwareRenderer_ == 1;
}

void SceneDrawer::DrawText(const std::string& text, float x, float y, float w, float h, float pixelSize,
                           bool bold, int align, Color color, bool shadow, bool outline, bool shrinkToFit) {
    if (text.empty() || color.a == 0) return;
    int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
    TextLine line = Line(text, px, bold, 0, align);
    if (!line.texture) return;
    // Shrunk to its box's width (and height), one line; a few tries, as glyph widths do not scale
    // exactly with the size.
    for (int attempt = 0; shrinkToFit && attempt < 4 && px > 4; ++attempt) {
        const float over = std::max(w > 0 ? line.width / w : 0.0f, h > 0 ? line.height / h : 0.0f);
        if (over <= 1.0f) break;
        px = std::max(4, std::min(px - 1, static_cast<int>(std::floor(px / over))));
        TextLine smaller = Line(text, px, bold, 0, align);
        if (!smaller.texture) break;
        line = smaller;
    }
    if (!shrinkToFit && w > 0 && line.width > w + 0.5f) {
        // Too long for its box: break it into lines at the box's width.
        TextLine wrapped = Line(text, px, bold, std::max(1, static_cast<int>(w)), align);
        if (wrapped.texture) line = wrapped;
    }
    float tx = align == 0 ? x : align == 2 ? x + w - line.width : x + (w - line.width) / 2;
    float ty = y + (h - line.height) / 2;
    SDL_FRect dst = FRect(std::round(tx), std::round(ty), static_cast<float>(line.width),
                          static_cast<float>(line.height));
    auto copyAt = [&](float dx, float dy, Color c) {
        SDL_FRect d{dst.x + dx, dst.y + dy, dst.w, dst.h};
        Record(d.x, d.y, d.w, d.h);
        if (measuring_) return;
        SDL_SetTextureColorMod(line.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(line.texture, c.a);
        SDL_RenderCopyF(renderer_, line.texture, nullptr, &d);
    };
    float off = std::max(1.0f, px / 22.0f);
    if (outline) {
        Color rim{20, 15, 35, static_cast<unsigned char>(color.a * 0.85f)};
        for (auto [dx, dy] : {std::pair{-off, 0.0f}, {off, 0.0f}, {0.0f, -off}, {0.0f, off}})
            copyAt(dx, dy, rim);
    } else if (shadow) {
        copyAt(0, off * 1.5f, Color{0, 0, 0, static_cast<unsigned char>(color.a * 0.4f)});
    }
    copyAt(0, 0, color);
}

std::pair<int, int> SceneDrawer::PictureSize(float w, float h) const {
    // Something far larger than the output (a huge scale) is painted at most at the output's size and
    // stretched: only a part of it can show.
    const int largest = std::max(layout_.outputWidth, layout_.outputHeight);
    return {std::min(QuantizeSide(w), largest), std::min(QuantizeSide(h), largest)};
}

bool SceneDrawer::Covers(float x, float y, float w, float h) const {
    // Both as placed by SDL's software renderer (each part cut to an integer) and as the float rect.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);
    const int right = view_.x + view_.w, bottom = view_.y + view_.h;
    return x <= view_.x && y <= view_.y && x + w >= right && y + h >= bottom && ix <= view_.x &&
           iy <= view_.y && ix + iw >= right && iy + ih >= bottom;
}

bool SceneDrawer::ViewCoveredByWidget(const Scene& scene) {
    // A screen with its own opaque full-screen picture (the menu's, the map's) hides the background
    // under it: it need not be painted or drawn.
    bool covered = false;
    const float s = layout_.scale;
    for (const auto& root : scene.Roots()) {
        WalkActive(*root, [&](const GameObject& o) {
            if (covered) return;
            for (const Image* i : o.GetComponents<Image>()) {
                if (i->color.a != 255 || HeldImage(o, *i)) continue;
                UiRect cr = WidgetRect(o, *i);
                Vec2 at = layout_.CanvasToPixel({cr.x, cr.y});
                const float pw = cr.w * s, ph = cr.h * s;
                if (!Covers(at.x, at.y, pw, ph)) continue;
                if (i->sprite.name.empty()) {
                    covered = true;
                } else {
                    const auto [pictureW, pictureH] = PictureSize(pw, ph);
                    covered = Art(i->sprite.name, pictureW, pictureH, i->color, false).opaque;
                }
                if (covered) return;
            }
        });
        if (covered) break;
    }
    return covered;
}

void SceneDrawer::DrawBackground(const Frame& frame) {
    if (frame.backgroundHidden) return;
    DrawArt(BackgroundLook, static_cast<float>(layout_.x), static_cast<float>(layout_.y),
            static_cast<float>(layout_.w), static_cast<float>(layout_.h), Color{255, 255, 255, 255}, false);
}

void SceneDrawer::DrawItem(const Item& item) {
    const GameObject& o = *item.object;
    Vec3 p = o.Position();
    Vec2 centre = layout_.WorldToPixel({p.x, p.y});
    // Drawing again over a repaired place only needs the things that reach into it.
    if (item.renderer) {
        const Renderer& r = *item.renderer;
        Vec3 s = o.WorldScale();
        float w = layout_.WorldToPixels(std::fabs(r.size.x * s.x));
        float h = layout_.WorldToPixels(std::fabs(r.size.y * s.y));
        if (!measuring_ && !Touches(centre.x - w / 2, centre.y - h / 2, w, h)) return;
        // The world's pictures are stretched as they are: the large ones at the bottom go into the
        // backdrop once settled, and the rest are small.
        inWorld_ = true;
        DrawArt(r.material.name, centre.x - w / 2, centre.y - h / 2, w, h, r.material.color,
                r.shape == Shape::Circle);
        inWorld_ = false;
    } else if (item.worldText) {
        const WorldText& t = *item.worldText;
        float px = layout_.WorldToPixels(t.height);
        DrawText(t.text, centre.x, centre.y - px, 0, 2 * px, px, t.bold, 1, t.color, false, t.outline);
    }
    ++stats_.worldItems;
}

void SceneDrawer::DrawWidgetsOf(const GameObject& o) {
    const float s = layout_.scale;
    for (const Widget* w : o.GetComponents<Widget>()) {
        UiRect cr = WidgetRect(o, *w);
        Vec2 at = layout_.CanvasToPixel({cr.x, cr.y});
        float pw = cr.w * s, ph = cr.h * s;
        ++stats_.widgets;
        if (auto* t = dynamic_cast<const Text*>(w)) {
            int align = t->align == TextAlign::Left ? 0 : t->align == TextAlign::Right ? 2 : 1;
            DrawText(t->text, at.x, at.y, pw, ph, t->fontSize * s, t->bold, align, t->color, true, false,
                     t->shrinkToFit);
        } else if (auto* i = dynamic_cast<const Image*>(w)) {
            if (HeldImage(o, *i)) {
                const float inset = std::min(pw, ph) * 0.03f;
                DrawArt(i->sprite.name, at.x + inset, at.y + inset, pw - 2 * inset, ph - 2 * inset, i->color,
                        false, Color{205, 205, 220, 255});
            } else {
                DrawArt(i->sprite.name, at.x, at.y, pw, ph, i->color, false);
            }
        } else if (auto* b = dynamic_cast<const Button*>(w)) {
            Color mod{255, 255, 255, 255};
            const int highlight = Highlight(o);
            if (!b->interactable)
                mod = {150, 150, 160, 190};
            else if (b->Pressed())
                mod = {205, 205, 215, 255};
            // The mouse over a live control lifts it a little.
            const bool hovered = (highlight & 1) && b->interactable && !b->Pressed();
            const std::string face = b->sprite.IsEmpty() ? std::string("ButtonFace") : b->sprite.name;
            // A pressed button sinks a little.
            float sink = b->Pressed() && b->interactable ? ph * 0.04f : 0.0f;
            const float lift = hovered ? ph * 0.03f : 0.0f;
            // Hovered, the face itself is drawn lighter: the glow keeps the face's own shape (a round
            // button gets no square patch).
            Color faceColour = b->color;
            if (hovered) {
                const auto lighter = [](Uint8 c) { return static_cast<Uint8>(c + (255 - c) * 18 / 100); };
                faceColour = {lighter(b->color.r), lighter(b->color.g), lighter(b->color.b), b->color.a};
            }
            DrawArt(face, at.x, at.y + sink - lift, pw, ph, faceColour, false, mod);
            if (hovered) Record(at.x, at.y - lift, pw, ph + lift);
            if (!b->label.empty()) {
                float px = std::min(ph * 0.42f, 46.0f * s);
                Color labelColour{255, 255, 255, static_cast<unsigned char>(b->interactable ? 255 : 170)};
                // A label longer than its button is drawn smaller on one line, never past the edges
                // (where the focus frame would cover it).
                DrawText(b->label, at.x + pw * 0.05f, at.y + sink - lift, pw * 0.9f, ph, px, true, 1,
                         labelColour, true, false, true);
            }
            if (highlight & 2) DrawFocusRing(at.x, at.y, pw, ph);
        } else if (auto* f = dynamic_cast<const InputField*>(w)) {
            DrawArt(InputField::FrameLook, at.x, at.y, pw, ph, f->color, false);
            if (Highlight(o) & 2) DrawFocusRing(at.x, at.y, pw, ph);
            float pad = 14.0f * s;
            float px = f->fontSize * s;
            const bool empty = f->text.empty();
            const std::string& shown = empty ? f->placeholder : f->text;
            Color ink = empty ? Color{135, 135, 155, 255} : Color{35, 35, 60, 255};
            SDL_Rect clip{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(pw),
                          static_cast<int>(ph)};
            SDL_Rect both;
            if (!SDL_IntersectRect(&clip, &baseClip_, &both)) both = SDL_Rect{0, 0, 0, 0};
            if (!measuring_) SDL_RenderSetClipRect(renderer_, &both);
            DrawText(shown, at.x + pad, at.y, 0, ph, px, false, 0, ink, false, false);
            if (f->Focused() && CaretShown()) {
                int caretX = 0, lineH = static_cast<int>(px);
                if (TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(px)), false)) {
                    size_t n = std::min(static_cast<size_t>(std::max(f->caret, 0)), f->text.size());
                    std::string before = f->text.substr(0, n);
                    if (!before.empty()) TTF_SizeUTF8(font, before.c_str(), &caretX, nullptr);
                    lineH = TTF_FontHeight(font);
                }
                SDL_FRect caret = FRect(at.x + pad + caretX, at.y + (ph - lineH) / 2,
                                        std::max(2.0f, 3.0f * s), static_cast<float>(lineH));
                if (!measuring_) {
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, 50, 90, 220, 255);
                    SDL_RenderFillRectF(renderer_, &caret);
                }
                Record(caret.x, caret.y, caret.w, caret.h);
            }
            if (!measuring_) ClipToView();
        }
    }
}

void SceneDrawer::DrawFocusRing(float x, float y, float w, float h) {
    const float band = std::max(3.0f, 7.0f * layout_.scale);
    const float edge = std::max(1.0f, 2.5f * layout_.scale);
    Record(x - band - edge, y - band - edge, w + 2 * (band + edge), h + 2 * (band + edge));
    if (measuring_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto ring = [&](float grow, float thickness, Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        const float x0 = x - grow, y0 = y - grow, w0 = w + 2 * grow, h0 = h + 2 * grow;
        const SDL_FRect sides[4] = {
            FRect(x0, y0, w0, thickness), FRect(x0, y0 + h0 - thickness, w0, thickness),
            FRect(x0, y0, thickness, h0), FRect(x0 + w0 - thickness, y0, thickness, h0)};
        SDL_RenderFillRectsF(renderer_, sides, 4);
    };
    // Wholly outside the control, so it never covers a letter of its label.
    ring(band + edge, edge, 20, 16, 48); // dark edge
    ring(band, band, 255, 214, 64);      // bright band
}

void SceneDrawer::DrawWidgetTree(const GameObject& object) {
    if (!object.ActiveSelf()) return;
    if (tracks_ && recording_ && !object.GetComponents<Widget>().empty()) {
        const size_t from = recording_->size();
        DrawWidgetsOf(object);
        WidgetTrack track{&object, ObjectWidgetSignature(object), SDL_Rect{0, 0, 0, 0}};
        for (size_t i = from; i < recording_->size(); ++i)
            track.bounds = Union(track.bounds, (*recording_)[i].bounds);
        tracks_->push_back(track);
    } else {
        DrawWidgetsOf(object);
    }
    for (const auto& child : object.Children())
        DrawWidgetTree(*child);
}

void SceneDrawer::DrawWidgets(const Scene& scene) {
    for (const auto& root : scene.Roots())
        DrawWidgetTree(*root);
}

// --- The frame ---
//
// A frame is drawn in steps: see what is stable (which world objects have settled, what the kept
// layers are made of), then either draw it straight (no target textures, or layers turned off) or
// make the kept layer and the kept picture again where they went stale, find what changed since the
// last frame, copy the kept picture there, draw the moving things over it, and repair the places
// where a moving thing went under a widget.

void SceneDrawer::Draw(const Scene& scene, int outputWidth, int outputHeight) {
    std::vector<Item> items = std::move(itemsBuffer_);
    uint64_t widgetKey = 0;
    CollectScene(scene, items, widgetKey);
    DrawFrom(scene, outputWidth, outputHeight, std::move(items), widgetKey);
}

bool SceneDrawer::DrawIfNeeded(const Scene& scene, int outputWidth, int outputHeight) {
    // The list of the last frame is filled again: a frame allocates nothing for it.
    std::vector<Item> items = std::move(itemsBuffer_);
    uint64_t widgetKey = 0;
    CollectScene(scene, items, widgetKey);
    if (!invalidated_ &&
        FrameSignature(items, widgetKey, scene, outputWidth, outputHeight) == lastSignature_) {
        itemsBuffer_ = std::move(items);
        return false;
    }
    DrawFrom(scene, outputWidth, outputHeight, std::move(items), widgetKey);
    return true;
}

void SceneDrawer::DrawFrom(const Scene& scene, int outputWidth, int outputHeight, std::vector<Item> items,
                           uint64_t widgetKey) {
    BeginFrame(scene, outputWidth, outputHeight);
    Frame frame = SeeWhatIsStable(scene, outputWidth, outputHeight, std::move(items), widgetKey);
    if (!PrepareLayers(frame)) {
        DrawStraight(frame);
        changed_.assign(1, SDL_Rect{0, 0, outputWidth, outputHeight});
    } else if (changesOnly_) {
        DrawOverBackdrop(frame);
    } else {
        if (!staticValid_ || frame.staticKey != staticKey_) RebuildStatic(frame);
        if (!compositeValid_ || frame.widgetKey != compositeKey_ || frame.keptKey != compositeKeptKey_)
            RebuildComposite(frame);
        FindWhatChanged(frame);
        std::vector<Blit> moving = DrawMovingThings(frame);
        RepairUnderWidgets(frame, moving);
        stats_.worldItems = static_cast<int>(frame.items.size());
    }
    EndFrame(frame);
    KeepItemsBuffer(frame);
}

void SceneDrawer::BeginFrame(const Scene& scene, int outputWidth, int outputHeight) {
    stats_ = DrawStats{};
    ++frameNumber_;
    if (&scene != lastScene_) sceneFrame_ = frameNumber_;
    layout_ = ViewLayout::Fit(outputWidth, outputHeight);
    view_ = SDL_Rect{layout_.x, layout_.y, layout_.w, layout_.h};
    baseClip_ = view_;
    TrimCaches();
}

SceneDrawer::Frame SceneDrawer::SeeWhatIsStable(const Scene& scene, int outputWidth, int outputHeight,
                                                std::vector<Item> items, uint64_t widgetKey) {
    Frame frame;
    frame.scene = &scene;
    frame.outputWidth = outputWidth;
    frame.outputHeight = outputHeight;
    frame.items = std::move(items);
    frame.widgetKey = widgetKey;
    frame.target = SDL_GetRenderTarget(renderer_);

    // How long has each world object looked the same? (The last frame's record stays with the frame:
    // what changed is found from it.)
    std::unordered_map<const Component*, Tracked> tracked;
    tracked.reserve(frame.items.size());
    size_t lastIndex = 0;
    bool first = true;
    // Places measured at another output size are elsewhere now: measured again.
    const bool sameSize = outputWidth == lastWidth_ && outputHeight == lastHeight_;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        Tracked t;
        t.signature = item.signature;
        t.index = i;
        auto old = tracked_.find(item.Key());
        if (old != tracked_.end()) {
            if (old->second.signature == item.signature) {
                t.stableFrames = old->second.stableFrames + 1;
                if (sameSize) {
                    t.bounds = old->second.bounds;
                    t.measured = old->second.measured;
                    t.stretched = old->second.stretched;
                }
            }
            // Two objects that swapped places in the drawing order change what is on top.
            if (!first && old->second.index < lastIndex) frame.orderChanged = true;
            lastIndex = old->second.index;
            first = false;
        }
        tracked[item.Key()] = t;
    }
    tracked_.swap(tracked);
    frame.previous.swap(tracked);

    // The kept layer: the background and every settled object that nothing moving before it in the
    // drawing order reaches. Such an object looks the same whether it is drawn in its turn or before
    // all the moving things, so a block that was hit takes only itself out of the layer, not every
    // block after it. The moving things are measured here, every frame: they are drawn every frame.
    frame.kept.assign(frame.items.size(), 0);
    std::vector<SDL_Rect>& movingSoFar = movingSoFar_;
    movingSoFar.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        Tracked& t = tracked_[item.Key()];
        bool keep = t.stableFrames >= SettleFrames && movingSoFar.size() <= MaxMovingUnderKept;
        if (keep && !t.measured) {
            t.bounds = Measure(item, t.stretched);
            t.measured = true;
        }
        for (size_t m = 0; keep && m < movingSoFar.size(); ++m)
            if (Overlap(movingSoFar[m], t.bounds)) keep = false;
        if (keep) {
            frame.kept[i] = 1;
            ++frame.settled;
            continue;
        }
        t.bounds = Measure(item, t.stretched);
        t.measured = true;
        if (t.bounds.w > 0 && t.bounds.h > 0) movingSoFar.push_back(t.bounds);
    }
    // The kept layer holds the background and the first kept things when they are big stretched
    // pictures (the play field): a stretched picture cannot be drawn again in part, so the kept
    // picture, made again where things change, is made over them. The other kept things are drawn
    // into the kept picture.
    const double bigArea = static_cast<double>(layout_.w) * layout_.h / 8;
    while (frame.base < frame.items.size() && frame.kept[frame.base]) {
        const Tracked& t = tracked_[frame.items[frame.base].Key()];
        if (!t.stretched || static_cast<double>(t.bounds.w) * t.bounds.h < bigArea) break;
        ++frame.base;
    }
    Hasher key;
    key.Add(outputWidth);
    key.Add(outputHeight);
    key.Add(frame.base);
    Hasher kept;
    kept.Add(frame.settled);
    for (size_t i = 0; i < frame.items.size(); ++i) {
        if (!frame.kept[i]) continue;
        Hasher& into = i < frame.base ? key : kept;
        into.Add(frame.items[i].Key());
        into.Add(frame.items[i].signature);
    }
    frame.keptKey = kept.h;
    // Over the backdrop, the widgets are measured first and what no screen shows any more is let go,
    // before anything new is painted (the cover check below may paint a full-screen picture).
    if (changesOnly_ && keepLayers_) LookAtTheScreen(frame);
    // Whether a widget hides the background changes only with the widgets or the size.
    Hasher cover;
    cover.Add(frame.widgetKey);
    cover.Add(outputWidth);
    cover.Add(outputHeight);
    if (cover.h != coverKey_) {
        coverKey_ = cover.h;
        backgroundHidden_ = ViewCoveredByWidget(scene);
    }
    frame.backgroundHidden = backgroundHidden_;
    stats_.backgroundHidden = backgroundHidden_;
    key.Add(frame.backgroundHidden);
    frame.staticKey = key.h;
    return frame;
}

void SceneDrawer::ChooseLayerFormat(const Frame& frame) {
    // The renderer's own format, so that copying a kept picture is a plain copy of rows.
    SDL_RendererInfo info;
    layerFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (preferredFormat_ != 0 && !frame.target)
        layerFormat_ = preferredFormat_;
    else if (!frame.target && SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
             !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0]))
        layerFormat_ = info.texture_formats[0];
    staticWidth_ = frame.outputWidth;
    staticHeight_ = frame.outputHeight;
}

bool SceneDrawer::PrepareLayers(Frame& frame) {
    if (!keepLayers_ || SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return false;
    const bool resized = staticWidth_ != frame.outputWidth || staticHeight_ != frame.outputHeight;
    if (changesOnly_) {
        // No kept picture of the widgets: each changed place is drawn again. The backdrop is made once
        // the background shows; a screen under its own opaque picture needs none.
        if (composite_) SDL_DestroyTexture(composite_);
        composite_ = nullptr;
        if (resized) {
            ChooseLayerFormat(frame);
            if (staticLayer_) SDL_DestroyTexture(staticLayer_);
            staticLayer_ = nullptr;
            staticValid_ = compositeValid_ = false;
            frame.whole = true;
        }
        if (!staticLayer_ && !frame.backgroundHidden) {
            staticLayer_ = LayerTexture(nullptr);
            staticValid_ = false;
            frame.whole = true;
            if (!staticLayer_) return false;
        }
        return true;
    }
    if (!staticLayer_ || !composite_ || resized) {
        ChooseLayerFormat(frame);
        staticLayer_ = LayerTexture(staticLayer_);
        composite_ = LayerTexture(composite_);
        staticValid_ = compositeValid_ = false;
        frame.whole = true;
    }
    return staticLayer_ && composite_;
}

void SceneDrawer::ClearToLetterbox() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, LetterboxColor.r, LetterboxColor.g, LetterboxColor.b, 255);
    SDL_RenderClear(renderer_);
    ClipToView();
}

void SceneDrawer::DrawStraight(const Frame& frame) {
    ClearToLetterbox();
    DrawBackground(frame);
    for (const Item& item : frame.items)
        DrawItem(item);
    DrawWidgets(*frame.scene);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SceneDrawer::FindKeptChanges(const Frame& frame, std::vector<SDL_Rect>& places,
                                  std::vector<Blit>& stretched) {
    // Where the kept things over the kept layer differ from those in the kept picture: the places of
    // the ones that joined, left or look different. The ones in both keep their order (or the
    // picture is made whole).
    places.clear();
    std::unordered_map<const Component*, size_t>& before = layerIndex_;
    before.clear();
    for (size_t i = 0; i < layerItems_.size(); ++i)
        before[layerItems_[i].key] = i;
    std::vector<char>& stays = layerStays_;
    stays.assign(layerItems_.size(), 0);
    size_t lastIndex = 0;
    bool first = true;
    bool inOrder = true;
    for (size_t i = frame.base; i < frame.items.size(); ++i) {
        if (!frame.kept[i]) continue;
        const Item& item = frame.items[i];
        const Tracked& t = tracked_[item.Key()];
        if (t.stretched) stretched.push_back(Blit{t.bounds, true});
        auto it = before.find(item.Key());
        if (it != before.end()) {
            if (!first && it->second < lastIndex) inOrder = false;
            lastIndex = it->second;
            first = false;
            if (layerItems_[it->second].signature == item.signature) {
                stays[it->second] = 1;
                continue;
            }
        }
        places.push_back(t.bounds);
    }
    for (size_t i = 0; i < layerItems_.size(); ++i)
        if (!stays[i]) places.push_back(layerItems_[i].bounds);
    return inOrder;
}

void SceneDrawer::GrowAndMerge(std::vector<SDL_Rect>& places, const std::vector<Blit>& stretchable) const {
    // Places that overlap become one (drawing their union in the true order gives the same), and a
    // place that cuts a stretched picture grows to hold it whole, until neither happens.
    for (size_t before = 0; before != places.size();) {
        before = places.size();
        MergeOverlapping(places);
        for (SDL_Rect& place : places) {
            if (place.w <= 0 || place.h <= 0) continue;
            SDL_Rect grown = WholeInside(place, stretchable);
            if (!SDL_IntersectRect(&grown, &view_, &place)) place = SDL_Rect{0, 0, 0, 0};
        }
        MergeOverlapping(places);
    }
    places.erase(
        std::remove_if(places.begin(), places.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
        places.end());
}

void SceneDrawer::RebuildStatic(const Frame& frame) {
    SDL_SetRenderTarget(renderer_, staticLayer_);
    ClearToLetterbox();
    DrawBackground(frame);
    for (size_t i = 0; i < frame.base; ++i)
        DrawItem(frame.items[i]);
    stats_.layerPixels += static_cast<long>(staticWidth_) * staticHeight_;
    stats_.worldItems = 0;
    staticKey_ = frame.staticKey;
    staticValid_ = true;
    compositeValid_ = false;
    stats_.staticRebuilt = true;
}

void SceneDrawer::RebuildComposite(Frame& frame) {
    // The kept picture: the kept layer with the kept things and every widget over it. Each object's
    // widgets are measured first with the place they draw on, so that the ones that changed can be
    // told from the last picture; then the picture is made again where the kept things or the
    // widgets changed (or whole).
    const bool hadPicture = compositeValid_;
    std::vector<Blit> blits;
    std::vector<WidgetTrack> tracks;
    recording_ = &blits;
    tracks_ = &tracks;
    measuring_ = true;
    DrawWidgets(*frame.scene);
    measuring_ = false;
    tracks_ = nullptr;
    recording_ = nullptr;
    const bool orderWas = frame.orderChanged;
    frame.orderChanged = false;
    TrackWidgetChanges(frame, std::move(tracks));
    const bool widgetsReordered = frame.orderChanged;
    frame.orderChanged = frame.orderChanged || orderWas;
    widgetBlits_.swap(blits);

    // Where to make it again: only where kept things or widgets changed, unless the picture is new
    // (or the kept layer under it), the widgets or the kept things changed order or too much changed.
    std::vector<SDL_Rect> places;
    std::vector<Blit> stretchable = widgetBlits_;
    bool whole = !hadPicture || widgetsReordered || !FindKeptChanges(frame, places, stretchable);
    if (!whole) {
        places.insert(places.end(), frame.widgetChanges.begin(), frame.widgetChanges.end());
        for (SDL_Rect& place : places) {
            SDL_Rect inView;
            place = SDL_IntersectRect(&place, &view_, &inView) ? inView : SDL_Rect{0, 0, 0, 0};
        }
        GrowAndMerge(places, stretchable);
        double area = 0;
        for (const SDL_Rect& r : places)
            area += static_cast<double>(r.w) * r.h;
        whole = places.size() > MaxChangedRects || area > MaxChangedShare * view_.w * view_.h;
    }
    SDL_SetRenderTarget(renderer_, composite_);
    if (whole) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, staticLayer_, nullptr, nullptr);
        ClipToView();
        for (size_t i = frame.base; i < frame.items.size(); ++i)
            if (frame.kept[i]) DrawItem(frame.items[i]);
        DrawWidgets(*frame.scene);
        stats_.layerPixels += static_cast<long>(staticWidth_) * staticHeight_;
    } else {
        for (const SDL_Rect& place : places) {
            baseClip_ = place;
            SDL_RenderSetClipRect(renderer_, &place);
            SDL_RenderCopy(renderer_, staticLayer_, &place, &place);
            for (size_t i = frame.base; i < frame.items.size(); ++i)
                if (frame.kept[i]) DrawItem(frame.items[i]);
            DrawWidgets(*frame.scene);
            stats_.layerPixels += static_cast<long>(place.w) * place.h;
        }
        baseClip_ = view_;
        ClipToView();
    }

    layerItems_.clear();
    for (size_t i = frame.base; i < frame.items.size(); ++i)
        if (frame.kept[i]) {
            const Item& item = frame.items[i];
            layerItems_.push_back(LayerItem{item.Key(), item.signature, tracked_[item.Key()].bounds});
        }
    compositeKeptKey_ = frame.keptKey;
    stats_.widgetsRebuilt = true;
}

bool SceneDrawer::TrackWidgetChanges(Frame& frame, std::vector<WidgetTrack> tracks) {
    // Which objects' widgets changed, came or went since the last time they were drawn or measured.
    bool cameOrWent = false;
    std::unordered_map<const GameObject*, size_t> old;
    old.reserve(widgetTracks_.size());
    for (size_t i = 0; i < widgetTracks_.size(); ++i)
        old[widgetTracks_[i].object] = i;
    std::vector<bool> kept(widgetTracks_.size(), false), found(widgetTracks_.size(), false);
    size_t lastIndex = 0;
    bool first = true;
    for (const WidgetTrack& t : tracks) {
        auto it = old.find(t.object);
        if (it != old.end()) {
            if (!first && it->second < lastIndex) frame.orderChanged = true;
            lastIndex = it->second;
            first = false;
            found[it->second] = true;
            if (widgetTracks_[it->second].signature == t.signature) {
                kept[it->second] = true;
                continue;
            }
        } else {
            cameOrWent = true;
        }
        frame.widgetChanges.push_back(t.bounds);
    }
    for (size_t i = 0; i < widgetTracks_.size(); ++i) {
        if (!kept[i]) frame.widgetChanges.push_back(widgetTracks_[i].bounds);
        if (!found[i]) cameOrWent = true;
    }
    widgetTracks_.swap(tracks);

    compositeKey_ = frame.widgetKey;
    compositeValid_ = true;
    return cameOrWent;
}

SDL_Rect SceneDrawer::Measure(const Item& item, bool& stretched) {
    std::vector<Blit> blits;
    std::vector<Blit>* saved = recording_;
    recording_ = &blits;
    measuring_ = true;
    DrawItem(item);
    measuring_ = false;
    recording_ = saved;
    SDL_Rect bounds{0, 0, 0, 0};
    stretched = false;
    for (const Blit& b : blits) {
        bounds = Union(bounds, b.bounds);
        stretched = stretched || b.stretched;
    }
    return bounds;
}

SDL_Rect SceneDrawer::WholeInside(SDL_Rect place, const std::vector<Blit>& blits) const {
    // SDL's software renderer samples a stretched picture from where the clip cuts it, so a stretched
    // picture cut by a place is not the same as the picture whole: the place grows to hold it whole.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Blit& b : blits)
            if (b.stretched && Overlap(b.bounds, place) && !Inside(b.bounds, place)) {
                place = Union(place, b.bounds);
                grew = true;
            }
    }
    return place;
}

void SceneDrawer::FindWhatChanged(Frame& frame) {
    // The moving things are measured every frame (they are drawn every frame); of the settled ones,
    // only those that changed, appeared or went.
    std::vector<SDL_Rect> changed = frame.widgetChanges;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        Tracked& t = tracked_[item.Key()];
        if (!t.measured) {
            t.bounds = Measure(item, t.stretched);
            t.measured = true;
        }
        if (!frame.kept[i]) frame.moving.push_back(Blit{t.bounds, t.stretched});
        if (t.stableFrames == 0) {
            changed.push_back(t.bounds);
            auto old = frame.previous.find(item.Key());
            if (old != frame.previous.end() && old->second.measured) changed.push_back(old->second.bounds);
        }
    }
    for (const auto& [key, old] : frame.previous)
        if (old.measured && tracked_.find(key) == tracked_.end()) changed.push_back(old.bounds);

    const SDL_Rect whole{0, 0, frame.outputWidth, frame.outputHeight};
    frame.whole = frame.whole || !changesOnly_ || invalidated_ || frame.orderChanged ||
                  frame.backgroundHidden != lastBackgroundHidden_ || frame.scene != lastScene_ ||
                  frame.target != lastTarget_ || frame.outputWidth != lastWidth_ ||
                  frame.outputHeight != lastHeight_;
    changed_.clear();
    if (!frame.whole) {
        for (const SDL_Rect& r : changed) {
            SDL_Rect inView;
            if (SDL_IntersectRect(&r, &view_, &inView)) changed_.push_back(inView);
        }
        MergeOverlapping(changed_);
        // Over the backdrop everything in a place is drawn again, the settled things and the widgets
        // too; over the kept picture only the moving things are.
        const std::vector<Blit> stretched = changesOnly_ ? StretchedBlits(frame) : frame.moving;
        // A place grown over a stretched picture may meet another place: the two become one, which
        // may cut another picture, until nothing changes.
        const auto growAndMerge = [&] {
            for (size_t before = 0; before != changed_.size();) {
                before = changed_.size();
                for (SDL_Rect& r : changed_) {
                    SDL_Rect grown = WholeInside(r, stretched);
                    if (!SDL_IntersectRect(&grown, &view_, &r)) r = SDL_Rect{0, 0, 0, 0};
                }
                MergeOverlapping(changed_);
            }
        };
        growAndMerge();
        // Many small places (the sparks of a broken block) are drawn as fewer, larger ones rather than
        // the whole frame.
        if (changed_.size() > MaxChangedRects && changed_.size() <= MaxRectsToJoin) {
            JoinNearest(changed_, MaxChangedRects);
            growAndMerge();
        }
        double area = 0;
        for (const SDL_Rect& r : changed_)
            area += static_cast<double>(r.w) * r.h;
        if (changed_.size() > MaxChangedRects || area > MaxChangedShare * view_.w * view_.h)
            frame.whole = true;
    }
    if (frame.whole) changed_.assign(1, whole);
    stats_.wholeFrame = frame.whole;
    for (const SDL_Rect& r : changed_)
        stats_.changedPixels += r.w * r.h;
}

std::vector<SceneDrawer::Blit> SceneDrawer::DrawMovingThings(const Frame& frame) {
    // The kept picture where the frame changed, then the things that move over it there; where they
    // went is recorded.
    SDL_SetRenderTarget(renderer_, frame.target);
    stats_.staticItems = static_cast<int>(frame.settled);
    std::vector<Blit> moving;
    for (const SDL_Rect& region : changed_) {
        if (frame.whole) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, composite_, nullptr, nullptr);
            baseClip_ = view_;
        } else {
            SDL_RenderSetClipRect(renderer_, &region);
            SDL_RenderCopy(renderer_, composite_, &region, &region);
            baseClip_ = region;
        }
        ClipToView();
        recording_ = &moving;
        for (size_t i = 0; i < frame.items.size(); ++i)
            if (!frame.kept[i]) DrawItem(frame.items[i]);
        recording_ = nullptr;
    }
    baseClip_ = view_;
    return moving;
}

void SceneDrawer::RepairUnderWidgets(const Frame& frame, const std::vector<Blit>& moving) {
    // Where a moving thing went under a widget, that place is drawn again in the right order: the
    // kept layer, the moving things, the widgets, all clipped to it.
    std::vector<Blit> stretchable = frame.moving;
    stretchable.insert(stretchable.end(), widgetBlits_.begin(), widgetBlits_.end());
    for (size_t i = frame.base; i < frame.items.size(); ++i)
        if (frame.kept[i]) {
            const Tracked& t = tracked_[frame.items[i].Key()];
            if (t.stretched) stretchable.push_back(Blit{t.bounds, true});
        }
    std::vector<SDL_Rect> places;
    for (const Blit& m : moving) {
        bool underWidget = false;
        for (const Blit& w : widgetBlits_)
            if (SDL_HasIntersection(&m.bounds, &w.bounds)) {
                underWidget = true;
                break;
            }
        SDL_Rect place;
        if (!underWidget || !SDL_IntersectRect(&m.bounds, &view_, &place)) continue;
        SDL_Rect grown = WholeInside(place, stretchable);
        if (SDL_IntersectRect(&grown, &view_, &place)) places.push_back(place);
    }
    // Several moving things under one stretched picture all grow to the same place: it is drawn once.
    GrowAndMerge(places, stretchable);
    for (const SDL_Rect& place : places) {
        ++stats_.repairs;
        baseClip_ = place;
        SDL_RenderSetClipRect(renderer_, &place);
        SDL_RenderCopy(renderer_, staticLayer_, &place, &place);
        for (size_t i = frame.base; i < frame.items.size(); ++i)
            DrawItem(frame.items[i]);
        DrawWidgets(*frame.scene);
        // A place grown to hold a whole picture may reach past what changed: it is shown too.
        if (!frame.whole) changed_.push_back(place);
    }
    baseClip_ = view_;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// --- Drawing only what changed, over the backdrop ---
//
// The target keeps the last frame, so a frame draws again only the places that changed: the backdrop
// there, then every world object and widget that reaches into them, in their order. Nothing else of
// full size is kept: no picture of the settled things, none of the widgets.

void SceneDrawer::LookAtTheScreen(Frame& frame) {
    bool screenChanged = frame.scene != lastScene_;
    if (screenChanged || !compositeValid_ || frame.widgetKey != compositeKey_ ||
        frame.outputWidth != staticWidth_ || frame.outputHeight != staticHeight_)
        screenChanged = MeasureWidgets(frame) || screenChanged;
    if (screenChanged) LetGoOfUnseenPictures(frame);
}

void SceneDrawer::DrawOverBackdrop(Frame& frame) {
    if (staticLayer_) {
        // The settled scenery at the bottom of the world (the play field and its walls) goes into the
        // backdrop too: their pictures then need not be kept, and nothing is drawn over them again.
        const std::vector<Baked> run = LargeSettledRun(frame);
        const bool extends =
            baked_.size() <= run.size() && std::equal(baked_.begin(), baked_.end(), run.begin());
        const bool shows = !frame.backgroundHidden;
        if (!staticValid_ || (shows && (!backdropHasBackground_ || !extends))) {
            RebuildBackdrop(frame);
            Bake(frame, run);
        } else if (shows && run.size() > baked_.size()) {
            Bake(frame, run);
        }
        // Under a screen's own picture the backdrop is kept as it was, for when the world shows again.
        frame.baked = extends || shows ? baked_.size() : 0;
    }
    FindWhatChanged(frame);
    DrawPlaces(frame);
}

std::vector<SceneDrawer::Baked> SceneDrawer::LargeSettledRun(const Frame& frame) {
    std::vector<Baked> run;
    const long viewArea = static_cast<long>(view_.w) * view_.h;
    for (size_t i = 0; i < frame.settled; ++i) {
        const Item& item = frame.items[i];
        if (!item.renderer) break;
        Tracked& t = tracked_[item.Key()];
        if (!t.measured) {
            t.bounds = Measure(item, t.stretched);
            t.measured = true;
        }
        SDL_Rect inView{0, 0, 0, 0};
        if (!SDL_IntersectRect(&t.bounds, &view_, &inView)) break;
        const bool large = static_cast<long>(inView.w) * inView.h * LargeShareOfView >= viewArea;
        const bool spans = inView.w * 2 >= view_.w || inView.h * 2 >= view_.h;
        if (!large && !spans) break;
        run.push_back(Baked{item.Key(), item.signature});
    }
    return run;
}

void SceneDrawer::Bake(Frame& frame, const std::vector<Baked>& run) {
    // Drawn whole into the backdrop, as it would be drawn anywhere, then its picture is let go.
    SDL_SetRenderTarget(renderer_, staticLayer_);
    baseClip_ = view_;
    ClipToView();
    for (size_t i = baked_.size(); i < run.size(); ++i) {
        DrawItem(frame.items[i]);
        measuring_ = forgetting_ = true;
        DrawItem(frame.items[i]);
        measuring_ = forgetting_ = false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    baked_ = run;
    frame.whole = true;
    stats_.staticRebuilt = true;
}

bool SceneDrawer::MeasureWidgets(Frame& frame) {
    // Where each object's widgets draw, without drawing them; the pictures and lines they use count
    // as seen.
    widgetBlits_.clear();
    std::vector<WidgetTrack> tracks;
    recording_ = &widgetBlits_;
    tracks_ = &tracks;
    measuring_ = marking_ = true;
    DrawWidgets(*frame.scene);
    measuring_ = marking_ = false;
    tracks_ = nullptr;
    recording_ = nullptr;
    widgetBounds_.clear();
    widgetBounds_.reserve(tracks.size());
    for (const WidgetTrack& t : tracks)
        widgetBounds_[t.object] = t.bounds;
    stats_.widgetsRebuilt = true;
    return TrackWidgetChanges(frame, std::move(tracks));
}

void SceneDrawer::LetGoOfUnseenPictures(const Frame& frame) {
    // The widgets were just measured; the world objects are now. Whatever picture or line neither
    // uses is on no screen any more (the map's picture once a level plays, the menu's in the game).
    marking_ = measuring_ = true;
    std::vector<Blit>* saved = recording_;
    recording_ = nullptr;
    for (const Item& item : frame.items)
        DrawItem(item);
    recording_ = saved;
    marking_ = measuring_ = false;
    DropUnusedSince(frameNumber_);
}

void SceneDrawer::RebuildBackdrop(const Frame& frame) {
    baked_.clear();
    SDL_SetRenderTarget(renderer_, staticLayer_);
    ClearToLetterbox();
    backdropHasBackground_ = !frame.backgroundHidden;
    if (backdropHasBackground_) PaintBackgroundInBands();
    SDL_RenderSetClipRect(renderer_, nullptr);
    staticValid_ = true;
    stats_.staticRebuilt = true;
}

void SceneDrawer::PaintBackgroundInBands() {
    // The background is only ever drawn into the backdrop, so it is not kept as a picture of its own:
    // it is painted and drawn a band of rows at a time. (A background drawn at another size than it
    // is painted is stretched whole, as it is everywhere else, and let go after.)
    const Color white{255, 255, 255, 255};
    const auto x = static_cast<float>(layout_.x), y = static_cast<float>(layout_.y);
    const auto w = static_cast<float>(layout_.w), h = static_cast<float>(layout_.h);
    const auto [pictureW, pictureH] = PictureSize(w, h);
    const std::string key = PaintedCache::Key(BackgroundLook, pictureW, pictureH, white, false);
    if (pictureW != static_cast<int>(w) || pictureH != static_cast<int>(h) || art_.count(key)) {
        DrawArt(BackgroundLook, x, y, w, h, white, false);
        if (auto it = art_.find(key); it != art_.end()) {
            SDL_DestroyTexture(it->second.texture);
            art_.erase(it);
        }
        return;
    }
    ArtPainter::PaintInBands(
        BackgroundLook, pictureW, pictureH, white, false, [&](const ArtImage& band, int firstRow) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(band.pixels.data()), band.width,
                                                   band.height, 32, band.width * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
            if (surface) SDL_FreeSurface(surface);
            if (!tex) return;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_FRect r = FRect(x, y + static_cast<float>(firstRow), w, static_cast<float>(band.height));
            SDL_RenderCopyF(renderer_, tex, nullptr, &r);
            SDL_DestroyTexture(tex);
        });
    ++stats_.texturesMade;
}

std::vector<SceneDrawer::Blit> SceneDrawer::StretchedBlits(const Frame& frame) const {
    // What is in the backdrop is never drawn again over a place.
    std::vector<Blit> out;
    for (size_t i = frame.baked; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        auto it = tracked_.find(item.Key());
        if (it != tracked_.end() && it->second.measured && it->second.stretched)
            out.push_back(Blit{it->second.bounds, true});
    }
    for (const Blit& b : widgetBlits_)
        if (b.stretched) out.push_back(b);
    return out;
}

void SceneDrawer::DrawPlaces(const Frame& frame) {
    SDL_SetRenderTarget(renderer_, frame.target);
    std::vector<bool> drawn(frame.items.size(), false);
    for (const SDL_Rect& place : changed_) {
        const SDL_Rect* part = frame.whole ? nullptr : &place;
        SDL_RenderSetClipRect(renderer_, part);
        if (staticLayer_) {
            SDL_RenderCopy(renderer_, staticLayer_, part, part);
        } else {
            // No backdrop: an opaque picture covers the view, and only the letterbox shows beside it.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, LetterboxColor.r, LetterboxColor.g, LetterboxColor.b, 255);
            SDL_RenderFillRect(renderer_, part);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        baseClip_ = frame.whole ? view_ : place;
        ClipToView();
        for (size_t i = frame.baked; i < frame.items.size(); ++i) {
            const Item& item = frame.items[i];
            auto it = tracked_.find(item.Key());
            if (!frame.whole && it != tracked_.end() && it->second.measured &&
                !Overlap(it->second.bounds, place))
                continue;
            DrawItem(item);
            drawn[i] = true;
        }
        if (frame.whole) {
            DrawWidgets(*frame.scene);
            continue;
        }
        const bool underWidget = std::any_of(widgetBlits_.begin(), widgetBlits_.end(),
                                             [&](const Blit& b) { return Overlap(b.bounds, place); });
        if (underWidget)
            for (const auto& root : frame.scene->Roots())
                DrawWidgetTreeIn(*root, place);
    }
    baseClip_ = view_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    stats_.worldItems = static_cast<int>(frame.items.size());
    stats_.staticItems = static_cast<int>(std::count(drawn.begin(), drawn.end(), false));
}

void SceneDrawer::DrawWidgetTreeIn(const GameObject& object, const SDL_Rect& place) {
    if (!object.ActiveSelf()) return;
    auto it = widgetBounds_.find(&object);
    if (it == widgetBounds_.end() || Overlap(it->second, place)) DrawWidgetsOf(object);
    for (const auto& child : object.Children())
        DrawWidgetTreeIn(*child, place);
}

void SceneDrawer::EndFrame(const Frame& frame) {
    lastSignature_ =
        FrameSignature(frame.items, frame.widgetKey, *frame.scene, frame.outputWidth, frame.outputHeight);
    lastScene_ = frame.scene;
    lastBackgroundHidden_ = frame.backgroundHidden;
    lastTarget_ = frame.target;
    lastWidth_ = frame.outputWidth;
    lastHeight_ = frame.outputHeight;
    invalidated_ = false;
}

void SceneDrawer::KeepItemsBuffer(Frame& frame) {
    itemsBuffer_ = std::move(frame.items);
}

} // namespace engine
