/*
 * Moves a picture between its file, its pixels in memory and a GL texture. FromFile decodes the
 * file or takes a copy decoded ahead, GpuHandle uploads the pixels while `dirty_` is set and then
 * drops them, and Pixels reads them back on demand. `source_` governs that cycle: the memory is
 * given up only while it is set, and MutablePixels clears it because an edit exists nowhere else.
 */
#include "engine/render/Texture2D.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/data/AssetPreloader.h"
#include "engine/platform/SdlPlatform.h"

namespace engine {

Texture2D::~Texture2D() {
    // A name from an older context died with it.
    if (glName_ && glGeneration_ == SdlPlatform::ContextGeneration() && SdlPlatform::HasContext()) {
        glDeleteTextures(1, &glName_);
    }
}

std::unique_ptr<Texture2D> Texture2D::FromPixels(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a texture needs a positive width and height");
    if (pixels.size() != size_t(width) * size_t(height) * 4)
        throw std::invalid_argument("a texture's pixels must hold width x height RGBA values");
    auto t = std::make_unique<Texture2D>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(pixels);
    return t;
}

namespace {
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The file's bytes through the same limit as every asset, then decoded.
unsigned char* LoadPixels(const std::filesystem::path& file, int& width, int& height, std::string& error) {
    std::vector<unsigned char> bytes;
    if (std::string why; !ReadWholeFile(file, bytes, kAssetFileLimit, why)) {
        error = "the file " + why;
        return nullptr;
    }
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is width x height x 4
    // bytes; `channels` only receives the file's own count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why ? why : "not a picture";
    }
    return data;
}

bool Decode(const std::filesystem::path& file, Decoded& out, std::string& error) {
    unsigned char* data = LoadPixels(file, out.width, out.height, error);
    if (!data) return false;
    out.pixels.assign(data, data + size_t(out.width) * size_t(out.height) * 4);
    stbi_image_free(data);
    return true;
}
}  // namespace

// A failure gives an empty any and drops its reason: FromFile decodes for itself when it finds no
// Decoded, and reports the error then. The any_cast there must name the same shared_ptr type as is
// stored here.
[[gnu::cold]] std::any Texture2D::DecodeAhead(const std::filesystem::path& file) {
    Decoded d;
    std::string error;
    if (!Decode(file, d, error)) return {};
    return std::make_shared<Decoded>(std::move(d));
}

std::unique_ptr<Texture2D> Texture2D::FromFile(const std::filesystem::path& file, std::string& error) {
    Decoded d;
    std::any ahead = AssetPreloader::TakeDecoded(file);
    // Copied: the loader thread's heap goes back whole once the scene is in.
    if (auto* held = std::any_cast<std::shared_ptr<Decoded>>(&ahead)) d = **held;
    else if (!Decode(file, d, error)) return nullptr;
    auto t = FromPixels(d.width, d.height, std::move(d.pixels));
    t->SetName(file.stem().string());
    // Set before ReleasePixels, which does nothing for a texture without a source.
    t->source_ = file;
    if (!SdlPlatform::HasContext()) t->ReleasePixels();
    return t;
}

// Const, yet it may refill the mutable `pixels_`. The reference is to that member, so for a
// picture with a source a later ReleasePixels, or a GpuHandle that uploads, empties it under the
// caller.
const std::vector<uint8_t>& Texture2D::Pixels() const {
    if (pixels_.empty() && !source_.empty()) {
        int w = 0, h = 0;
        std::string why;
        unsigned char* data = LoadPixels(source_, w, h, why);
        const size_t size = size_t(width_) * size_t(height_) * 4;
        if (data && w == width_ && h == height_) {
            pixels_.assign(data, data + size);
        } else {
            // The file changed or went away since it was loaded: a clear
            // picture of the same size keeps every user of it working.
            if (data) why = "its size changed";
            Log::Error(
                fmt::format("The picture {} cannot be read again ({}); it shows as clear.", source_.string(), why));
            // Being non-empty, the clear pixels also stop the next call from reading the file and
            // logging again, until they are released.
            pixels_.assign(size, 0);
        }
        stbi_image_free(data);
    }
    return pixels_;
}

std::vector<uint8_t>& Texture2D::MutablePixels() {
    // Has to run before `source_` is cleared; afterwards released pixels could no longer be read
    // back.
    Pixels();
    source_.clear();  // the file no longer holds this picture
    return pixels_;
}

void Texture2D::ReleasePixels() {
    if (source_.empty()) return;
    // The swap gives the allocation back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
}

uint32_t Texture2D::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
    // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &Pixels()[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    // Red lands in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

unsigned Texture2D::GpuHandle() {
    if (!SdlPlatform::HasContext()) return 0;
    // The old name is forgotten, not deleted: in the new context the same number may belong to
    // another texture.
    if (glGeneration_ != SdlPlatform::ContextGeneration()) {
        glName_ = 0;
        dirty_ = true;
    }
    if (!glName_) {
        glGenTextures(1, &glName_);
        glGeneration_ = SdlPlatform::ContextGeneration();
        dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, glName_);
    if (dirty_) {
        // GL wants the bottom row first; texture coordinates below count from
        // the bottom, so the rows are flipped once here.
        const std::vector<uint8_t>& pixels = Pixels();
        std::vector<uint8_t> flipped(pixels.size());
        // With a height of 4, row 0 of `flipped` comes from row 3 of the picture.
        const size_t stride = size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(&flipped[size_t(y) * stride], &pixels[size_t(height_ - 1 - y) * stride], stride);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        dirty_ = false;
        // A fresh GL texture starts with a minifying filter that expects mipmaps, and none are
        // uploaded, so the filter is set anew below.
        filterSet_ = false;
        // Only after the upload: `pixels` refers to the very vector this empties.
        ReleasePixels();
    }
    // `filter` is a public field that can change between calls, so it is compared here each time
    // instead of being set once.
    if (!filterSet_ || glFilter_ != filter) {
        const GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glFilter_ = filter;
        filterSet_ = true;
    }
    return glName_;
}

}  // namespace engine
