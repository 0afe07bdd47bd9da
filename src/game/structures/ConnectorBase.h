#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/structures/IExplodable.h"

namespace Game::Structures {

/// A small body that, once before the first frame, joins itself with locked joints to every part
/// (and ground) collider inside a 2-unit cube around it. Breaking its joints frees those parts and
/// tells the structure on the structure bus.
class ConnectorBase : public Engine::Component, public IExplodable {
public:
    /// Joints that break at 800 units of force or torque.
    ConnectorBase() = default;

    /// Half the side of the axis-aligned cube searched for parts (world units).
    static constexpr float SearchHalfExtent = 1.0f;
    /// The layer of the parts the start-up box looks for ("StructurePart").
    static constexpr std::string_view PartLayer() { return _bodyLayers[0]; }
    /// The layers the start-up box searches ("StructurePart", "Ground"), as a mask.
    static Engine::LayerMask SearchMask() {
        return Engine::LayerMask::FromNames({_bodyLayers[0], _bodyLayers[1]});
    }

    /// True once at least one joint was set up, false again after BreakJoints.
    bool IsConnected() const { return _isConnected; }
    /// Invoked by BreakJoints with this connector; subscribers add and remove themselves at run time.
    Engine::Event<ConnectorBase&> OnExplodeEvent;

    /// Does nothing here; subclasses come apart.
    void Explode(glm::vec3 center, float radius) override;

    /// The bodies found by the start-up query, one entry per collider, in query order.
    const std::vector<Engine::Ref<Engine::RigidBody>>& AttachedBodies() const { return _attachedBodiesList; }
    /// One joint per attached body, same order; entries stay after the joints are destroyed.
    const std::vector<Engine::Ref<Engine::ConfigurableJoint>>& Joints() const { return _joints; }
    /// Puts back whether it holds its parts and the joints it holds them with (an undo, after the
    /// physics world has made its broken joints again).
    void RestoreJoints(bool isConnected, std::vector<Engine::Ref<Engine::ConfigurableJoint>> joints) {
        _isConnected = isConnected;
        _joints = std::move(joints);
    }
    float BreakForce() const { return _breakForce; }
    float BreakTorque() const { return _breakTorque; }

protected:
    /// What the unscrewable and static connectors are made with.
    struct UnbreakableJoints {};
    /// Joints that never break under load (break force and torque infinite).
    explicit ConnectorBase(UnbreakableJoints)
        : _breakForce(std::numeric_limits<float>::infinity()),
          _breakTorque(std::numeric_limits<float>::infinity()) {}

    /// The start-up step: find the parts around, then join them.
    void Start() override;
    /// Destroys the joints (at the end of the frame), notifies OnExplodeEvent and publishes
    /// ConnectorDetached. It does not check IsConnected: a second call repeats the notifications.
    void BreakJoints();

    std::vector<Engine::Ref<Engine::RigidBody>> _attachedBodiesList;
    std::vector<Engine::Ref<Engine::ConfigurableJoint>> _joints;
    bool _isConnected = false;
    float _breakForce = 800.0f;
    float _breakTorque = 800.0f;

private:
    void CheckForCloseParts();
    void CreateJoints();
    void SetupJoint(Engine::ConfigurableJoint& joint, Engine::RigidBody& body);

    static constexpr std::array<std::string_view, 2> _bodyLayers{"StructurePart", "Ground"};
};

/// A connector the player cannot unscrew: its joints never break under load and an explosion
/// only breaks them. The structure does not count it.
class StaticConnector : public ConnectorBase {
public:
    StaticConnector();
    void Explode(glm::vec3 center, float radius) override;
};

}  // namespace Game::Structures
