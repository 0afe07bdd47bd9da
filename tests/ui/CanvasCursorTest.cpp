// The canvas's cursor picture: the shipped canvas draws the pointer with its arrow from its start
// on, and the content checker reports a canvas whose picture cannot be read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Cursor.h"
#include "engine/scene/ContentFolder.h"
#include "ui/CanvasFixture.h"

namespace UiTests {
namespace {

using CanvasCursorTest = CanvasFixture;

TEST_F(CanvasCursorTest, TheShippedCanvasDrawsThePointerWithItsArrow) {
    Engine::Cursor::ResetToSystem();
    Load();
    const Engine::CursorImage* image = Engine::Cursor::Current();
    ASSERT_NE(image, nullptr) << "the canvas set the picture when it started";
    EXPECT_EQ(image->file, "textures/cursor.png");
    EXPECT_EQ(image->hotspot, glm::ivec2(0, 0)) << "(-1, 0) is the picture's top-left pixel";
    EXPECT_EQ(ReportErrors(), 0u);
    Engine::Cursor::ResetToSystem();
}

TEST(CanvasCursorCheck, ACanvasWhosePictureCannotBeReadIsReported) {
    struct Case {
        const char* label;
        std::string cursor;    // the transparentCursor field
        const char* expected;  // part of the reported line; empty: nothing reported
    } cases[] = {
        {"the shipped arrow", R"({"enabled": true, "value": "textures/cursor.png"})", ""},
        {"disabled, naming nothing", R"({"enabled": false, "value": ""})", ""},
        {"a missing picture", R"({"enabled": true, "value": "textures/none.png"})",
         "Game.UI.MainCanvas.transparentCursor: cursor image textures/none.png: "},
    };
    for (const Case& c : cases) {
        Engine::Testing::ContentFolder folder;
        // The real pictures are read from the shipped content folder.
        folder.Write(
            "scenes/canvas.json",
            Engine::Testing::ContentFolder::File(
                {R"({"name": "Canvas", "components": [{"type": "Game.UI.MainCanvas", "fields": {"transparentCursor": )" +
                 c.cursor + "}}]}"}));
        const std::vector<std::string> lines =
            folder.Lines("scenes/canvas.json", [](const Engine::ContentProblem& problem) {
                return problem.field.find("transparentCursor") != std::string::npos;
            });
        if (*c.expected == '\0') {
            EXPECT_TRUE(lines.empty()) << c.label << ": " << (lines.empty() ? "" : lines.front());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_NE(lines.front().find(c.expected), std::string::npos) << c.label << ": " << lines.front();
    }
}

}  // namespace
}  // namespace UiTests
