#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Tags and layers by name and the physics switches, from content/settings.json (read on first use).
class ProjectSettings {
public:
    static constexpr int LayerCount = 32;
    /// The layer that ray casts with the default mask skip.
    static constexpr std::int32_t IgnoreRaycastLayer = 2;

    /// Reads the settings file; a missing or malformed file is an error naming the file.
    static void Load(const std::filesystem::path& file);
    static bool Loaded();

    /// Index 0..31 of the layer with this name, or -1.
    static std::int32_t NameToLayer(std::string_view name);
    /// The name of a layer index ("" for an unnamed one).
    static std::string LayerToName(std::int32_t layer);
    /// Whether the tag is declared.
    static bool HasTag(std::string_view tag);
    static const std::vector<std::string>& Tags();
    /// How rigid welds are simulated: "clusters" (welded bodies move as one, the default) or
    /// "joints" (a constraint per weld), from the optional "welds" entry.
    static const std::string& Welds();

private:
    static void EnsureLoaded();
    static inline bool _loaded = false;
    static inline std::vector<std::string> _tags;
    static inline std::array<std::string, LayerCount> _layers;
    static inline std::string _welds = "clusters";
};

/// A set of layers as a bit mask (bit n = layer n).
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    /// Every layer except "IgnoreRaycast": what ray casts use when no mask is given.
    static constexpr LayerMask DefaultRaycast() { return {~(1u << ProjectSettings::IgnoreRaycastLayer)}; }
    /// The mask of the named layers; unknown names are skipped.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);
    static LayerMask FromNames(const std::vector<std::string>& names);
    bool Contains(std::int32_t layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

}  // namespace Engine
