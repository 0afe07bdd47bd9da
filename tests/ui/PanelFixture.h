#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/ui/UiFixture.h"
#include "testing/GameTestWorld.h"
#include "ui/Panel.h"
#include "ui/PanelManager.h"

namespace PanelTests {

/// A concrete panel that counts its opens and closes (the overrides call the base).
class PopupPanel : public Game::UI::Panel {
public:
    void Open() override {
        ++opens;
        Panel::Open();
    }
    void Close() override {
        ++closes;
        Panel::Close();
    }
    int opens = 0;
    int closes = 0;
};
/// Further concrete types, for the registry.
class ShopPanel : public Game::UI::Panel {};
class SettingsPanel : public Game::UI::Panel {};
/// A subclass of a concrete panel: registered under its own type only.
class DerivedPopupPanel : public PopupPanel {};

/// How a test panel is put together in its scene file.
struct PanelSetup {
    std::string type = "PanelTests.PopupPanel";
    std::string name = "Popup";
    bool active = true;
    bool openAnimation = false;
    bool closeAnimation = false;
    bool closeOutside = false;
    /// Clips of the panel's clip animation: "OpenPopup" and "ClosePopup" of `clipSeconds` each.
    bool withOpenClip = true;
    bool withCloseClip = true;
    float clipSeconds = 0.25f;
    bool withPopupGroup = true;
};

/// Panels loaded from a scene file, as the game's scenes hold them: a canvas with one object per
/// panel; each panel object has a full-screen backdrop button (its close-outside button) and the
/// pop-up's canvas group and clip animation.
class PanelFixture : public UiTests::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Testing::ResetGameStatics();
    }
    void TearDown() override {
        Game::Testing::ResetGameStatics();
        UiFixture::TearDown();
    }

    /// Builds a scene with these panels; returns their objects in order.
    std::vector<Engine::SceneObject*> Load(const std::vector<PanelSetup>& panels);
    /// The first component of type T on the object named `name` (inactive objects included).
    template <typename T>
    T* Find(const std::string& name) {
        T* found = nullptr;
        world.GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
            if (object.Name() == name)
                found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    /// Number of error lines equal to `message`.
    std::size_t Errors(const std::string& message) {
        return world.Logs().Count(Engine::LogLevel::Error, message);
    }
};

}  // namespace PanelTests
