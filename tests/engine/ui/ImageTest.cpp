/*
 * Builds meshes from Image components and compares them with numbers worked out by hand. A test
 * places an image of known size on a canvas, sets its sprite, type and fill, has BuildMesh write
 * into a UIMesh, and then looks at the distinct coordinates, the area or the bounds instead of the
 * order of vertices. Positions are measured from the pivot in the middle, so an image 200 wide
 * runs from -100 to 100. Radial fills share one table of cases; the other modes have a test of
 * their own.
 */
#include <cmath>
#include <limits>
#include <memory>

#include "UIFixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIMesh.h"

using engine::Image;
using engine::UIMesh;
using engine::Vector2;

namespace {

// A sprite made in code: w x h white pixels with the given border.
engine::Sprite* MakeSprite(int w, int h, engine::Vector4 border, const std::string& path) {
    // The cast makes the whole product a size_t, so the byte count, four per pixel, is not worked
    // out in int.
    auto tex = engine::Texture2D::FromPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
    // The texture is moved into Resources, so from here on the sprite works with the raw pointer
    // that Add gives back.
    auto* t = static_cast<engine::Texture2D*>(engine::Resources::Add(std::move(tex), path));
    return engine::Sprite::Create(t, engine::Rect(0, 0, float(w), float(h)), {0.5f, 0.5f}, 100, border);
}

std::vector<float> Sorted(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::fabs(a - b) < 1e-3f; }), v.end());
    return v;
}

// The size check returns from this helper before the loop could index past the shorter list; the
// calling test still goes on.
void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << "value " << i;
}

}  // namespace

class ImageTest : public UITest {
protected:
    // Both anchors sit at the canvas centre and the offsets are half the size either way, so the
    // rectangle has exactly the given size.
    Image* MakeImage(Vector2 size) {
        auto* canvas = MakeCanvas();
        auto* rt = MakeRect(canvas, "Image", {0.5f, 0.5f}, {0.5f, 0.5f}, size * -0.5f, size * 0.5f);
        return rt->Owner().AddComponent<Image>();
    }
    UIMesh Build(Image* img) {
        UIMesh m;
        img->BuildMesh(m);
        return m;
    }
    std::vector<float> Xs(const UIMesh& m) {
        std::vector<float> xs;
        for (const auto& v : m.Vertices()) xs.push_back(v.position.x);
        return Sorted(xs);
    }
    std::vector<float> Ys(const UIMesh& m) {
        std::vector<float> ys;
        for (const auto& v : m.Vertices()) ys.push_back(v.position.y);
        return Sorted(ys);
    }
};

TEST_F(ImageTest, SlicedKeepsTheBorderAndStretchesTheMiddle) {
    Image* img = MakeImage({200, 100});
    img->SetSprite(MakeSprite(64, 64, {16, 16, 16, 16}, "test/sliced.png"));
    img->SetType(Image::Type::Sliced);
    const UIMesh m = Build(img);
    // Three columns by three rows give nine quads, each of two triangles or six indices.
    EXPECT_EQ(m.Indices().size(), 9u * 6);
    // The 16 pixel border keeps its size: -100 + 16 = -84 and 100 - 16 = 84. The middle column
    // takes the remaining 168.
    ExpectValues(Xs(m), {-100, -84, 84, 100});
    ExpectValues(Ys(m), {-50, -34, 34, 50});
    EXPECT_NEAR(m.Area(), 200 * 100, 1e-2);
    std::vector<float> us;
    for (const auto& v : m.Vertices()) us.push_back(v.uv.x);
    // The cuts on the sprite stay at the border too: 16 / 64 = 0.25 and 48 / 64 = 0.75.
    ExpectValues(Sorted(us), {0, 0.25f, 0.75f, 1});
}

TEST_F(ImageTest, PixelsPerUnitMultiplierShrinksTheCorners) {
    Image* img = MakeImage({200, 100});
    img->SetSprite(MakeSprite(64, 64, {16, 16, 16, 16}, "test/rounded.png"));
    img->SetType(Image::Type::Sliced);
    img->SetPixelsPerUnitMultiplier(4);
    // A multiplier of 4 draws the 16 pixel border 4 units wide, so the inner edges move out to -96
    // and 96.
    ExpectValues(Xs(Build(img)), {-100, -96, 96, 100});
    img->SetPixelsPerUnitMultiplier(0);  // kept above zero, so corners stay finite
    EXPECT_GT(img->PixelsPerUnitMultiplier(), 0);
}

TEST_F(ImageTest, SlicedBordersShrinkInARectangleSmallerThanThem) {
    Image* img = MakeImage({20, 20});
    img->SetSprite(MakeSprite(64, 64, {16, 16, 16, 16}, "test/small.png"));
    img->SetType(Image::Type::Sliced);
    const UIMesh m = Build(img);
    // Two borders of 16 need 32 units but there are 20, so each gets 10 and the inner edges meet
    // at 0. The area of 400 then shows that no parts overlap.
    ExpectValues(Xs(m), {-10, 0, 10});
    EXPECT_NEAR(m.Area(), 400, 1e-3);
}

TEST_F(ImageTest, SlicedWithoutCentreLeavesAHole) {
    Image* img = MakeImage({200, 100});
    img->SetSprite(MakeSprite(64, 64, {16, 16, 16, 16}, "test/frame.png"));
    img->SetType(Image::Type::Sliced);
    img->SetFillCenter(false);
    // The centre is what the borders leave: 200 - 32 = 168 by 100 - 32 = 68. Taking it out of
    // 20000 leaves an area of 8576.
    EXPECT_NEAR(Build(img).Area(), 200 * 100 - 168 * 68, 1e-2);
}

// One radial fill and the mesh it must give. The amount is a share of the full turn, swept from
// the origin side in the given direction.
struct RadialCase {
    float amount;
    int origin;  // 0 bottom, 1 right, 2 top, 3 left
    bool clockwise;
    float areaFraction;
    Vector2 boundsMin, boundsMax;  // on a 200 x 200 image centred on its pivot
};

class RadialTable : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialTable, FillsTheSweptPartOfTheRectangle) {
    const RadialCase& c = GetParam();
    Image* img = MakeImage({200, 200});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    const UIMesh m = Build(img);
    // On a square an eighth of a turn covers an eighth of the area: from the top to the corner it
    // is a triangle of 100 * 100 / 2 = 5000, which is 40000 * 0.125.
    EXPECT_NEAR(m.Area(), 40000 * c.areaFraction, 1.0);
    // With nothing filled there are no bounds to compare, and the row for amount 0 leaves them
    // blank.
    if (c.areaFraction == 0) return;
    Vector2 lo, hi;
    m.Bounds(lo, hi);
    EXPECT_NEAR(lo.x, c.boundsMin.x, 1e-3);
    EXPECT_NEAR(lo.y, c.boundsMin.y, 1e-3);
    EXPECT_NEAR(hi.x, c.boundsMax.x, 1e-3);
    EXPECT_NEAR(hi.y, c.boundsMax.y, 1e-3);
}

// Half a turn clockwise from the bottom passes the left side and ends at the top, so it fills x
// from -100 to 0. Three quarters clockwise from the right leave out the top right quarter, yet the
// bounds are still the whole square.
INSTANTIATE_TEST_SUITE_P(Image, RadialTable,
                         ::testing::Values(RadialCase{0, 2, true, 0, {}, {}},
                                           RadialCase{0.125f, 2, true, 0.125f, {0, 0}, {100, 100}},
                                           RadialCase{0.25f, 2, true, 0.25f, {0, 0}, {100, 100}},
                                           RadialCase{0.25f, 2, false, 0.25f, {-100, 0}, {0, 100}},
                                           RadialCase{0.5f, 0, true, 0.5f, {-100, -100}, {0, 100}},
                                           RadialCase{0.75f, 1, true, 0.75f, {-100, -100}, {100, 100}},
                                           RadialCase{1, 2, true, 1, {-100, -100}, {100, 100}}));

TEST_F(ImageTest, RadialFillOfAWideRectangleSweepsItsQuarters) {
    Image* img = MakeImage({400, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillOrigin(2);
    img->SetFillAmount(0.25f);
    const UIMesh m = Build(img);
    // A quarter turn from the top must fill one quarter of the rectangle, 200 x 50, even though
    // the sides differ. Fill method and direction are left at the image's defaults here.
    EXPECT_NEAR(m.Area(), 10000, 1e-1);
    Vector2 lo, hi;
    m.Bounds(lo, hi);
    EXPECT_NEAR(lo.x, 0, 1e-3);
    EXPECT_NEAR(hi.x, 200, 1e-3);
    EXPECT_NEAR(hi.y, 50, 1e-3);
}

TEST_F(ImageTest, RadialUvsFollowThePositionOnTheSprite) {
    Image* img = MakeImage({200, 200});
    engine::Sprite* sp = MakeSprite(32, 32, {}, "test/ring.png");
    img->SetSprite(sp);
    img->SetType(Image::Type::Filled);
    // An amount that is no multiple of a quarter ends the sweep between the corners, so the
    // formula below is also tried on a cut edge.
    img->SetFillAmount(0.6f);
    const UIMesh m = Build(img);
    for (const auto& v : m.Vertices()) {
        EXPECT_NEAR(v.uv.x, (v.position.x + 100) / 200, 1e-4);
        EXPECT_NEAR(v.uv.y, (v.position.y + 100) / 200, 1e-4);
    }
}

TEST_F(ImageTest, HorizontalFillFromTheRightShowsTheRightPart) {
    Image* img = MakeImage({200, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillOrigin(1);
    img->SetFillAmount(0.3f);
    const UIMesh m = Build(img);
    // 0.3 of 200 is 60, counted back from the right edge: 100 - 60 = 40. The texture is cut at the
    // same place, 1 - 0.3 = 0.7, and not squeezed into the part shown.
    ExpectValues(Xs(m), {40, 100});
    std::vector<float> us;
    for (const auto& v : m.Vertices()) us.push_back(v.uv.x);
    ExpectValues(Sorted(us), {0.7f, 1});
}

TEST_F(ImageTest, FillAmountIsStoredWithinZeroAndOne) {
    Image* img = MakeImage({10, 10});
    // NaN needs its own case because comparisons with it are false, so a plain clamp would let it
    // through.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0}, {1.5f, 1}, {0.3f, 0.3f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [in, stored] : cases) {
        img->SetFillAmount(in);
        EXPECT_EQ(img->FillAmount(), stored) << "set " << in;
    }
    // A value loaded from scene data must meet the same limits as one set in code: 3 is stored as
    // 1.
    auto* canvas = MakeCanvas("FromData");
    const auto doc = engine::Json::parse(R"({"components": [{"type": "Image", "fields": {"fillAmount": 3}}]})");
    engine::SceneObject* obj =
        engine::SceneLoader::LoadTree("inline.json", doc, canvas->GetScene(), &canvas->GetTransform(), true);
    EXPECT_EQ(obj->GetComponent<Image>()->FillAmount(), 1);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInside) {
    Image* img = MakeImage({200, 200});
    img->SetSprite(MakeSprite(64, 32, {}, "test/wide.png"));
    img->SetPreserveAspect(true);
    const UIMesh m = Build(img);
    // The sprite is twice as wide as high, so the full width of 200 allows a height of 100,
    // centred from -50 to 50.
    ExpectValues(Xs(m), {-100, 100});
    ExpectValues(Ys(m), {-50, 50});
}
