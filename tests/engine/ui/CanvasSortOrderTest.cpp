// Root canvases are drawn, and hit by the pointer, in ascending sort order; equal orders keep
// hierarchy order. A loading screen in the first scene stays over the level scenes added after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class CanvasSortOrder : public UiFixture {};

TEST_F(CanvasSortOrder, HigherOrdersLieOverLowerOnesInDrawingAndHits) {
    struct Case {
        const char* label;
        std::vector<std::int32_t> orders;  // of the canvases A, B, C (created in that order)
        std::string drawn;                 // back to front
    } cases[] = {
        {"all equal: hierarchy order", {0, 0, 0}, "ABC"}, {"first on top", {5, 0, 0}, "BCA"},
        {"negative goes under", {0, -1, 0}, "BAC"},       {"ties keep hierarchy order", {2, 1, 2}, "BAC"},
        {"all distinct, reversed", {3, 2, 1}, "CBA"},
    };
    // The fixture's own canvas holds nothing visible; it takes part at order 0.
    const std::vector<glm::vec4> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<Engine::Canvas*> canvases;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::string name(1, static_cast<char>('A' + i));
        Engine::SceneObject& root = world.CreateObject("Canvas" + name);
        canvases.push_back(&root.AddComponent<Engine::Canvas>());
        root.AddComponent<Engine::UiRect>();
        ImageElement(name, {540, 960}, {1080, 1920}, &root).SetColor(colors[i]);
    }
    for (const Case& test : cases) {
        for (std::size_t i = 0; i < canvases.size(); ++i)
            canvases[i]->SetSortOrder(test.orders[i]);
        world.Step();
        std::string drawn;
        for (const Engine::UiDrawItem& item : DrawList().items) {
            for (std::size_t i = 0; i < colors.size(); ++i) {
                if (item.quad.color == colors[i])
                    drawn += static_cast<char>('A' + i);
            }
        }
        EXPECT_EQ(drawn, test.drawn) << test.label;
        const Engine::SceneObject* top = Events().Raycast({540, 960});
        ASSERT_NE(top, nullptr) << test.label;
        EXPECT_EQ(top->Name(), std::string(1, test.drawn.back())) << test.label;
    }
}

}  // namespace
}  // namespace UiTests
