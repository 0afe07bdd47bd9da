/*
 * Keeps a tab's selection in the active flag of its highlight object: Select and DeSelect set it
 * and IsSelected reads it back. Tabs do not know each other, so whoever selects one must deselect
 * the other.
 */
#include "ui/MainMenuButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/MapMenuButton.h"
#include "ui/ShopMenuButton.h"

namespace Game::UI {

template <typename T>
void MainMenuButton::Describe(Engine::FieldList<T>& fields) {
    fields.Field("button", &MainMenuButton::button).Field("selectedBG", &MainMenuButton::selectedBG);
}
// The template body is visible only in this source file, so each owner type that uses it needs an
// instantiation here, or linking fails.
template void MainMenuButton::Describe(Engine::FieldList<MainMenuButton>&);
template void MainMenuButton::Describe(Engine::FieldList<MapMenuButton>&);
template void MainMenuButton::Describe(Engine::FieldList<ShopMenuButton>&);

void MainMenuButton::Select() {
    if (Engine::SceneObject* highlight = selectedBG.Get())
        highlight->SetActive(true);
}

void MainMenuButton::DeSelect() {
    if (Engine::SceneObject* highlight = selectedBG.Get())
        highlight->SetActive(false);
}

bool MainMenuButton::IsSelected() const {
    const Engine::SceneObject* highlight = selectedBG.Get();
    return highlight && highlight->ActiveSelf();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MainMenuButton)
