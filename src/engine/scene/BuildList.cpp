/*
 * Reads a whole build list file, parses it with bounded nesting and copies its scene paths in file
 * order, so an entry's position becomes its build index. Each failure throws a SceneLoadError with
 * a single problem, so loading stops at the first bad entry and no partial list comes back.
 * Repeated paths are kept, and an empty array gives a list of zero scenes.
 */
#include "engine/scene/BuildList.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneParser.h"

namespace Engine {

BuildList BuildList::Load(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Must not return: the code after each call relies on the throw.
    auto fail = [&](std::string field, std::string message) {
        throw SceneLoadError({{name, "", std::move(field), std::move(message)}});
    };
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail("", "cannot open the build list " + file.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        fail("", "cannot read the build list " + file.string());
    nlohmann::json json;
    std::string error;
    if (!ParseJsonText(text, SceneParser::MaxNesting, json, error))
        fail("", "malformed JSON: " + error);
    if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array()) {
        fail("scenes", "expected {\"scenes\": [\"scenes/first.json\", ...]}");
    }
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < json["scenes"].size(); ++i) {
        const nlohmann::json& entry = json["scenes"][i];
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            fail("scenes[" + std::to_string(i) + "]", "expected a scene path");
        }
        // The first test sees the entry's text alone, the second the path joined to the list's own
        // folder.
        if (!StaysInsideContent(entry.get<std::string>()) ||
            !ResolvesInsideContent(file.parent_path(), file.parent_path() / entry.get<std::string>()))
            fail("scenes[" + std::to_string(i) + "]", "scene path must stay inside the content folder");
        scenes.push_back(entry.get<std::string>());
    }
    return BuildList(std::move(scenes));
}

}  // namespace Engine
