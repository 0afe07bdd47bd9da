/*
 * Formats content problems as single lines and builds the exception that carries them.
 */
#include "engine/scene/ContentProblem.h"

namespace Engine {
namespace {

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string FirstLine(const std::vector<ContentProblem>& problems) {
    return problems.empty() ? std::string("scene load failed") : problems.front().Line();
}

}  // namespace

std::string ContentProblem::Line() const {
    return OrDash(file) + ": " + OrDash(objectPath) + ": " + OrDash(field) + ": " + message;
}

// The base is initialised before the member, so FirstLine reads the list before it is moved away.
SceneLoadError::SceneLoadError(std::vector<ContentProblem> problems)
    : std::runtime_error(FirstLine(problems)), _problems(std::move(problems)) {}

}  // namespace Engine
