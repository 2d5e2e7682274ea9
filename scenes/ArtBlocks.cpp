// The looks of the board's blocks, one per damage stage, and the star blocks.
#include "scenes/Art.h"

#include "scenes/ArtKit.h"

#include "engine/core/Log.h"
#include "engine/render/ArtPainter.h"
#include "scenes/Content.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace scenes {

namespace {

using namespace artkit;
using engine::Color;

// Gives each block kind in the content table one registered look per damage stage.
// RegisterBlockArt finds a kind's BlockPainters row by cell code, and the row's function starts
// with PaintTile and stacks further fills on it, later ones covering earlier ones. Shapes are
// signed distances, negative inside, so std::max of two shapes keeps their overlap. The kinds that
// show damage call PaintCracks from stage 2 on, whose jagged lines come from a fixed seed, so a
// look comes out the same whenever it is painted.
void PaintCracks(Raster& r, int count, uint32_t seed) {
    Lcg rng{seed};
    Sdf inside = BoxShape(r, 2.5f, 0.2f);
    for (int k = 0; k < count; ++k) {
        // From a point on the top or bottom edge toward the middle, jagged.
        std::vector<P> line;
        bool fromTop = (k % 2) == 0;
        P at{r.w * (0.2f + 0.6f * rng.Next()), fromTop ? 0.0f : static_cast<float>(r.h)};
        line.push_back(at);
        // Four steps after the start give five points, so line[2] below is always there and is the
        // middle one.
        for (int s = 0; s < 4; ++s) {
            at.x += (rng.Next() - 0.5f) * r.w * 0.18f;
            at.y += (fromTop ? 1 : -1) * r.h * (0.12f + 0.1f * rng.Next());
            line.push_back(at);
        }
        // A branch from the middle of the crack.
        P branchFrom = line[2];
        P branchTo{branchFrom.x + (rng.Next() - 0.5f) * r.w * 0.3f,
                   branchFrom.y + (fromTop ? 1 : -1) * r.h * 0.15f};
        auto dist = [line, branchFrom, branchTo](P p) {
            float d = SdSegment(p, branchFrom, branchTo);
            for (size_t i = 1; i < line.size(); ++i)
                d = std::min(d, SdSegment(p, line[i - 1], line[i]));
            return d;
        };
        float width = std::max(0.6f, r.h * 0.025f);
        // The pale copy lies 0.8 pixels right and down and goes first; the dark crack then covers
        // all but a thin lit edge. The max with inside keeps both off the tile's border.
        r.Fill([&](P p) { return std::max(dist(p - P{0.8f, 0.8f}) - width, inside(p)); }, C4{1, 1, 1, 0.3f});
        r.Fill([&](P p) { return std::max(dist(p) - width, inside(p)); }, C4{0.05f, 0.03f, 0.05f, 0.85f});
    }
}

void PaintWire(Raster& r, C4 base) {
    PaintTile(r, base);
    Sdf inside = BoxShape(r, 3.0f, 0.18f);
    // The floor of 5 pixels keeps the mesh open on small pictures. At a height of 100 a cell is
    // 22.
    float cell = std::max(5.0f, r.h * 0.22f);
    // A mesh of diagonal wires, with a darker shadow under each.
    auto mesh = [cell](P p, float offset) {
        // fmod keeps the sign of its argument and p.x - p.y can be negative, so 1000 cells are
        // added to keep it positive. Taking off half a cell puts zero, the wire's centre,
        // mid-cell.
        float u = std::fmod(p.x + p.y + offset + 1000 * cell, cell) - cell / 2;
        float v = std::fmod(p.x - p.y + offset + 1000 * cell, cell) - cell / 2;
        // The smaller distance wins, which joins both diagonal directions into one mesh.
        return std::min(std::fabs(u), std::fabs(v)) - std::max(0.6f, cell * 0.07f);
    };
    r.Fill([&](P p) { return std::max(mesh(p, 1.2f), inside(p)); }, WithAlpha(Shade(base, -0.5f), 0.45f));
    r.Fill([&](P p) { return std::max(mesh(p, 0.0f), inside(p)); }, WithAlpha(Shade(base, 0.6f), 0.7f));
}

void PaintChoco(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.16f, 0.18f);
    // Wide blocks get three columns. A 100 by 50 picture has margins of 9 and 7, leaving pieces
    // about 27.3 by 18.
    const int cols = r.w > r.h * 1.4f ? 3 : 2, rows = 2;
    float mx = r.w * 0.09f, my = r.h * 0.14f;
    float cw = (r.w - 2 * mx) / cols, ch = (r.h - 2 * my) / rows;
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            if (stage >= 2 && cx == cols - 1 && cy == 0) continue; // a piece bitten off
            P c{mx + cw * (cx + 0.5f), my + ch * (cy + 0.5f)};
            P half{cw / 2 - 1.5f, ch / 2 - 1.5f};
            float rad = std::min(cw, ch) * 0.2f;
            r.Fill([&](P p) { return SdRoundBox(p, c, half, rad); },
                   [&](P p) {
                       // Runs from 0 at the piece's top left corner through 0.5 at its centre to 1
                       // at the bottom right, so the light falls from the upper left.
                       float t = ((p.x - c.x) / cw + (p.y - c.y) / ch) * 0.5f + 0.5f;
                       return Mix(Shade(base, 0.22f), Shade(base, -0.3f), t);
                   });
            P innerHalf{half.x * 0.62f, half.y * 0.55f};
            r.Fill([&](P p) { return SdRoundBox(p, c, innerHalf, rad * 0.6f); }, Shade(base, 0.05f));
        }
    if (stage >= 2) {
        // The bite leaves a dark hollow.
        P c{mx + cw * (cols - 0.5f), my + ch * 0.5f};
        r.Fill(
            [&](P p) {
                return SdRoundBox(p, c, {cw / 2 - 1.5f, ch / 2 - 1.5f}, std::min(cw, ch) * 0.2f);
            },
            WithAlpha(Shade(base, -0.6f), 0.85f));
        PaintCracks(r, 1, 0xC0C0u);
    }
}

void PaintRivet(Raster& r, P c, float radius, C4 base) {
    r.Fill([&](P p) { return SdCircle(p, c, radius); },
           [&](P p) {
               // On the circle the sum of the offsets reaches about 1.41 radii, so t stays between
               // roughly 0.15 and 0.85.
               float t = ((p.x - c.x) + (p.y - c.y)) / (2 * radius) * 0.5f + 0.5f;
               return Mix(Shade(base, 0.6f), Shade(base, -0.5f), t);
           });
}

void PaintSolid(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.12f, 0.25f);
    Sdf inside = BoxShape(r, 3.0f, 0.12f);
    // Brushed metal: faint horizontal lines.
    r.Fill(inside, [&](P p) {
        // The inner sine shifts the phase along x, so the lines waver slightly. As v lies between
        // -1 and 1, the alpha below stays between 0.01 and 0.09.
        float v = std::sin(p.y * 1.7f + std::sin(p.x * 0.05f) * 2.0f);
        return C4{1, 1, 1, 0.05f + 0.04f * v};
    });
    float rr = std::max(1.5f, r.h * 0.07f);
    // Rivet centres sit 2.6 radii in from both edges. At a height of 50 the radius is 3.5 and the
    // inset 9.1.
    float ix = rr * 2.6f, iy = rr * 2.6f;
    for (P c : {P{ix, iy}, P{r.w - ix, iy}, P{ix, r.h - iy}, P{r.w - ix, r.h - iy}})
        PaintRivet(r, c, rr, base);
    // One crack at stage 2, two at stage 3. The stage is part of the seed, so a later stage draws
    // a new set instead of adding to the previous one.
    if (stage >= 2) PaintCracks(r, stage - 1, 0x501Du + static_cast<uint32_t>(stage));
}

void PaintUndes(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.18f, 0.28f);
    P c{r.w / 2.0f, r.h / 2.0f};
    // Both half sizes come from the height, so the gem keeps its proportions on a block of any
    // width.
    float hw = r.h * 0.34f, hh = r.h * 0.34f;
    std::vector<P> gem{{c.x, c.y - hh}, {c.x + hw * 1.2f, c.y}, {c.x, c.y + hh}, {c.x - hw * 1.2f, c.y}};
    r.Glow([&](P p) { return SdPolygon(p, gem); }, WithAlpha(Shade(base, 0.5f), 0.35f), r.h * 0.25f);
    r.Fill([&](P p) { return SdPolygon(p, gem); },
           [&](P p) {
               // Facets: the upper-left half lighter.
               bool light = (p.x - c.x) * 0.5f + (p.y - c.y) < 0;
               return light ? Shade(base, 0.55f) : Shade(base, 0.15f);
           });
    std::vector<P> top{{c.x, c.y - hh},
                       {c.x + hw * 0.55f, c.y - hh * 0.35f},
                       {c.x, c.y},
                       {c.x - hw * 0.55f, c.y - hh * 0.35f}};
    r.Fill([&](P p) { return SdPolygon(p, top); }, C4{1, 1, 1, 0.35f});
    if (stage >= 2) {
        PaintCracks(r, stage - 1, 0xDEADu + static_cast<uint32_t>(stage) * 7u);
        // Each hit dims the crystal.
        Sdf body = BoxShape(r, 0.75f, 0.18f);
        // Painted after the cracks, so it darkens them too. The alpha grows by 0.1 per hit and is
        // 0.3 at stage 4.
        r.Fill(body, C4{0, 0, 0, 0.1f * (stage - 1)});
    }
}

void PaintStarBlock(Raster& r, C4 base, int number) {
    PaintTile(r, base, 0.2f, 0.3f);
    C4 gold = Rgb(255, 205, 60);
    // A halo of rays behind the star, one more ray pair per star number, so the three tell apart.
    P c{r.w / 2.0f, r.h * 0.5f};
    Sdf body = BoxShape(r, 2.5f, 0.2f);
    // Star numbers 1, 2 and 3 give 6, 8 and 10 rays.
    const int rays = 4 + 2 * number;
    r.Each([&](P p) {
        if (body(p) > 0) return C4{0, 0, 0, 0};
        P d = p - c;
        float ang = std::atan2(d.y, d.x);
        // The absolute cosine peaks once every 2 pi / rays, which makes exactly that many rays,
        // and it meets itself where atan2 jumps from pi to -pi. The sixth power narrows each peak.
        float ray = std::pow(std::fabs(std::cos(ang * rays / 2.0f)), 6.0f);
        // The rays die out at half the picture's width from the centre.
        float fade = Clamp01(1.0f - Len(d) / (r.w * 0.5f));
        return WithAlpha(Shade(gold, 0.3f), 0.35f * ray * fade);
    });
    PaintStar(r, c, r.h * 0.38f, gold, true);
}

// Each block kind's painter, by cell code: stage 1 is the untouched block, then one per hit taken.
// The looks it paints are the ones the kind's row names.
struct BlockPainter {
    // Compared with the content row's code; the first match in the table is used.
    int32_t code;
    Color palette;
    // A plain function pointer, so the table's lambdas can't capture anything. What differs
    // between blocks has to come in through block and stage.
    void (*paint)(Raster& r, C4 base, const content::BlockKind& block, int stage);
};

// Codes 5 to 7 share one palette and painter and differ just by the starNumber of their content
// row.
constexpr BlockPainter BlockPainters[] = {
    {1, {70, 195, 235, 255}, [](Raster& r, C4 b, const content::BlockKind&, int) { PaintWire(r, b); }},
    {2,
     {135, 80, 45, 255},
     [](Raster& r, C4 b, const content::BlockKind&, int stage) { PaintChoco(r, b, stage); }},
    {3,
     {150, 162, 182, 255},
     [](Raster& r, C4 b, const content::BlockKind&, int stage) { PaintSolid(r, b, stage); }},
    {4,
     {125, 65, 195, 255},
     [](Raster& r, C4 b, const content::BlockKind&, int stage) { PaintUndes(r, b, stage); }},
    {5,
     {45, 55, 135, 255},
     [](Raster& r, C4 b, const content::BlockKind& block, int) { PaintStarBlock(r, b, block.starNumber); }},
    {6,
     {45, 55, 135, 255},
     [](Raster& r, C4 b, const content::BlockKind& block, int) { PaintStarBlock(r, b, block.starNumber); }},
    {7,
     {45, 55, 135, 255},
     [](Raster& r, C4 b, const content::BlockKind& block, int) { PaintStarBlock(r, b, block.starNumber); }},
};

} // namespace

void RegisterBlockArt() {
    for (const content::BlockKind& block : content::Blocks()) {
        const auto painter = std::find_if(std::begin(BlockPainters), std::end(BlockPainters),
                                          [&block](const BlockPainter& p) { return p.code == block.code; });
        // A kind without a painter is logged and skipped, so none of its looks is registered here;
        // the other kinds carry on.
        if (painter == std::end(BlockPainters)) {
            engine::Log::Warning("block code " + std::to_string(block.code) + ": no painter for its looks");
            continue;
        }
        const content::BlockKind* row = &block; // the table lives for the process
        // Stages count from 1 and looks from 0, so the row needs at least StageCount names. The
        // painter holds row and stage by value because both loop variables are gone once this
        // function returns.
        for (int stage = 1; stage <= content::StageCount(block); ++stage)
            engine::ArtPainter::Register(
                std::string(block.looks[static_cast<size_t>(stage - 1)]), painter->palette,
                [paint = painter->paint, row, stage](Raster& r, C4 b, bool) { paint(r, b, *row, stage); });
    }
}

} // namespace scenes
