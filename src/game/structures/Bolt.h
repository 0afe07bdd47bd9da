#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/structures/ScrewingDirection.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Structures {

/// A visual bolt under a screw connector: it rises and turns with the unscrew amount, eases back
/// to its seat after a release, and flies off as a free body when the connector comes apart.
class Bolt : public Engine::Component {
public:
    /// Impulse along the bolt's up direction when it detaches (N·s).
    static constexpr float ReleaseForce = 4.0f;
    /// How far a fully unscrewed bolt stands out of its seat along its own up axis (world units).
    static constexpr float TravelDistance = 0.3f;
    /// The box a detached bolt collides with when its object brings no collider of its own: head,
    /// washer and shaft, in the bolt's local axes (m).
    static constexpr glm::vec3 DetachedColliderCenter{0.0f, -0.06f, 0.0f};
    static constexpr glm::vec3 DetachedColliderSize{0.2f, 0.3f, 0.2f};

    /// The spinning piece of the bolt (a child transform), turned about its local up axis.
    Engine::Ref<Engine::Transform> yaw;

    /// Sets the target amount (0 seated, 1 out) and turns `yaw` by `deltaDrag` × −360 degrees.
    void SetScrewTightness(float drag, float deltaDrag, ScrewingDirection direction);
    /// Frees the bolt: fully out, a root object whose colliders are switched on (a box is added when
    /// it has none), a rigid body with a release impulse and a random spin.
    void Detach();

    bool IsDetached() const { return _isDetached; }
    ScrewingDirection Direction() const { return _screwingDirection; }
    glm::vec3 StartPosition() const { return _startPos; }
    glm::vec3 EndPosition() const { return _endPos; }
    float TargetTightness() const { return _targetTightnessAlpha; }

    /// What the bolt goes on from (its placement and parent are its object's): taken before a
    /// move and put back by an undo.
    struct State {
        ScrewingDirection direction = ScrewingDirection::None;
        bool detached = false;
        float targetTightness = 0.0f;
        bool warnedSecondDetach = false;
    };
    State SaveState() const {
        return {_screwingDirection, _isDetached, _targetTightnessAlpha, _warnedSecondDetach};
    }
    void RestoreState(const State& state) {
        _screwingDirection = state.direction;
        _isDetached = state.detached;
        _targetTightnessAlpha = state.targetTightness;
        _warnedSecondDetach = state.warnedSecondDetach;
    }

    static void Describe(Engine::FieldList<Bolt>& fields);

protected:
    void Start() override;
    void Update() override;

private:
    void MakeSolid();

    glm::vec3 _startPos{0.0f};
    glm::vec3 _endPos{0.0f};
    ScrewingDirection _screwingDirection = ScrewingDirection::None;
    bool _isDetached = false;
    float _targetTightnessAlpha = 0.0f;
    bool _warnedSecondDetach = false;
};

}  // namespace Game::Structures
