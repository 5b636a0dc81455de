#pragma once
// One texture for everything the UI draws, so a whole screen of panels,
// pictures and labels goes out in a single draw call: a white patch for plain
// colour, the sprites' pictures (each with a one-texel rim copied from its
// edge, so filtering reads exactly as on the picture alone) and the glyphs of
// every font and size (white, coverage in alpha, with a clear rim). Places
// are handed out on shelves as things are first drawn. When the page is full
// it starts over, twice as large up to its largest size: every place handed
// out before is void then, which the generation number tells, and whoever
// gathered triangles from the old page is asked to draw them first.
//
// Without a GL context only the places are kept: uvs come out the same, and
// no pixels are made.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Object.h"

namespace engine {

class Texture2D;

class UIAtlas {
public:
    static UIAtlas& Shared();
    UIAtlas() = default;
    ~UIAtlas();
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    static constexpr int kFirstSize = 1024;
    static constexpr int kMaxSize = 2048;
    // Pictures larger than this on a side keep a texture of their own.
    static constexpr int kMaxPicture = 512;

    struct Place {
        int x = 0, y = 0;  // texels; y counts rows as they sit in memory (v = 0 first)
    };
    // Reserves w x h texels. May start the page over first (see Generation);
    // false only when the block would not fit even an empty page.
    bool Reserve(int w, int h, Place& out);
    // Writes w x h RGBA texels at a reserved place; nothing without GL.
    void Write(Place p, int w, int h, const uint8_t* rgba);
    // Worth making pixels for: a GL context is current.
    bool Drawable() const;

    // Where a picture's uvs (0..1 over the whole texture) land on the page:
    // uv * scale + offset. False for pictures that keep their own texture
    // (too large, or filtered by nearest texel).
    bool PlacePicture(Texture2D& texture, Vector2& scale, Vector2& offset);
    // The uv of a texel of plain white.
    Vector2 WhiteUv();

    // Bumped whenever the page starts over, voiding every place and uv.
    unsigned Generation();
    int Size() const { return size_; }
    // The GL texture (made with the context current); 0 without one.
    unsigned GlTexture();

    // Told right before the page starts over, while the old one still draws.
    class Listener {
    public:
        virtual void BeforeAtlasStartsOver() = 0;

    protected:
        ~Listener() = default;
    };
    void AddListener(Listener* l);
    void RemoveListener(Listener* l);

    // Starts over on an empty page of `size` texels a side (tests, or a
    // context that changed).
    void StartOver(int size);

private:
    void Sync();
    bool Fit(int w, int h, Place& out);

    struct Shelf {
        int y, height, x;
    };
    struct PictureSlot {
        Ref<Texture2D> texture;
        unsigned version = 0;
        unsigned generation = 0;
        Place place;
    };
    int size_ = kFirstSize;
    unsigned generation_ = 1;
    unsigned contextGeneration_ = 0;  // 0: places kept for no context
    unsigned glName_ = 0;
    std::vector<Shelf> shelves_;
    int shelvesBottom_ = 0;
    Place white_;
    std::unordered_map<const Texture2D*, PictureSlot> pictures_;
    std::vector<Listener*> listeners_;
    std::vector<uint8_t> scratch_;
    bool started_ = false;
    bool startingOver_ = false;
};

}  // namespace engine
