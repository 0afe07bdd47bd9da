#include "game/interaction/ConnectorTouchController.h"

#include "engine/core/TypeRegistry.h"
#include "services/GameSounds.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "core/ServiceLocator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "game/panels/IGamePanels.h"
#include "services/Haptics.h"

namespace Game::Interaction {

using CoreTemplate::Scripts::ServiceLocator;
using Game::Services::HapticKind;
using Game::Services::Haptics;
using Game::Structures::Connector;
using Game::Structures::ConnectorBase;

float ConnectorTouchController::HitCircleRadius(glm::vec2 screenSize) {
    const float scale = std::min(screenSize.x / Engine::Canvas::DefaultReferenceResolution.x,
                                 screenSize.y / Engine::Canvas::DefaultReferenceResolution.y);
    return 0.5f * HitCircleReferenceDiameter * (scale > 0.0f ? scale : 1.0f);
}

bool ConnectorTouchController::IsInSight(const Engine::Camera& camera, const Connector& connector) {
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 to = connector.GetTransform().Position() - eye;
    const float distance = glm::length(to);
    if (distance <= SightTolerance)
        return true;
    // Stone is scenery on the ground layer; it hides a bolt as much as a part does.
    const Engine::LayerMask mask = Engine::LayerMask::FromNames({StructurePartLayerName, GroundLayerName});
    Engine::RaycastHit hit;
    return !Engine::Physics::Raycast(eye, to / distance, hit, distance - SightTolerance, mask);
}

Connector* ConnectorTouchController::RayPick(const Engine::WorldRay& ray) {
    const Engine::LayerMask mask = Engine::LayerMask::FromNames({ConnectorLayerName, StructurePartLayerName});
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, RayDistance, mask))
        return nullptr;
    if (!hit.object || !hit.object->CompareTag(ConnectorTagName))
        return nullptr;
    // A static connector carries the tag but is no screw connector: it cannot be grabbed.
    return hit.object->GetComponent<Connector>();
}

Connector* ConnectorTouchController::PickConnector(Engine::World& world, const Engine::Camera& camera,
                                                   glm::vec2 pixel) {
    const float radius = HitCircleRadius(camera.ScreenSize());
    const glm::vec3 eye = camera.GetTransform().Position();
    Connector* best = nullptr;
    float nearest = RayDistance;
    for (Connector* connector : world.FindAll<Connector>()) {
        if (!connector->IsConnected())
            continue;
        const glm::vec3 centre = connector->GetTransform().Position();
        const glm::vec3 screen = camera.WorldToScreenPoint(centre);
        const float distance = glm::distance(eye, centre);
        if (screen.z <= 0.0f || distance >= nearest || glm::distance(glm::vec2(screen), pixel) > radius)
            continue;
        if (!IsInSight(camera, *connector))
            continue;
        best = connector;
        nearest = distance;
    }
    if (best)
        return best;
    return RayPick(Engine::Touch::Get().ScreenRay(&camera, pixel));
}

Connector* ConnectorTouchController::GetConnectorUnderTouch(const Engine::Finger& finger) {
    // Where the finger went down: a quick flick may have moved on before the frame saw it, and what
    // it touched is what it grabs.
    if (const Engine::Camera* camera = Engine::Camera::Main(GetWorld()))
        return PickConnector(GetWorld(), *camera, finger.StartScreenPosition());
    return RayPick(finger.GetStartRay(nullptr));
}

void ConnectorTouchController::OnFingerDown(const Engine::Finger& finger) {
    // A hold belongs to the finger that made it: another finger neither grabs nor drops anything
    // until that one lifts.
    if (_isPointingOnConnector)
        return;
    _isTouchDown = true;
    _fingerIndex = finger.Index();
    beginTouchPosition = finger.StartScreenPosition();
    touchPosition = beginTouchPosition;
    _connector = Engine::Ref<Connector>(GetConnectorUnderTouch(finger));
    // A vetoed touch keeps what it found; the next finger-up resets it, which does no harm. The
    // instruction card this finger closes does not hold it back.
    if (IsPhysicInteractionBlockedForFingerDown())
        return;
    Connector* connector = _connector.Get();
    if (!connector || !connector->IsConnected())
        return;

    // One subscription per grab; each coming apart removes one.
    connector->OnExplodeEvent.Add(this, &ConnectorTouchController::OnConnectorExploded);
    _isPointingOnConnector = true;
    // Every hold turns its bolts from its own start, not from where the last one let go.
    _lastDrag = 0.0f;
    ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::MediumImpact);
    Game::Services::GameSounds::Grabbed();

    if (!unscrewProgressPanel) {
        unscrewProgressPanel = Engine::Ref<Game::Panels::IUnscrewProgressView>(
            ServiceLocator::GetImplementation<Game::Panels::IGamePanels>().FindUnscrewProgress());
    }
    if (Game::Panels::IUnscrewProgressView* panel = unscrewProgressPanel.Get()) {
        panel->Open();
        // Placed once: the ring stays where the connector was grabbed.
        panel->SetPosition(connector->GetTransform().Position());
    }
}

void ConnectorTouchController::OnFingerSet(const Engine::Finger& finger) {
    if (_isPointingOnConnector && finger.Index() != _fingerIndex)
        return;
    Connector* connector = _connector.Get();
    if (!_isPointingOnConnector || !connector || !connector->IsConnected()) {
        if (_isTouchDown)
            touchPosition = finger.ScreenPosition();
        return;
    }

    // Raw pixels in any direction, not limited to 1: the finger travel for a full unscrew
    // depends on the screen. A position no screen has is a fault of the input, not a drag: the
    // frame is passed over and the bolts keep what they had.
    const float pixels = glm::distance(beginTouchPosition, finger.ScreenPosition());
    if (!std::isfinite(pixels) || pixels > MaxDragDistance)
        return;
    touchPosition = finger.ScreenPosition();
    const float drag = pixels / DragDistance;
    connector->Unscrew(drag, drag - _lastDrag);
    _lastDrag = drag;
    Game::Services::GameSounds::UnscrewProgress(drag);
    if (Game::Panels::IUnscrewProgressView* panel = unscrewProgressPanel.Get())
        panel->SetProgress(drag);
}

void ConnectorTouchController::OnFingerUp(const Engine::Finger& finger) {
    if (!_isPointingOnConnector || finger.Index() == _fingerIndex) {
        _isTouchDown = false;
        ForgetConnector();
        _isPointingOnConnector = false;
    }
    // On every lift, held connector or not; the haptics cool-down may swallow it.
    ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::LightImpact);
}

void ConnectorTouchController::ForgetConnector() {
    if (Connector* connector = _connector.Get()) {
        // On a connector that came apart this does nothing visible.
        connector->ResetScrewing();
    }
    _connector.Reset();
    if (Game::Panels::IUnscrewProgressView* panel = unscrewProgressPanel.Get(); panel && panel->IsShown()) {
        panel->Close();
    }
}

void ConnectorTouchController::OnConnectorExploded(ConnectorBase& connector) {
    connector.OnExplodeEvent.Remove(this, &ConnectorTouchController::OnConnectorExploded);
    // The hold state stays until the finger lifts, so the camera keeps still until then.
    if (Game::Panels::IUnscrewProgressView* panel = unscrewProgressPanel.Get())
        panel->Close();
}

}  // namespace Game::Interaction

BOLTFALL_REGISTER_COMPONENT(Game::Interaction::ConnectorTouchController)
