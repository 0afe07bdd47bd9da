#include "game/actors/GenericActor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Game::Actors {
namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* found = object.Get())
        found->SetActive(active);
}

}  // namespace

void GenericActor::Describe(Engine::FieldList<GenericActor>& fields) {
    fields.Field("sadVFX", &GenericActor::sadVFX)
        .Field("happyVFX", &GenericActor::happyVFX)
        .Field("body", &GenericActor::body)
        .Field("smile", &GenericActor::smile)
        .Field("frown", &GenericActor::frown);
}

Engine::Transform& GenericActor::Body() {
    Engine::Transform* posed = body.Get();
    return posed ? *posed : Owner().GetTransform();
}

void GenericActor::Awake() {
    Engine::Transform& posed = Body();
    _restPosition = posed.LocalPosition();
    _restRotation = posed.LocalRotation();
    _restScale = posed.LocalScale();
}

void GenericActor::ChangeState(ActorState state) {
    _state = state;
    _stateTime = 0.0f;
    if (state == ActorState::Dead) {
        SetActive(sadVFX, false);
        SetActive(happyVFX, false);
        _dead = true;
    } else {
        _isHappy = state == ActorState::Happy;
        SetActive(sadVFX, !_isHappy);
        SetActive(happyVFX, _isHappy);
    }
    SetActive(smile, _state == ActorState::Happy);
    SetActive(frown, _state != ActorState::Happy);
}

void GenericActor::Update() {
    _stateTime += Engine::Time::DeltaTime();
    Engine::Transform& posed = Body();
    glm::vec3 position = _restPosition;
    glm::quat rotation = _restRotation;
    glm::vec3 scale = _restScale;
    if (_dead) {
        const float t = std::clamp(_stateTime / FallSeconds, 0.0f, 1.0f);
        rotation = _restRotation * glm::angleAxis(glm::radians(90.0f) * t * t, glm::vec3(0.0f, 0.0f, 1.0f));
        position.y = _restPosition.y - 0.25f * _restScale.y * t;
    } else if (_isHappy) {
        const float phase = _stateTime * HopsPerSecond * 2.0f * 3.14159265f;
        position.y += HopHeight * std::abs(std::sin(phase * 0.5f));
    } else {
        rotation = _restRotation * glm::angleAxis(glm::radians(SadLeanDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
        scale.y *= SadSquash;
    }
    posed.SetLocalPosition(position);
    posed.SetLocalRotation(rotation);
    posed.SetLocalScale(scale);
}

}  // namespace Game::Actors

BOLTFALL_REGISTER_COMPONENT(Game::Actors::GenericActor)
