#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/structures/IExplodable.h"

namespace Game::Structures {

/// One rigid piece of the structure: exposes its body, reports contacts with other pieces or the
/// ground on the structure bus, and takes the push of an explosion.
class StructurePart : public Engine::Component, public IExplodable {
public:
    /// The rigid body on this part's object, looked up when the part is created.
    Engine::RigidBody* Body() const { return _body.Get(); }

    /// One push away from `center`, falling off to zero at `radius`.
    void Explode(glm::vec3 center, float radius) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    void Awake() override;

private:
    static constexpr const char* _structurePartTag = "StructurePart";
    static constexpr const char* _groundTag = "Ground";
    Engine::Ref<Engine::RigidBody> _body;
};

}  // namespace Game::Structures
