/*
 * Works out world placement on demand by recursing up the parent chain, and moves objects between
 * the lists that own them. No world value is cached, so a change to a parent shows in its
 * descendants at the next query, at a cost that grows with depth. The world setters convert their
 * argument into the parent's space and store local values. Sibling and parenting calls share
 * OwningList, which lets children and scene roots be handled alike.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

// std::fmod keeps the sign of its argument, hence the shift: -90 becomes 270, and 725 becomes 5.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // Rounding can land on 360 itself for tiny negative angles.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler takes apart exactly this product, so reordering it
    // here would break the round trip.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // With M = Ry·Rx·Rz: M[1][2] = -sin x, M[0][2] = sin y cos x, M[2][2] = cos y cos x,
    // M[1][0] = cos x sin z, M[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // GLM indexes a matrix by column first; the lambda lets the formulas above be used in row,
    // column order.
    auto at = [&](int row, int column) { return m[column][row]; };
    // atan2 over the full column keeps x accurate near ±90°, where asin loses digits.
    const float sinX = -at(1, 2);
    // The root is never negative, so x comes out within ±90° before wrapping. An input of (100, 0,
    // 0) therefore reads back as (80, 180, 180), the same rotation in other angles.
    const float cosX = std::sqrt(at(0, 2) * at(0, 2) + at(2, 2) * at(2, 2));
    const float x = std::atan2(sinX, cosX);
    float y;
    float z;
    if (cosX > 1e-6f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        y = std::atan2(-at(2, 0), at(0, 0));
        // At x = 90 the matrix holds just the difference y - z, so (90, 30, 10) reads back as (90,
        // 20, 0).
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    // The parent goes on the left because a point passes through the local matrix first, then
    // through each ancestor's.
    return _parent ? _parent->LocalToWorld() * local : local;
}

glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    // Solves parent * local = rotation for local. Under a parent turned 90° about Y, a world turn
    // of 120° about Y is stored as 30°.
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // Scale, then rotation, then translation: the same order as LocalToWorld, without building
    // matrices.
    const glm::vec3 inParent = _localPosition + _localRotation * (_localScale * local);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    // Undone step by step rather than through a matrix inverse, so a zero scale on one axis
    // maps that axis to 0 instead of filling the result with NaN.
    const glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    // Reverses TransformPoint: the outermost ancestor is undone first, then the translation,
    // rotation and scale here. With no rotation, position 4 and scale 2, a value of 10 gives (10 -
    // 4) / 2 = 3.
    const glm::vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    glm::vec3 local{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        if (_localScale[axis] != 0.0f)
            local[axis] = unrotated[axis] / _localScale[axis];
    }
    return local;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 direction = target - Position();
    // A target at the object's own position gives no direction to normalize, so the rotation is
    // left as it was.
    if (glm::length(direction) < 1e-6f)
        return;
    const glm::vec3 forward = glm::normalize(direction);
    // Looking along `up` leaves the roll undefined; any other axis will do as the reference.
    glm::vec3 reference = up;
    // A zero `up` also has a zero cross product and gets replaced here, before it could reach
    // normalize.
    if (glm::length(glm::cross(forward, reference)) < 1e-6f) {
        reference = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    }
    // quatLookAtLH builds the rotation whose +z axis points along `direction`.
    SetRotation(glm::quatLookAtLH(forward, glm::normalize(reference)));
}

std::size_t Transform::ChildCount() const {
    return Owner().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return Owner().Child(index).GetTransform();
}

Transform& Transform::Root() {
    Transform* root = this;
    while (root->_parent)
        root = root->_parent;
    return *root;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// Walks one name per pass through direct children. An empty path returns this transform, and a
// trailing slash is ignored: "Arm/" finds "Arm".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* child = current->Owner().FindChild(name);
        if (!child)
            return nullptr;
        current = &child->GetTransform();
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace Engine

namespace Engine {

// The answer depends on the current `_parent`, so SetParent calls it once before changing that
// pointer, to find the old list, and once after, to find the new one.
std::vector<std::unique_ptr<SceneObject>>& Transform::OwningList(SceneObject& object) {
    if (Transform* parent = object.GetTransform()._parent)
        return parent->Owner()._children;
    ENGINE_ASSERT(object._scene, "a scene object must belong to a scene");
    return object._scene->_roots;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent)
        return;
    // IsChildOf also holds for the object itself. A cycle would leave the subtree owned by nothing
    // but itself, and every walk up the parents would run forever.
    if (parent && parent->IsChildOf(*this)) {
        ENGINE_ASSERT(false, "cannot parent an object under itself or its descendants");
        return;
    }
    SceneObject& object = Owner();
    // Activity and world placement have to be captured while the old parent is still linked.
    const bool wasActive = object.ActiveInHierarchy();
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    auto& oldList = OwningList(object);
    auto it = std::find_if(oldList.begin(), oldList.end(),
                           [&](const auto& entry) { return entry.get() == &object; });
    // Ownership is taken out before the erase; erasing a filled entry would destroy the object,
    // and this transform with it.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    oldList.erase(it);

    _parent = parent;
    // An object detached to a root stays in its present scene. Otherwise the whole subtree,
    // inactive nodes included, takes over the new parent's scene.
    Scene* scene = parent ? parent->Owner()._scene : object._scene;
    object.VisitHierarchy(Include::Inactive, [scene](const SceneObject& node) {
        const_cast<SceneObject&>(node)._scene = scene;
        return true;
    });
    OwningList(object).push_back(std::move(owned));
    object.RefreshActiveInHierarchy();

    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // A parent flattened to zero on some axis has no inverse there; keep the local value.
        for (int axis = 0; axis < 3; ++axis) {
            // World scale 6 under a parent of scale 2 is stored as 3.
            if (parentScale[axis] != 0.0f)
                _localScale[axis] = worldScale[axis] / parentScale[axis];
        }
    }
    // Runs last, so OnEnable and OnDisable see the object in its new list with its final
    // placement.
    object.OnHierarchyActivationChanged(wasActive);
}

std::size_t Transform::SiblingIndex() const {
    auto& list = OwningList(Owner());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &Owner())
            return i;
    }
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto& list = OwningList(Owner());
    const std::size_t current = SiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap around.
    index = std::min(index, list.size() - 1);
    std::unique_ptr<SceneObject> owned = std::move(list[current]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(current));
    // The index counts positions after the removal, so the object ends up exactly there: moving A
    // to 2 in A, B, C, D gives B, C, A, D.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(OwningList(Owner()).size() - 1);
}

}  // namespace Engine
