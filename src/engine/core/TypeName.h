#pragma once

#include <string>
#include <string_view>

namespace Engine {
namespace Detail {

template <typename T>
constexpr std::string_view RawTypeName() {
    // "... RawTypeName() [with T = Game::Structures::Connector; ...]" on g++ and clang.
    std::string_view name = __PRETTY_FUNCTION__;
    const std::size_t start = name.find("T = ") + 4;
    const std::size_t end = name.find_first_of(";]", start);
    return name.substr(start, end - start);
}

}  // namespace Detail

/// The namespace-qualified name of T with dots: "Game.Structures.Connector".
template <typename T>
std::string TypeName() {
    std::string name(Detail::RawTypeName<T>());
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

/// The class name of T without its namespaces: "Connector".
template <typename T>
std::string ShortTypeName() {
    std::string name = TypeName<T>();
    const std::size_t template_start = name.find('<');
    const std::size_t dot = name.rfind('.', template_start);
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace Engine
