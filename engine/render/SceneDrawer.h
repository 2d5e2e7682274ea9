// Draws the current scene into any SDL_Renderer at any output size: the background, the world objects
// (Renderer and WorldText components) through the camera, then the widgets of the canvas in tree order.
//
// Battery rules: every picture and every line of text is made once and cached; the background with
// the world objects that have stopped changing is kept in a texture that is rebuilt only when one of
// them changes; and NeedsDraw() tells the window when nothing on screen changed, so it draws nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Scene;
class GameObject;
class Component;

// The colour of the bars beside (or above and below) the letterboxed view.
inline constexpr Color LetterboxColor{6, 6, 12, 255};

struct DrawStats {
    int worldItems = 0;      // renderers and world texts drawn
    int staticItems = 0;     // of those, the ones taken from the kept texture
    bool staticRebuilt = false;
    int widgets = 0;
    int texturesMade = 0;    // pictures and text lines that had to be made this frame
};

class SceneDrawer {
public:
    explicit SceneDrawer(SDL_Renderer* renderer);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // True when the scene would look different from the last frame drawn (or the size changed, or
    // Invalidate was called). Cheap: a walk over the drawn objects.
    bool NeedsDraw(const Scene& scene, int outputWidth, int outputHeight);
    // Draws a whole frame into the renderer's current target, of outputWidth x outputHeight pixels.
    void Draw(const Scene& scene, int outputWidth, int outputHeight);
    // The next NeedsDraw answers true (the window was exposed, the renderer lost its textures...).
    void Invalidate() { invalidated_ = true; }

    const ViewLayout& Layout() const { return layout_; }
    const DrawStats& LastStats() const { return stats_; }

private:
    struct Item;
    struct Tracked {
        uint64_t signature = 0;
        int stableFrames = 0;
    };
    struct TextLine {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    std::vector<Item> CollectWorld(const Scene& scene) const;
    uint64_t Signature(const Scene& scene, int outputWidth, int outputHeight) const;
    void DrawItem(const Item& item);
    void DrawWidgets(const Scene& scene);
    void DrawWidgetTree(const GameObject& object);
    void DrawWidgetsOf(const GameObject& object);
    void DrawBackground();
    SDL_Texture* Art(std::string_view name, int width, int height, Color tint, bool round);
    TextLine Line(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
    void DrawText(const std::string& text, float x, float y, float w, float h, float pixelSize, bool bold,
                  int align, Color color, bool shadow, bool outline);
    void DrawArt(std::string_view name, float x, float y, float w, float h, Color color, bool round,
                 Color modulate = {255, 255, 255, 255});
    void ClipToView();
    void TrimCaches();

    SDL_Renderer* renderer_;
    ViewLayout layout_;
    DrawStats stats_;
    bool invalidated_ = true;
    uint64_t lastSignature_ = 0;

    std::unordered_map<std::string, SDL_Texture*> art_;
    std::unordered_map<std::string, TextLine> text_;
    std::unordered_map<const Component*, Tracked> tracked_;

    SDL_Texture* staticLayer_ = nullptr;
    int staticWidth_ = 0, staticHeight_ = 0;
    uint64_t staticKey_ = 0;
    bool staticValid_ = false;
};

} // namespace engine
