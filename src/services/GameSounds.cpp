#include "services/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "services/AudioManager.h"

namespace Game::Services {

using namespace CoreTemplate::Scripts;

namespace {
// The instance enabled last; not owned.
GameSounds* g_current = nullptr;
}  // namespace

void GameSounds::Describe(Engine::FieldList<GameSounds>& fields) {
    fields.Field("backgroundMusic", &GameSounds::backgroundMusic);
}

GameSounds* GameSounds::Current() {
    return g_current;
}

void GameSounds::OnEnable() {
    g_current = this;
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, this,
                                 &GameSounds::OnConnectorDetached);
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this, &GameSounds::OnMoneyChanged);
    GameStateEventBus::Subscribe(GameStateEventType::WinGame, this, &GameSounds::OnGameState);
    GameStateEventBus::Subscribe(GameStateEventType::LoseGame, this, &GameSounds::OnGameState);
    Engine::Button::AnyClicked().Add(this, &GameSounds::OnButtonClicked);
}

void GameSounds::OnDisable() {
    // If another instance was enabled before this one is disabled, the pointer already names that
    // one and must stay.
    if (g_current == this)
        g_current = nullptr;
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, this,
                                   &GameSounds::OnConnectorDetached);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this, &GameSounds::OnMoneyChanged);
    GameStateEventBus::Unsubscribe(GameStateEventType::WinGame, this, &GameSounds::OnGameState);
    GameStateEventBus::Unsubscribe(GameStateEventType::LoseGame, this, &GameSounds::OnGameState);
    Engine::Button::AnyClicked().Remove(this, &GameSounds::OnButtonClicked);
}

void GameSounds::Start() {
    if (AudioManager* manager = AudioManager::Existing()) {
        manager->PlayLevelMusic(backgroundMusic);  // made by an earlier level: this level's music
        return;
    }
    // A root object of its own: the manager moves it out of the level to survive scene changes.
    Engine::SceneObject& object = GetWorld().CreateObject("AudioManager");
    AudioManager& manager = object.AddComponent<AudioManager>();
    manager.backgroundMusic = backgroundMusic;
}

void GameSounds::Play(const char* clip, float volume, float pitch) {
    if (AudioManager* manager = AudioManager::Existing())
        manager->Play2DSound(std::string(clip), volume, pitch, false);
}

void GameSounds::Grabbed() {
    if (GameSounds* self = Current()) {
        self->_ratchetStep = 0;
        self->Play("grab.wav", 0.8f);
    }
}

void GameSounds::UnscrewProgress(float drag) {
    GameSounds* self = Current();
    // Converting NaN or infinity to an integer is undefined, so such a drag is dropped first.
    if (!self || !std::isfinite(drag))
        return;
    // A drag of 0.5 gives step 6 and a pitch of 0.85 + 0.75 * 0.5 = 1.225; a drag of 1.3 is held
    // at step 12.
    const int step = std::clamp(static_cast<int>(drag * RatchetSteps), 0, RatchetSteps);
    // One click per step passed, however far the finger jumped in a frame; the pitch rises as the
    // bolt turns out. Steps are whole, so the clip has at most RatchetSteps pitch variants.
    if (step > self->_ratchetStep) {
        const float t = static_cast<float>(step) / RatchetSteps;
        self->Play("ratchet.wav", 0.7f, RatchetPitchStart + (RatchetPitchEnd - RatchetPitchStart) * t);
    }
    // Stored when the drag goes back too, so turning out again clicks again: from step 6 back to 4
    // is silent, then 5 clicks.
    self->_ratchetStep = step;
}

void GameSounds::PartImpact(float normalSpeed) {
    GameSounds* self = Current();
    // Written as a negated comparison so that NaN, which fails every comparison, is silent as
    // well.
    if (!self || !(normalSpeed >= ImpactSilentBelow))
        return;
    const double now = Engine::Time::GameTime();
    // A negative time means no impact has played yet. After one at 10.0 s, another at 10.1 s is
    // dropped and one at 10.125 s plays.
    if (self->_lastImpact >= 0.0 && now - self->_lastImpact < ImpactInterval)
        return;
    // Only impacts that pass are recorded, so a stream of dropped ones cannot prolong the silence.
    self->_lastImpact = now;
    const char* clip = normalSpeed >= ImpactHeavyFrom    ? "impact_heavy.wav"
                       : normalSpeed >= ImpactMediumFrom ? "impact_medium.wav"
                                                         : "impact_light.wav";
    // A speed of 3 plays the medium clip at 0.7; from 6 upwards the volume stays at 1.
    self->Play(clip, std::clamp(0.4f + normalSpeed / 10.0f, 0.4f, 1.0f));
}

void GameSounds::BombThrown() {
    if (GameSounds* self = Current())
        self->Play("bomb_hop.wav");
}

void GameSounds::BombExploded() {
    if (GameSounds* self = Current())
        self->Play("bomb_blast.wav");
}

void GameSounds::OnConnectorDetached() {
    Play("bolt_pop.wav");
}

// Subscribed to WinGame and LoseGame only, so whatever is not a win is a loss.
void GameSounds::OnGameState(GameStateEventType state) {
    Play(state == GameStateEventType::WinGame ? "win.wav" : "lose.wav");
}

void GameSounds::OnMoneyChanged() {
    const double now = Engine::Time::GameTime();
    // With changes at 1.00, 1.03 and 1.07 s, the first and the third are heard.
    if (_lastCoin >= 0.0 && now - _lastCoin < CoinInterval)
        return;
    _lastCoin = now;
    Play("coin.wav", 0.6f);
}

void GameSounds::OnButtonClicked() {
    Play("ui_click.wav", 0.8f);
}

}  // namespace Game::Services

BOLTFALL_REGISTER_COMPONENT(Game::Services::GameSounds)
