#pragma once

#include <glm/glm.hpp>

namespace Game::Panels {

/// The ring the connector controller fills while a connector is unscrewed. The game drives it
/// through this interface; the HUD implements it.
class IUnscrewProgressView {
public:
    virtual ~IUnscrewProgressView() = default;
    /// Shows the ring.
    virtual void Open() = 0;
    /// Hides the ring.
    virtual void Close() = 0;
    /// The ring's fill: 0 empty, 1 full; values above 1 show a full ring.
    virtual void SetProgress(float progress) = 0;
    /// Puts the ring over world point `worldPos` as the main camera sees it now.
    virtual void SetPosition(glm::vec3 worldPos) = 0;
    /// True while the ring is on screen (its object active in its hierarchy).
    virtual bool IsShown() const = 0;
};

}  // namespace Game::Panels
