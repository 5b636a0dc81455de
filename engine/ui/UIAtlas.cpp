#include "engine/ui/UIAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/SdlPlatform.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr int kWhite = 4;  // a patch wide enough that filtering at its centre reads pure white
}

UIAtlas& UIAtlas::Shared() {
    static UIAtlas atlas;
    return atlas;
}

// The shared page goes at exit, usually after its context: a name of a dead
// context is only forgotten.
UIAtlas::~UIAtlas() {
    if (glName_ && contextGeneration_ == SdlPlatform::ContextGeneration() && SdlPlatform::HasContext())
        glDeleteTextures(1, &glName_);
}

bool UIAtlas::Drawable() const { return SdlPlatform::HasContext(); }

void UIAtlas::Sync() {
    if (startingOver_) return;  // a listener drawing what it gathered from the old page
    const unsigned context = SdlPlatform::HasContext() ? SdlPlatform::ContextGeneration() : 0;
    if (!started_ || context != contextGeneration_) StartOver(started_ ? size_ : kFirstSize);
}

void UIAtlas::StartOver(int size) {
    // Only a page that still draws has triangles worth sending out first.
    if (glName_ && contextGeneration_ == SdlPlatform::ContextGeneration() && SdlPlatform::HasContext()) {
        startingOver_ = true;
        for (Listener* l : listeners_) l->BeforeAtlasStartsOver();
        startingOver_ = false;
        glDeleteTextures(1, &glName_);
    }
    glName_ = 0;
    started_ = true;
    size_ = std::clamp(size, 16, kMaxSize);
    ++generation_;
    contextGeneration_ = SdlPlatform::HasContext() ? SdlPlatform::ContextGeneration() : 0;
    shelves_.clear();
    shelvesBottom_ = 0;
    pictures_.clear();
    if (contextGeneration_) {
        glGenTextures(1, &glName_);
        glBindTexture(GL_TEXTURE_2D, glName_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_, size_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    Fit(kWhite, kWhite, white_);
    const std::vector<uint8_t> white(size_t(kWhite) * kWhite * 4, 255);
    Write(white_, kWhite, kWhite, white.data());
}

bool UIAtlas::Fit(int w, int h, Place& out) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
    // The lowest shelf that takes the block without wasting much height.
    for (Shelf& s : shelves_) {
        if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= size_) {
            out = {s.x, s.y};
            s.x += w;
            return true;
        }
    }
    if (shelvesBottom_ + h <= size_) {
        shelves_.push_back({shelvesBottom_, h, w});
        out = {0, shelvesBottom_};
        shelvesBottom_ += h;
        return true;
    }
    // No room for a new shelf: before the page starts over at four times the
    // memory, a block takes the room left on the shortest shelf tall enough
    // (a picture's shelf keeps most of its width free for glyphs).
    Shelf* roomy = nullptr;
    for (Shelf& s : shelves_) {
        if (h <= s.height && s.x + w <= size_ && (!roomy || s.height < roomy->height)) roomy = &s;
    }
    if (!roomy) return false;
    out = {roomy->x, roomy->y};
    roomy->x += w;
    return true;
}

bool UIAtlas::Reserve(int w, int h, Place& out) {
    Sync();
    if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) return false;
    if (Fit(w, h, out)) return true;
    StartOver(std::min(size_ * 2, kMaxSize));
    return Fit(w, h, out);
}

void UIAtlas::Write(Place p, int w, int h, const uint8_t* rgba) {
    if (!glName_ || contextGeneration_ != SdlPlatform::ContextGeneration() || !SdlPlatform::HasContext()) return;
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

bool UIAtlas::PlacePicture(Texture2D& texture, Vector2& scale, Vector2& offset) {
    const int tw = texture.Width(), th = texture.Height();
    if (tw <= 0 || th <= 0 || tw > kMaxPicture || th > kMaxPicture || texture.filter != TextureFilter::Linear)
        return false;
    Sync();
    auto it = pictures_.find(&texture);
    if (it == pictures_.end() || it->second.texture.Get() != &texture || it->second.generation != generation_ ||
        it->second.version != texture.Version()) {
        Place p;
        if (!Reserve(tw + 2, th + 2, p)) return false;
        if (Drawable()) {
            // Rows go bottom-up, as uvs count them; the rim repeats the edge.
            const size_t stride = size_t(tw + 2) * 4;
            scratch_.resize(stride * size_t(th + 2));
            const std::vector<uint8_t>& src = texture.Pixels();
            for (int row = 0; row < th + 2; ++row) {
                const int fromBottom = std::clamp(row - 1, 0, th - 1);
                const uint8_t* in = &src[size_t(th - 1 - fromBottom) * size_t(tw) * 4];
                uint8_t* out = &scratch_[size_t(row) * stride];
                std::memcpy(out + 4, in, size_t(tw) * 4);
                std::memcpy(out, in, 4);
                std::memcpy(out + size_t(tw + 1) * 4, in + size_t(tw - 1) * 4, 4);
            }
            Write(p, tw + 2, th + 2, scratch_.data());
            texture.ReleasePixels();
        }
        it = pictures_.insert_or_assign(&texture, PictureSlot{&texture, texture.Version(), generation_, p}).first;
    }
    const float s = static_cast<float>(size_);
    scale = {static_cast<float>(tw) / s, static_cast<float>(th) / s};
    offset = {static_cast<float>(it->second.place.x + 1) / s, static_cast<float>(it->second.place.y + 1) / s};
    return true;
}

Vector2 UIAtlas::WhiteUv() {
    Sync();
    const float s = static_cast<float>(size_);
    return {(static_cast<float>(white_.x) + kWhite * 0.5f) / s, (static_cast<float>(white_.y) + kWhite * 0.5f) / s};
}

unsigned UIAtlas::Generation() {
    Sync();
    return generation_;
}

unsigned UIAtlas::GlTexture() {
    Sync();
    return glName_;
}

void UIAtlas::AddListener(Listener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void UIAtlas::RemoveListener(Listener* l) { std::erase(listeners_, l); }

}  // namespace engine
