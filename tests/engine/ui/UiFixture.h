#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace UiTests {

/// Records every pointer event that reaches its object, as "kind:object" lines.
class EventRecorder : public Engine::Component,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerClickHandler,
                      public Engine::IInitializePotentialDragHandler,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
public:
    explicit EventRecorder(std::vector<std::string>* log = nullptr, bool markUsed = false)
        : _log(log), _markUsed(markUsed) {}

    void OnPointerDown(Engine::PointerEventData& data) override { Record("down", data); }
    void OnPointerUp(Engine::PointerEventData& data) override { Record("up", data); }
    void OnPointerClick(Engine::PointerEventData& data) override { Record("click", data); }
    void OnInitializePotentialDrag(Engine::PointerEventData& data) override { Record("potential", data); }
    void OnBeginDrag(Engine::PointerEventData& data) override { Record("begin", data); }
    void OnDrag(Engine::PointerEventData& data) override { Record("drag", data); }
    void OnEndDrag(Engine::PointerEventData& data) override { Record("end", data); }

    /// Drag deltas seen, pixels, in order.
    std::vector<glm::vec2> deltas;

private:
    void Record(const char* kind, Engine::PointerEventData& data) {
        if (_log)
            _log->push_back(std::string(kind) + ":" + Owner().Name());
        if (std::string(kind) == "begin" || std::string(kind) == "drag")
            deltas.push_back(data.delta);
        if (_markUsed)
            data.Use();
    }

    std::vector<std::string>* _log;
    bool _markUsed;
};

/// A test world with a root canvas filling a 1080 x 1920 screen (one canvas unit per pixel).
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::ResetOverrides();
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Engine::Canvas>();
        canvasObject->AddComponent<Engine::UiRect>();
    }
    void TearDown() override { Engine::Screen::ResetOverrides(); }

    /// A UI element under `parent` (default: the canvas) with a fixed-size rectangle whose centre
    /// is at `center` (canvas units from the parent's bottom-left corner).
    Engine::UiRect& Element(const std::string& name, glm::vec2 center, glm::vec2 size,
                            Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject& object =
            world.CreateObject(name, &(parent ? *parent : *canvasObject).GetTransform());
        auto& rect = object.AddComponent<Engine::UiRect>();
        rect.SetAnchorMin(glm::vec2(0.0f));
        rect.SetAnchorMax(glm::vec2(0.0f));
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
        return rect;
    }
    /// An element with an image, so the pointer can hit it.
    Engine::Image& ImageElement(const std::string& name, glm::vec2 center, glm::vec2 size,
                                Engine::SceneObject* parent = nullptr) {
        return Element(name, center, size, parent).Owner().AddComponent<Engine::Image>();
    }

    Engine::SimulatedTouch& Fingers() { return world.GetWorld().GetSystem<Engine::Touch>().Simulated(); }
    /// A finger presses at `at` and lifts in the next frame.
    void Tap(glm::vec2 at, std::int32_t finger = 0) {
        Fingers().Down(finger, at);
        world.Step();
        Fingers().Up(finger);
        world.Step();
    }
    /// A finger presses at `from`, moves through `path` one frame per point, and lifts.
    void Drag(glm::vec2 from, const std::vector<glm::vec2>& path, std::int32_t finger = 0) {
        Fingers().Down(finger, from);
        world.Step();
        for (glm::vec2 point : path) {
            Fingers().Move(finger, point);
            world.Step();
        }
        Fingers().Up(finger);
        world.Step();
    }
    Engine::EventSystem& Events() { return world.GetWorld().GetSystem<Engine::EventSystem>(); }
    const Engine::UiDrawList& DrawList() { return world.GetWorld().GetSystem<Engine::UiSystem>().DrawList(); }

    Engine::Testing::TestWorld world;
    Engine::SceneObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
};

}  // namespace UiTests
