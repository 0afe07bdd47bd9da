#include "engine/ui/Screen.h"

#include <cmath>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/NumberText.h"

namespace Engine {

float Screen::Width() {
    if (_sizeOverride)
        return _sizeOverride->x;
    // With no application running, the size falls back to 1080 x 1920, so layout still works.
    return Application::HasCurrent() ? static_cast<float>(Application::Current().GetPlatform().Width())
                                     : 1080.0f;
}

float Screen::Height() {
    if (_sizeOverride)
        return _sizeOverride->y;
    return Application::HasCurrent() ? static_cast<float>(Application::Current().GetPlatform().Height())
                                     : 1920.0f;
}

ScreenRect Screen::SafeArea() {
    if (_safeAreaOverride)
        return *_safeAreaOverride;
    return ScreenRect{0.0f, 0.0f, Width(), Height()};
}

void Screen::SetSizeOverride(float width, float height) {
    _sizeOverride = glm::vec2(width, height);
}

void Screen::SetSafeAreaOverride(ScreenRect area) {
    _safeAreaOverride = area;
}

void Screen::ResetOverrides() {
    _sizeOverride.reset();
    _safeAreaOverride.reset();
}

ScreenRect Screen::ParseSafeArea(std::string_view text) {
    const std::string quoted = "safe area '" + std::string(text) + "'";
    std::vector<float> values;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        float value = 0.0f;
        if (!NumberText::Parse(part, value)) {
            throw std::invalid_argument(quoted + ": '" + std::string(part) +
                                        "' is not a number (expected x,y,w,h in pixels)");
        }
        values.push_back(value);
        start = comma + 1;
    }
    if (values.size() != 4) {
        throw std::invalid_argument(quoted + ": expected 4 numbers x,y,w,h, got " +
                                    std::to_string(values.size()));
    }
    for (float value : values) {
        if (!std::isfinite(value))
            throw std::invalid_argument(quoted + ": every value must be a finite number");
    }
    if (values[2] <= 0.0f || values[3] <= 0.0f) {
        throw std::invalid_argument(quoted + ": width and height must be positive");
    }
    return ScreenRect{values[0], values[1], values[2], values[3]};
}

}  // namespace Engine
