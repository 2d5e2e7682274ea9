// Painting for SceneDrawer: the caches of pictures and text lines, the pieces of a drawing (art, text,
// world objects) and the widget painter.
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
    if (listing_) {
        if (!unmadeArt_ && !unmadeLine_)
            unmadeArt_ = UnmadeArt{std::string(name), width, height, tint, round};
        return {};
    }
    if (PaintsIntoTextures()) {
        bool opaque = false;
        SDL_Texture* tex = PaintIntoTexture(name, width, height, tint, round, opaque);
        return KeepArt(std::move(key), name, tex, opaque);
    }
    bool made = false;
    auto picture = PaintedCache::Shared().Get(name, width, height, tint, round, made);
    return KeepArt(std::move(key), name, TextureOf(picture->image), picture->opaque);
}

SDL_Texture* SceneDrawer::TextureOf(const ArtImage& image) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    return tex;
}

SceneDrawer::ArtTexture SceneDrawer::KeepArt(std::string key, std::string_view name, SDL_Texture* tex,
                                             bool opaque) {
    if (!tex) {
        Log::Warning("could not make a texture for \"" + std::string(name) + "\": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.texturesMade;
    ArtTexture art{tex, opaque, frameNumber_};
    art_[std::move(key)] = art;
    return art;
}

// --- Making ahead ---

bool SceneDrawer::PrepareFrame(const Scene& scene, int outputWidth, int outputHeight, uint64_t deadline) {
    const auto due = [deadline] { return SDL_GetPerformanceCounter() >= deadline; };
    for (;;) {
        if (painting_) {
            // A picture under way goes on a band at a time; once whole it becomes its texture (at
            // the next call if the time is up: a full-screen upload is a step of its own).
            while (!painting_->painting.Done()) {
                painting_->painting.PaintBand();
                if (due()) return false;
            }
            const ArtImage& image = painting_->painting.Image();
            const bool opaque = std::all_of(image.pixels.begin(), image.pixels.end(),
                                            [](uint32_t p) { return (p >> 24) == 0xFF; });
            KeepArt(std::move(painting_->key), painting_->name, TextureOf(image), opaque);
            painting_.reset();
            if (due()) return false;
        }
        if (!FindUnmade(scene, outputWidth, outputHeight)) return true;
        if (unmadeLine_) {
            const UnmadeLine line = *unmadeLine_;
            Line(line.text, line.pixelSize, line.bold, line.wrapWidth, line.align);
        } else if (PaintsIntoTextures()) {
            // SDL's software renderer: painted straight into its texture, whole.
            const UnmadeArt art = *unmadeArt_;
            Art(art.name, art.width, art.height, art.tint, art.round);
        } else {
            const UnmadeArt& art = *unmadeArt_;
            painting_.reset(
                new Painting{PaintedCache::Key(art.name, art.width, art.height, art.tint, art.round),
                             art.name, ArtPainting(art.name, art.width, art.height, art.tint, art.round)});
        }
        unmadeArt_.reset();
        unmadeLine_.reset();
        if (due()) return false;
    }
}

bool SceneDrawer::FindUnmade(const Scene& scene, int outputWidth, int outputHeight) {
    unmadeArt_.reset();
    unmadeLine_.reset();
    layout_ = ViewLayout::Fit(outputWidth, outputHeight);
    view_ = SDL_Rect{layout_.x, layout_.y, layout_.w, layout_.h};
    baseClip_ = view_;
    // The frame's drawing walked without drawing, in the order a frame draws: whether a widget's
    // opaque picture hides the background, the background, the world, the widgets.
    const bool wasMeasuring = measuring_;
    std::vector<Blit>* wasRecording = recording_;
    std::vector<WidgetTrack>* wasTracks = tracks_;
    measuring_ = listing_ = true;
    recording_ = nullptr;
    tracks_ = nullptr;
    const auto found = [this] { return unmadeArt_ || unmadeLine_; };
    const bool covered = ViewCoveredByWidget(scene);
    if (!found() && !covered)
        DrawArt(BackgroundLook, static_cast<float>(layout_.x), static_cast<float>(layout_.y),
                static_cast<float>(layout_.w), static_cast<float>(layout_.h), Color{255, 255, 255, 255},
                false);
    if (!found()) {
        std::vector<Item> items;
        uint64_t widgetKey = 0;
        CollectScene(scene, items, widgetKey);
        for (size_t i = 0; i < items.size() && !found(); ++i)
            DrawItem(items[i]);
    }
    if (!found()) DrawWidgets(scene);
    measuring_ = wasMeasuring;
    listing_ = false;
    recording_ = wasRecording;
    tracks_ = wasTracks;
    return found();
}

bool SceneDrawer::PaintsIntoTextures() {
    // SDL's software renderer keeps a texture as plain pixels it hands out to be written: with no
    // copy of the pictures kept besides (the window's drawer), a picture is painted straight into its
    // texture, so a full-screen picture is never held twice while it is made.
    return SoftwareRenderer() && !PaintedCache::Shared().KeepsPictures();
}

namespace {
// A streaming ARGB texture with its pixels handed out for writing, or null (nothing left behind).
SDL_Texture* LockedStreamingTexture(SDL_Renderer* renderer, int width, int height, void*& pixels,
                                    int& pitch) {
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    return tex;
}
} // namespace

SDL_Texture* SceneDrawer::PaintIntoTexture(std::string_view name, int width, int height, Color tint,
                                           bool round, bool& opaque) {
    // The format SDL would choose for the painted picture's surface, filled the same way.
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* tex = LockedStreamingTexture(renderer_, width, height, pixels, pitch);
    if (!tex) return nullptr;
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
    if (listing_) {
        if (!unmadeArt_ && !unmadeLine_) unmadeLine_ = UnmadeLine{text, pixelSize, bold, wrapWidth, align};
        return {};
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
    // Stretched sizes seen once or twice (sparks shrinking) are forgotten when not seen again.
    if (worldStretches_.size() > MaxArtTextures / 8)
        for (auto it = worldStretches_.begin(); it != worldStretches_.end();)
            it = it->second.frame + DropUnusedAfterFrames < frameNumber_ ? worldStretches_.erase(it)
                                                                         : std::next(it);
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
        // Listing what a frame will make: a picture drawn stretched is made as it is drawn.
        if (listing_ && !prescaled) Art(name, pictureW, pictureH, color, round);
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
    SDL_FRect r = FRect(x, y, w, h);
    if (baking_ && stretched && !prescaled &&
        BakeInBands(name, pictureW, pictureH, r, color, round, modulate)) {
        Record(x, y, w, h, true);
        return;
    }
    SDL_Texture* tex = nullptr;
    if (prescaled) {
        tex = StretchedArt(name, pictureW, pictureH, drawnW, drawnH, color, round);
        r.w = static_cast<float>(drawnW);
        r.h = static_cast<float>(drawnH);
    } else if (stretched && inWorld_ &&
               (tex = WorldStretchedArt(name, pictureW, pictureH, r, color, round))) {
        // Placed where SDL places the stretched picture: the rect's parts cut to integers.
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
    return changesOnly_ && keepLayers_ && !inWorld_ &&
           static_cast<long>(drawnW) * drawnH >= MinKeptStretchedArea && drawnW <= MaxTextureSide &&
           drawnH <= MaxTextureSide && SoftwareRenderer() && StretchesLinearly();
}

bool SceneDrawer::StretchesLinearly() {
    // The scale quality new textures are made with.
    return linearScale_;
}

void SceneDrawer::ScaleQualityChanged(void* drawer, const char*, const char*, const char* quality) {
    static_cast<SceneDrawer*>(drawer)->linearScale_ =
        quality && (SDL_strcmp(quality, "1") == 0 || SDL_strcmp(quality, "2") == 0 ||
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
    return MakeStretchedArt(key, name, pictureW, pictureH, drawnW, drawnH, tint, round);
}

SDL_Texture* SceneDrawer::WorldStretchedArt(std::string_view name, int pictureW, int pictureH,
                                            const SDL_FRect& r, Color tint, bool round) {
    // SDL's software renderer draws a picture at another size by stretching it whole into a temporary
    // picture and blending that, at every draw. Where nothing cuts it (a clip that cuts it makes SDL
    // sample it from where it is cut), a picture kept stretched gives the same pixels, as the widgets'
    // kept stretched pictures do.
    const SDL_Rect at{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                      static_cast<int>(r.h)};
    if (at.w <= 0 || at.h <= 0 || at.w > MaxTextureSide || at.h > MaxTextureSide || !SoftwareRenderer() ||
        !StretchesLinearly() || !DrawnWhole(at))
        return nullptr;
    const std::string key =
        PaintedCache::Key(name, pictureW, pictureH, tint, round) + StretchedKey(at.w, at.h);
    if (auto it = art_.find(key); it != art_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second.texture;
    }
    StretchSeen& seen = worldStretches_[key];
    if (seen.frame != frameNumber_) {
        seen.frame = frameNumber_;
        ++seen.frames;
    }
    if (seen.frames < StretchedFramesBeforeKept) return nullptr;
    worldStretches_.erase(key);
    return MakeStretchedArt(key, name, pictureW, pictureH, at.w, at.h, tint, round);
}

bool SceneDrawer::DrawnWhole(const SDL_Rect& at) {
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (scaleX != 1.0f || scaleY != 1.0f || viewport.x != 0 || viewport.y != 0) return false;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetRendererOutputSize(renderer_, &bounds.w, &bounds.h) != 0) return false;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{0, 0, 0, 0};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return false;
    }
    return Inside(at, bounds);
}

SDL_Texture* SceneDrawer::MakeStretchedArt(const std::string& key, std::string_view name, int pictureW,
                                           int pictureH, int drawnW, int drawnH, Color tint, bool round) {
    // Painted a band at a time and stretched as the bands come, straight into the texture it is
    // drawn from: neither the painted picture nor a stretched copy is held besides.
    if (SDL_Texture* tex = StretchWhilePainting(name, pictureW, pictureH, drawnW, drawnH, tint, round, key))
        return tex;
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

SDL_Texture* SceneDrawer::StretchWhilePainting(std::string_view name, int pictureW, int pictureH, int drawnW,
                                               int drawnH, Color tint, bool round, const std::string& key) {
    // Where SDL's software renderer hands out a texture's pixels and nothing keeps the painted
    // pictures, and this machine's SDL stretches as LinearRows does.
    const LinearRows rows(pictureW, pictureH, drawnW, drawnH);
    if (!PaintsIntoTextures() || drawnW <= 0 || drawnH <= 0 || !rows.MatchesSdl()) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* tex = LockedStreamingTexture(renderer_, drawnW, drawnH, pixels, pitch);
    if (!tex) return nullptr;
    LinearRowsFromBands stretch(rows);
    bool opaque = true;
    ArtPainter::PaintInBands(name, pictureW, pictureH, tint, round, [&](const ArtImage& band, int firstRow) {
        stretch.Take(band.pixels.data(), static_cast<size_t>(pictureW), firstRow, band.height, [&](int row) {
            return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) +
                                               static_cast<size_t>(row) * pitch);
        });
        opaque = opaque && std::all_of(band.pixels.begin(), band.pixels.end(),
                                       [](uint32_t p) { return (p >> 24) == 0xFF; });
    });
    SDL_UnlockTexture(tex);
    if (stretch.Made() != drawnH) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++stats_.texturesMade;
    art_[key] = ArtTexture{tex, opaque, frameNumber_};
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
    const Vec3 p = item.position;
    Vec2 centre = layout_.WorldToPixel({p.x, p.y});
    // Drawing again over a repaired place only needs the things that reach into it.
    if (item.renderer) {
        const Renderer& r = *item.renderer;
        const Vec3 s = item.scale;
        float w = layout_.WorldToPixels(std::fabs(r.size.x * s.x));
        float h = layout_.WorldToPixels(std::fabs(r.size.y * s.y));
        if ((!measuring_ || listing_) && !Touches(centre.x - w / 2, centre.y - h / 2, w, h)) return;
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
            DrawButton(o, *b, at, pw, ph);
        } else if (auto* f = dynamic_cast<const InputField*>(w)) {
            DrawInputField(o, *f, at, pw, ph);
        }
    }
}

void SceneDrawer::DrawButton(const GameObject& o, const Button& b, Vec2 at, float pw, float ph) {
    const float s = layout_.scale;
    Color mod{255, 255, 255, 255};
    const int highlight = Highlight(o);
    if (!b.interactable)
        mod = {150, 150, 160, 190};
    else if (b.Pressed())
        mod = {205, 205, 215, 255};
    // The mouse over a live control lifts it a little.
    const bool hovered = (highlight & 1) && b.interactable && !b.Pressed();
    const std::string face = b.sprite.IsEmpty() ? std::string("ButtonFace") : b.sprite.name;
    // A pressed button sinks a little.
    float sink = b.Pressed() && b.interactable ? ph * 0.04f : 0.0f;
    const float lift = hovered ? ph * 0.03f : 0.0f;
    // Hovered, the face itself is drawn lighter: the glow keeps the face's own shape (a round
    // button gets no square patch).
    Color faceColour = b.color;
    if (hovered) {
        const auto lighter = [](Uint8 c) { return static_cast<Uint8>(c + (255 - c) * 18 / 100); };
        faceColour = {lighter(b.color.r), lighter(b.color.g), lighter(b.color.b), b.color.a};
    }
    DrawArt(face, at.x, at.y + sink - lift, pw, ph, faceColour, false, mod);
    if (hovered) Record(at.x, at.y - lift, pw, ph + lift);
    if (!b.label.empty()) {
        float px = std::min(ph * 0.42f, 46.0f * s);
        Color labelColour{255, 255, 255, static_cast<unsigned char>(b.interactable ? 255 : 170)};
        // A label longer than its button is drawn smaller on one line, never past the edges
        // (where the focus frame would cover it).
        DrawText(b.label, at.x + pw * 0.05f, at.y + sink - lift, pw * 0.9f, ph, px, true, 1, labelColour,
                 true, false, true);
    }
    if (highlight & 2) DrawFocusRing(at.x, at.y, pw, ph);
}

void SceneDrawer::DrawInputField(const GameObject& o, const InputField& f, Vec2 at, float pw, float ph) {
    const float s = layout_.scale;
    DrawArt(InputField::FrameLook, at.x, at.y, pw, ph, f.color, false);
    if (Highlight(o) & 2) DrawFocusRing(at.x, at.y, pw, ph);
    float pad = 14.0f * s;
    float px = f.fontSize * s;
    const bool empty = f.text.empty();
    const std::string& shown = empty ? f.placeholder : f.text;
    Color ink = empty ? Color{135, 135, 155, 255} : Color{35, 35, 60, 255};
    SDL_Rect clip{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(pw), static_cast<int>(ph)};
    SDL_Rect both;
    if (!SDL_IntersectRect(&clip, &baseClip_, &both)) both = SDL_Rect{0, 0, 0, 0};
    if (!measuring_) SDL_RenderSetClipRect(renderer_, &both);
    DrawText(shown, at.x + pad, at.y, 0, ph, px, false, 0, ink, false, false);
    if (f.Focused() && CaretShown()) {
        int caretX = 0, lineH = static_cast<int>(px);
        if (TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(px)), false)) {
            size_t n = std::min(static_cast<size_t>(std::max(f.caret, 0)), f.text.size());
            std::string before = f.text.substr(0, n);
            if (!before.empty()) TTF_SizeUTF8(font, before.c_str(), &caretX, nullptr);
            lineH = TTF_FontHeight(font);
        }
        SDL_FRect caret = FRect(at.x + pad + caretX, at.y + (ph - lineH) / 2, std::max(2.0f, 3.0f * s),
                                static_cast<float>(lineH));
        if (!measuring_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, 50, 90, 220, 255);
            SDL_RenderFillRectF(renderer_, &caret);
        }
        Record(caret.x, caret.y, caret.w, caret.h);
    }
    if (!measuring_) ClipToView();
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

} // namespace engine
