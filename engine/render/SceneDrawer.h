// Draws the current scene into any SDL_Renderer at any output size: the background, the world objects
// (Renderer and WorldText components) through the camera, then the widgets of the canvas in tree order.
//
// Battery rules: every picture and every line of text is made once and cached; the background with
// the world objects that have stopped changing is kept in a texture that is rebuilt only when one of
// them changes; NeedsDraw() tells the window when nothing on screen changed, so it draws nothing; and
// into a target that keeps its pixels, only the places that changed are drawn again.
//
// The words its sources share:
// - world object: a Renderer or WorldText component, drawn through the camera in drawing order.
// - signature: a hash of everything that decides how a world object, an object's widgets or the
//   whole frame looks; the same signature means the same pixels.
// - settled: a world object whose signature stayed the same for a few drawn frames; the moving
//   things are the others, drawn every frame.
// - kept layer: a texture of the background and the first settled objects when they are large
//   stretched pictures (the play field); the kept picture is the kept layer with the other settled
//   objects and the widgets drawn over it. Both are made again only where what they hold changed.
// - backdrop: the one full-size picture kept when the target keeps its pixels (DrawChangesOnly): the
//   letterbox, the background and the settled scenery at the bottom of the world.
// - changed place: a pixel rect of the output where something came, went or looks different; only
//   changed places are drawn again, and ChangedRects() lists them.
// - repair: a place where a moving thing went under a widget of the kept picture, drawn again in
//   order there (the kept layer, the world objects, the widgets).
// - measuring: walking the drawing without drawing, to record where each piece would land.
//
// The sources: SceneDrawer.cpp (the steps of a frame), SceneDrawerSignatures.cpp (what the scene
// shows and its signatures), SceneDrawerKeptLayer.cpp (the kept layer, the backdrop and the changed
// places), SceneDrawerWidgets.cpp (the caches, the pieces of a drawing and the widget painter);
// SceneDrawerParts.h holds what they share.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Scene;
class GameObject;
class Component;
class Button;
class InputField;

// The colour of the bars beside (or above and below) the letterboxed view.
inline constexpr Color LetterboxColor{6, 6, 12, 255};

struct DrawStats {
    int worldItems = 0;  // renderers and world texts drawn
    int staticItems = 0; // of those, the ones taken from the kept texture
    bool staticRebuilt = false;
    bool widgetsRebuilt = false;   // the kept picture of the widgets over the kept layer was made again
    int widgets = 0;               // widget components drawn (into the kept picture or over moving things)
    int repairs = 0;               // places where moving things under widgets were drawn again
    int texturesMade = 0;          // pictures and text lines that had to be made this frame
    bool wholeFrame = true;        // the whole output was drawn, not only where something changed
    long changedPixels = 0;        // pixels of the output drawn again
    bool backgroundHidden = false; // an opaque widget covers the view: no background under it
    long layerPixels = 0;          // pixels of the kept layer and the kept picture made again
};

class SceneDrawer {
public:
    explicit SceneDrawer(SDL_Renderer* renderer);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Makes ahead what the next frame of `scene` will draw and is not made yet (its pictures, a band
    // of rows at a time, and its lines of text), until SDL's performance counter reaches `deadline`;
    // the frame is then drawn as it would have been, without the painting. True when nothing is left
    // to make. (In the browser the first screen is made so, in steps short enough for the page to
    // answer between them, while the splash shows.)
    bool PrepareFrame(const Scene& scene, int outputWidth, int outputHeight, uint64_t deadline);
    // Makes the kept layer and the kept picture the next frame of `scene` draws from, without
    // drawing the frame: the next Draw only copies them out (the same pixels), so making a screen
    // and showing it are two shorter steps. Nothing where the target keeps its pixels
    // (DrawChangesOnly) or the layers are off.
    void MakeLayersAhead(const Scene& scene, int outputWidth, int outputHeight);

    // True when the scene would look different from the last frame drawn (or the size changed, or
    // Invalidate was called). Cheap: a walk over the drawn objects.
    bool NeedsDraw(const Scene& scene, int outputWidth, int outputHeight);
    // Draws a whole frame into the renderer's current target, of outputWidth x outputHeight pixels.
    void Draw(const Scene& scene, int outputWidth, int outputHeight);
    // NeedsDraw and Draw in one: draws the frame only when it would look different, with one walk
    // over the scene for both. True when it drew.
    bool DrawIfNeeded(const Scene& scene, int outputWidth, int outputHeight);
    // The next NeedsDraw answers true (the window was exposed, the renderer lost its textures...).
    void Invalidate() { invalidated_ = true; }
    // With false, every frame is drawn straight, without the kept layers (for comparisons).
    void KeepLayers(bool keep) { keepLayers_ = keep; }
    // The pixel format of the kept layers; best the format of what they are copied onto (the window's
    // surface for SDL's software renderer), so that copying them is a copy of rows. 0: the renderer's
    // first texture format.
    void SetLayerFormat(uint32_t format) {
        preferredFormat_ = format;
        staticWidth_ = 0; // made again at the next frame
    }

    // With true, the target keeps what was drawn into it from one frame to the next (SDL's software
    // renderer on a window surface or any surface does): a frame then draws only where something
    // changed, and ChangedRects() says where, for presenting only those.
    //
    // Such a drawer keeps one full-size picture only, the backdrop (the letterbox and the background):
    // each changed place is drawn again from it, with the world objects and the widgets that reach
    // into it, and a picture nothing on screen shows any more is let go.
    void DrawChangesOnly(bool on) {
        changesOnly_ = on;
        invalidated_ = true;
        staticWidth_ = 0; // the layers are made again for the new way of drawing
    }
    // The rects of the output drawn in the last frame (the whole output when it was drawn whole).
    const std::vector<SDL_Rect>& ChangedRects() const { return changed_; }

    const ViewLayout& Layout() const { return layout_; }
    const DrawStats& LastStats() const { return stats_; }

private:
    struct Item;
    struct Frame;
    struct Tracked {
        uint64_t signature = 0;
        int stableFrames = 0;
        size_t index = 0;            // in the drawing order
        SDL_Rect bounds{0, 0, 0, 0}; // where it is drawn, once measured
        bool measured = false;
        bool stretched = false; // a picture drawn at another size than it was painted
        // The record is kept from frame to frame and updated in place: what it said in the frame
        // before (where it was drawn, when it was measured then) and the frame it was last seen in.
        bool hadBefore = false;
        bool measuredBefore = false;
        SDL_Rect boundsBefore{0, 0, 0, 0};
        uint64_t seen = 0;
    };
    // A kept object drawn in the kept picture, as it was when the picture was last made.
    struct LayerItem {
        const Component* key = nullptr;
        uint64_t signature = 0;
        SDL_Rect bounds{0, 0, 0, 0};
    };
    // A place something was drawn on; a stretched picture is sampled differently when it is cut.
    struct Blit {
        SDL_Rect bounds;
        bool stretched = false;
    };
    struct WidgetTrack {
        const GameObject* object = nullptr;
        uint64_t signature = 0;
        SDL_Rect bounds{0, 0, 0, 0};
    };
    struct TextLine {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0; // frame number
    };
    struct ArtTexture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        uint64_t lastUsed = 0; // frame number
    };

    // The steps of a frame, in order.
    void BeginFrame(const Scene& scene, int outputWidth, int outputHeight);
    void DrawFrom(const Scene& scene, int outputWidth, int outputHeight, std::vector<Item> items,
                  uint64_t widgetKey);
    Frame SeeWhatIsStable(const Scene& scene, int outputWidth, int outputHeight, std::vector<Item> items,
                          uint64_t widgetKey);
    // How long each world object has looked the same (the last frame's record goes to the frame).
    void TrackStability(Frame& frame);
    // Which settled objects are drawn from the kept layer or the kept picture.
    void ChooseKept(Frame& frame);
    bool PrepareLayers(Frame& frame);
    void ChooseLayerFormat(const Frame& frame);
    void DrawStraight(const Frame& frame);
    bool FindKeptChanges(const Frame& frame, std::vector<SDL_Rect>& places, std::vector<Blit>& stretched);
    void GrowAndMerge(std::vector<SDL_Rect>& places, const std::vector<Blit>& stretchable) const;
    void RebuildStatic(const Frame& frame);
    void RebuildComposite(Frame& frame);
    // Compares the widgets just drawn or measured with the last ones; true when an object's widgets
    // came or went (not only changed).
    bool TrackWidgetChanges(Frame& frame, std::vector<WidgetTrack> tracks);
    void FindWhatChanged(Frame& frame);
    std::vector<Blit> DrawMovingThings(const Frame& frame);
    void RepairUnderWidgets(const Frame& frame, const std::vector<Blit>& moving);
    void EndFrame(const Frame& frame);
    // Drawing only what changed over the backdrop.
    void LookAtTheScreen(Frame& frame);
    void DrawOverBackdrop(Frame& frame);
    void RebuildBackdrop(const Frame& frame);
    struct Baked {
        const Component* key = nullptr;
        uint64_t signature = 0;
        bool operator==(const Baked& other) const { return key == other.key && signature == other.signature; }
    };
    std::vector<Baked> LargeSettledRun(const Frame& frame);
    void Bake(Frame& frame, const std::vector<Baked>& run);
    void PaintBackgroundInBands();
    bool MeasureWidgets(Frame& frame); // true when an object's widgets came or went
    void LetGoOfUnseenPictures(const Frame& frame);
    void DrawPlaces(const Frame& frame);
    void DrawWidgetTreeIn(const GameObject& object, const SDL_Rect& place);
    std::vector<Blit> StretchedBlits(const Frame& frame) const;

    SDL_Rect Measure(const Item& item, bool& stretched);
    SDL_Rect WholeInside(SDL_Rect place, const std::vector<Blit>& blits) const;

    static void CollectScene(const Scene& scene, std::vector<Item>& items, uint64_t& widgetKey);
    void KeepItemsBuffer(Frame& frame);
    static uint64_t ObjectWidgetSignature(const GameObject& object);
    static uint64_t FrameSignature(const std::vector<Item>& items, uint64_t widgetKey, const Scene& scene,
                                   int outputWidth, int outputHeight);
    SDL_Texture* LayerTexture(SDL_Texture* existing);
    void Record(float x, float y, float w, float h, bool stretched = false);
    bool Touches(float x, float y, float w, float h) const;
    void ClearToLetterbox();
    void DrawItem(const Item& item);
    void DrawWidgets(const Scene& scene);
    void DrawWidgetTree(const GameObject& object);
    void DrawWidgetsOf(const GameObject& object);
    void DrawButton(const GameObject& object, const Button& b, Vec2 at, float pw, float ph);
    void DrawInputField(const GameObject& object, const InputField& f, Vec2 at, float pw, float ph);
    // The keyboard focus ring around a control: a bright band with a dark edge, seen on light cards
    // and dark screens alike.
    void DrawFocusRing(float x, float y, float w, float h);
    void DrawBackground(const Frame& frame);
    bool ViewCoveredByWidget(const Scene& scene);
    bool Covers(float x, float y, float w, float h) const;
    std::pair<int, int> PictureSize(float w, float h) const;
    ArtTexture Art(std::string_view name, int width, int height, Color tint, bool round);
    ArtTexture KeepArt(std::string key, std::string_view name, SDL_Texture* texture, bool opaque);
    SDL_Texture* TextureOf(const ArtImage& image);
    // The first picture or line of text drawing the scene would make (false when there is none); it
    // is left in unmadeArt_ or unmadeLine_.
    bool FindUnmade(const Scene& scene, int outputWidth, int outputHeight);
    bool SoftwareRenderer();
    bool PaintsIntoTextures();
    bool KeepsStretched(int drawnW, int drawnH);
    bool StretchesLinearly();
    // Paints, stretches and draws a stretched picture a band of rows at a time, as SDL would draw the
    // whole picture stretched; false (nothing drawn) where that cannot be promised.
    bool BakeInBands(std::string_view name, int pictureW, int pictureH, const SDL_FRect& r, Color tint,
                     bool round, Color modulate);
    static std::string StretchedKey(int drawnW, int drawnH);
    SDL_Texture* StretchedArt(std::string_view name, int pictureW, int pictureH, int drawnW, int drawnH,
                              Color tint, bool round);
    // The stretched picture made while the picture is painted, kept under `key`; null (nothing made)
    // where that cannot be promised to give SDL's pixels.
    SDL_Texture* StretchWhilePainting(std::string_view name, int pictureW, int pictureH, int drawnW,
                                      int drawnH, Color tint, bool round, const std::string& key);
    SDL_Texture* MakeStretchedArt(const std::string& key, std::string_view name, int pictureW, int pictureH,
                                  int drawnW, int drawnH, Color tint, bool round);
    // A world picture drawn stretched at r, kept stretched once it was drawn so for a few frames; null
    // when it is not (yet) kept or SDL would not draw it whole there.
    SDL_Texture* WorldStretchedArt(std::string_view name, int pictureW, int pictureH, const SDL_FRect& r,
                                   Color tint, bool round);
    // Whether SDL's software renderer draws a picture placed at `at` whole: inside the clip and the
    // target, with no scale or viewport offset.
    bool DrawnWhole(const SDL_Rect& at);
    SDL_Texture* PaintIntoTexture(std::string_view name, int width, int height, Color tint, bool round,
                                  bool& opaque);
    TextLine Line(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
    void DrawText(const std::string& text, float x, float y, float w, float h, float pixelSize, bool bold,
                  int align, Color color, bool shadow, bool outline, bool shrinkToFit = false);
    void DrawArt(std::string_view name, float x, float y, float w, float h, Color color, bool round,
                 Color modulate = {255, 255, 255, 255});
    void ClipToView();
    void TrimCaches();
    void DropUnusedSince(uint64_t frame);

    SDL_Renderer* renderer_;
    ViewLayout layout_;
    // Making ahead (PrepareFrame): while listing, a picture or line not made yet is noted instead of
    // made, and the picture under way is painted a band at a time.
    struct UnmadeArt {
        std::string name;
        int width = 0, height = 0;
        Color tint;
        bool round = false;
    };
    struct UnmadeLine {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int wrapWidth = 0, align = 0;
    };
    struct Painting {
        std::string key, name;
        ArtPainting painting;
    };
    bool listing_ = false;
    std::optional<UnmadeArt> unmadeArt_;
    std::optional<UnmadeLine> unmadeLine_;
    std::unique_ptr<Painting> painting_;
    DrawStats stats_;
    bool invalidated_ = true;
    bool keepLayers_ = true;
    uint64_t lastSignature_ = 0;

    std::unordered_map<std::string, ArtTexture> art_;
    // World pictures drawn stretched and not kept so yet: in how many frames, the last one.
    struct StretchSeen {
        uint64_t frame = 0;
        int frames = 0;
    };
    std::unordered_map<std::string, StretchSeen> worldStretches_;
    std::unordered_map<std::string, TextLine> text_;
    std::unordered_map<const Component*, Tracked> tracked_;
    uint64_t trackedStamp_ = 0;
    std::vector<SDL_Rect> goneBounds_; // measured places of the world objects gone since the last frame

    // The kept layer (background and settled world objects) and the kept picture of it with the
    // widgets drawn over; both opaque, in the renderer's own pixel format.
    SDL_Texture* staticLayer_ = nullptr;
    SDL_Texture* composite_ = nullptr;
    int staticWidth_ = 0, staticHeight_ = 0;
    uint64_t staticKey_ = 0;
    bool staticValid_ = false;
    uint64_t compositeKey_ = 0;
    bool compositeValid_ = false;
    uint32_t layerFormat_ = 0;
    uint32_t preferredFormat_ = 0;
    // The kept things the kept picture holds over the kept layer, for making it again only where
    // they changed.
    std::vector<LayerItem> layerItems_;
    uint64_t compositeKeptKey_ = 0;
    std::unordered_map<const Component*, size_t> layerIndex_; // reused by FindLayerChanges
    std::vector<char> layerStays_;
    std::vector<Blit> layerStretched_;
    std::vector<SDL_Rect> movingSoFar_; // reused by SeeWhatIsStable
    std::vector<Item> itemsBuffer_;     // the last frame's world objects, filled again by the next
    // Pixel rects touched by the widgets in the kept picture; moving things inside them are repaired.
    std::vector<Blit> widgetBlits_;
    std::vector<WidgetTrack> widgetTracks_; // each object with widgets, in drawing order
    std::vector<Blit>* recording_ = nullptr;
    std::vector<WidgetTrack>* tracks_ = nullptr;
    bool measuring_ = false; // places are recorded, nothing is drawn
    bool marking_ = false;   // while measuring: the pictures and lines measured count as seen
    // The scale quality new textures get, followed through SDL's hint callback: asking SDL_GetHint
    // walks SDL's list of hints comparing names (about 1,900 instructions), at every stretched draw.
    bool linearScale_ = false;
    static void ScaleQualityChanged(void* drawer, const char* name, const char* old, const char* quality);
    int softwareRenderer_ = -1; // not asked yet
    // The backdrop holds the background (not only the letterbox); where a widget hides the
    // background, what is under it does not matter, so it is kept for when the background shows.
    bool backdropHasBackground_ = false;
    std::vector<Baked> baked_; // the world objects drawn into the backdrop, in order
    bool inWorld_ = false;     // drawing a world object: its picture is not kept stretched
    bool forgetting_ = false;  // while measuring: the pictures measured are let go
    bool baking_ = false;      // drawing into the backdrop: stretched pictures are made in bands
    std::unordered_map<const GameObject*, SDL_Rect> widgetBounds_; // each object's widgets, measured

    // Drawing only what changed: what the target held after the last frame.
    bool changesOnly_ = false;
    std::vector<SDL_Rect> changed_;
    const Scene* lastScene_ = nullptr;
    SDL_Texture* lastTarget_ = nullptr;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool lastBackgroundHidden_ = false;
    uint64_t coverKey_ = 0;
    bool backgroundHidden_ = false;
    uint64_t frameNumber_ = 0;
    uint64_t sceneFrame_ = 0;       // the frame the current scene was first drawn in
    SDL_Rect view_{0, 0, 0, 0};     // the view's pixel rect in this frame
    SDL_Rect baseClip_{0, 0, 0, 0}; // what is drawn now is clipped to this
};

} // namespace engine
