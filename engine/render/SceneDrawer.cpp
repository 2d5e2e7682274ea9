// Drawing of a scene: the steps of a frame.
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

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_AddHintCallback(SDL_HINT_RENDER_SCALE_QUALITY, ScaleQualityChanged, this);
}

SceneDrawer::~SceneDrawer() {
    SDL_DelHintCallback(SDL_HINT_RENDER_SCALE_QUALITY, ScaleQualityChanged, this);
    for (auto& [key, art] : art_)
        SDL_DestroyTexture(art.texture);
    for (auto& [key, line] : text_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    if (staticLayer_) SDL_DestroyTexture(staticLayer_);
    if (composite_) SDL_DestroyTexture(composite_);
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

void SceneDrawer::MakeLayersAhead(const Scene& scene, int outputWidth, int outputHeight) {
    if (changesOnly_ || !keepLayers_) return;
    // The frame's first steps, as Draw takes them, but what the frame would learn of its objects'
    // stability is not kept: the frame drawn next sees them as it would have.
    const std::unordered_map<const Component*, Tracked> tracked = tracked_;
    std::vector<Item> items = std::move(itemsBuffer_);
    uint64_t widgetKey = 0;
    CollectScene(scene, items, widgetKey);
    BeginFrame(scene, outputWidth, outputHeight);
    Frame frame = SeeWhatIsStable(scene, outputWidth, outputHeight, std::move(items), widgetKey);
    if (PrepareLayers(frame)) {
        if (!staticValid_ || frame.staticKey != staticKey_) RebuildStatic(frame);
        if (!compositeValid_ || frame.widgetKey != compositeKey_ || frame.keptKey != compositeKeptKey_)
            RebuildComposite(frame);
    }
    SDL_SetRenderTarget(renderer_, frame.target);
    KeepItemsBuffer(frame);
    tracked_ = tracked;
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
    TrackStability(frame);
    ChooseKept(frame);

    // The keys of the kept layer and of the kept things over it.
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

void SceneDrawer::TrackStability(Frame& frame) {
    // How long has each world object looked the same? Each record is updated in place and keeps what
    // it said the frame before (what changed is found from it); the records of objects gone since are
    // dropped, their places kept for the frame.
    const uint64_t stamp = ++trackedStamp_;
    size_t lastIndex = 0;
    bool first = true;
    // Places measured at another output size are elsewhere now: measured again.
    const bool sameSize = frame.outputWidth == lastWidth_ && frame.outputHeight == lastHeight_;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        Item& item = frame.items[i];
        auto [entry, isNew] = tracked_.try_emplace(item.Key());
        Tracked& t = entry->second;
        item.tracked = &t;
        t.hadBefore = !isNew;
        t.measuredBefore = !isNew && t.measured;
        t.boundsBefore = t.bounds;
        if (!isNew) {
            // Two objects that swapped places in the drawing order change what is on top.
            if (!first && t.index < lastIndex) frame.orderChanged = true;
            lastIndex = t.index;
            first = false;
        }
        const bool same = !isNew && t.signature == item.signature;
        t.stableFrames = same ? t.stableFrames + 1 : 0;
        if (!same || !sameSize) {
            t.bounds = SDL_Rect{0, 0, 0, 0};
            t.measured = false;
            t.stretched = false;
        }
        t.signature = item.signature;
        t.index = i;
        t.seen = stamp;
    }
    goneBounds_.clear();
    if (tracked_.size() > frame.items.size())
        for (auto it = tracked_.begin(); it != tracked_.end();) {
            if (it->second.seen == stamp) {
                ++it;
                continue;
            }
            if (it->second.measured) goneBounds_.push_back(it->second.bounds);
            it = tracked_.erase(it);
        }
}

void SceneDrawer::ChooseKept(Frame& frame) {
    // The kept layer: the background and every settled object that nothing moving before it in the
    // drawing order reaches. Such an object looks the same whether it is drawn in its turn or before
    // all the moving things, so a block that was hit takes only itself out of the layer, not every
    // block after it. The moving things are measured here, every frame: they are drawn every frame.
    frame.kept.assign(frame.items.size(), 0);
    std::vector<SDL_Rect>& movingSoFar = movingSoFar_;
    movingSoFar.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        Tracked& t = *item.tracked;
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
        const Tracked& t = *frame.items[frame.base].tracked;
        if (!t.stretched || static_cast<double>(t.bounds.w) * t.bounds.h < bigArea) break;
        ++frame.base;
    }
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
