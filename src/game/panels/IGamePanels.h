#pragma once

namespace Game::Panels {

class IInstructionView;
class IUnscrewProgressView;

/// How the game finds the few panels it drives without naming the UI: the level's panel manager
/// implements it, and the game reaches it through ServiceLocator::GetImplementation.
class IGamePanels {
public:
    virtual ~IGamePanels() = default;
    /// The level's unscrew ring, or nullptr after logging that there is none.
    virtual IUnscrewProgressView* FindUnscrewProgress() = 0;
    /// The level's instruction panel, or nullptr after logging that there is none.
    virtual IInstructionView* FindInstruction() = 0;
};

}  // namespace Game::Panels
