#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The ring that fills while the player unscrews a connector, placed over the connector in the 3D
/// view. Its rectangle is anchored at the canvas's bottom-left corner, so its anchored position is
/// a point in canvas units measured from that corner.
class UnscrewProgressPanel : public Panel {
public:
    /// The ring's fill: 0 empty, 1 full; values above 1 show a full ring.
    void SetProgress(float progress);
    /// Puts the ring over world point `worldPos` as the main camera sees it now; it does not follow
    /// the point afterwards.
    void SetPosition(glm::vec3 worldPos);

    /// The ring's fill as last set (the image's fill amount; 0 without an image).
    float Progress() const;

    static void Describe(Engine::FieldList<UnscrewProgressPanel>& fields);

private:
    /// The ring image with a radial fill.
    Engine::Ref<Engine::Image> radialProgress;
    // Both looked up again at every SetPosition.
    Engine::Ref<Engine::UiRect> _rect;
    Engine::Ref<Engine::UiRect> _canvasRect;
};

}  // namespace Game::UI
