#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine {

/// A block of text with colour tags: `<color=#RRGGBB>…</color>` (or `#RRGGBBAA`) colours the text
/// between the tags; tags nest, and an unclosed tag colours the rest. Anything that is not a
/// well-formed colour tag stays in the text as written. Not a raycast target unless told so.
/// The text wraps at the rectangle's width (between letters for a word wider than it) and is
/// clipped to it; lines beyond the rectangle's height are not drawn.
class RichTextLabel : public Graphic {
public:
    RichTextLabel() { raycastTarget = false; }

    /// The text with its tags.
    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    /// Font pixel height in canvas units.
    float FontSize() const { return fontSize; }
    void SetFontSize(float value) { fontSize = value; }
    /// Horizontal alignment inside the rectangle (the text is centred vertically).
    TextAlign Alignment() const { return alignment; }
    void SetAlignment(TextAlign value) { alignment = value; }

    /// The text split into runs of one colour each, the tags removed.
    std::vector<UiTextRun> Runs() const { return ParseRuns(text, color); }
    /// The text with its tags removed.
    std::string PlainText() const;
    /// Splits `text` into colour runs; text outside any tag takes `baseColor`. Neighbouring runs of
    /// the same colour are merged and empty runs dropped.
    static std::vector<UiTextRun> ParseRuns(std::string_view text, glm::vec4 baseColor);

    void Draw(UiDrawList& list, const UiDrawState& state) const override;

    static void Describe(FieldList<RichTextLabel>& fields);

private:
    std::string text;
    float fontSize = 48.0f;
    TextAlign alignment = TextAlign::Center;
};

}  // namespace Engine
