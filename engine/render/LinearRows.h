// A picture stretched with linear filtering one output row at a time, each row as SDL's software
// stretch makes it when it stretches the whole picture. A large picture can then be stretched and
// drawn a band of rows at a time, with neither the whole picture nor its stretched copy held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class LinearRows {
public:
    // The stretch of a fromW x fromH picture to toW x toH pixels.
    LinearRows(int fromW, int fromH, int toW, int toH);

    // Whether the rows are SDL's, pixel for pixel, for this stretch on this machine: where SDL's
    // build stretches with SSE2 (x86-64) and the picture is at least two pixels wide. Elsewhere SDL
    // rounds in other places, and the whole picture must be stretched by SDL itself.
    bool MatchesSdl() const;

    // The rows of the picture output row `row` is made of (both the same at the top and bottom
    // edges). Neither falls as the row grows.
    int UpperRow(int row) const;
    int LowerRow(int row) const;
    // Makes output row `row` (toW pixels, 0xAARRGGBB or any four bytes a pixel) from those two rows of
    // the picture (fromW pixels each).
    void Make(int row, const uint32_t* upper, const uint32_t* lower, uint32_t* out) const;

    int FromWidth() const { return fromW_; }
    int ToHeight() const { return toH_; }

private:
    // Where one side's output pixels fall in the picture, in 16.16 fixed point: the first one, the
    // step between two, and how many at each end fall beyond the picture's outer pixel centres.
    struct Axis {
        int start = 0, step = 0, before = 0, after = 0;
    };
    static Axis AxisOf(int from, int to);
    bool Padded(int row) const;

    int fromW_, fromH_, toW_, toH_;
    Axis across_, down_;
};

// The output rows of a stretch made as the picture's rows come in, top to bottom, a band of rows at a
// time (as ArtPainter::PaintInBands hands them over): each output row as soon as the rows it is made
// of are in, so that neither the whole picture nor its whole stretch need be held.
class LinearRowsFromBands {
public:
    explicit LinearRowsFromBands(const LinearRows& rows)
        : rows_(rows), rowBefore_(static_cast<size_t>(rows.FromWidth())) {}

    // Takes the picture's rows `firstRow` to `firstRow + count - 1` (`stride` pixels from one row to
    // the next) and makes each output row they complete where `into(row)` says, in order. `into`
    // answering null stops the making: no more rows are made and false is returned, then and after.
    bool Take(const uint32_t* rows, size_t stride, int firstRow, int count,
              const std::function<uint32_t*(int row)>& into);
    // How many output rows are made so far (all of them: ToHeight()).
    int Made() const { return next_; }

private:
    const LinearRows& rows_;
    std::vector<uint32_t> rowBefore_; // the last row of the picture before the rows at hand
    int next_ = 0;
    bool stopped_ = false;
};

} // namespace engine
