#pragma once

// A test fixture that runs the real application on an off-screen GL context, with its own data
// directory, and reads back what was drawn. Derived fixtures call StartOffscreen from SetUp and then
// load the scene they draw; a machine without an off-screen context skips the test.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "testing/GameTestWorld.h"

namespace OffscreenTests {

/// One drawn pixel, 0–255 per channel.
struct Pixel {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, Pixel p) {
    return out << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class OffscreenGameTest : public ::testing::Test {
protected:
    /// Makes a fresh data directory named after `name` and the application on an off-screen
    /// context; skips the test (and returns false) when no such context can be made.
    bool StartOffscreen(const std::string& name) {
        _dataDirectory =
            std::filesystem::temp_directory_path() / ("boltfall-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDirectory);
        std::filesystem::create_directories(_dataDirectory);
        Engine::Application::SetDataDirectory(_dataDirectory);
        Game::Testing::ResetGameStatics();
        Engine::SdlPlatformOptions options;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        auto platform = Engine::SdlPlatform::Create(options, error);
        if (!platform) {
            // The skip is recorded from SetUp, so the test body does not run.
            [&] { GTEST_SKIP() << "no GL context can be made off-screen: " << error; }();
            return false;
        }
        _app = std::make_unique<Engine::Application>(std::move(platform));
        Engine::Renderer::Get();
        return true;
    }

    void TearDown() override {
        _app.reset();
        Game::Testing::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }

    /// Steps `count` frames of 1/60 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            _app->Step(1.0f / 60.0f);
    }
    /// Reads the last drawn frame into the image.
    void Capture() {
        std::string error;
        _image = Engine::ReadFramebuffer(_width, _height, error);
        ASSERT_FALSE(_image.empty()) << error;
    }
    /// Pixel at `x, y` measured from the bottom-left corner, like screen positions.
    Pixel At(int x, int y) const {
        const std::size_t index = (static_cast<std::size_t>(_height - 1 - y) * _width + x) * 4;
        return {_image[index], _image[index + 1], _image[index + 2]};
    }

    std::filesystem::path _dataDirectory;
    std::unique_ptr<Engine::Application> _app;
    std::vector<std::uint8_t> _image;
    int _width = 0;
    int _height = 0;
};

}  // namespace OffscreenTests
