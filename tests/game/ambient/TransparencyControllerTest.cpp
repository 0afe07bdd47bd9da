// Scenery fading towards the camera, through real frames. Prediction with the defaults: alpha is
// 1 − 0.5 × (5 − d) / 5 clamped, so 0.5 at the camera, 0.75 at 2.5 units and 1 from 5 units on;
// renderers sharing one material fade on their own copies, and a renderer enabled after the
// controller started keeps its alpha.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"
#include "game/ambient/TransparencyController.h"
#include "game/structures/Structure.h"

namespace Game::Ambient {
namespace {

// One controller on the parent fades several children that start on the same material, so
// differing alphas at the end are possible only if each child got its own copy.
TEST(TransparencyControllerTest, RenderersFadeByTheirDistanceFromTheCameraOnTheirOwnMaterials) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::SceneObject& camera = world.CreateObject("Camera");
    camera.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    Engine::SceneObject& scenery = world.CreateObject("Scenery");
    // Opaque to begin with, so any fade written to the shared material itself would show up in its
    // w at the end.
    auto shared = std::make_shared<Engine::Material>(Engine::Material{{0.3f, 0.6f, 0.2f, 1.0f}});

    // The last row exercises the clamp: at 10 units the formula gives 1 − 0.5 × (−5) / 5 = 1.5,
    // which must come out as 1.
    const struct {
        const char* what;
        float distance;
        float alpha;
    } cases[] = {
        {"at the camera", 0.0f, 0.5f},
        {"half way", 2.5f, 0.75f},
        {"at the fade distance", 5.0f, 1.0f},
        {"far", 10.0f, 1.0f},
    };
    std::vector<Engine::MeshRenderer*> renderers;
    for (const auto& c : cases) {
        Engine::SceneObject& bush = world.CreateObject(c.what, &scenery.GetTransform());
        // Offset along one axis only, so the distance to the camera is exactly the case's value.
        bush.GetTransform().SetPosition(camera.GetTransform().Position() + glm::vec3(0.0f, 0.0f, c.distance));
        auto& renderer = bush.AddComponent<Engine::MeshRenderer>();
        renderer.SetSharedMaterial(shared);
        renderers.push_back(&renderer);
    }
    // Sits right at the camera, where a fading renderer would drop to 0.5; an alpha of 1 therefore
    // proves that the controller left it out.
    Engine::SceneObject& late = world.CreateObject("Late", &scenery.GetTransform());
    late.GetTransform().SetPosition(camera.GetTransform().Position());
    auto& lateRenderer = late.AddComponent<Engine::MeshRenderer>();
    lateRenderer.SetSharedMaterial(shared);
    lateRenderer.SetEnabled(false);
    // Also at the camera but not below the scenery, so it shows that the fade stays within the
    // controller's own hierarchy.
    Engine::SceneObject& outside = world.CreateObject("Outside");
    outside.GetTransform().SetPosition(camera.GetTransform().Position());
    auto& outsider = outside.AddComponent<Engine::MeshRenderer>();
    outsider.SetSharedMaterial(shared);

    auto& controller = scenery.AddComponent<TransparencyController>();
    controller.cameraTransform = &camera.GetTransform();
    // The controller has to start while the late renderer is still disabled; enabling it before
    // these frames would make it an ordinary child.
    world.Step(2);
    lateRenderer.SetEnabled(true);
    // Gives the controller further frames in which it could wrongly pick up the renderer just
    // enabled.
    world.Step(2);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(renderers[i]->Alpha(), cases[i].alpha, 1e-4f) << cases[i].what;
        // Compared exactly: the fade may change only the alpha, so red, green and blue must come
        // through untouched.
        EXPECT_EQ(glm::vec3(renderers[i]->Color()), glm::vec3(0.3f, 0.6f, 0.2f))
            << cases[i].what << ": colour kept";
    }
    EXPECT_FLOAT_EQ(shared->color.w, 1.0f) << "the shared material is untouched";
    EXPECT_FLOAT_EQ(outsider.Alpha(), 1.0f) << "a renderer outside the controller's object";
    EXPECT_FLOAT_EQ(lateRenderer.Alpha(), 1.0f) << "a renderer enabled after the controller started";

    // The camera moves away: everything is opaque again.
    camera.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    // One frame is enough because the alpha follows the current distance directly, with no easing.
    // The camera is now over 90 units from every bush.
    world.Step();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(renderers[i]->Alpha(), 1.0f) << cases[i].what << " after the camera left";
}

// The controller's camera is left unset here; stepping must neither fail nor change the renderer's
// alpha.
TEST(TransparencyControllerTest, WithoutACameraNothingFades) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::SceneObject& scenery = world.CreateObject("Scenery");
    auto& renderer = scenery.AddComponent<Engine::MeshRenderer>();
    scenery.AddComponent<TransparencyController>();
    world.Step(3);
    EXPECT_FLOAT_EQ(renderer.Alpha(), 1.0f);
}

TEST(TransparencyControllerTest, SceneryInTheWayOfTheStructureFadesWhereverTheCameraIs) {
    // Prediction: a 1 m box on the ground at the origin is the structure. Scenery farther than the
    // fade distance from the camera fades to 1 - maxTransparency (0.5) exactly while its box
    // crosses a line from the camera to the structure's middle or a corner of its bounds, and is
    // opaque otherwise; moving the camera round changes which scenery is in the way.
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::SceneObject& structure = world.CreateObject("Structure");
    structure.AddComponent<Game::Structures::Structure>();
    Engine::SceneObject& block = world.CreateObject("Block", &structure.GetTransform());
    block.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    block.AddComponent<Engine::MeshRenderer>();  // a unit box

    Engine::SceneObject& camera = world.CreateObject("Camera");
    Engine::SceneObject& scenery = world.CreateObject("Scenery");
    auto tree = [&](const char* name, glm::vec3 at) -> Engine::MeshRenderer& {
        Engine::SceneObject& object = world.CreateObject(name, &scenery.GetTransform());
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
        return object.AddComponent<Engine::MeshRenderer>();
    };
    Engine::MeshRenderer& front = tree("InFront", {0.0f, 1.0f, -6.0f});
    Engine::MeshRenderer& beside = tree("Beside", {5.0f, 1.0f, -6.0f});
    Engine::MeshRenderer& behind = tree("Behind", {0.0f, 1.0f, 6.0f});
    Engine::MeshRenderer& right = tree("RightSide", {6.0f, 1.0f, 0.0f});
    auto& controller = scenery.AddComponent<TransparencyController>();
    controller.cameraTransform = &camera.GetTransform();

    const struct {
        const char* where;
        glm::vec3 camera;
        float front, beside, behind, right;
    } cases[] = {
        {"in front of the structure", {0.0f, 1.5f, -12.0f}, 0.5f, 1.0f, 1.0f, 1.0f},
        {"round to the right", {12.0f, 1.5f, 0.0f}, 1.0f, 1.0f, 1.0f, 0.5f},
        {"round the back", {0.0f, 1.5f, 12.0f}, 1.0f, 1.0f, 0.5f, 1.0f},
        {"high above", {0.0f, 30.0f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        camera.GetTransform().SetPosition(c.camera);
        world.Step();
        EXPECT_FLOAT_EQ(front.Alpha(), c.front) << "the tree in front, camera " << c.where;
        EXPECT_FLOAT_EQ(beside.Alpha(), c.beside) << "the tree beside, camera " << c.where;
        EXPECT_FLOAT_EQ(behind.Alpha(), c.behind) << "the tree behind, camera " << c.where;
        EXPECT_FLOAT_EQ(right.Alpha(), c.right) << "the tree on the right, camera " << c.where;
    }
}

TEST(TransparencyControllerTest, ASegmentCrossesABoxOnlyWhereItPassesThroughIt) {
    const glm::vec3 low{-1.0f, -1.0f, -1.0f};
    const glm::vec3 high{1.0f, 1.0f, 1.0f};
    const struct {
        const char* what;
        glm::vec3 from, to;
        bool crosses;
    } cases[] = {
        {"straight through", {-5, 0, 0}, {5, 0, 0}, true},
        {"ending inside", {-5, 0, 0}, {0, 0, 0}, true},
        {"stopping short", {-5, 0, 0}, {-2, 0, 0}, false},
        {"passing above", {-5, 2, 0}, {5, 2, 0}, false},
        {"diagonal through a corner", {-2, -2, 0}, {0.5f, 0.5f, 0}, true},
        {"diagonal past a corner", {-3, 0, 0}, {0, 3, 0}, false},
        {"a point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransparencyController::SegmentCrossesBox(c.from, c.to, low, high), c.crosses) << c.what;
}

}  // namespace
}  // namespace Game::Ambient
