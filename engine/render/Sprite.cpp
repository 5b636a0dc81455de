/*
 * Makes sprites in two ways: Create cuts a rectangle out of a texture that already exists, and
 * LoadFile reads a picture and covers all of it. Create hands its sprite to Resources and returns
 * a plain pointer, while LoadFile registers only the texture and returns the sprite for its caller
 * to own. ReadImportSettings gives LoadFile the scale, border, pivot and filter, or the defaults
 * where the folder's settings say nothing. UvMin and UvMax turn the pixel rectangle into texture
 * fractions on each call.
 */
#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "sprite-settings.json";

struct ImportSettings {
    float pixelsPerUnit = 100.0f;
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
    TextureFilter filter = TextureFilter::Linear;
};

// The entry for `file` in its folder's settings, checked like any data file.
ImportSettings ReadImportSettings(const fs::path& file, int width, int height) {
    ImportSettings s;
    const fs::path settings = file.parent_path() / kSettingsFile;
    std::error_code ec;
    // The error_code form returns false for a missing or unreachable path instead of throwing, so
    // a folder without settings simply gets the defaults.
    if (!fs::is_regular_file(settings, ec)) return s;
    const Json doc = SceneLoader::ReadJsonFile(settings.string());
    LoadContext ctx(settings.string());
    if (!doc.is_object()) ctx.Fail("expected an object of picture file names");
    const std::string name = file.filename().string();
    if (!doc.contains(name)) return s;
    auto sc = ctx.Push(name);
    const Json& e = doc[name];
    if (!e.is_object()) ctx.Fail("expected an object with pixelsPerUnit, border, pivot or filter");
    for (auto it = e.begin(); it != e.end(); ++it) {
        auto k = ctx.Push(it.key());
        if (it.key() == "pixelsPerUnit") {
            s.pixelsPerUnit = codec::ReadFloat(it.value(), ctx);
            // Written as a negation so that NaN fails too. Zero must not pass because Sprite::Size
            // divides by this value.
            if (!(s.pixelsPerUnit > 0)) ctx.Fail("expected a positive number of pixels per unit");
        } else if (it.key() == "border") {
            float b[4];
            codec::ReadFloats(it.value(), b, 4, ctx, "[left, bottom, right, top] in pixels");
            // Opposite borders may use up the picture exactly: at 64 pixels wide, 32 and 32 pass,
            // while 40 and 30 do not.
            if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > float(width) ||
                b[1] + b[3] > float(height))
                ctx.Fail(fmt::format("the border must be positive and fit the {}x{} picture", width, height));
            s.border = {b[0], b[1], b[2], b[3]};
        } else if (it.key() == "pivot") {
            float p[2];
            codec::ReadFloats(it.value(), p, 2, ctx, "[x, y] as fractions of the picture");
            s.pivot = {p[0], p[1]};
        } else if (it.key() == "filter") {
            const std::string f = it.value().is_string() ? it.value().get<std::string>() : "";
            if (f == "Linear") s.filter = TextureFilter::Linear;
            else if (f == "Point") s.filter = TextureFilter::Point;
            else ctx.Fail("expected \"Linear\" or \"Point\"");
        } else {
            ctx.Fail("unknown key; a picture has pixelsPerUnit, border, pivot and filter");
        }
    }
    return s;
}

// Numbers the sprites made by Create, so that several cut from one texture, which share its name,
// still get different paths.
int generatedCount = 0;

}  // namespace

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    if (!texture) throw std::invalid_argument("a sprite needs a texture");
    if (!(pixelsPerUnit > 0)) throw std::invalid_argument("a sprite's pixels per unit must be positive");
    // A rectangle may end exactly on the texture's edge: x 32 with width 32 fits a texture 64
    // wide.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.XMax() > float(texture->Width()) ||
        rect.YMax() > float(texture->Height()))
        throw std::invalid_argument(fmt::format("sprite rectangle {},{} {}x{} does not lie inside the {}x{} texture",
                                                rect.x, rect.y, rect.width, rect.height, texture->Width(),
                                                texture->Height()));
    auto s = std::make_unique<Sprite>();
    s->texture_ = texture;
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    s->SetName(texture->Name());
    s->SetType(TypeRegistry::Of<Sprite>());
    // Ownership moves to Resources here. The number is raised before use, so the first path is
    // generated/sprite-1.
    return static_cast<Sprite*>(Resources::Add(std::move(s), fmt::format("generated/sprite-{}", ++generatedCount)));
}

std::unique_ptr<Asset> Sprite::LoadFile(const fs::path& file) {
    std::string error;
    auto tex = Texture2D::FromFile(file, error);
    if (!tex) throw DataError(file.string(), "", fmt::format("cannot read the picture: {}", error));
    // Comes after decoding because the border check needs the picture's size, and before
    // Resources::Add, so an exception from the settings leaves no texture registered.
    const ImportSettings s = ReadImportSettings(file, tex->Width(), tex->Height());
    tex->filter = s.filter;
    tex->SetType(TypeRegistry::Of<Texture2D>());
    // The texture is an asset of its own, so sprites cut from it later share it.
    // Pictures are loaded as root / path: that is read without the disk.
    fs::path rel = file.lexically_relative(Resources::Root());
    // The lexical result is empty when the two paths have no common base, and starts with ".."
    // when the file lies outside the root as written. Only then is the file system asked, which
    // also resolves links and the current directory.
    if (rel.empty() || *rel.begin() == "..") rel = fs::relative(file, Resources::Root());
    // The suffix keeps the texture's path apart from the picture's: art/hero.png gives
    // art/hero.png#texture. `tex` is empty after the move, so the code below uses `texture`.
    Texture2D* texture = static_cast<Texture2D*>(Resources::Add(std::move(tex), rel.generic_string() + "#texture"));

    auto sprite = std::make_unique<Sprite>();
    sprite->texture_ = texture;
    sprite->rect_ = Rect(0, 0, float(texture->Width()), float(texture->Height()));
    sprite->pivot_ = s.pivot;
    sprite->pixelsPerUnit_ = s.pixelsPerUnit;
    sprite->border_ = s.border;
    sprite->SetName(file.stem().string());
    sprite->SetType(TypeRegistry::Of<Sprite>());
    return sprite;
}

Vector2 Sprite::UvMin() const {
    const Texture2D* t = texture_.Get();
    // With the texture gone, this and UvMax give the full 0..1 range rather than divide by its
    // size.
    if (!t) return {0, 0};
    return {rect_.x / float(t->Width()), rect_.y / float(t->Height())};
}

Vector2 Sprite::UvMax() const {
    const Texture2D* t = texture_.Get();
    if (!t) return {1, 1};
    // For a rectangle from x 32 to 96 in a texture 128 wide, UvMin gives 0.25 and this gives 0.75.
    return {rect_.XMax() / float(t->Width()), rect_.YMax() / float(t->Height())};
}

}  // namespace engine
