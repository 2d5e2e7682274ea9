// The shared cache of painted pictures: most recently used first, trimmed to its byte budget.
#include "engine/render/PaintedCache.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

std::size_t BytesOf(const PaintedPicture& picture) {
    return picture.image.pixels.size() * sizeof(uint32_t);
}

bool AllOpaque(const ArtImage& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [](uint32_t p) { return (p >> 24) == 0xFF; });
}

} // namespace

PaintedCache& PaintedCache::Shared() {
    static PaintedCache cache;
    return cache;
}

std::string PaintedCache::Key(std::string_view name, int width, int height, Color tint, bool round) {
    // "name|WxH|r,g,b|o" (or "|b"), made in one buffer: the drawer asks for a key at every picture it
    // draws.
    std::string key;
    key.reserve(name.size() + 48);
    key.append(name);
    const auto number = [&key](char before, int v) {
        char digits[16];
        key += before;
        key.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    number('|', width);
    number('x', height);
    number('|', tint.r);
    number(',', tint.g);
    number(',', tint.b);
    key += round ? "|o" : "|b";
    return key;
}

std::shared_ptr<const PaintedPicture> PaintedCache::Get(std::string_view name, int width, int height,
                                                        Color tint, bool round, bool& made) {
    std::string key = Key(name, width, height, tint, round);
    if (auto it = index_.find(key); it != index_.end()) {
        order_.splice(order_.begin(), order_, it->second);
        made = false;
        return it->second->second;
    }
    auto picture = std::make_shared<PaintedPicture>();
    picture->image = ArtPainter::Paint(name, width, height, tint, round);
    picture->opaque = AllOpaque(picture->image);
    made = true;
    if (budget_ == 0) return picture; // the caller's texture is the only copy
    bytes_ += BytesOf(*picture);
    order_.emplace_front(std::move(key), picture);
    index_[order_.front().first] = order_.begin();
    Trim();
    return picture;
}

void PaintedCache::SetKeptBytes(std::size_t bytes) {
    budget_ = bytes;
    Trim();
}

void PaintedCache::Clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

void PaintedCache::Trim() {
    // The newest picture stays even when it alone is over the budget: it is about to be drawn.
    while (!order_.empty() && bytes_ > budget_ && (order_.size() > 1 || budget_ == 0)) {
        bytes_ -= BytesOf(*order_.back().second);
        index_.erase(order_.back().first);
        order_.pop_back();
    }
}

} // namespace engine
