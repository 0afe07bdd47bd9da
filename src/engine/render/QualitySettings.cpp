#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/storage/Preferences.h"

namespace Engine {
namespace {

// Level 3 is the full look drawn straight into the window; each step down halves the shadow
// map, narrows its filter and draws fewer scene pixels.
constexpr std::array<QualityLevel, QualitySettings::LevelCount> Levels{{
    {512, 1, false, false, 0.6f},  // 0: no shadows, 60 % of the pixels per side
    {1024, 1, true, false, 0.8f},  // 1: hard-edged shadows
    {1024, 2, true, true, 1.0f},   // 2: a 2 x 2 penumbra
    {2048, 4, true, true, 1.0f},   // 3: the full look
}};

std::int32_t Clamp(std::int32_t level) {
    return std::clamp(level, 0, QualitySettings::HighestLevel);
}

}  // namespace

const QualityLevel& QualitySettings::Settings(std::int32_t level) {
    return Levels[static_cast<std::size_t>(Clamp(level))];
}

void QualitySettings::SetQualityLevel(std::int32_t level, bool /*applyExpensiveChanges*/) {
    if (_forced)
        return;
    _level = Clamp(level);
    Preferences::SetInt(PreferenceKey, _level);
}

void QualitySettings::LoadFromPreferences() {
    if (_forced)
        return;
    _level = Clamp(Preferences::GetInt(PreferenceKey, HighestLevel));
}

void QualitySettings::Force(std::int32_t level) {
    _level = Clamp(level);
    _forced = true;
}

void QualitySettings::Reset() {
    _level = HighestLevel;
    _forced = false;
}

}  // namespace Engine
