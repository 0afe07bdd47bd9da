#include "game/effects/HintHighlight.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Finger.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "game/effects/GrabHighlight.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/structures/Connector.h"

namespace Game::Effects {

using Game::Interaction::ConnectorTouchController;

void HintHighlight::Show(Game::Structures::Connector& connector) {
    Clear();
    _target = Engine::Ref<Game::Structures::Connector>(&connector);
    SetPulsing(true);
}

void HintHighlight::Clear() {
    SetPulsing(false);
    _target = {};
}

void HintHighlight::OnEnable() {
    Engine::Touch::Get().OnFingerTap.Add(this, &HintHighlight::OnTap);
}

void HintHighlight::OnDisable() {
    Engine::Touch::Get().OnFingerTap.Remove(this, &HintHighlight::OnTap);
    Clear();
}

void HintHighlight::LateUpdate() {
    const Game::Structures::Connector* target = _target.Get();
    if (_target && (!target || !target->IsConnected()))
        Clear();
}

void HintHighlight::SetPulsing(bool pulsing) {
    Game::Structures::Connector* target = _target.Get();
    if (!target)
        return;
    for (GrabHighlight* ring :
         target->Owner().GetComponentsInChildren<GrabHighlight>(Engine::Include::Inactive))
        ring->SetPulsing(pulsing);
}

void HintHighlight::OnTap(const Engine::Finger& finger) {
    const Game::Structures::Connector* target = _target.Get();
    if (!target)
        return;
    // A tap on the hinted connector itself keeps the hint; anywhere else ends it.
    const Engine::WorldRay ray = finger.GetRay();
    const Engine::LayerMask mask = Engine::LayerMask::FromNames(
        {ConnectorTouchController::ConnectorLayerName, ConnectorTouchController::StructurePartLayerName});
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(ray.origin, ray.direction, hit, ConnectorTouchController::RayDistance,
                                 mask) &&
        hit.object == &target->Owner())
        return;
    Clear();
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::HintHighlight)
