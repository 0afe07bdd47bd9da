#pragma once

// Test components shared by the engine core tests: a probe that writes every lifecycle callback
// into a journal, and a marker that queries can find.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Engine::CoreTests {

/// The order in which callbacks ran, as "name.Callback" lines.
using Journal = std::vector<std::string>;

/// Records each lifecycle callback as "name.Callback" and runs the hook set for it, if any.
class Probe : public Component {
public:
    Probe(Journal& journal, std::string name, std::int32_t priority = 0)
        : _journal(&journal), _name(std::move(name)), _priority(priority) {}

    std::int32_t ExecutionPriority() const override { return _priority; }

    /// Runs `hook` right after the named callback ("Awake", "Update", …) is recorded.
    void On(const std::string& callback, std::function<void(Probe&)> hook) {
        _hooks[callback] = std::move(hook);
    }
    /// Leaves FixedUpdate out of the journal (frames at 60 Hz make it noisy).
    void SkipFixedUpdate() { _skipFixed = true; }
    const std::string& Name() const { return _name; }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (!_skipFixed)
            Note("FixedUpdate");
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    /// Adds a line of its own to the journal ("name.text").
    void Note(const std::string& text) {
        _journal->push_back(_name + "." + text);
        if (auto it = _hooks.find(text); it != _hooks.end()) {
            auto hook = it->second;  // the hook may replace itself
            if (hook)
                hook(*this);
        }
    }

private:
    Journal* _journal;
    std::string _name;
    std::int32_t _priority;
    bool _skipFixed = false;
    std::map<std::string, std::function<void(Probe&)>> _hooks;
};

/// An interface some test components implement, to check interface queries.
class ITestInterface {
public:
    virtual ~ITestInterface() = default;
    virtual int Id() const = 0;
};

/// A component that carries a number, found by queries.
class Marker : public Component, public ITestInterface {
public:
    explicit Marker(int id = 0) : _id(id) {}
    int Id() const override { return _id; }

private:
    int _id;
};

/// A component with no callbacks at all.
class Idle : public Component {};

/// The ids of the markers, in the order given.
template <typename T>
std::vector<int> Ids(const std::vector<T*>& components) {
    std::vector<int> ids;
    for (const T* component : components)
        ids.push_back(component->Id());
    return ids;
}

}  // namespace Engine::CoreTests
