#include "engine/ui/RichTextLabel.h"

#include <algorithm>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::RichTextLabel)

namespace {

constexpr std::string_view OpenTag = "<color=";
constexpr std::string_view CloseTag = "</color>";

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// "#RRGGBB" or "#RRGGBBAA", optionally in double quotes; without alpha the base alpha stays.
std::optional<glm::vec4> ParseColor(std::string_view value, float baseAlpha) {
    // The size check keeps a lone quote, which is both front and back, from being stripped.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9))
        return std::nullopt;
    glm::vec4 color(0.0f, 0.0f, 0.0f, baseAlpha);
    // Seven characters fill channels 0 to 2 and nine also fill alpha, so the low digit's index
    // never passes the end. The pair "80" becomes 128 / 255, about 0.5.
    for (std::size_t channel = 0; channel * 2 + 1 < value.size(); ++channel) {
        const auto high = HexDigit(value[1 + channel * 2]);
        const auto low = HexDigit(value[2 + channel * 2]);
        if (!high || !low)
            return std::nullopt;
        color[static_cast<glm::length_t>(channel)] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return color;
}

void Append(std::vector<UiTextRun>& runs, std::string_view piece, const glm::vec4& color) {
    if (piece.empty())
        return;
    // Extending the last run keeps neighbours distinct in colour, for instance when a nested tag
    // repeats the colour around it.
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text += piece;
    } else {
        runs.push_back(UiTextRun{std::string(piece), color});
    }
}

}  // namespace

std::vector<UiTextRun> RichTextLabel::ParseRuns(std::string_view text, glm::vec4 baseColor) {
    std::vector<UiTextRun> runs;
    // Stack of open colours. The base colour at the bottom is never popped, so back() is valid
    // throughout. With "a<color=#FF0000>b</color>c" the runs are a in base, b in red and c in
    // base.
    std::vector<glm::vec4> colors{baseColor};
    std::size_t plainStart = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        // A closing tag with nothing open falls through and stays in the text.
        if (rest.starts_with(CloseTag) && colors.size() > 1) {
            Append(runs, text.substr(plainStart, at - plainStart), colors.back());
            colors.pop_back();
            at += CloseTag.size();
            plainStart = at;
            continue;
        }
        if (rest.starts_with(OpenTag)) {
            const std::size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                // A colour without alpha takes the base alpha, not that of the tag enclosing it.
                const auto color = ParseColor(rest.substr(OpenTag.size(), end - OpenTag.size()), baseColor.w);
                if (color) {
                    // Text before the tag must be flushed before the push, or it would take the
                    // new colour.
                    Append(runs, text.substr(plainStart, at - plainStart), colors.back());
                    colors.push_back(*color);
                    at += end + 1;
                    plainStart = at;
                    continue;
                }
            }
        }
        // plainStart stays put, so the '<' goes out with the next piece; stepping one character
        // still finds a real tag right after it, as in "<<color=#FF0000>".
        ++at;  // not a tag: the '<' is text
    }
    Append(runs, text.substr(plainStart), colors.back());
    return runs;
}

std::string RichTextLabel::PlainText() const {
    std::string plain;
    for (const UiTextRun& run : Runs())
        plain += run.text;
    return plain;
}

void RichTextLabel::Draw(UiDrawList& list, const UiDrawState& state) const {
    const UiRect* rect = Rect();
    if (!rect || text.empty())
        return;
    const UiBox box = rect->ScreenRect();
    UiText item;
    item.min = box.min;
    item.max = box.max;
    item.size = fontSize * std::abs(rect->ScreenScale().y);
    item.align = alignment;
    item.runs = Runs();
    for (UiTextRun& run : item.runs)
        run.color.w *= state.alpha;
    // Kept to its own width as well as to the masks around it: the layout breaks lines at the
    // width, and a letter's overhang (or one letter wider than the rect) stops at its edges.
    item.clip = ToClip(state.clip);
    item.clip.x = std::max(item.clip.x, box.min.x);
    item.clip.z = std::min(item.clip.z, box.max.x);
    list.Add(std::move(item));
}

void RichTextLabel::Describe(FieldList<RichTextLabel>& fields) {
    Graphic::Describe(fields);
    fields.Field("text", &RichTextLabel::text)
        .Field("fontSize", &RichTextLabel::fontSize)
        .Field("alignment", &RichTextLabel::alignment);
}

}  // namespace Engine
