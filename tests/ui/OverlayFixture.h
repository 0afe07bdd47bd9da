#pragma once

// The in-play overlays as a level scene holds them: a root canvas with the unscrew ring (anchored
// at the canvas's bottom-left corner) and the instruction panel, both closed, built from a small
// scene text through the real scene builder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/UnscrewProgressPanel.h"

namespace Game::UI::Testing {

/// The two overlay panels of one canvas.
struct Overlays {
    UnscrewProgressPanel* ring = nullptr;
    ScenarioInstructionPanel* instruction = nullptr;

    Engine::UiRect& RingRect() const { return *ring->Owner().GetComponent<Engine::UiRect>(); }
    Engine::Image& RingImage() const { return *ring->Owner().GetComponent<Engine::Image>(); }
    Engine::RichTextLabel& Label() const {
        return *instruction->Owner().GetComponentInChildren<Engine::RichTextLabel>(Engine::Include::Inactive);
    }
};

/// Builds the canvas into the active scene of `world`; `reference` is the canvas's reference resolution.
inline Overlays BuildOverlays(Engine::World& world, glm::vec2 reference = {1080.0f, 1920.0f}) {
    const std::string text = R"({"name": "Overlays", "objects": [
      {"id": "canvas", "name": "Canvas", "layer": "UI", "components": [
         {"type": "Engine.Canvas", "fields": {"referenceResolution": [)" +
                             std::to_string(reference.x) + ", " + std::to_string(reference.y) + R"(]}},
         {"type": "Engine.UiRect"}],
       "children": [
         {"id": "ring", "name": "UnscrewRing", "active": false, "components": [
            {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [160, 160]}},
            {"type": "Engine.CanvasGroup", "fields": {"alpha": 0}},
            {"type": "Engine.Image", "fields": {"shape": 2, "fillMethod": 1, "fillAmount": 0}},
            {"type": "Game.UI.UnscrewProgressPanel", "fields": {"popup": "ring", "radialProgress": "ring"}}]},
         {"id": "instruction", "name": "Instruction", "active": false, "components": [
            {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Engine.CanvasGroup", "fields": {"alpha": 0}},
            {"type": "Game.UI.ScenarioInstructionPanel", "fields": {"popup": "instruction", "instructionText": "label"}}],
          "children": [
            {"id": "label", "name": "Text", "components": [
               {"type": "Engine.UiRect"}, {"type": "Engine.RichTextLabel"}]}]}]}]})";
    Engine::SceneParser parser(Engine::Application::ContentDirectory());
    Engine::ParseResult parsed = parser.ParseSceneText(text, "overlays.json");
    EXPECT_TRUE(parsed.Ok()) << (parsed.Ok() ? "" : parsed.problems.front().message);
    Engine::SceneBuilder builder(world, Engine::Application::ContentDirectory());
    const std::vector<Engine::SceneObject*> roots = builder.Build(parsed.scene, world.ActiveScene());
    Engine::SceneObject& canvas = *roots.front();
    return Overlays{canvas.GetComponentInChildren<UnscrewProgressPanel>(Engine::Include::Inactive),
                    canvas.GetComponentInChildren<ScenarioInstructionPanel>(Engine::Include::Inactive)};
}

}  // namespace Game::UI::Testing
