#include "game/boosters/Bomb.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/interaction/CameraController.h"
#include "services/GameSounds.h"

namespace Game::Boosters {

void Bomb::Describe(Engine::FieldList<Bomb>& fields) {
    fields.Field("expolisionVFX", &Bomb::expolisionVFX).Field("jumpCurve", &Bomb::jumpCurve);
}

void Bomb::InitBomb(glm::vec3 targetPos) {
    glm::vec3 start(0.0f);
    if (const Engine::Camera* camera = Engine::Camera::Main(GetWorld()))
        start = camera->GetTransform().Position();
    GetTransform().SetPosition(start - glm::vec3(0.0f, StartDropBelowCamera, 0.0f));
    ThrowBomb(targetPos);
}

void Bomb::ThrowBomb(glm::vec3 targetPos) {
    Game::Services::GameSounds::BombThrown();
    // The tween belongs to this object: destroying or deactivating the bomb mid-flight stops it
    // without an explosion.
    Engine::Tween::Jump(GetTransform(), targetPos, _jumpPower, /*jumps*/ 1, _jumpDuration, jumpCurve,
                        [bomb = Engine::Ref<Bomb>(this), targetPos] {
                            if (Bomb* live = bomb.Get())
                                live->Explode(targetPos);
                        });
}

void Bomb::Explode(glm::vec3 targetPos) {
    if (!expolisionVFX.Empty()) {
        // The effect looks after itself; nothing here destroys it.
        Engine::SceneObject& effect = Engine::Instantiate(expolisionVFX);
        effect.GetTransform().SetPosition(targetPos);
    }
    // The rig root carries the pivots and the camera, so shaking it shakes the whole view. A level
    // without an orbit camera simply has nothing to shake.
    if (Game::Interaction::CameraController* rig = Game::Interaction::CameraController::Existing()) {
        Engine::Tween::ShakePosition(rig->GetTransform(), ShakeDuration, glm::vec3(ShakeStrength),
                                     ShakeVibrato, ShakeRandomness, /*fadeOut*/ true);
    }
    Game::Services::GameSounds::BombExploded();
    OnBombExploded.Invoke(targetPos, _damageRadius);
    GetWorld().Destroy(Owner());
}

}  // namespace Game::Boosters

BOLTFALL_REGISTER_COMPONENT(Game::Boosters::Bomb)
