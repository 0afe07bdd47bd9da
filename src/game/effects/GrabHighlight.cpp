/*
 * Polls a connector once a frame and turns its state into visibility: LateUpdate asks the
 * connector found in Start, spawns the effect when the answer falls from connected to not
 * connected, and lets Show pass changes on to the renderers.
 */
#include "game/effects/GrabHighlight.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/SpawnEffect.h"
#include "game/structures/ConnectorBase.h"

namespace Game::Effects {

void GrabHighlight::Describe(Engine::FieldList<GrabHighlight>& fields) {
    fields.Field("detachEffect", &GrabHighlight::detachEffect);
}

void GrabHighlight::Start() {
    _connector = Engine::Ref<Game::Structures::ConnectorBase>(
        Owner().GetComponentInParent<Game::Structures::ConnectorBase>());
}

void GrabHighlight::LateUpdate() {
    const Game::Structures::ConnectorBase* connector = _connector.Get();
    // A null connector counts as not connected, so losing it after a connected frame spawns the
    // effect too.
    const bool connected = connector && connector->IsConnected();
    if (_wasConnected && !connected)
        SpawnEffect(detachEffect, GetTransform().Position(), *this, "detach effect");
    _wasConnected = connected;
    Show(connected);
}

void GrabHighlight::Show(bool shown) {
    // _shown starts true, so a first call with false still reaches the renderers.
    if (shown == _shown)
        return;
    _shown = shown;
    for (Engine::MeshRenderer* renderer : Owner().GetComponents<Engine::MeshRenderer>())
        renderer->SetEnabled(shown);
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::GrabHighlight)
