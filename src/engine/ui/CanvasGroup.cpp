/*
 * Combines the canvas groups from an object up to its root: alphas multiply, while each of the two
 * flags holds only if every enabled group agrees.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::CanvasGroup)

namespace {
template <typename Visit>
void ForEachEnabledGroup(const SceneObject& object, Visit&& visit) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        for (const CanvasGroup* group : at->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped, but the walk still goes on to the groups above it.
            if (group->Enabled())
                visit(*group);
        }
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1.0f;
    ForEachEnabledGroup(object,
                        [&](const CanvasGroup& group) { alpha *= std::clamp(group.Alpha(), 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool result = true;
    ForEachEnabledGroup(object, [&](const CanvasGroup& group) { result = result && group.Interactable(); });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool result = true;
    ForEachEnabledGroup(object, [&](const CanvasGroup& group) { result = result && group.BlocksRaycasts(); });
    return result;
}

void CanvasGroup::Describe(FieldList<CanvasGroup>& fields) {
    fields.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace Engine
