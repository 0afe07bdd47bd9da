#pragma once

namespace Game::Interaction {

/// A state owner that can veto touching the structure: the touch controllers ask every one of these
/// before a touch starts acting on a part or a connector.
class IPhysicInteractionMediator {
public:
    virtual ~IPhysicInteractionMediator() = default;
    /// True while no touch may start acting on the structure.
    virtual bool ShouldBlockPhysicInteraction() = 0;
    /// True for a veto that the finger going down lifts by itself (the instruction card, which any
    /// touch closes): that finger is not held back by it, whichever listener hears the touch first.
    virtual bool IsLiftedByFingerDown() const { return false; }
};

}  // namespace Game::Interaction
