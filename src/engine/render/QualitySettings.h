#pragma once

#include <array>
#include <cstdint>

namespace Engine {

/// What one graphics quality level costs the GPU. The renderer reads the current level every
/// frame; level 3 is the full look, level 0 is meant for a weak phone GPU.
struct QualityLevel {
    /// Pixels of the shadow map's side.
    std::int32_t shadowMapSize;
    /// Taps per side of the shadow filter (1: one hardware-filtered compare, 4: a 4 x 4 penumbra).
    std::int32_t shadowFilter;
    bool shadows;
    /// Whether the 3D scene is drawn multisampled (at full resolution only).
    bool msaa;
    /// The 3D scene is drawn at this fraction of the window's pixels and scaled up; the UI is
    /// always drawn at full size.
    float renderScale;
};

/// The engine's quality level: 0 (cheapest) to 3 (full). The chosen level persists in the
/// preferences under PreferenceKey, read back by LoadFromPreferences when the game starts (the
/// engine alone, as in its tests, draws at the full level whatever is stored); Force pins one for the run
/// (the `--quality` option) so that nothing else, the first-launch frame-rate test included, changes it. Main
/// thread only.
class QualitySettings {
public:
    static constexpr std::int32_t LevelCount = 4;
    static constexpr std::int32_t HighestLevel = LevelCount - 1;
    static constexpr const char* PreferenceKey = "QualityLevel";

    /// The settings of `level` (clamped to 0..HighestLevel).
    static const QualityLevel& Settings(std::int32_t level);
    /// The settings the renderer uses now.
    static const QualityLevel& Current() { return Settings(Level()); }
    /// The current level: HighestLevel until a level is loaded, set or forced.
    static std::int32_t Level() { return _level; }

    /// Switches to `level` (clamped) and stores it in the preferences. `applyExpensiveChanges`
    /// is accepted for the callers' sake: every change here applies from the next frame. A forced
    /// level ignores the call.
    static void SetQualityLevel(std::int32_t level, bool applyExpensiveChanges = true);
    /// Reads the stored level (HighestLevel when none is stored), unless a level is forced.
    static void LoadFromPreferences();
    /// Pins `level` (clamped) for the rest of the run, without storing it.
    static void Force(std::int32_t level);
    static bool Forced() { return _forced; }
    /// Back to the full level, not forced (tests).
    static void Reset();

private:
    static inline std::int32_t _level = HighestLevel;
    static inline bool _forced = false;
};

}  // namespace Engine
