#pragma once
// An RGBA picture held in memory (8 bits a channel, rows top-down as in a
// PNG). The GPU copy is made on first use by a renderer, and made again
// after the window's GL context was replaced; headless nothing touches GL.
// A picture read from a file and never edited lets its memory go once the
// GPU has it (or at once, with no GL context to give it to), and is read
// from the file again whenever its pixels are asked for.

#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

enum class TextureFilter { Linear, Point };

class Texture2D : public Asset {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // `pixels` holds width x height RGBA values, top row first.
    static std::unique_ptr<Texture2D> FromPixels(int width, int height, std::vector<uint8_t> pixels);
    // PNG (or any format stb_image reads); nullptr with the reason in `error`.
    static std::unique_ptr<Texture2D> FromFile(const std::filesystem::path& file, std::string& error);
    // The file decoded ahead, on the start-up's loader thread (an
    // AssetPreloader decoder): FromFile takes it instead of reading the file.
    static std::any DecodeAhead(const std::filesystem::path& file);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const;
    // The RGBA value at (x, y), y counted from the top.
    uint32_t PixelAt(int x, int y) const;
    // Edits in place; call MarkPixelsChanged afterwards so the GPU copy
    // follows. An edited picture keeps its pixels in memory from then on.
    std::vector<uint8_t>& MutablePixels();
    void MarkPixelsChanged() {
        dirty_ = true;
        ++version_;
    }
    // Bumped by MarkPixelsChanged, so copies of the pixels can tell they are old.
    unsigned Version() const { return version_; }
    // Whether the pixels are in memory now (false while only the file and
    // the GPU hold them).
    bool PixelsInMemory() const { return !pixels_.empty(); }
    // Once a copy lives elsewhere (the GPU, the UI's shared page), a picture
    // read from its file and never edited lets its memory go.
    void ReleasePixels();

    TextureFilter filter = TextureFilter::Linear;

    // Renderers only, with the GL context current: the GL texture name,
    // uploaded (again) when needed and left bound to GL_TEXTURE_2D of the
    // active unit. 0 when there is no context.
    unsigned GpuHandle();

private:
    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    std::filesystem::path source_;  // set while the file can give the pixels back
    unsigned glName_ = 0;
    unsigned glGeneration_ = 0;
    TextureFilter glFilter_ = TextureFilter::Linear;
    bool filterSet_ = false;
    bool dirty_ = true;
    unsigned version_ = 0;
};

}  // namespace engine
