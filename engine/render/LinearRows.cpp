// Rows of a linear stretch, as SDL's software stretch makes them.
#include "engine/render/LinearRows.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

// Weights have 7 bits: a pixel of the picture weighs 128 where an output pixel falls on it.
constexpr int WeightBits = 7;
constexpr int WholeWeight = 1 << WeightBits;

int FractionOf(int fixed) {
    return static_cast<int>(static_cast<uint32_t>(fixed >> (16 - WeightBits)) & (WholeWeight - 1));
}

int IndexOf(int fixed) {
    return static_cast<int>(static_cast<uint32_t>(fixed) >> 16);
}

// One channel of a picture pixel between the two rows, at 14 bits: kept whole, not rounded, until
// the pixel is weighed across.
inline uint32_t Down(uint32_t upper, uint32_t lower, int shift, int upperWeight, int lowerWeight) {
    return ((upper >> shift) & 0xFF) * static_cast<uint32_t>(upperWeight) +
           ((lower >> shift) & 0xFF) * static_cast<uint32_t>(lowerWeight);
}

// Stretches a small made-up picture both ways with SDL and with the rows: true when every pixel is
// the same.
bool SameAsSdl(int fromW, int fromH, int toW, int toH) {
    std::vector<uint32_t> picture(static_cast<size_t>(fromW) * fromH), ours(static_cast<size_t>(toW) * toH),
        sdls(ours.size());
    uint32_t seed = 0x2545F491u;
    for (uint32_t& p : picture) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), fromW, fromH, 32, fromW * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), toW, toH, 32, toW * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool stretched = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (!stretched) return false;
    const LinearRows rows(fromW, fromH, toW, toH);
    for (int y = 0; y < toH; ++y)
        rows.Make(y, picture.data() + static_cast<size_t>(rows.UpperRow(y)) * fromW,
                  picture.data() + static_cast<size_t>(rows.LowerRow(y)) * fromW,
                  ours.data() + static_cast<size_t>(y) * toW);
    return ours == sdls;
}

} // namespace

LinearRows::LinearRows(int fromW, int fromH, int toW, int toH)
    : fromW_(fromW), fromH_(fromH), toW_(toW), toH_(toH), across_(AxisOf(fromW, toW)),
      down_(AxisOf(fromH, toH)) {}

LinearRows::Axis LinearRows::AxisOf(int from, int to) {
    // The first output pixel's centre in the picture, rounded to 16.16 as SDL rounds it, then back to
    // the pixel's corner.
    Axis axis;
    axis.step = static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
    const int64_t half = static_cast<int64_t>(axis.step) * 0x8000;
    axis.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    int at = axis.start;
    for (int i = 0; i < to; ++i, at += axis.step) {
        if (at < 0)
            ++axis.before;
        else if (IndexOf(at) > from - 2)
            ++axis.after;
    }
    return axis;
}

bool LinearRows::MatchesSdl() const {
    // Asked of SDL itself once: the build of SDL the game runs with may stretch otherwise.
    static const bool same = SameAsSdl(29, 19, 13, 37) && SameAsSdl(29, 19, 41, 11) && SameAsSdl(2, 3, 7, 2);
    return same && fromW_ >= 2 && fromH_ >= 1 && toW_ >= 1 && toH_ >= 1 && fromW_ <= 0xFFFF &&
           fromH_ <= 0xFFFF && toW_ <= 0xFFFF && toH_ <= 0xFFFF;
}

bool LinearRows::Padded(int row) const {
    return row < down_.before || row > toH_ - 1 - down_.after;
}

int LinearRows::UpperRow(int row) const {
    if (Padded(row)) return row < down_.before ? 0 : fromH_ - 1;
    return IndexOf(down_.start + row * down_.step);
}

int LinearRows::LowerRow(int row) const {
    const int upper = UpperRow(row);
    return Padded(row) ? upper : upper + 1;
}

void LinearRows::Make(int row, const uint32_t* upper, const uint32_t* lower, uint32_t* out) const {
    const int lowerWeight = Padded(row) ? 0 : FractionOf(down_.start + row * down_.step);
    const int upperWeight = WholeWeight - lowerWeight;
    // Each channel weighed down the two rows, then across two neighbouring pixels; 14 bits of weight
    // in all, cut off at the end.
    const auto pixel = [&](int left, int right, int rightWeight) {
        const int leftWeight = WholeWeight - rightWeight;
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t a = Down(upper[left], lower[left], shift, upperWeight, lowerWeight);
            const uint32_t b = Down(upper[right], lower[right], shift, upperWeight, lowerWeight);
            const uint32_t channel =
                (a * static_cast<uint32_t>(leftWeight) + b * static_cast<uint32_t>(rightWeight)) >>
                (2 * WeightBits);
            result |= channel << shift;
        }
        return result;
    };
    int x = 0;
    for (; x < across_.before; ++x)
        out[x] = pixel(0, 1, 0);
    int at = across_.start + across_.before * across_.step;
    for (const int middleEnd = toW_ - across_.after; x < middleEnd; ++x, at += across_.step) {
        const int index = IndexOf(at);
        out[x] = pixel(index, index + 1, FractionOf(at));
    }
    for (; x < toW_; ++x)
        out[x] = pixel(fromW_ - 2, fromW_ - 1, WholeWeight);
}

bool LinearRowsFromBands::Take(const uint32_t* rows, size_t stride, int firstRow, int count,
                               const std::function<uint32_t*(int row)>& into) {
    if (stopped_ || count <= 0) return !stopped_;
    const auto row = [&](int at) {
        return at >= firstRow ? rows + static_cast<size_t>(at - firstRow) * stride : rowBefore_.data();
    };
    const int end = firstRow + count;
    while (next_ < rows_.ToHeight() && rows_.LowerRow(next_) < end) {
        uint32_t* out = into(next_);
        if (!out) {
            stopped_ = true;
            return false;
        }
        rows_.Make(next_, row(rows_.UpperRow(next_)), row(rows_.LowerRow(next_)), out);
        ++next_;
    }
    // The first output rows over the next band may need this band's last row.
    std::memcpy(rowBefore_.data(), row(end - 1), rowBefore_.size() * 4);
    return true;
}

} // namespace engine
