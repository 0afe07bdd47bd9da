#include "game/effects/ImpactEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/effects/SpawnEffect.h"
#include "game/interaction/CameraController.h"

namespace Game::Effects {
namespace {
ImpactEffects* g_current = nullptr;
}  // namespace

void ImpactEffects::Describe(Engine::FieldList<ImpactEffects>& fields) {
    fields.Field("dustPuff", &ImpactEffects::dustPuff);
}

void ImpactEffects::OnEnable() {
    g_current = this;
}

void ImpactEffects::OnDisable() {
    // A component disabled after another one took over must leave the newer registration in place.
    if (g_current == this)
        g_current = nullptr;
}

void ImpactEffects::PartImpact(glm::vec3 point, float normalSpeed) {
    // An infinite speed would pass the threshold test alone, hence the finite check.
    if (g_current && std::isfinite(normalSpeed) && normalSpeed >= HeavyImpactFrom)
        g_current->OnImpact(point, normalSpeed);
}

void ImpactEffects::Recall(const Memory& memory, double shift) {
    _lastDust = memory.lastDust < 0.0 ? memory.lastDust : memory.lastDust + shift;
    _lastShake = memory.lastShake < 0.0 ? memory.lastShake : memory.lastShake + shift;
    // Slots not yet written are never read (a collapse needs CollapseImpacts of them).
    for (std::size_t i = 0; i < _heavyImpacts.size(); ++i)
        _heavyImpacts[i] = memory.heavyImpacts[i] + shift;
    _heavyCount = memory.heavyCount;
}

void ImpactEffects::OnImpact(glm::vec3 point, float) {
    const double now = Engine::Time::GameTime();
    if (!dustPuff.Empty() && (_lastDust < 0.0 || now - _lastDust >= DustInterval)) {
        _lastDust = now;
        SpawnEffect(dustPuff, point, *this, "dust puff");
    }

    // A collapse: CollapseImpacts heavy impacts, the oldest of them no more than CollapseWindow ago.
    _heavyImpacts[static_cast<std::size_t>(_heavyCount % CollapseImpacts)] = now;
    ++_heavyCount;
    if (_heavyCount < CollapseImpacts)
        return;
    // After the increment this index is the slot to be overwritten next, so it holds the oldest of
    // the last five times. The fifth impact goes into slot 4, the count becomes 5 and slot 0 is
    // read: times 1.0 to 1.5 span 0.5 s and count as a collapse.
    const double oldest = _heavyImpacts[static_cast<std::size_t>(_heavyCount % CollapseImpacts)];
    if (now - oldest > CollapseWindow || (_lastShake >= 0.0 && now - _lastShake < ShakeCooldown))
        return;
    Game::Interaction::CameraController* rig = Game::Interaction::CameraController::Existing();
    if (!rig)
        return;  // no orbit camera, nothing to shake
    // Set only once a rig is found, so a collapse without one starts no cooldown.
    _lastShake = now;
    ++_collapseShakes;
    Engine::Tween::ShakePosition(rig->GetTransform(), ShakeDuration, glm::vec3(ShakeStrength), ShakeVibrato,
                                 ShakeRandomness, /*fadeOut*/ true);
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::ImpactEffects)
