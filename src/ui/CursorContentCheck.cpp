// The content check of the canvas's cursor picture: a canvas whose `transparentCursor` is enabled
// must name a PNG the cursor can be drawn with.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/scene/ContentChecker.h"
#include "ui/MainCanvas.h"

namespace Game::UI {
namespace {

constexpr const char* CursorCheckName = "the canvas's cursor picture can be read";

void CheckCursor(const Engine::CheckedFile& file) {
    for (const MainCanvas* canvas : file.GetWorld().FindAll<MainCanvas>(Engine::Include::Inactive)) {
        if (!file.Holds(canvas->Owner()) || !canvas->transparentCursor.Enabled())
            continue;
        if (std::string error; !Engine::Cursor::CanRead(canvas->transparentCursor.Value(), error))
            file.Report(canvas->Owner(), canvas->TypeName() + ".transparentCursor", error);
    }
}

}  // namespace
}  // namespace Game::UI

BOLTFALL_REGISTER_CONTENT_CHECK(Game::UI::CursorCheckName, Game::UI::CheckCursor)
