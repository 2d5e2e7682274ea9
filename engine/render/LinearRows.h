// A picture stretched with linear filtering one output row at a time, each row as SDL's software
// stretch makes it when it stretches the whole picture. A large picture can then be stretched and
// drawn a band of rows at a time, with neither the whole picture nor its stretched copy held.
#pragma once

#include <cstdint>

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

} // namespace engine
