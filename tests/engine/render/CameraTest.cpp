/*
 * Checks the camera's conversions between world, screen and viewport, the choice of the main
 * camera, and projections with degenerate settings. The parameterized test compares the
 * conversions with the camera's own matrices, while the other tests use fixed numbers. Those
 * numbers rest on a screen of 1080 by 1920 pixels with its origin at the bottom left. MakeCamera
 * builds the camera from a CameraCase, except where a test needs tags.
 */
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct CameraCase {
    const char* name;
    bool ortho;
    // Read as the orthographic size when ortho is true, otherwise as the field of view.
    float fovOrSize;
    Vector3 position;
    Vector3 euler;
    // In fractions of the screen, not pixels: an x of 0.5 starts at pixel 540.
    Rect rect;
};

class CameraConversion : public HeadlessRenderTest, public ::testing::WithParamInterface<CameraCase> {};

Camera* MakeCamera(Engine& eng, const CameraCase& c) {
    SceneObject* o = eng.CreateObject("Camera");
    o->GetTransform().SetPosition(c.position);
    o->GetTransform().SetEulerAngles(c.euler);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = c.ortho;
    if (c.ortho) cam->orthographicSize = c.fovOrSize;
    else cam->fieldOfView = c.fovOrSize;
    cam->rect = c.rect;
    // The depths tested below, 1 to 40, lie well between these two planes.
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 200.0f;
    return cam;
}

}  // namespace

// The conversions game code uses must agree with the matrices the GPU draws
// with, or taps and screen-fitting land beside what is on screen.
TEST_P(CameraConversion, AgreesWithTheDrawingMatricesAndRoundTrips) {
    const CameraCase& c = GetParam();
    Camera* cam = MakeCamera(eng, c);
    // The right-hand matrix applies first: world to camera, then camera to clip space.
    const Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
    const Rect px = cam->PixelRect();
    // Points in the camera's own space, so z is the distance ahead however the camera is turned.
    const Vector3 ahead[] = {{0, 0, 5}, {1.5f, -0.7f, 12}, {-2, 3, 40}, {0.3f, 0.2f, 1}};
    for (const Vector3 local : ahead) {
        const Vector3 world = cam->GetTransform().TransformPoint(local);
        const Vector3 screen = cam->WorldToScreenPoint(world);

        const Vector4 clip = viewProj * Vector4(world.x, world.y, world.z, 1);
        // Dividing by w gives -1 to 1, which is mapped to 0 to 1 and then into the camera's
        // rectangle. For "viewport corner" the rectangle starts at 648 and is 324 wide, so a clip
        // x of 0 lands on 648 + 162 = 810.
        const float sx = px.x + (clip.x / clip.w * 0.5f + 0.5f) * px.width;
        const float sy = px.y + (clip.y / clip.w * 0.5f + 0.5f) * px.height;
        EXPECT_NEAR(screen.x, sx, 0.05f) << c.name;
        EXPECT_NEAR(screen.y, sy, 0.05f) << c.name;
        EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.name;  // distance in front of the camera

        // The depth kept in screen.z makes the way back possible; a pixel alone would name a whole
        // line of points.
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_TRUE(Approximately(back, world, 1e-3f)) << c.name << ": " << back.x << "," << back.y << "," << back.z;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraConversion,
    ::testing::Values(CameraCase{"perspective", false, 60, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"turned perspective", false, 45, {1, 3, -8}, {20, -35, 10}, {0, 0, 1, 1}},
                      CameraCase{"orthographic", true, 5, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"turned orthographic", true, 2.5f, {3, -1, 2}, {-15, 60, 0}, {0, 0, 1, 1}},
                      CameraCase{"viewport corner", false, 60, {0, 2, -4}, {10, 0, 0}, {0.6f, 0.5f, 0.3f, 0.25f}}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in test names, so "turned perspective" becomes
        // "turned_perspective".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// The screen-fit helpers read the visible half-size of an orthographic
// camera from the world point under the screen's top-right corner.
TEST_F(HeadlessRenderTest, OrthographicCornerIsTheVisibleHalfSize) {
    Camera* cam = MakeCamera(eng, {"o", true, 5, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}});
    const Vector3 corner = cam->ScreenToWorldPoint({1080, 1920, 0});
    // The size is half the visible height, and the width follows from the aspect: 5 * 0.5625 =
    // 2.8125. A screen z of 0 means no distance ahead, so the point stays in the camera's plane at
    // -10.
    EXPECT_NEAR(corner.x, 5.0f * 1080 / 1920, 1e-4f);
    EXPECT_NEAR(corner.y, 5.0f, 1e-4f);
    EXPECT_NEAR(corner.z, -10.0f, 1e-4f);
    const Vector3 centre = cam->ScreenToWorldPoint({540, 960, 0});
    EXPECT_TRUE(Approximately(centre, {0, 0, -10}, 1e-4f));
}

TEST_F(HeadlessRenderTest, ViewportRectPlacesTheCameraOnTheScreen) {
    Camera* cam = MakeCamera(eng, {"v", false, 60, {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}});
    const Rect px = cam->PixelRect();
    EXPECT_FLOAT_EQ(px.x, 540);
    EXPECT_FLOAT_EQ(px.y, 960);
    EXPECT_FLOAT_EQ(px.width, 540);
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 960.0f);
    // A point straight ahead lands in the middle of the camera's rectangle.
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
    // The middle of the rectangle, not of the screen: 540 + 270 = 810 and 960 + 480 = 1440.
    EXPECT_NEAR(s.x, 810, 1e-3f);
    EXPECT_NEAR(s.y, 1440, 1e-3f);
    // Viewport coordinates are relative to the camera's rectangle: (810 - 540) / 540 = 0.5. The
    // depth of 3 passes through unchanged.
    const Vector3 v = cam->ScreenToViewportPoint({810, 1440, 3});
    EXPECT_TRUE(Approximately(v, {0.5f, 0.5f, 3}, 1e-6f));
}

TEST_F(HeadlessRenderTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto make = [&](const char* name, const char* tag) {
        SceneObject* o = eng.CreateObject(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    };
    // Created first, so picking by creation order without looking at the tag would return this
    // one.
    Camera* untagged = make("Side", "Untagged");
    Camera* first = make("First", "MainCamera");
    Camera* second = make("Second", "MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Deactivating the owner rules the camera out just as disabling the component does.
    second->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);
    eng.DestroyImmediate(&first->Owner());
    // The second camera's owner is still inactive, so no tagged camera is left to take over.
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllEnabled().size(), 1u);
    EXPECT_EQ(Camera::AllEnabled()[0], untagged);
}

TEST_F(HeadlessRenderTest, DegenerateCamerasStillGiveAProjection) {
    // A size of 0, a field of view of 0 and equal clip planes would each put a zero in a divisor
    // of the usual projection formulas. The test asks that nothing is thrown and does not look at
    // the matrix values.
    Camera* cam = MakeCamera(eng, {"flat", true, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}});
    EXPECT_NO_THROW(cam->ProjectionMatrix());
    cam->orthographic = false;
    cam->fieldOfView = 0;
    cam->farClipPlane = cam->nearClipPlane;
    EXPECT_NO_THROW(cam->ProjectionMatrix());
    cam->rect = {0.2f, 0.2f, 0, 0};  // no area: the aspect falls back to 1
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
}
