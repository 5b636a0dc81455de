/*
 * Checks that materials load with their pattern and colours, that a renderer can recolour its own
 * copy without touching the shared one, and that a bad pattern is reported by its place in the
 * data. The resource root is shared state: the last test moves it to a temporary folder and sets
 * it back, or later loads would look there.
 */
#include <unistd.h>

#include <string>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {
Material* Load(const char* path) {
    // The cast checks nothing at run time, so the path must name a material.
    return static_cast<Material*>(Resources::LoadPath(path, TypeRegistry::Of<Material>()));
}
}  // namespace

TEST_F(HeadlessRenderTest, MaterialAssetsReadTheirPatternAndColours) {
    Material* ball = Load("Resources/Materials/DemoBall.json");
    EXPECT_EQ(ball->pattern, MaterialPattern::Stripes);
    EXPECT_EQ(ball->secondColor, Color::white);
    EXPECT_FALSE(ball->IsTransparent());
    // The bare name and the full path must give the same object, not two equal copies.
    EXPECT_EQ(Resources::Load<Material>("DemoBall"), ball);
}

// Skins share one material between the ball and the shop's preview: a
// renderer that wants its own colour takes a copy and leaves the others alone.
TEST_F(HeadlessRenderTest, InstanceMaterialLeavesTheSharedOneAlone) {
    Material* shared = Load("Resources/Materials/DemoPlank.json");
    const Color original = shared->color;
    auto* a = eng.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = eng.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    Material& own = a->InstanceMaterial();
    own.color = Color::red;
    EXPECT_EQ(&a->InstanceMaterial(), &own);  // made once
    EXPECT_EQ(&a->GetMaterial(), &own);
    EXPECT_EQ(shared->color, original);
    EXPECT_EQ(&b->GetMaterial(), shared);
    EXPECT_EQ(own.pattern, shared->pattern);
    // Null falls back to the default material, not to the shared one set earlier.
    a->SetMaterial(nullptr);
    EXPECT_EQ(&a->GetMaterial(), &Material::Default());
    EXPECT_EQ(Material::Default().color, Color::white);
}

TEST_F(HeadlessRenderTest, AnUnknownPatternNamesItsPlace) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("octaroll-material-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Odd.json") << R"({"type": "Material", "fields": {"pattern": "Polka"}})";
    Resources::SetRoot(dir);
    try {
        Resources::LoadPath("Odd.json", nullptr);
        // Records the failure without leaving the test, so the root is still restored below.
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.Path(), "/fields/pattern");
    }
    Resources::SetRoot(OCTAROLL_ASSETS_DIR);
    std::filesystem::remove_all(dir);
}
