/*
 * Reads tag names, layer names and the weld mode from a JSON file into static members that are
 * then queried by name or index. Each query except Loaded first goes through EnsureLoaded, which
 * reads the default file unless a Load has already succeeded. A layer's position in the file is
 * its index, and the two FromNames overloads turn such indices into mask bits.
 */
#include "engine/core/ProjectSettings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"

namespace Engine {

void ProjectSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot open the project settings");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
    // value() gives null for an absent key, so a missing list fails the same test as one of the
    // wrong type. The object test comes first because value() throws on anything else.
    if (!json.is_object() || !json.value("tags", nlohmann::json()).is_array() ||
        !json.value("layers", nlohmann::json()).is_array() || json["layers"].size() > LayerCount) {
        throw std::runtime_error(file.string() +
                                 ": expected {\"tags\": [names], \"layers\": [up to 32 names]}");
    }
    // Validate everything before replacing what was loaded, so a bad file changes nothing.
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < json["tags"].size(); ++i) {
        if (!json["tags"][i].is_string()) {
            throw std::runtime_error(file.string() + ": tags[" + std::to_string(i) + "]: expected a string");
        }
        tags.push_back(json["tags"][i].get<std::string>());
    }
    std::array<std::string, LayerCount> layers{};
    for (std::size_t i = 0; i < json["layers"].size(); ++i) {
        if (!json["layers"][i].is_string()) {
            throw std::runtime_error(file.string() + ": layers[" + std::to_string(i) +
                                     "]: expected a string");
        }
        layers[i] = json["layers"][i].get<std::string>();
    }
    // An absent entry means "clusters", even when an earlier Load had set "joints".
    std::string welds = "clusters";
    if (json.contains("welds")) {
        const nlohmann::json& value = json["welds"];
        if (!value.is_string() || (value != "clusters" && value != "joints")) {
            throw std::runtime_error(file.string() + ": welds: expected \"clusters\" or \"joints\"");
        }
        welds = value.get<std::string>();
    }
    _tags = std::move(tags);
    _layers = std::move(layers);
    _welds = std::move(welds);
    // Set last, so after a failed first Load the next query tries to read the settings again.
    _loaded = true;
}

const std::string& ProjectSettings::Welds() {
    EnsureLoaded();
    return _welds;
}

bool ProjectSettings::Loaded() {
    return _loaded;
}

void ProjectSettings::EnsureLoaded() {
    if (!_loaded)
        Load(Application::ContentDirectory() / "settings.json");
}

std::int32_t ProjectSettings::NameToLayer(std::string_view name) {
    EnsureLoaded();
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // the first of them.
    if (name.empty())
        return -1;
    for (int i = 0; i < LayerCount; ++i) {
        if (_layers[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

std::string ProjectSettings::LayerToName(std::int32_t layer) {
    EnsureLoaded();
    if (layer < 0 || layer >= LayerCount)
        return "";
    return _layers[static_cast<std::size_t>(layer)];
}

bool ProjectSettings::HasTag(std::string_view tag) {
    EnsureLoaded();
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

// The reference is to the static list itself, so a later Load changes what it shows.
const std::vector<std::string>& ProjectSettings::Tags() {
    EnsureLoaded();
    return _tags;
}

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const std::int32_t layer = ProjectSettings::NameToLayer(name);
        // Layers 3 and 5 give 8 | 32 = 40; an unknown name comes back as -1, which must not reach
        // the shift.
        if (layer >= 0)
            mask.bits |= 1u << layer;
    }
    return mask;
}

LayerMask LayerMask::FromNames(const std::vector<std::string>& names) {
    LayerMask mask;
    for (const std::string& name : names) {
        const std::int32_t layer = ProjectSettings::NameToLayer(name);
        if (layer >= 0)
            mask.bits |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
