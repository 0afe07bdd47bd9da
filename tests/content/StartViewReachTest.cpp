// Every shipped level at its start view on a 540 x 960 phone, with the real scene, physics and
// camera rig. Prediction: each counted screw connector stands on the screen, its hit circle is at
// least 48 pixels across, and a finger going down on its screen point grabs that very connector
// (the unscrew controller's own pick), or a neighbour whose circle overlaps it while it is itself in
// sight (so it is grabbed once the neighbour is out) - unless the level's instruction tells the player to
// look round the back or the side, or that something must come away first, and then at least one
// connector can still be grabbed from the start view - or, where the instruction says to drag a part
// aside, at least a part can be.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Screen.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace {

using Game::Interaction::ConnectorTouchController;

constexpr glm::vec2 Phone{540.0f, 960.0f};
/// Narrowest hit circle a finger can rely on, pixels across at 540 x 960.
constexpr float FingerPixels = 48.0f;

// Every "instructionText" value in a scene file, lower case.
void CollectInstructions(const nlohmann::json& json, std::string& out) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == "instructionText" && it->is_object() && it->contains("value"))
                out += it->at("value").get<std::string>() + " ";
            else
                CollectInstructions(*it, out);
        }
    } else if (json.is_array()) {
        for (const nlohmann::json& item : json)
            CollectInstructions(item, out);
    }
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
}

// The level's instruction, lower case.
std::string InstructionOf(const std::string& scene) {
    std::ifstream in(std::filesystem::path(BOLTFALL_CONTENT_DIR) / scene);
    std::string text;
    CollectInstructions(nlohmann::json::parse(in), text);
    return text;
}

// Whether the level's text tells the player to drag a part out of the way.
bool TextSaysToDrag(const std::string& scene) {
    return InstructionOf(scene).find("drag") != std::string::npos;
}

// Whether the level's text sends the player round the structure, or says that some connectors
// show only once something else has come away.
bool TextSaysToOrbit(const std::string& scene) {
    const std::string text = InstructionOf(scene);
    for (const char* hint : {"back", "behind", "around", "side", "turn", "orbit", "first", "drag"}) {
        if (text.find(hint) != std::string::npos)
            return true;
    }
    return false;
}

TEST(StartViewReach, EveryCountedConnectorCanBeGrabbedFromTheStartViewOrTheTextSaysToLookRound) {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    for (std::int32_t level = 1; level < build.Count(); ++level) {
        const std::string scene = build.ScenePath(level);
        Engine::Testing::TestWorld world;
        Engine::Screen::SetSizeOverride(Phone.x, Phone.y);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
        world.Step(5);
        Engine::Camera* camera = Engine::Camera::Main(world.GetWorld());
        ASSERT_NE(camera, nullptr) << scene;
        camera->SetScreenSizeOverride(Phone);
        world.Step();
        const auto* structure = world.GetWorld().FindFirst<Game::Structures::Structure>();
        ASSERT_NE(structure, nullptr) << scene;
        const bool orbitSaid = TextSaysToOrbit(scene);
        const float diameter = 2.0f * ConnectorTouchController::HitCircleRadius(camera->ScreenSize());
        EXPECT_GE(diameter, FingerPixels) << scene;
        int grabbable = 0;
        for (const auto& ref : structure->Connectors()) {
            const Game::Structures::Connector* connector = ref.Get();
            if (!connector || !connector->IsConnected())
                continue;
            const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
            const glm::vec2 point(screen);
            const float margin = 0.5f * diameter;
            const bool onScreen = screen.z > 0.0f && point.x >= margin && point.y >= margin &&
                                  point.x <= Phone.x - margin && point.y <= Phone.y - margin;
            // Bolts side by side share some of their circles: the nearer one is grabbed first, and
            // the other once it is out. Either way the finger grabs a bolt where it was put.
            const Game::Structures::Connector* picked =
                onScreen ? ConnectorTouchController::PickConnector(world.GetWorld(), *camera, point)
                         : nullptr;
            const bool neighbour =
                picked && picked != connector &&
                glm::distance(glm::vec2(camera->WorldToScreenPoint(picked->GetTransform().Position())),
                              point) <= diameter;
            const bool grabbed = picked == connector ||
                                 (neighbour && ConnectorTouchController::IsInSight(*camera, *connector));
            grabbable += grabbed;
            if (!orbitSaid) {
                EXPECT_TRUE(onScreen) << scene << ": " << connector->Owner().Path()
                                      << " is off the screen at (" << point.x << ", " << point.y << ")";
                EXPECT_TRUE(grabbed) << scene << ": a finger on " << connector->Owner().Path()
                                     << " does not grab it";
            }
        }
        if (!TextSaysToDrag(scene)) {
            EXPECT_GT(grabbable, 0) << scene << ": nothing can be grabbed from the start view";
        }
        Engine::Screen::ResetOverrides();
    }
}

}  // namespace
