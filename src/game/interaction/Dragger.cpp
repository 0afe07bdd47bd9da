#include "game/interaction/Dragger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Game::Interaction {

void Dragger::Describe(Engine::FieldList<Dragger>& fields) {
    fields.Field("body", &Dragger::body).Field("joint", &Dragger::joint);
}

void Dragger::SetParts(Engine::RigidBody* handleBody, Engine::SpringJoint* spring) {
    body = Engine::Ref<Engine::RigidBody>(handleBody);
    joint = Engine::Ref<Engine::SpringJoint>(spring);
}

void Dragger::Enable(const glm::vec3& pos, Engine::RigidBody* target) {
    // The handle is placed before it is activated and tied, so the spring does not start from
    // where the previous hold ended.
    Owner().GetTransform().SetPosition(pos);
    if (Engine::RigidBody* own = body.Get())
        own->SetPosition(pos);
    Owner().SetActive(true);
    if (Engine::SpringJoint* spring = joint.Get()) {
        // The part hangs from the point that was touched, not from its centre.
        if (target)
            spring->SetConnectedAnchor(target->Owner().GetTransform().InverseTransformPoint(pos));
        // A null target leaves the handle active but untied, so IsJointConnected returns false.
        spring->SetConnectedBody(target);
    }
}

void Dragger::Disable() {
    if (Engine::SpringJoint* spring = joint.Get())
        spring->SetConnectedBody(nullptr);
    Owner().SetActive(false);
}

bool Dragger::IsJointConnected() const {
    const Engine::SpringJoint* spring = joint.Get();
    return spring && spring->ConnectedBody() != nullptr;
}

void Dragger::SetPosition(const glm::vec3& pos) {
    if (Engine::RigidBody* own = body.Get())
        own->SetPosition(pos);
}

}  // namespace Game::Interaction

BOLTFALL_REGISTER_COMPONENT(Game::Interaction::Dragger)
