// The kept layer, the kept picture and the backdrop of SceneDrawer, and the changed places drawn
// again over them.
#include "engine/render/SceneDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Fonts.h"
#include "engine/render/LinearRows.h"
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
        const Tracked& t = *item.tracked;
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
            layerItems_.push_back(LayerItem{item.Key(), item.signature, item.tracked->bounds});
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
        Tracked& t = *item.tracked;
        if (!t.measured) {
            t.bounds = Measure(item, t.stretched);
            t.measured = true;
        }
        if (!frame.kept[i]) frame.moving.push_back(Blit{t.bounds, t.stretched});
        if (t.stableFrames == 0) {
            changed.push_back(t.bounds);
            if (t.hadBefore && t.measuredBefore) changed.push_back(t.boundsBefore);
        }
    }
    changed.insert(changed.end(), goneBounds_.begin(), goneBounds_.end());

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
            const Tracked& t = *frame.items[i].tracked;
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
    // Scenery that has just appeared (a level's field) goes into the backdrop at once, and stays while
    // it looks the same: drawn for its first frames before it settles, it would be held whole as a
    // picture of its own beside the backdrop.
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        if (!item.renderer) break;
        Tracked& t = *item.tracked;
        const Baked baked{item.Key(), item.signature};
        if (i >= frame.settled && t.hadBefore && !(i < baked_.size() && baked_[i] == baked)) break;
        if (!t.measured) {
            t.bounds = Measure(item, t.stretched);
            t.measured = true;
        }
        SDL_Rect inView{0, 0, 0, 0};
        if (!SDL_IntersectRect(&t.bounds, &view_, &inView)) break;
        const bool large = static_cast<long>(inView.w) * inView.h * LargeShareOfView >= viewArea;
        const bool spans = inView.w * 2 >= view_.w || inView.h * 2 >= view_.h;
        if (!large && !spans) break;
        run.push_back(baked);
    }
    return run;
}

void SceneDrawer::Bake(Frame& frame, const std::vector<Baked>& run) {
    // Drawn whole into the backdrop, as it would be drawn anywhere, then its picture is let go.
    SDL_SetRenderTarget(renderer_, staticLayer_);
    baseClip_ = view_;
    ClipToView();
    for (size_t i = baked_.size(); i < run.size(); ++i) {
        baking_ = true;
        DrawItem(frame.items[i]);
        baking_ = false;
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
        baking_ = true;
        DrawArt(BackgroundLook, x, y, w, h, white, false);
        baking_ = false;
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

bool SceneDrawer::BakeInBands(std::string_view name, int pictureW, int pictureH, const SDL_FRect& r,
                              Color tint, bool round, Color modulate) {
    // Drawn whole, a large stretched picture (the play field) would be held three times at once while
    // it goes into the backdrop: painted, stretched by SDL into a picture of its own, and the backdrop.
    // Here it is stretched and drawn a few rows at a time, painted a band at a time too unless it is
    // painted already, with the rows SDL's software renderer would make, blended as it blends them.
    if (!SoftwareRenderer() || !StretchesLinearly()) return false;
    // SDL's software renderer places the picture at whole pixels, the rect's parts cut toward zero.
    const SDL_Rect to{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                      static_cast<int>(r.h)};
    const LinearRows rows(pictureW, pictureH, to.w, to.h);
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_Rect target{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer_, &target.w, &target.h);
    // Past the target's edge, SDL stretches the whole picture and then cuts it, as the bands are cut;
    // inside it but cut by the clip, SDL samples the picture from where it is cut: drawn whole then.
    if (to.w <= 0 || to.h <= 0 || (to.w == pictureW && to.h == pictureH) || scaleX != 1.0f ||
        scaleY != 1.0f || viewport.x != 0 || viewport.y != 0 ||
        (Inside(to, target) && !Inside(to, baseClip_)) || !rows.MatchesSdl())
        return false;
    // A picture painted already is read from its texture, if SDL hands out its pixels.
    SDL_Texture* painted = nullptr;
    if (auto it = art_.find(PaintedCache::Key(name, pictureW, pictureH, tint, round)); it != art_.end()) {
        Uint32 format = 0;
        int access = 0, w = 0, h = 0;
        if (SDL_QueryTexture(it->second.texture, &format, &access, &w, &h) != 0 ||
            format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING || w != pictureW ||
            h != pictureH)
            return false;
        painted = it->second.texture;
    }
    const int bandRows = std::min(to.h, BakedBandRows);
    SDL_Texture* band =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, to.w, bandRows);
    void* pixels = nullptr;
    int pitch = 0;
    void* paintedPixels = nullptr;
    int paintedPitch = 0;
    if (!band || SDL_LockTexture(band, nullptr, &pixels, &pitch) != 0 ||
        (painted && SDL_LockTexture(painted, nullptr, &paintedPixels, &paintedPitch) != 0)) {
        if (band) SDL_DestroyTexture(band);
        return false;
    }
    SDL_SetTextureBlendMode(band, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(band, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(band, static_cast<Uint8>(tint.a * modulate.a / 255));
    int filled = 0, bandTop = 0;
    const auto drawBand = [&] {
        if (pixels) SDL_UnlockTexture(band);
        pixels = nullptr;
        if (filled == 0) return;
        const SDL_Rect part{0, 0, to.w, filled};
        const SDL_Rect at{to.x, to.y + bandTop, to.w, filled};
        SDL_RenderCopy(renderer_, band, &part, &at);
        bandTop += filled;
        filled = 0;
    };
    // Each output row goes into the band, drawn once it is full.
    const auto into = [&](int) -> uint32_t* {
        if (filled == bandRows) drawBand();
        if (!pixels && SDL_LockTexture(band, nullptr, &pixels, &pitch) != 0) return nullptr;
        return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) +
                                           static_cast<size_t>(filled++) * pitch);
    };
    LinearRowsFromBands stretch(rows);
    bool locked = true;
    if (painted) {
        locked = stretch.Take(static_cast<const uint32_t*>(paintedPixels),
                              static_cast<size_t>(paintedPitch) / 4, 0, pictureH, into);
        SDL_UnlockTexture(painted);
    } else {
        ArtPainter::PaintInBands(
            name, pictureW, pictureH, tint, round, [&](const ArtImage& rowsPainted, int firstRow) {
                locked = stretch.Take(rowsPainted.pixels.data(), static_cast<size_t>(pictureW), firstRow,
                                      rowsPainted.height, into) &&
                         locked;
            });
        ++stats_.texturesMade;
    }
    drawBand();
    SDL_DestroyTexture(band);
    if (!locked) Log::Warning("could not draw \"" + std::string(name) + "\" whole: " + SDL_GetError());
    return true;
}

std::vector<SceneDrawer::Blit> SceneDrawer::StretchedBlits(const Frame& frame) const {
    // What is in the backdrop is never drawn again over a place.
    std::vector<Blit> out;
    for (size_t i = frame.baked; i < frame.items.size(); ++i) {
        const Item& item = frame.items[i];
        const Tracked& t = *item.tracked;
        if (t.measured && t.stretched) out.push_back(Blit{t.bounds, true});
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
        // Under a screen's own opaque picture nothing of the world shows: none of it is drawn, and its
        // pictures are not painted until it shows.
        for (size_t i = frame.backgroundHidden ? frame.items.size() : frame.baked; i < frame.items.size();
             ++i) {
            const Item& item = frame.items[i];
            const Tracked& t = *item.tracked;
            if (!frame.whole && t.measured && !Overlap(t.bounds, place)) continue;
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

} // namespace engine
