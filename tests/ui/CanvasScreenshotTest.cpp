// The real renderer on the UI preview scene, off-screen: what the canvas lays out is what is drawn,
// on the menu, after a tap on the shop tab, and on the win screen.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "e2e/OffscreenGameTest.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiRect.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"
#include "ui/PanelManager.h"
#include "ui/WinPanel.h"

namespace {

using OffscreenTests::Pixel;

bool IsGreen(Pixel p) {
    return p.g > p.r + 60 && p.g > p.b + 60;
}
bool IsWhite(Pixel p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}

class CanvasScreenshot : public OffscreenTests::OffscreenGameTest {
protected:
    void SetUp() override {
        if (StartOffscreen("canvas"))
            _app->GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/ui-preview.json");
    }
    using OffscreenGameTest::At;
    /// Pixel at `point` (screen pixels from the bottom-left corner, like the UI's screen rects).
    Pixel At(glm::vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }
    /// The screen rectangle of the object at `path` under the canvas.
    Engine::UiBox Screen(const std::string& path) {
        Engine::SceneObject* object = &Game::UI::MainCanvas::I().Owner();
        std::size_t start = 0;
        while (object && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            object = object->FindChild(path.substr(start, slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<Engine::UiRect>()->ScreenRect() : Engine::UiBox{};
    }
    void Tap(glm::vec2 at) {
        Engine::SimulatedTouch& finger = Engine::Touch::Get().Simulated();
        finger.Down(0, at);
        Frames(2);
        finger.Up(0);
        Frames(2);
    }
};

TEST_F(CanvasScreenshot, MenuShopAndWinScreenAreDrawnWhereTheyAreLaidOut) {
    Frames(10);
    Capture();
    const std::string menu = "MenuArea/MainMenuPanel/";
    const Engine::UiBox play =
        Screen(menu + "MapPanel/MapScroll/MapContent/MarkersArea/LevelsList/PlayLevelButton/Face");
    // Left of the label, inside the rounded face.
    const glm::vec2 playPoint{play.min.x + 0.15f * play.Size().x, play.Center().y};
    EXPECT_TRUE(IsGreen(At(playPoint))) << "play button: " << At(playPoint);
    const Engine::UiBox tabs = Screen(menu + "TabBar");
    EXPECT_TRUE(IsWhite(At({tabs.Center().x, tabs.min.y + 4.0f}))) << "tab bar: " << At(tabs.Center());
    // The selected tab's highlight, off its icon and label, is tinted; the other tab is not.
    const Engine::UiBox mapTab = Screen(menu + "TabBar/MapTab/Selected");
    const glm::vec2 mapPoint{mapTab.min.x + 0.1f * mapTab.Size().x, mapTab.Center().y};
    const Pixel highlight = At(mapPoint);
    EXPECT_FALSE(IsWhite(highlight)) << "map tab highlight: " << highlight;
    EXPECT_GT(highlight.b, highlight.r) << "map tab highlight: " << highlight;
    const glm::vec2 shopPoint = mapPoint + glm::vec2(tabs.Size().x * 0.5f, 0.0f);
    EXPECT_TRUE(IsWhite(At(shopPoint))) << "shop tab, not selected: " << At(shopPoint);

    const Engine::UiBox card = Screen(menu + "ShopPanel/Offer1");
    const glm::vec2 cardPoint{card.Center().x, card.max.y - 8.0f};
    EXPECT_FALSE(IsWhite(At(cardPoint))) << "no offer card before the shop opens: " << At(cardPoint);
    Tap(shopPoint);
    Capture();
    EXPECT_TRUE(IsWhite(At(cardPoint))) << "offer card: " << At(cardPoint);
    EXPECT_TRUE(IsWhite(At(mapPoint))) << "map tab after the shop tab: " << At(mapPoint);
    EXPECT_FALSE(IsWhite(At(shopPoint))) << "shop tab highlight: " << At(shopPoint);

    CoreTemplate::Scripts::ServiceLocator::GetService<Game::UI::PanelManager>().Open<Game::UI::WinPanel>();
    Frames(30);  // the opening clip
    Capture();
    const Engine::UiBox banner = Screen("WinPanel/Card/Banner/Face");
    const glm::vec2 bannerPoint{banner.min.x + 24.0f, banner.Center().y};
    EXPECT_TRUE(IsGreen(At(bannerPoint))) << "win banner: " << At(bannerPoint);
    // The backdrop darkens what lies behind: the tab bar is no longer white.
    EXPECT_FALSE(IsWhite(At({tabs.Center().x, tabs.min.y + 4.0f}))) << "tab bar behind the win screen";
    const Engine::UiBox winCard = Screen("WinPanel/Card");
    const glm::vec2 blank{winCard.min.x + 40.0f, winCard.Center().y};
    EXPECT_TRUE(IsWhite(At(blank))) << "win card: " << At(blank);
}

}  // namespace
