// tavrune-icons OUTDIR SIZE... [--maskable SIZE...]: paints the game's icon at each SIZE to
// OUTDIR/<SIZE>.png, the maskable form (for an installed web app) at each SIZE after --maskable to
// OUTDIR/maskable-<SIZE>.png, and writes OUTDIR/scalable.svg. Exit 0 when every file was written, 1
// when one could not be, 2 on bad arguments.
#include "tools/icons/Icon.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Parses every size before touching the disk, so a bad argument leaves nothing behind, then makes
// the directory, the PNGs in argument order and last the SVG. The first failure ends the run;
// files already written stay.
constexpr int MaxSize = 4096;

int Usage() {
    std::cerr << "usage: tavrune-icons OUTDIR SIZE... [--maskable SIZE...] (each SIZE 1 to " << MaxSize
              << " pixels)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::filesystem::path outDir = argv[1];
    std::vector<std::pair<int, bool>> sizes; // size, maskable
    bool maskable = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--maskable") {
            maskable = true;
            continue;
        }
        char* end = nullptr;
        const long v = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || v < 1 || v > MaxSize) {
            std::cerr << "tavrune-icons: \"" << argv[i] << "\" is not a size\n";
            return Usage();
        }
        sizes.emplace_back(static_cast<int>(v), maskable);
    }
    if (sizes.empty()) return Usage();
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "tavrune-icons: cannot make " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    for (auto [size, mask] : sizes) {
        const std::string name = (mask ? "maskable-" : "") + std::to_string(size) + ".png";
        const std::string path = (outDir / name).string();
        std::string error;
        if (!tools::WritePng(mask ? tools::PaintMaskableIcon(size) : tools::PaintIcon(size), path, error)) {
            std::cerr << "tavrune-icons: cannot write " << path << ": " << error << "\n";
            return 1;
        }
    }
    const std::filesystem::path svgPath = outDir / "scalable.svg";
    std::ofstream svg(svgPath, std::ios::binary | std::ios::trunc);
    svg << tools::IconSvg();
    svg.close();
    if (!svg) {
        std::cerr << "tavrune-icons: cannot write " << svgPath.string() << "\n";
        return 1;
    }
    return 0;
}
