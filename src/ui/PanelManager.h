#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/IService.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "game/panels/IGamePanels.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The service through which the game reaches its panels by their concrete type. It is filled
/// once, at construction, with every panel of the loaded scenes (inactive ones included); a panel
/// is found only under its own concrete type, never under a base. Missing types are reported as
/// errors in the log, by short class name, and nothing is thrown.
///
/// The fade flags are accepted for the callers' sake and change nothing: whether a panel fades is
/// decided by its own opening and closing clips.
class PanelManager : public CoreTemplate::Scripts::IService, public Game::Panels::IGamePanels {
public:
    /// Registers each panel under its concrete run-time type, in order. A second panel of a type
    /// already registered is refused with an error (the scenes hold one panel per type).
    explicit PanelManager(const std::vector<Panel*>& panels);

    /// Every panel of the loaded scenes of `world`, inactive ones included, in query order.
    static std::vector<Panel*> FindPanels(const Engine::World& world);

    /// Opens the registered T, or logs "Can't find panel of type T".
    template <typename T>
    void Open(bool fadeIn = false) {
        (void)fadeIn;
        if (Panel* panel = Find(typeid(T))) {
            panel->Open();
        } else {
            Engine::Log::Error("Can't find panel of type " + Engine::ShortTypeName<T>());
        }
    }

    /// Closes the registered T, or logs "Can't find panel of type T".
    template <typename T>
    void Close(bool fadeOut = false) {
        (void)fadeOut;
        if (Panel* panel = Find(typeid(T))) {
            panel->Close();
        } else {
            Engine::Log::Error("Can't find panel of type " + Engine::ShortTypeName<T>());
        }
    }

    /// The back key: offers going back to the shown panels, the last registered first (the scenes
    /// list the pop-ups after the screens they cover), until one is dismissed. False when none was.
    bool GoBack();

    /// Whether a live T is registered (without GetPanel's error when it is not).
    template <typename T>
    bool Has() const {
        return Find(typeid(T)) != nullptr;
    }

    /// Closes every registered panel, active or not, in registration order.
    void CloseAll(bool fadeOut = false);

    /// The registered T, or nullptr after logging "No panel found of type T.".
    template <typename T>
    T* GetPanel() {
        if (Panel* panel = Find(typeid(T)))
            return static_cast<T*>(panel);
        LogMissing<T>();
        return nullptr;
    }

    /// A routine that opens T and ends when T is next closed. Without a T it reports the missing
    /// type twice (the lookup and the routine) and ends at once.
    template <typename T>
    Engine::Routine WaitForClose() {
        T* panel = GetPanel<T>();
        if (!panel) {
            LogMissing<T>();
            co_return;
        }
        // Shared with the listener: the listener may outlive this routine if it is stopped.
        auto waiting = std::make_shared<bool>(true);
        panel->OnClose.Add(Engine::Delegate<>([waiting] { *waiting = false; }));
        panel->Open();
        while (*waiting)
            co_await Engine::NextFrame{};
    }

    /// Opens T and runs `callback` once, at T's next close. Without a T it reports the missing
    /// type twice and runs `callback` at once.
    template <typename T>
    void OpenWithCallback(std::function<void()> callback) {
        T* panel = GetPanel<T>();
        if (!panel) {
            LogMissing<T>();
            if (callback)
                callback();
            return;
        }
        panel->OnClose.Add(Engine::Delegate<>([callback = std::move(callback)] {
            if (callback)
                callback();
        }));
        panel->Open();
    }

    /// The registered UnscrewProgressPanel, as the game sees it (GetPanel's logging when absent).
    Game::Panels::IUnscrewProgressView* FindUnscrewProgress() override;
    /// The registered ScenarioInstructionPanel, as the game sees it (GetPanel's logging when absent).
    Game::Panels::IInstructionView* FindInstruction() override;

    /// Number of panels registered.
    std::size_t Count() const { return _order.size(); }

    /// Empties the registry.
    void Dispose() override;

private:
    template <typename T>
    static void LogMissing() {
        Engine::Log::Error("No panel found of type " + Engine::ShortTypeName<T>() + ".");
    }
    // The live panel registered under exactly `type`, or nullptr.
    Panel* Find(std::type_index type) const;

    std::unordered_map<std::type_index, Engine::Ref<Panel>> _panels;
    std::vector<std::type_index> _order;  // registration order, for CloseAll
};

}  // namespace Game::UI
