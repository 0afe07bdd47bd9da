#pragma once

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

class SceneObject;

/// Fades and gates a whole UI subtree: its alpha multiplies into everything drawn below it
/// (groups further up multiply in too), `interactable` false makes the buttons, toggles and
/// sliders below ignore the pointer, and `blocksRaycasts` false lets the pointer pass through
/// the subtree to whatever lies behind it. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    /// Opacity of the subtree, 0 (invisible) .. 1 (as drawn).
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    /// Whether the controls below react to the pointer.
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    /// Whether the graphics below can be hit by the pointer.
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

    /// The product of the alphas of the enabled groups on `object` and its ancestors, clamped to 0..1.
    static float AlphaAt(const SceneObject& object);
    /// False when an enabled group on `object` or an ancestor is not interactable.
    static bool InteractableAt(const SceneObject& object);
    /// False when an enabled group on `object` or an ancestor does not block raycasts.
    static bool BlocksRaycastsAt(const SceneObject& object);

    static void Describe(FieldList<CanvasGroup>& fields);

private:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace Engine
