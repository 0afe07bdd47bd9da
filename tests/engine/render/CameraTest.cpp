/*
 * Checks camera projection and screen rays against values worked out by hand, and the choice of
 * the main camera among several. The projection tests turn world points into viewport points (0 to
 * 1 from the bottom-left, with z as depth) and back again, to show that the two mappings are
 * inverses. The ray tests recover the near plane and the target from the ray alone. The lookup
 * tests depend on the order in which cameras are created and on which world is current.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

namespace Engine::RenderTests {
namespace {

using Testing::TestWorld;

Camera& MakeCamera(TestWorld& world, glm::vec3 position, glm::vec3 euler, float fov = 60.0f,
                   const char* tag = Camera::MainCameraTag) {
    SceneObject& object = world.CreateObject("Camera");
    object.SetTag(tag);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    Camera& camera = object.AddComponent<Camera>();
    camera.SetFieldOfView(fov);
    return camera;
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The headless platform's screen is 1080 x 1920, so the aspect is 0.5625.
TEST(CameraProjection, KnownPointsLandWhereTheFrustumSaysTheyDo) {
    TestWorld world;
    Camera& camera = MakeCamera(world, {0, 0, 0}, {0, 0, 0}, 90.0f);
    const float aspect = 1080.0f / 1920.0f;
    // With a field of view of 90° the half height of the view equals the depth, and the half width
    // is that times the aspect: at depth 5 they are 5 and 2.8125. The last case sits at depth 10,
    // so y is 0.5 + 1/10 * 0.5 = 0.55 and x is 0.5 + 0.1 / 0.5625 * 0.5, about 0.589.
    struct Case {
        glm::vec3 world;
        glm::vec3 viewport;
    } cases[] = {
        {{0, 0, 5}, {0.5f, 0.5f, 5.0f}},             // straight ahead
        {{0, 5, 5}, {0.5f, 1.0f, 5.0f}},             // top edge at 45° up
        {{0, -2.5f, 5}, {0.5f, 0.25f, 5.0f}},        // halfway down
        {{5 * aspect, 0, 5}, {1.0f, 0.5f, 5.0f}},    // right edge: +x is right (left-handed)
        {{-5 * aspect, -5, 5}, {0.0f, 0.0f, 5.0f}},  // bottom-left corner is the origin
        {{1, 1, 10}, {0.5f + 0.1f / aspect * 0.5f, 0.55f, 10.0f}},
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, 1e-4f, "viewport of a known point");
        const glm::vec3 screen = camera.WorldToScreenPoint(c.world);
        ExpectNear(screen, {c.viewport.x * 1080.0f, c.viewport.y * 1920.0f, c.viewport.z}, 0.05f,
                   "screen pixels");
    }
    // Behind the camera, z reads negative.
    EXPECT_LT(camera.WorldToViewportPoint({0, 0, -3}).z, 0.0f);
}

TEST(CameraProjection, TurnedCameraKeepsRightAndUpOnScreen) {
    TestWorld world;
    // Yaw 90°: looking along +x, so the camera's right is -z.
    Camera& camera = MakeCamera(world, {0, 0, 0}, {0, 90, 0});
    const glm::vec3 ahead = camera.WorldToViewportPoint({6, 0, 0});
    ExpectNear(ahead, {0.5f, 0.5f, 6.0f}, 1e-4f, "ahead");
    EXPECT_GT(camera.WorldToViewportPoint({6, 0, -1}).x, 0.5f) << "-z is to the right";
    EXPECT_GT(camera.WorldToViewportPoint({6, 1, 0}).y, 0.5f) << "+y is up";
    // Pitch down 30°: a point below the horizon ahead is centred.
    camera.GetTransform().SetEulerAngles({30, 0, 0});
    // This is the forward direction at that pitch times 4, about (0, -2, 3.46), so the point lies
    // on the view axis and its depth equals its distance, 4.
    const glm::vec3 below(0, -std::sin(glm::radians(30.0f)) * 4, std::cos(glm::radians(30.0f)) * 4);
    ExpectNear(camera.WorldToViewportPoint(below), {0.5f, 0.5f, 4.0f}, 1e-4f, "pitched down");
}

TEST(CameraProjection, ViewportToWorldInvertsWorldToViewport) {
    TestWorld world;
    struct Pose {
        glm::vec3 position;
        glm::vec3 euler;
        float fov;
    } poses[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{3, 8, -12}, {35, 20, 0}, 45}, {{-4, 2, 9}, {10, 200, 15}, 90}};
    const glm::vec3 points[] = {
        {0.5f, 0.5f, 3.0f}, {0.0f, 0.0f, 10.0f}, {0.9f, 0.2f, 25.0f}, {0.3f, 1.0f, 0.5f}};
    for (const Pose& pose : poses) {
        Camera& camera = MakeCamera(world, pose.position, pose.euler, pose.fov);
        for (const glm::vec3& viewport : points) {
            const glm::vec3 worldPoint = camera.ViewportToWorldPoint(viewport);
            ExpectNear(camera.WorldToViewportPoint(worldPoint), viewport, 1e-3f, "round trip");
            const glm::vec3 screen = camera.WorldToScreenPoint(worldPoint);
            ExpectNear(camera.ScreenToWorldPoint(screen), worldPoint, 1e-3f, "screen round trip");
        }
    }
}

TEST(CameraRays, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughWhatIsSeenThere) {
    TestWorld world;
    Camera& camera = MakeCamera(world, {2, 6, -10}, {25, 10, 0}, 50.0f);
    camera.SetNearClipPlane(0.5f);
    const glm::vec3 targets[] = {{2, 0, 0}, {-3, 1, 4}, {6, -2, 8}, {0, 5, 1}};
    const Transform& transform = camera.GetTransform();
    for (const glm::vec3& target : targets) {
        const glm::vec3 screen = camera.WorldToScreenPoint(target);
        const WorldRay ray = camera.ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Projecting onto the forward axis measures depth, not distance: for a pixel away from the
        // centre the origin is farther than 0.5 from the camera and still on the plane.
        EXPECT_NEAR(glm::dot(ray.origin - transform.Position(), transform.Forward()), 0.5f, 1e-4f)
            << "origin on the near plane";
        // Closest approach of the ray's line to the target.
        const glm::vec3 toTarget = target - ray.origin;
        // Because the direction has unit length, the dot product is the distance along the ray to
        // the point nearest the target. What is left after removing that part is the perpendicular
        // offset, zero when the ray hits.
        const float along = glm::dot(toTarget, ray.direction);
        EXPECT_GT(along, 0.0f) << "the target is in front";
        EXPECT_NEAR(glm::length(toTarget - ray.direction * along), 0.0f, 1e-3f)
            << "ray passes through the target";
    }
    // The bottom-left pixel's ray leans left and down.
    const WorldRay corner = camera.ScreenPointToRay({0, 0});
    EXPECT_LT(glm::dot(corner.direction, transform.Right()), 0.0f);
    EXPECT_LT(glm::dot(corner.direction, transform.Up()), 0.0f);
}

TEST(CameraRays, OverriddenScreenSizeChangesPixelsButNotViewport) {
    TestWorld world;
    Camera& camera = MakeCamera(world, {0, 0, 0}, {0, 0, 0});
    // The aspect follows the override, 400 / 200 = 2, and a point straight ahead stays in the
    // middle, now pixel (200, 100).
    camera.SetScreenSizeOverride({400, 200});
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    const glm::vec3 screen = camera.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(screen.x, 200.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 100.0f, 1e-3f);
    // A zero size removes the override, so the aspect comes from the platform's screen again.
    camera.SetScreenSizeOverride({0, 0});
    EXPECT_NEAR(camera.Aspect(), 1080.0f / 1920.0f, 1e-6f);
}

TEST(CameraMain, FindsTheFirstEnabledCameraOnAnActiveTaggedObject) {
    TestWorld world;
    EXPECT_EQ(Camera::Main(), nullptr);
    const WorldRay none = Camera::ScreenRay(nullptr, {10, 10});
    EXPECT_EQ(none.direction, glm::vec3(0, 0, 1)) << "no camera: the default ray";

    // Creation order matters here: the three unusable cameras come before main, so each must be
    // ruled out by its tag, its enabled flag or its object's active flag, and later shows that the
    // first usable one wins.
    Camera& untagged = MakeCamera(world, {0, 0, 0}, {0, 0, 0}, 60.0f, "Untagged");
    Camera& disabled = MakeCamera(world, {1, 0, 0}, {0, 0, 0});
    Camera& inactive = MakeCamera(world, {2, 0, 0}, {0, 0, 0});
    Camera& main = MakeCamera(world, {3, 0, 0}, {0, 0, 0});
    Camera& later = MakeCamera(world, {4, 0, 0}, {0, 0, 0});
    disabled.SetEnabled(false);
    inactive.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &main);
    EXPECT_NE(Camera::Main(), &untagged);

    // The hook the touch system uses resolves nullptr to the main camera.
    const WorldRay fromMain = Camera::ScreenRay(nullptr, {540, 960});
    EXPECT_NEAR(fromMain.origin.x, 3.0f, 1e-4f);
    const WorldRay fromLater = Camera::ScreenRay(&later, {540, 960});
    EXPECT_NEAR(fromLater.origin.x, 4.0f, 1e-4f);

    world.GetWorld().Destroy(main.Owner());
    world.Step();
    EXPECT_EQ(Camera::Main(), &later);
    // Reactivated, it ranks before later again; being switched on last does not put it at the end.
    inactive.Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), &inactive) << "query order decides between tagged cameras";
}

// Two worlds alive at once (the newer one is current): each answers with its own main camera, and
// the no-argument form answers for the current one.
TEST(CameraMain, EachWorldAnswersWithItsOwnMainCamera) {
    struct Case {
        const char* name;
        bool innerHasCamera;
    } cases[] = {{"both worlds have a main camera", true}, {"only the older world has one", false}};
    for (const Case& c : cases) {
        TestWorld outer;
        Camera& outerCamera = MakeCamera(outer, {1, 0, 0}, {0, 0, 0});
        TestWorld inner;
        // In the second case this is null, and the two lookups for the newer world must then
        // return null too instead of falling back to the older world's camera.
        Camera* innerCamera = c.innerHasCamera ? &MakeCamera(inner, {2, 0, 0}, {0, 0, 0}) : nullptr;

        EXPECT_EQ(Camera::Main(outer.GetWorld()), &outerCamera) << c.name << ": older world";
        EXPECT_EQ(Camera::Main(inner.GetWorld()), innerCamera) << c.name << ": newer world";
        EXPECT_EQ(Camera::Main(), innerCamera) << c.name << ": the current world is the newer one";
    }
}

}  // namespace
}  // namespace Engine::RenderTests
