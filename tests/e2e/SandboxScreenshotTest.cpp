// The real renderer on the sandbox scene, off-screen: the tower is where the camera looks, and
// the unscrew ring appears over the connector a simulated finger drags.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "e2e/OffscreenGameTest.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/Connector.h"
#include "testing/GameTestWorld.h"

namespace {

using OffscreenTests::Pixel;

class SandboxScreenshot : public OffscreenTests::OffscreenGameTest {
protected:
    void SetUp() override {
        // StartOffscreen returns false before it makes _app, so the scene is loaded only on
        // success; without this check a skipped run would dereference a null pointer.
        if (StartOffscreen("sandbox"))
            _app->GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/sandbox.json");
    }

    /// A screw connector the camera sees unobstructed, and its screen position.
    Game::Structures::Connector* VisibleConnector(glm::vec2& screen) {
        // _width and _height come from Capture, so call this after one: while they are still 0 the
        // margin test below turns down every connector.
        const Engine::Camera* camera = Engine::Camera::Main();
        for (auto* connector : _app->GetWorld().FindAll<Game::Structures::Connector>()) {
            const glm::vec3 point = camera->WorldToScreenPoint(connector->GetTransform().Position());
            screen = glm::vec2(point);
            // The 80-pixel margin leaves room for the 50-pixel upward drag that follows. Points
            // with a depth of 0 or less are not in front of the camera.
            if (point.z <= 0.0f || screen.x < 80 || screen.y < 80 || screen.x > _width - 80 ||
                screen.y > _height - 80)
                continue;
            const Engine::WorldRay ray = camera->ScreenPointToRay(screen);
            Engine::RaycastHit hit;
            // The hit must be the connector's own object; if the ray reports another one, that
            // object stands in the way at this pixel.
            if (Engine::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f) &&
                hit.object == &connector->Owner())
                return connector;
        }
        // Here screen still holds the last position tried, so callers check the pointer before
        // using it.
        return nullptr;
    }
};

// Low blue is what separates yellow from white: (255, 220, 60) passes, (255, 255, 255) fails on
// blue.
bool IsRingYellow(Pixel p) {
    return p.r > 200 && p.g > 160 && p.b < 130;
}

TEST_F(SandboxScreenshot, TowerIsWhereTheCameraLooksAndTheRingFollowsADrag) {
    Frames(60);
    Capture();

    // The tower's warm wood colours fill the middle of the view; sky above, grass below.
    int warm = 0;
    for (int y = _height / 3; y < 2 * _height / 3; y += 8) {
        for (int x = _width / 3; x < 2 * _width / 3; x += 8) {
            const Pixel p = At(x, y);
            // A margin of 40 keeps greys out: (180, 140, 100) counts, (150, 150, 140) does not.
            if (p.r > p.b + 40)
                ++warm;
        }
    }
    EXPECT_GT(warm, 100) << "the structure's colours should dominate the centre of the view";
    const Pixel sky = At(_width / 2, _height - 5);
    EXPECT_GT(sky.b, sky.r) << "the sky is at the top";

    glm::vec2 screen;
    Game::Structures::Connector* connector = VisibleConnector(screen);
    ASSERT_NE(connector, nullptr) << "some screw connector should be in plain view";
    Engine::SimulatedTouch& finger = Engine::Touch::Get().Simulated();
    finger.Down(0, screen);
    Frames(2);
    for (int step = 1; step <= 10; ++step) {
        // Each position is measured from the start, not added to the last one: step 1 is 5 pixels
        // up, step 10 is 50. One frame per move lets the game see each position.
        finger.Move(0, screen + glm::vec2(0.0f, 5.0f * static_cast<float>(step)));
        Frames(1);
    }
    Frames(20);  // the ring's opening clip
    Capture();

    // The ring is centred on the connector's projected position; count its yellow pixels around it.
    int ringPixels = 0;
    for (int dy = -90; dy <= 90; dy += 3) {
        for (int dx = -90; dx <= 90; dx += 3) {
            const int x = static_cast<int>(screen.x) + dx;
            const int y = static_cast<int>(screen.y) + dy;
            // The bounds are tested before At, which does not check its index. A connector 80
            // pixels from an edge puts part of this 90-pixel reach outside the image.
            if (x >= 0 && y >= 0 && x < _width && y < _height && IsRingYellow(At(x, y)))
                ++ringPixels;
        }
    }
    EXPECT_GT(ringPixels, 20) << "the unscrew ring should show around (" << screen.x << ", " << screen.y
                              << ")";
    EXPECT_TRUE(connector->IsConnected()) << "a 50-pixel drag is half an unscrew";
    const auto& bolt = *connector->Bolts()[0].Get();
    EXPECT_GT(bolt.GetTransform().LocalPosition().y, bolt.StartPosition().y + 0.1f)
        << "the bolt stands half out";

    finger.Up(0);
    Frames(2);
}

}  // namespace
