#include "game/effects/GrabHighlight.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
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
    const bool connected = connector && connector->IsConnected();
    if (_wasConnected && !connected && !detachEffect.Empty()) {
        try {
            Engine::SceneObject& effect = Engine::Instantiate(detachEffect);
            effect.GetTransform().SetPosition(GetTransform().Position());
        } catch (const std::exception& error) {
            Engine::Log::Error("GrabHighlight '" + Owner().Path() +
                               "' could not make its detach effect: " + error.what());
            detachEffect = {};
        }
    }
    _wasConnected = connected;
    Show(connected);
}

void GrabHighlight::Show(bool shown) {
    if (shown == _shown)
        return;
    _shown = shown;
    for (Engine::MeshRenderer* renderer : Owner().GetComponents<Engine::MeshRenderer>())
        renderer->SetEnabled(shown);
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::GrabHighlight)
