#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/structures/Bolt.h"
#include "game/structures/ConnectorBase.h"

namespace Game::Structures {

/// The screw connector the player removes: its joints never break under load; unscrewing drives
/// its bolts and at the full amount it comes apart. A bomb blows it apart at once.
class Connector : public ConnectorBase {
public:
    Connector();

    /// Drives the bolts with the unscrew amount `drag` (0 seated, ≥ 1 out) and its change since the
    /// previous call; at `drag` ≥ 1 the joints break, the bolts fly off and the success cue plays.
    void Unscrew(float drag, float deltaDrag);
    /// Sends every bolt back towards its seat.
    void ResetScrewing();
    /// Breaks apart with a push on the bolts and on the connector itself, and a heavy cue.
    void Explode(glm::vec3 center, float radius) override;

    /// Invoked by Unscrew when `drag` reaches 1 on a connected connector, before anything moves
    /// or comes apart: the moment a move can be taken back to (the undo history listens).
    Engine::Event<Connector&> OnUnscrewCompleting;

    /// The bolts collected at start-up, in hierarchy order.
    const std::vector<Engine::Ref<Bolt>>& Bolts() const { return _boltsList; }

protected:
    void Start() override;

private:
    void DetachBolts();

    std::vector<Engine::Ref<Bolt>> _boltsList;
};

/// A second class of screw connector; it behaves exactly like Connector.
class UnbreakableConnector : public Connector {};

}  // namespace Game::Structures
