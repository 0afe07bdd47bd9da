#pragma once

namespace Game::Interaction {

/// A state owner that can veto turning the orbit camera; the camera asks every one of these each frame.
class ICameraStatMediator {
public:
    virtual ~ICameraStatMediator() = default;
    /// True while the orbit camera must not turn in this frame.
    virtual bool ShouldBlockCameraControls() = 0;
};

}  // namespace Game::Interaction
