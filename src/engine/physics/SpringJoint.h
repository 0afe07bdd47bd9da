#pragma once

#include "engine/physics/Joint.h"

namespace Engine {

/// Pulls `anchor` on the own body towards `connectedAnchor` on the connected body (or towards
/// `connectedAnchor` as a world point when there is no connected body) like a damped spring.
/// Within [minDistance, maxDistance] the spring is slack. Rotation stays free.
class SpringJoint : public Joint {
public:
    /// Stiffness (N/m).
    float Spring() const { return _spring; }
    void SetSpring(float spring) { _spring = spring; }
    /// Damping of the relative speed along the spring (N·s/m).
    float Damper() const { return _damper; }
    void SetDamper(float damper) { _damper = damper; }
    /// Attachment point in the own body's local space (m, before scale).
    glm::vec3 Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor) { _anchor = anchor; }
    /// Attachment point in the connected body's local space, or a world point without one (m).
    glm::vec3 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const glm::vec3& anchor) { _connectedAnchor = anchor; }
    /// Slack range of the distance between the anchors (m).
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance) { _minDistance = distance; }
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance) { _maxDistance = distance; }

    static void Describe(FieldList<SpringJoint>& fields);

private:
    float _spring = 10.0f;
    float _damper = 0.2f;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _connectedAnchor{0.0f};
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
};

}  // namespace Engine
