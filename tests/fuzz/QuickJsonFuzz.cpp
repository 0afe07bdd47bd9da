// The fast JSON reader against nlohmann's parser: whatever the fast reader accepts, the full
// parser accepts too, with the same value down to the kind of each number (1 and 1.0 differ, as
// do 0.0 and -0.0). Where the fast reader declines, the full parser decides alone.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/JsonText.h"
#include "engine/scene/QuickJson.h"
#include "engine/scene/SceneParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const std::optional<Engine::Json> quick = Engine::QuickParseJson(text, Engine::SceneParser::MaxNesting);
    nlohmann::json full;
    std::string error;
    const bool fullAccepts = Engine::ParseJsonText(text, Engine::SceneParser::MaxNesting, full, error);
    if (!quick)
        return 0;
    Fuzz::Require(fullAccepts, "text the fast reader accepts is JSON");
    // The dump spells the kind of every number and keeps object keys in one order.
    Fuzz::Require(quick->dump() == full.dump(), "the fast reader gives the full parser's value");
    Fuzz::Require(*quick == full, "the values compare equal");
    return 0;
}
