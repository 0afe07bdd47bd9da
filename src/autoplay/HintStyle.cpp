// The autoplayer's hint style: Autoplayer::PlayHint (see HintStyle.h).

#include <cmath>

#include <glm/glm.hpp>

#include "autoplay/Autoplayer.h"
#include "core/ServiceLocator.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/effects/HintHighlight.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/interaction/DraggerTouchController.h"
#include "game/solver/LevelCopy.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/HintOrbitArrow.h"
#include "ui/TutorialHandPanel.h"

namespace Game::Autoplay {
namespace {

using Game::Interaction::ConnectorTouchController;

// The pixel where a finger picks `connector`, by the unscrew controller's own rule.
bool PickPixel(const Game::Structures::Connector& connector, glm::vec2 screen, glm::vec2& pixel) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return false;
    const Engine::EventSystem& ui = Engine::World::Current().GetSystem<Engine::EventSystem>();
    const glm::vec2 margin = screen * Autoplayer::EdgeMargin;
    // Points on the connector's face besides its centre, as an eye picks the visible edge.
    const glm::vec3 centre = connector.GetTransform().Position();
    const glm::vec3 offsets[] = {{0, 0, 0},      {0.12f, 0, 0}, {-0.12f, 0, 0}, {0, 0.12f, 0},
                                 {0, -0.12f, 0}, {0, 0, 0.12f}, {0, 0, -0.12f}};
    for (const glm::vec3& offset : offsets) {
        const glm::vec3 at = camera->WorldToScreenPoint(centre + offset);
        if (at.z <= 0.0f)
            continue;
        const glm::vec2 candidate(at);
        if (candidate.x < margin.x || candidate.y < margin.y || candidate.x > screen.x - margin.x ||
            candidate.y > screen.y - margin.y || ui.IsOverElement(candidate))
            continue;
        // The unscrew controller's own pick: a nearer connector whose hit circle holds the point
        // would take the finger instead.
        if (ConnectorTouchController::PickConnector(Engine::World::Current(), *camera, candidate) ==
            &connector) {
            pixel = candidate;
            return true;
        }
    }
    return false;
}

// The pixel where a finger grabs a loose part (one no connector holds) that stands between the
// camera and `connector`, in a level whose parts can be dragged: the part the hint's hand lands on.
bool CoveringPartPixel(const Game::Structures::Connector& connector, glm::vec2 screen, glm::vec2& pixel) {
    using Game::Interaction::DraggerTouchController;
    Engine::World& world = Engine::World::Current();
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure || !world.FindFirst<DraggerTouchController>())
        return false;
    const glm::vec3 at = camera->WorldToScreenPoint(connector.GetTransform().Position());
    const glm::vec2 candidate(at);
    const glm::vec2 margin = screen * Autoplayer::EdgeMargin;
    if (at.z <= 0.0f || candidate.x < margin.x || candidate.y < margin.y ||
        candidate.x > screen.x - margin.x || candidate.y > screen.y - margin.y ||
        world.GetSystem<Engine::EventSystem>().IsOverElement(candidate))
        return false;
    // The part dragging controller's own pick: the nearest thing on the finger's ray.
    const Engine::WorldRay ray = Engine::Touch::Get().ScreenRay(camera, candidate);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, DraggerTouchController::RayDistance) ||
        !hit.object || hit.object == &connector.Owner() ||
        !hit.object->CompareTag(DraggerTouchController::StructurePartTag))
        return false;
    // A bolted part only strains against its bolts.
    for (const Engine::Ref<Game::Structures::Connector>& ref : structure->Connectors()) {
        const Game::Structures::Connector* other = ref.Get();
        if (!other || !other->IsConnected())
            continue;
        for (const Engine::Ref<Engine::RigidBody>& body : other->AttachedBodies()) {
            if (body.Get() && &body.Get()->Owner() == hit.object)
                return false;
        }
    }
    pixel = candidate;
    return true;
}

}  // namespace

void Autoplayer::PlayHint() {
    Engine::World& world = Engine::World::Current();
    const Game::UI::BoosterButtonsPanel* boosters = world.FindFirst<Game::UI::BoosterButtonsPanel>();
    const Game::Effects::HintHighlight* highlight = Game::Effects::HintHighlight::Existing();
    Game::Structures::Connector* target = highlight ? highlight->Target() : nullptr;
    if (target && !_hint.showing) {
        ++_hint.hintsShown;
        _hint.orbits = 0;
        _hint.partDrags = 0;
    }
    _hint.showing = target != nullptr;
    const glm::vec2 screen = ScreenSize();

    if (target) {
        _hint.asked = false;
        // Wait for the view to stop gliding after an orbit.
        if (const Engine::Camera* camera = Engine::Camera::Main()) {
            const glm::vec3 at = camera->GetTransform().Position();
            const glm::quat turn = camera->GetTransform().Rotation();
            const bool gliding = glm::distance(at, _hint.cameraAt) > HintStyle::StillCameraMetres ||
                                 std::abs(glm::dot(turn, _hint.cameraTurn)) < HintStyle::StillCameraDot;
            _hint.cameraAt = at;
            _hint.cameraTurn = turn;
            _hint.glideFrames = gliding ? _hint.glideFrames + 1 : 0;
            if (gliding && _hint.glideFrames < HintStyle::GlideFrames) {
                _activity = "Watch";
                _steps.push_back({FingerStep::Kind::Pause, {}});
                return;
            }
        }
        glm::vec2 pixel;
        if (PickPixel(*target, screen, pixel)) {
            _activity = "Unscrew";
            ++_hint.hintedUnscrews;
            const glm::vec2 direction =
                pixel.y > screen.y * 0.5f ? glm::vec2(0.0f, -1.0f) : glm::vec2(0.0f, 1.0f);
            Drag(pixel, pixel + direction * DragPixels, DragFrames);
            return;
        }
        if (_hint.partDrags < HintStyle::PartDragsPerHint && CoveringPartPixel(*target, screen, pixel)) {
            _activity = "Drag";
            ++_hint.partDrags;
            ++_hint.hintedDrags;
            // Sideways, away from the middle of the screen, as the best style drags a part away.
            const float side = pixel.x < screen.x * 0.5f ? -1.0f : 1.0f;
            Drag(pixel, pixel + glm::vec2(side * PartDragPixels, 0.0f), PartDragFrames);
            return;
        }
        if (_hint.orbits >= HintStyle::OrbitsBeforeAskingAgain) {
            // Out of reach for too long: ask again from this view.
            Game::Effects::HintHighlight::I().Clear();
            return;
        }
        // Towards the side the arrow points at.
        _activity = "Orbit";
        ++_hint.orbits;
        const Game::UI::TutorialHandPanel* hand =
            world.FindFirst<Game::UI::TutorialHandPanel>(Engine::Include::Inactive);
        const Game::UI::HintOrbitArrow* arrow = hand ? hand->OrbitArrow() : nullptr;
        const float sign = arrow && arrow->Shown() == Game::UI::HintOrbitArrow::Side::Left ? -1.0f : 1.0f;
        glm::vec2 from;
        if (!FindEmptyPoint(from))
            from = screen * glm::vec2(0.5f, 0.15f);
        // Every third swipe tilts the view (down, then up again next time), as a player looks
        // from above or below for a connector that no turn around the structure shows.
        glm::vec2 swipe(sign * OrbitPixels, 0.0f);
        if (_hint.orbits % 3 == 0)
            swipe = glm::vec2(0.0f, (_hint.tilts++ % 2 == 0 ? -1.0f : 1.0f) * OrbitPixels);
        Drag(from, from + swipe, OrbitFrames);
        return;
    }
    if (boosters && boosters->HintPending()) {
        _activity = "Thinking";
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    if (_hint.asked) {
        // Answered without a hint to show: no winning move was left.
        _hint.asked = false;
        ++_hint.noWinAnswers;
    }
    // Hands off while anything moves: a hint is asked of a level at rest.
    if ((_escape.ShouldWatch() || !Game::Solver::WorldAtRest(world)) &&
        _hint.watched < HintStyle::WatchFrames) {
        _activity = "Watch";
        ++_hint.watched;
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    _hint.watched = 0;
    _activity = "Hint";
    if (!boosters || !boosters->HintBooster() || !boosters->HintBooster()->ButtonComp()) {
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    const bool held =
        CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::PerksSaveManager>()
            .PerksSaveData()
            .Hint() >= 1;
    if (TapButton(boosters->HintBooster()->ButtonComp()) && held)
        _hint.asked = true;
}

}  // namespace Game::Autoplay
