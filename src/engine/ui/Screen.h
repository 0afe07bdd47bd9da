#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {

/// A rectangle on the screen in pixels, origin bottom-left.
struct ScreenRect {
    /// Left edge, pixels.
    float x = 0.0f;
    /// Bottom edge, pixels.
    float y = 0.0f;
    /// Width, pixels.
    float width = 0.0f;
    /// Height, pixels.
    float height = 0.0f;

    bool operator==(const ScreenRect&) const = default;
};

/// The screen the UI is laid out on: its size in pixels and its safe area (the part not covered by
/// notches and rounded corners). The size comes from the platform; tests and developer options may
/// override both. Overrides are process-wide, so fixtures call ResetOverrides().
class Screen {
public:
    /// Screen width, pixels.
    static float Width();
    /// Screen height, pixels.
    static float Height();
    /// The safe area in pixels: the override when one is set, else the whole screen (desktop).
    static ScreenRect SafeArea();

    /// Lays the UI out as if the screen were `width` x `height` pixels (tests, tools).
    static void SetSizeOverride(float width, float height);
    /// Pretends the screen has this safe area (tests and the `--safe-area` option).
    static void SetSafeAreaOverride(ScreenRect area);
    /// Back to the platform's size and the whole-screen safe area.
    static void ResetOverrides();

    /// Reads "x,y,w,h" (pixels; w and h positive). Throws std::invalid_argument naming what is wrong.
    static ScreenRect ParseSafeArea(std::string_view text);

private:
    static inline std::optional<glm::vec2> _sizeOverride;
    static inline std::optional<ScreenRect> _safeAreaOverride;
};

}  // namespace Engine
