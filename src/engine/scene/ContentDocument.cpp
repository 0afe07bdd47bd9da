#include "engine/scene/ContentDocument.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/JsonText.h"
#include "engine/scene/QuickJson.h"
#include "engine/scene/SceneParser.h"

namespace Engine {
namespace fs = std::filesystem;

ContentDocument ParseContentText(std::string_view text) {
    // Content files are plain JSON almost always; the full parser reads whatever the quick one
    // turns down, and words the error when there is one.
    if (std::optional<Json> quick = QuickParseJson(text, SceneParser::MaxNesting))
        return {std::make_shared<Json>(std::move(*quick)), ""};
    // Nesting is bounded there too: copying and writing a value recurse once per level.
    auto parsed = std::make_shared<Json>();
    std::string error;
    if (!ParseJsonText(text, SceneParser::MaxNesting, *parsed, error))
        return {nullptr, "malformed JSON: " + error};
    return {std::move(parsed), ""};
}

ContentDocument ReadContentFile(const fs::path& file) {
    std::error_code code;
    if (!fs::is_regular_file(file, code))
        return {nullptr, "file not found", true};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {nullptr, "cannot open the file"};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {nullptr, "cannot read the file"};
    return ParseContentText(text);
}

}  // namespace Engine
