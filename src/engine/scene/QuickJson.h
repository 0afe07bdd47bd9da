#pragma once

#include <optional>
#include <string_view>

#include "engine/core/TypeRegistry.h"

namespace Engine {

/// A fast reader for the plain JSON that content files are made of: ASCII text, the simple
/// escapes, numbers that convert exactly. It gives the same value nlohmann's parser would give,
/// or nothing when the text holds anything else (non-ASCII or \u escapes, a syntax error, nesting
/// deeper than `maxNesting`); the caller then hands the text to the full parser, which also
/// words the error.
///
/// It stays for its measured gain: on the scene benchmark (1,000 objects with 3 components each,
/// release build) parsing takes 3.4 ms of CPU with it against 5.0 ms with nlohmann's parser alone,
/// and parsing plus building 4.1 ms against 5.7 ms (SceneParseOnly, SceneParseAndBuild).
std::optional<Json> QuickParseJson(std::string_view text, int maxNesting);

}  // namespace Engine
