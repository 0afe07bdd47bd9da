#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

/// One problem found in a content file. Printed as "file: object/path: field: message", with "-"
/// for a part that does not apply (a file that is not JSON names no object and no field).
struct ContentProblem {
    /// The file as the user knows it: relative to the content directory when it lies inside it.
    std::string file;
    /// "Root/Child" in the hierarchy being built ("" for the file as a whole).
    std::string objectPath;
    /// "transform.position", "components[Game.Foo.Bar].fields.speed[2]" ("" for none).
    std::string field;
    /// What is wrong, in plain words.
    std::string message;

    /// The printed form.
    std::string Line() const;
};

/// A scene or prefab that could not be loaded. The message is the first problem's line; every
/// problem found before giving up is kept.
class SceneLoadError : public std::runtime_error {
public:
    explicit SceneLoadError(std::vector<ContentProblem> problems);
    /// Every problem found, object by object (keys of one object in alphabetical order; never empty).
    const std::vector<ContentProblem>& Problems() const { return _problems; }

private:
    std::vector<ContentProblem> _problems;
};

}  // namespace Engine
