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
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Background and world objects under this are looked at for settling: an object whose look and place
// stayed the same for this many drawn frames joins the kept layer.
constexpr int SettleFrames = 2;
constexpr size_t MaxArtTextures = 600;
constexpr size_t MaxTextLines = 500;
constexpr int MaxTextureSide = 4096;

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
    template <class T> void Add(const T& v) { Bytes(&v, sizeof(T)); }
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

// What a frame is drawn from: the world objects in drawing order, how many of them (from the first)
// have settled into the kept layer, and the keys of the kept layer and the kept picture.
struct SceneDrawer::Frame {
    const Scene* scene = nullptr;
    int outputWidth = 0, outputHeight = 0;
    SDL_Texture* target = nullptr; // the renderer's target when the frame began
    std::vector<Item> items;
    size_t settled = 0;
    uint64_t staticKey = 0;
    uint64_t widgetKey = 0;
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
    } else if (auto* i = dynamic_cast<const Image*>(&w)) {
        h.Add(i->sprite.name);
        h.Add(HeldImage(o, *i));
    } else if (auto* b = dynamic_cast<const Button*>(&w)) {
        h.Add(b->label);
        h.Add(b->sprite.name);
        h.Add(b->interactable);
        h.Add(b->Pressed());
    } else if (auto* f = dynamic_cast<const InputField*>(&w)) {
        h.Add(f->text);
        h.Add(f->placeholder);
        h.Add(f->fontSize);
        h.Add(f->caret);
        h.Add(f->Focused());
        if (f->Focused()) h.Add(CaretShown());
    }
}

} // namespace

std::vector<SceneDrawer::Item> SceneDrawer::CollectWorld(const Scene& scene) const {
    std::vector<Item> items;
    size_t sequence = 0;
    for (const auto& root : scene.Roots())
        WalkActive(*root, [&](const GameObject& o) {
            for (const auto& c : o.Components()) {
                Item item;
                item.object = &o;
                if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
                    item.renderer = r;
                    item.order = r->order;
                    item.signature = RendererSignature(o, *r);
                } else if (auto* t = dynamic_cast<const WorldText*>(c.get())) {
                    item.worldText = t;
                    item.order = t->order;
                    item.signature = WorldTextSignature(o, *t);
                } else {
                    continue;
                }
                item.sequence = sequence++;
                items.push_back(item);
            }
        });
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });
    return items;
}

uint64_t SceneDrawer::WidgetSignature(const Scene& scene) {
    Hasher h;
    for (const auto& root : scene.Roots())
        WalkActive(*root, [&](const GameObject& o) {
            for (const Widget* w : o.GetComponents<Widget>())
                HashWidget(h, o, *w);
        });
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
    return FrameSignature(CollectWorld(scene), WidgetSignature(scene), scene, outputWidth, outputHeight) !=
           lastSignature_;
}

// --- Caches ---

SceneDrawer::ArtTexture SceneDrawer::Art(std::string_view name, int width, int height, Color tint, bool round) {
    width = std::clamp(width, 1, MaxTextureSide);
    height = std::clamp(height, 1, MaxTextureSide);
    std::string key = PaintedCache::Key(name, width, height, tint, round);
    auto it = art_.find(key);
    if (it != art_.end()) return it->second;
    bool made = false;
    auto picture = PaintedCache::Shared().Get(name, width, height, tint, round, made);
    const ArtImage& image = picture->image;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (!tex) {
        Log::Warning("could not make a texture for \"" + std::string(name) + "\": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.texturesMade;
    ArtTexture art{tex, picture->opaque};
    art_[key] = art;
    return art;
}

SceneDrawer::TextLine SceneDrawer::Line(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                        int align) {
    std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "r") +
                      std::to_string(wrapWidth) + '|' + std::to_string(align);
    auto it = text_.find(key);
    if (it != text_.end()) return it->second;
    TextLine line;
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

void SceneDrawer::TrimCaches() {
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

void SceneDrawer::Record(float x, float y, float w, float h) {
    if (!recording_) return;
    // One pixel more on each side: edges are rounded when blitting.
    const int x0 = static_cast<int>(std::floor(x)) - 1, y0 = static_cast<int>(std::floor(y)) - 1;
    const int x1 = static_cast<int>(std::ceil(x + w)) + 1, y1 = static_cast<int>(std::ceil(y + h)) + 1;
    recording_->push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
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
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color.r * modulate.r / 255),
                               static_cast<Uint8>(color.g * modulate.g / 255),
                               static_cast<Uint8>(color.b * modulate.b / 255),
                               static_cast<Uint8>(color.a * modulate.a / 255));
        SDL_FRect r = FRect(x, y, w, h);
        SDL_RenderFillRectF(renderer_, &r);
        Record(x, y, w, h);
        return;
    }
    // Something far larger than the output (a huge scale) is painted at most at the output's size and
    // stretched: only a part of it can show.
    const int largest = std::max(layout_.outputWidth, layout_.outputHeight);
    SDL_Texture* tex =
        Art(name, std::min(QuantizeSide(w), largest), std::min(QuantizeSide(h), largest), color, round).texture;
    if (!tex) return;
    SDL_SetTextureColorMod(tex, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(color.a * modulate.a / 255));
    SDL_FRect r = FRect(x, y, w, h);
    SDL_RenderCopyF(renderer_, tex, nullptr, &r);
    Record(x, y, w, h);
}

void SceneDrawer::DrawText(const std::string& text, float x, float y, float w, float h, float pixelSize,
                           bool bold, int align, Color color, bool shadow, bool outline) {
    if (text.empty() || color.a == 0) return;
    int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
    TextLine line = Line(text, px, bold, 0, align);
    if (!line.texture) return;
    if (w > 0 && line.width > w + 0.5f) {
        // Too long for its box: break it into lines at the box's width.
        TextLine wrapped = Line(text, px, bold, std::max(1, static_cast<int>(w)), align);
        if (wrapped.texture) line = wrapped;
    }
    float tx = align == 0 ? x : align == 2 ? x + w - line.width : x + (w - line.width) / 2;
    float ty = y + (h - line.height) / 2;
    SDL_FRect dst = FRect(std::round(tx), std::round(ty), static_cast<float>(line.width),
                          static_cast<float>(line.height));
    auto copyAt = [&](float dx, float dy, Color c) {
        SDL_SetTextureColorMod(line.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(line.texture, c.a);
        SDL_FRect d{dst.x + dx, dst.y + dy, dst.w, dst.h};
        SDL_RenderCopyF(renderer_, line.texture, nullptr, &d);
        Record(d.x, d.y, d.w, d.h);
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

void SceneDrawer::DrawBackground() {
    DrawArt("Background", static_cast<float>(layout_.x), static_cast<float>(layout_.y),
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
        if (!recording_ && !Touches(centre.x - w / 2, centre.y - h / 2, w, h)) return;
        DrawArt(r.material.name, centre.x - w / 2, centre.y - h / 2, w, h, r.material.color,
                r.shape == Shape::Circle);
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
            DrawText(t->text, at.x, at.y, pw, ph, t->fontSize * s, t->bold, align, t->color, true, false);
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
            if (!b->interactable)
                mod = {150, 150, 160, 190};
            else if (b->Pressed())
                mod = {205, 205, 215, 255};
            const std::string face = b->sprite.IsEmpty() ? std::string("ButtonFace") : b->sprite.name;
            // A pressed button sinks a little.
            float sink = b->Pressed() && b->interactable ? ph * 0.04f : 0.0f;
            DrawArt(face, at.x, at.y + sink, pw, ph, b->color, false, mod);
            if (!b->label.empty()) {
                float px = std::min(ph * 0.42f, 46.0f * s);
                Color labelColour{255, 255, 255, static_cast<unsigned char>(b->interactable ? 255 : 170)};
                DrawText(b->label, at.x + pw * 0.05f, at.y + sink, pw * 0.9f, ph, px, true, 1, labelColour,
                         true, false);
            }
        } else if (auto* f = dynamic_cast<const InputField*>(w)) {
            DrawArt("InputField", at.x, at.y, pw, ph, f->color, false);
            float pad = 14.0f * s;
            float px = f->fontSize * s;
            const bool empty = f->text.empty();
            const std::string& shown = empty ? f->placeholder : f->text;
            Color ink = empty ? Color{135, 135, 155, 255} : Color{35, 35, 60, 255};
            SDL_Rect clip{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(pw),
                          static_cast<int>(ph)};
            SDL_Rect both;
            if (!SDL_IntersectRect(&clip, &baseClip_, &both)) both = SDL_Rect{0, 0, 0, 0};
            SDL_RenderSetClipRect(renderer_, &both);
            DrawText(shown, at.x + pad, at.y, 0, ph, px, false, 0, ink, false, false);
            if (f->Focused() && CaretShown()) {
                int caretX = 0, lineH = static_cast<int>(px);
                if (TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(px)), false)) {
                    size_t n = std::min(static_cast<size_t>(std::max(f->caret, 0)), f->text.size());
                    std::string before = f->text.substr(0, n);
                    if (!before.empty()) TTF_SizeUTF8(font, before.c_str(), &caretX, nullptr);
                    lineH = TTF_FontHeight(font);
                }
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, 50, 90, 220, 255);
                SDL_FRect caret = FRect(at.x + pad + caretX, at.y + (ph - lineH) / 2,
                                        std::max(2.0f, 3.0f * s), static_cast<float>(lineH));
                SDL_RenderFillRectF(renderer_, &caret);
                Record(caret.x, caret.y, caret.w, caret.h);
            }
            ClipToView();
        }
    }
}

void SceneDrawer::DrawWidgetTree(const GameObject& object) {
    if (!object.ActiveSelf()) return;
    DrawWidgetsOf(object);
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
// make the kept layer and the kept picture again where they went stale, copy the kept picture,
// draw the moving things over it, and repair the places where a moving thing went under a widget.

void SceneDrawer::Draw(const Scene& scene, int outputWidth, int outputHeight) {
    BeginFrame(outputWidth, outputHeight);
    Frame frame = SeeWhatIsStable(scene, outputWidth, outputHeight);
    if (!PrepareLayers(frame)) {
        DrawStraight(frame);
    } else {
        if (!staticValid_ || frame.staticKey != staticKey_) RebuildStatic(frame);
        if (!compositeValid_ || frame.widgetKey != compositeKey_) RebuildComposite(frame);
        std::vector<SDL_Rect> moving = DrawMovingThings(frame);
        RepairUnderWidgets(frame, moving);
        stats_.worldItems = static_cast<int>(frame.items.size());
    }
    EndFrame(frame);
}

void SceneDrawer::BeginFrame(int outputWidth, int outputHeight) {
    stats_ = DrawStats{};
    layout_ = ViewLayout::Fit(outputWidth, outputHeight);
    view_ = SDL_Rect{layout_.x, layout_.y, layout_.w, layout_.h};
    baseClip_ = view_;
    TrimCaches();
}

SceneDrawer::Frame SceneDrawer::SeeWhatIsStable(const Scene& scene, int outputWidth, int outputHeight) {
    Frame frame;
    frame.scene = &scene;
    frame.outputWidth = outputWidth;
    frame.outputHeight = outputHeight;
    frame.items = CollectWorld(scene);
    frame.widgetKey = WidgetSignature(scene);
    frame.target = SDL_GetRenderTarget(renderer_);

    // How long has each world object looked the same?
    std::unordered_map<const Component*, Tracked> tracked;
    tracked.reserve(frame.items.size());
    for (const Item& item : frame.items) {
        Tracked t;
        auto old = tracked_.find(item.Key());
        t.signature = item.signature;
        t.stableFrames = (old != tracked_.end() && old->second.signature == item.signature)
                             ? old->second.stableFrames + 1
                             : 0;
        tracked[item.Key()] = t;
    }
    tracked_.swap(tracked);

    // The kept layer: the background and the longest run, in drawing order, of settled objects.
    while (frame.settled < frame.items.size() &&
           tracked_[frame.items[frame.settled].Key()].stableFrames >= SettleFrames)
        ++frame.settled;
    Hasher key;
    key.Add(outputWidth);
    key.Add(outputHeight);
    key.Add(frame.settled);
    for (size_t i = 0; i < frame.settled; ++i) {
        key.Add(frame.items[i].Key());
        key.Add(frame.items[i].signature);
    }
    frame.staticKey = key.h;
    return frame;
}

bool SceneDrawer::PrepareLayers(const Frame& frame) {
    if (!keepLayers_ || SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return false;
    if (!staticLayer_ || !composite_ || staticWidth_ != frame.outputWidth || staticHeight_ != frame.outputHeight) {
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
        staticLayer_ = LayerTexture(staticLayer_);
        composite_ = LayerTexture(composite_);
        staticValid_ = compositeValid_ = false;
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
    DrawBackground();
    for (const Item& item : frame.items)
        DrawItem(item);
    DrawWidgets(*frame.scene);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneDrawer::RebuildStatic(const Frame& frame) {
    SDL_SetRenderTarget(renderer_, staticLayer_);
    ClearToLetterbox();
    DrawBackground();
    for (size_t i = 0; i < frame.settled; ++i)
        DrawItem(frame.items[i]);
    stats_.worldItems = 0;
    staticKey_ = frame.staticKey;
    staticValid_ = true;
    compositeValid_ = false;
    stats_.staticRebuilt = true;
}

void SceneDrawer::RebuildComposite(const Frame& frame) {
    // The kept picture: the kept layer with every widget over it.
    SDL_SetRenderTarget(renderer_, composite_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, staticLayer_, nullptr, nullptr);
    ClipToView();
    widgetBounds_.clear();
    recording_ = &widgetBounds_;
    DrawWidgets(*frame.scene);
    recording_ = nullptr;
    compositeKey_ = frame.widgetKey;
    compositeValid_ = true;
    stats_.widgetsRebuilt = true;
}

std::vector<SDL_Rect> SceneDrawer::DrawMovingThings(const Frame& frame) {
    // The kept picture, then the things that move over it; where they went is recorded.
    SDL_SetRenderTarget(renderer_, frame.target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, composite_, nullptr, nullptr);
    stats_.staticItems = static_cast<int>(frame.settled);
    ClipToView();
    std::vector<SDL_Rect> moving;
    recording_ = &moving;
    for (size_t i = frame.settled; i < frame.items.size(); ++i)
        DrawItem(frame.items[i]);
    recording_ = nullptr;
    return moving;
}

void SceneDrawer::RepairUnderWidgets(const Frame& frame, const std::vector<SDL_Rect>& moving) {
    // Where a moving thing went under a widget, that place is drawn again in the right order: the
    // kept layer, the moving things, the widgets, all clipped to it.
    for (const SDL_Rect& m : moving) {
        bool underWidget = false;
        for (const SDL_Rect& w : widgetBounds_)
            if (SDL_HasIntersection(&m, &w)) {
                underWidget = true;
                break;
            }
        SDL_Rect place;
        if (!underWidget || !SDL_IntersectRect(&m, &view_, &place)) continue;
        ++stats_.repairs;
        baseClip_ = place;
        SDL_RenderSetClipRect(renderer_, &place);
        SDL_RenderCopy(renderer_, staticLayer_, &place, &place);
        for (size_t i = frame.settled; i < frame.items.size(); ++i)
            DrawItem(frame.items[i]);
        DrawWidgets(*frame.scene);
    }
    baseClip_ = view_;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneDrawer::EndFrame(const Frame& frame) {
    lastSignature_ = FrameSignature(frame.items, frame.widgetKey, *frame.scene, frame.outputWidth,
                                    frame.outputHeight);
    invalidated_ = false;
}

} // namespace engine
