#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/panels/IUnscrewProgressView.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The ring that fills while the player unscrews a connector, placed over the connector in the 3D
/// view. Its rectangle is anchored at the canvas's bottom-left corner, so its anchored position is
/// a point in canvas units measured from that corner.
class UnscrewProgressPanel : public Panel, public Game::Panels::IUnscrewProgressView {
public:
    /// Opens the panel (Panel::Open).
    void Open() override { Panel::Open(); }
    /// Closes the panel (Panel::Close).
    void Close() override { Panel::Close(); }
    /// True while the panel's object is active in its hierarchy.
    bool IsShown() const override;
    /// The ring's fill: 0 empty, 1 full; values above 1 show a full ring.
    void SetProgress(float progress) override;
    /// Puts the ring over world point `worldPos` as the main camera sees it now; it does not follow
    /// the point afterwards.
    void SetPosition(glm::vec3 worldPos) override;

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
