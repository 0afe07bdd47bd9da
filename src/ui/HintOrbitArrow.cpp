#include "ui/HintOrbitArrow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"

namespace Game::UI {

HintOrbitArrow& HintOrbitArrow::Create(Engine::UiRect& canvas) {
    Engine::SceneObject& object = canvas.GetWorld().CreateObject("HintOrbitArrow", &canvas.GetTransform());
    auto& rect = object.AddComponent<Engine::UiRect>();
    rect.SetAnchorMin({0.0f, 0.5f});
    rect.SetAnchorMax({0.0f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({ArrowSize, ArrowSize});
    auto& group = object.AddComponent<Engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    auto& badge = object.AddComponent<Engine::Image>();
    badge.SetShape(Engine::UiShape::Circle);
    badge.SetColor({0.08f, 0.1f, 0.16f, 0.72f});
    badge.SetRaycastTarget(false);

    Engine::SceneObject& glyph = canvas.GetWorld().CreateObject("Glyph", &object.GetTransform());
    auto& glyphRect = glyph.AddComponent<Engine::UiRect>();
    glyphRect.SetAnchorMin({0.0f, 0.0f});
    glyphRect.SetAnchorMax({1.0f, 1.0f});
    glyphRect.SetSizeDelta({0.0f, 0.0f});
    auto& label = glyph.AddComponent<Engine::RichTextLabel>();
    label.SetFontSize(ArrowSize * 0.6f);
    label.SetColor({1.0f, 0.86f, 0.3f, 1.0f});
    label.SetRaycastTarget(false);

    auto& arrow = object.AddComponent<HintOrbitArrow>();
    arrow._rect = Engine::Ref<Engine::UiRect>(&rect);
    arrow._label = Engine::Ref<Engine::RichTextLabel>(&label);
    arrow._group = Engine::Ref<Engine::CanvasGroup>(&group);
    rect.SetAsLastSibling();
    return arrow;
}

void HintOrbitArrow::Point(Side side) {
    _side = side;
    Engine::UiRect* rect = _rect.Get();
    Engine::CanvasGroup* group = _group.Get();
    Engine::RichTextLabel* label = _label.Get();
    if (!rect || !group || !label)
        return;
    group->SetAlpha(side == Side::Hidden ? 0.0f : 1.0f);
    if (side == Side::Hidden)
        return;
    const bool left = side == Side::Left;
    const float x = left ? 0.0f : 1.0f;
    rect->SetAnchorMin({x, 0.5f});
    rect->SetAnchorMax({x, 0.5f});
    const float offset = EdgeInset + ArrowSize * 0.5f;
    rect->SetAnchoredPosition({left ? offset : -offset, 0.0f});
    label->SetText(left ? "\u25C0" : "\u25B6");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::HintOrbitArrow)
