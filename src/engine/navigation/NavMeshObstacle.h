#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavigationHandle.h"

namespace Engine {

template <typename Owner>
class FieldList;
class NavigationWorld;

/// A box that cuts a hole into the navigation mesh where it stands: a structure part in the way.
/// The hole follows the object once a corner of the box has moved more than `moveThreshold` from
/// where it was carved. With `carveOnlyStationary` a moving box lifts its hole at once and carves
/// a new one only after holding still for `timeToStationary` (a part falling into the void never
/// blocks anything again; a toppling part costs two rebuilds, not one per step); without it the
/// hole is carved again at every such move. The hole goes when the component is disabled or its
/// object destroyed. Holes are widened by the surface's agent radius and reach down by the agent
/// height, so an agent neither brushes the box nor walks under it.
///
/// The box is `center` and `size` in the object's local space (before scale); a zero `size` takes
/// the BoxCollider on the same object (a 1 m cube without one). A box standing upright (an axis
/// within 5 degrees of vertical) is carved turned about the vertical; a tilted one as its world
/// bounding box.
class NavMeshObstacle : public Component {
public:
    /// Centre of the box in the object's local space (m, before scale).
    glm::vec3 center{0.0f};
    /// Edge lengths in local axes (m, before scale); zero: the object's BoxCollider.
    glm::vec3 size{0.0f};
    /// Whether the box cuts the mesh at all.
    bool carve = true;
    /// How far a corner of the box may move before the hole is carved again (m).
    float moveThreshold = 0.1f;
    /// Whether a moving box gives up its hole until it has held still again.
    bool carveOnlyStationary = true;
    /// How long the box must stay within `moveThreshold` to count as still (s).
    float timeToStationary = 0.5f;

    /// Whether the hole is in the mesh now (or queued for the next rebuild).
    bool IsCarved() const { return !_pieces.empty(); }
    /// The box in world space as carved: its eight corners (m); meaningful while IsCarved().
    const std::array<glm::vec3, 8>& CarvedCorners() const { return _carvedCorners; }
    /// The box's corners where the object stands now (m).
    std::array<glm::vec3, 8> CurrentCorners() const;

    static void Describe(FieldList<NavMeshObstacle>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    std::vector<std::uint32_t> _pieces;  // the tile-cache obstacles that make the hole
    std::array<glm::vec3, 8> _carvedCorners{};
    std::array<glm::vec3, 8> _restCorners{};  // where the box has been holding still
    float _stillSeconds = 0.0f;
    // The navigation world it is registered with, checked at every use.
    NavigationWorld* Navigation() const;
    NavigationHandle _navigation;
};

}  // namespace Engine
