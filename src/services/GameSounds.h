#pragma once

#include <string>

#include "core/events/GameEvents.h"
#include "engine/core/Component.h"
#include "engine/core/FieldList.h"

namespace Game::Services {

/// The level's sound cues, played through the AudioManager: it listens to the game's buses (bolt
/// pops, win, lose, coins), to every button click, and offers static hooks for the few places with
/// no event (grab, the ratchet while unscrewing, part impacts with their strength, the bomb's hop
/// and blast). At start it makes sure one AudioManager exists, outside the level so that its pool
/// outlives the level, and has it play this level's music from the beginning. Without an instance
/// the hooks do nothing.
class GameSounds : public Engine::Component {
public:
    /// The level's music: the AudioManager starts it from the beginning when this level starts.
    std::string backgroundMusic = "music.ogg";

    /// Clicks over a full unscrew drag: the ratchet ticks each time the drag passes a step.
    static constexpr int RatchetSteps = 12;
    /// Pitch of the first and the last ratchet click.
    static constexpr float RatchetPitchStart = 0.85f;
    static constexpr float RatchetPitchEnd = 1.6f;
    /// Impacts closer than this in game time are dropped (at most 8 per second), seconds.
    static constexpr float ImpactInterval = 0.125f;
    /// Normal speeds (m/s) below which a contact is silent, and from which it sounds medium, heavy.
    static constexpr float ImpactSilentBelow = 0.8f;
    static constexpr float ImpactMediumFrom = 2.5f;
    static constexpr float ImpactHeavyFrom = 5.0f;
    /// Coin ticks closer than this are dropped, seconds.
    static constexpr float CoinInterval = 0.06f;

    static void Describe(Engine::FieldList<GameSounds>& fields);

    /// A connector was grabbed: a tick, and the ratchet counts from the start again.
    static void Grabbed();
    /// The drag of the held connector, 0 at the grab and 1 at a full unscrew.
    static void UnscrewProgress(float drag);
    /// A structure part hit something at `normalSpeed` m/s.
    static void PartImpact(float normalSpeed);
    static void BombThrown();
    static void BombExploded();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static GameSounds* Current();
    void Play(const char* clip, float volume = 1.0f, float pitch = 1.0f);
    void OnConnectorDetached();
    void OnGameState(CoreTemplate::Scripts::GameStateEventType state);
    void OnMoneyChanged();
    void OnButtonClicked();

    int _ratchetStep = 0;
    double _lastImpact = -1.0;
    double _lastCoin = -1.0;
};

}  // namespace Game::Services
