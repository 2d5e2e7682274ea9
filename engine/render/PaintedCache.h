// The pictures painted by ArtPainter, shared by every drawer (the window's and the screenshots'), so
// that a second drawer does not paint a look again while the first still has it in hand.
//
// A drawer turns a picture into a texture of its own right away, and the texture is the form the
// picture is drawn from; the pixels here are only what is kept besides. The window's drawer keeps
// its textures, so the window asks for none to be kept (SetKeptBytes(0)) and every picture lives once.
// Headless drawing (screenshots, tests) makes a drawer per picture taken and keeps a budget instead.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/ArtPainter.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {

struct PaintedPicture {
    ArtImage image;
    bool opaque = false; // every pixel fully covered: nothing under it shows
};

class PaintedCache {
public:
    static PaintedCache& Shared();

    // The look painted at width x height in the tint; `made` tells whether it was painted now.
    std::shared_ptr<const PaintedPicture> Get(std::string_view name, int width, int height, Color tint,
                                              bool round, bool& made);
    // How many bytes of pictures are kept after nobody holds them any more (oldest go first).
    void SetKeptBytes(std::size_t bytes);
    std::size_t KeptBytes() const { return bytes_; }
    // The most bytes kept (SetKeptBytes).
    std::size_t Budget() const { return budget_; }
    // False when nothing is kept (SetKeptBytes(0)): whoever paints holds the only copy.
    bool KeepsPictures() const { return budget_ > 0; }
    // Forgets every kept picture.
    void Clear();

    static std::string Key(std::string_view name, int width, int height, Color tint, bool round);

private:
    void Trim();

    using Entry = std::pair<std::string, std::shared_ptr<const PaintedPicture>>;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = 96u << 20;
};

} // namespace engine
