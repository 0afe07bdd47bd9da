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
std::optional<Json> QuickParseJson(std::string_view text, int maxNesting);

}  // namespace Engine
