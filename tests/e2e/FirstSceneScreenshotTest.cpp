// The real renderer on the shipped first scene, off-screen: the loading panel covers the screen
// while the first level loads, the level shows once it is in, and the panel covers it again
// during a reload.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/events/BusRecorder.h"
#include "e2e/OffscreenGameTest.h"
#include "engine/core/Application.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/SceneController.h"
#include "testing/GameTestWorld.h"

namespace {

using OffscreenTests::Pixel;

class FirstSceneScreenshot : public OffscreenTests::OffscreenGameTest {
protected:
    void SetUp() override {
        if (StartOffscreen("first"))
            _app->GetWorld().GetSystem<Engine::SceneManager>().LoadScene(0);
    }
    /// Share of a coarse grid over the screen in the loading panel's navy.
    float PanelShare() const {
        int panel = 0;
        int all = 0;
        for (int y = 0; y < _height; y += 16) {
            for (int x = 0; x < _width; x += 16) {
                const Pixel p = At(x, y);
                panel += std::abs(p.r - 0x1E) < 8 && std::abs(p.g - 0x2A) < 8 && std::abs(p.b - 0x3A) < 8;
                ++all;
            }
        }
        return static_cast<float>(panel) / static_cast<float>(all);
    }
    /// Yellow pixels of the slider's fill along its row, left of `fraction` of its width.
    int FillPixels(float fraction) const {
        int yellow = 0;
        const int y = _height / 2 - static_cast<int>(120.0f * _height / 1920.0f);
        const int left = _width / 2 - static_cast<int>(360.0f * _width / 1080.0f);
        const int span = static_cast<int>(720.0f * _width / 1080.0f * fraction);
        for (int x = left; x < left + span; ++x) {
            const Pixel p = At(x, y);
            yellow += p.r > 200 && p.g > 160 && p.b < 130;
        }
        return yellow;
    }
};

TEST_F(FirstSceneScreenshot, TheLoadingPanelCoversTheScreenUntilTheLevelIsIn) {
    Frames(20);  // a third of a second into the timed fill: the slider at 1/6
    Capture();
    EXPECT_GT(PanelShare(), 0.8f) << "the panel fills the screen";
    EXPECT_GT(FillPixels(0.05f), 0) << "the fill has begun at the left end";
    EXPECT_EQ(FillPixels(1.0f) - FillPixels(0.25f), 0) << "the fill stops near a sixth";

    Frames(100);
    Capture();
    EXPECT_LT(PanelShare(), 0.05f) << "the panel is down";
    const Pixel sky = At(_width / 2, _height - 5);
    EXPECT_GT(sky.b, sky.r) << "the level's sky is at the top";

    Game::Flow::SceneController::I().ReloadScene();
    Frames(20);
    Capture();
    EXPECT_GT(PanelShare(), 0.8f) << "the panel covers the level during a reload";
    Frames(100);
}

}  // namespace
