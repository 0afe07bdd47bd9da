#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Finger.h"
#include "game/interaction/IPhysicInteractionMediator.h"

namespace Game::Interaction {

/// Base of the controllers that touch the structure. It follows the finger events (down, held, up),
/// keeps where the current touch began and where it is now, and asks the physics mediators found in
/// the loaded scenes whether touching the structure is vetoed at the moment.
///
/// Fingers are not told apart: a controller follows whichever finger reported last, a second finger
/// going down sets the touch again and the first finger to lift clears it. Subclasses override the
/// three handlers and repeat the base bookkeeping in them.
class TouchController : public Engine::Component {
public:
    /// Whether a finger is down (between a finger-down and the next finger-up).
    bool IsTouchDown() const { return _isTouchDown; }
    /// Start screen position of the finger that went down last, pixels.
    glm::vec2 BeginTouchPosition() const { return beginTouchPosition; }
    /// Current screen position of the finger last reported as held while down, pixels.
    glm::vec2 TouchPosition() const { return touchPosition; }

protected:
    /// Collects the physics mediators (once; a mediator made later in the level is never consulted).
    void Start() override;
    /// Subscribes the handlers to finger down, up and held, in this order.
    void OnEnable() override;
    /// Unsubscribes the same three, in the same order.
    void OnDisable() override;

    /// A finger touched the screen: the touch is down and begins at the finger's start position.
    virtual void OnFingerDown(const Engine::Finger& finger);
    /// A finger left the screen: the touch is up.
    virtual void OnFingerUp(const Engine::Finger& finger);
    /// Every frame per finger on the screen: follows the finger while the touch is down.
    virtual void OnFingerSet(const Engine::Finger& finger);

    /// True when any collected mediator vetoes touching the structure (false with none).
    bool IsPhysicInteractionBlocked();
    /// The same question for a finger that is going down now: vetoes that its touch lifts by
    /// itself (IsLiftedByFingerDown) do not count, whether or not their owner has heard it yet.
    bool IsPhysicInteractionBlockedForFingerDown();

    /// True between a finger-down and the next finger-up, whichever fingers they were.
    bool _isTouchDown = false;
    /// The mediators found in the loaded scenes, inactive ones included, in query order.
    std::vector<Engine::Ref<IPhysicInteractionMediator>> _physicInteractionMediators;
    /// Start screen position of the finger that went down last, pixels.
    glm::vec2 beginTouchPosition{0.0f};
    /// Current screen position of the finger last reported as held while the touch is down, pixels.
    glm::vec2 touchPosition{0.0f};

private:
    void CollectMediators();

    // Touch events of the frame run before Start; the first question collects the mediators then.
    bool _mediatorsCollected = false;
};

}  // namespace Game::Interaction
