/*
 * Instantiates a template and then moves the copy into place, keeping standard exceptions from
 * reaching the caller.
 */
#include "game/effects/SpawnEffect.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

namespace Game::Effects {

void SpawnEffect(Engine::Template& effect, glm::vec3 position, const Engine::Component& owner,
                 std::string_view what) {
    if (effect.Empty())
        return;
    try {
        Engine::Instantiate(effect).GetTransform().SetPosition(position);
    } catch (const std::exception& error) {
        Engine::Log::Error(owner.TypeName() + " '" + owner.Owner().Path() + "' could not make its " +
                           std::string(what) + ": " + error.what());
        // The parameter is a reference, so this empties the caller's own field and later calls
        // return at the Empty check.
        effect = {};
    }
}

}  // namespace Game::Effects
