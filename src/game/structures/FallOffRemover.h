#pragma once

#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Structures {

/// The floor of the world: every frame it destroys each simulated object (a part, a connector, a
/// flying bolt) whose body has sunk below `minHeight`, so that nothing falls for ever. A screw
/// connector lost this way can no longer be unscrewed; the structure is asked to recount in the
/// next frame, once the object is gone, so that it counts as detached and the level can end.
/// One per level scene is enough: it watches the bodies of all loaded scenes.
class FallOffRemover : public Engine::Component {
public:
    /// World height below which a body's object is destroyed (m).
    float minHeight = -20.0f;

    /// Objects this component has destroyed so far.
    int RemovedCount() const { return _removedCount; }
    /// Whether a recount is due next frame (a connected connector fell off), for a snapshot.
    bool RecountPending() const { return _recountPending; }
    void RestoreState(int removedCount, bool recountPending) {
        _removedCount = removedCount;
        _recountPending = recountPending;
    }

    static void Describe(Engine::FieldList<FallOffRemover>& fields);

protected:
    void Update() override;

private:
    int _removedCount = 0;
    bool _recountPending = false;
};

}  // namespace Game::Structures
