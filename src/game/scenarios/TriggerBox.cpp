#include "game/scenarios/TriggerBox.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ContentChecker.h"
#include "game/scenarios/TriggerBoxActions.h"

namespace Game::Scenarios {

void TriggerBoxListener::Describe(Engine::FieldList<TriggerBoxListener>& fields) {
    fields.Field("target", &TriggerBoxListener::target)
        .Field("action", &TriggerBoxListener::action)
        .Field("argument", &TriggerBoxListener::argument);
}

void TriggerBox::Describe(Engine::FieldList<TriggerBox>& fields) {
    fields.Field("tag", &TriggerBox::tag).Field("listeners", &TriggerBox::listeners);
}

void TriggerBox::OnTriggerEnter(Engine::Collider& other) {
    if (!other.Owner().CompareTag(tag))
        return;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        const TriggerBoxListener& listener = listeners[i];
        Engine::SceneObject* target = listener.target.Get();
        const TriggerBoxAction* action = TriggerBoxActions::Find(listener.action);
        if (!target || !action) {
            Engine::Log::Warning("TriggerBox '" + Owner().Path() + "': listener " + std::to_string(i) + " (" +
                                 listener.action + ") " +
                                 (target ? "names no known action" : "has no target") + "; skipped");
            continue;
        }
        action->run(*target, listener.argument);
    }
    OnTriggerBoxEnter.Invoke();
}

namespace {

void CheckListeners(const Engine::CheckedFile& file) {
    for (const TriggerBox* box : file.GetWorld().FindAll<TriggerBox>(Engine::Include::Inactive)) {
        if (!file.Holds(box->Owner()))
            continue;
        const std::vector<TriggerBoxListener>& listeners = box->Listeners();
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            const std::string field = box->TypeName() + ".listeners[" + std::to_string(i) + "]";
            const TriggerBoxListener& listener = listeners[i];
            const TriggerBoxAction* action = TriggerBoxActions::Find(listener.action);
            if (!action) {
                std::string known;
                for (const std::string& name : TriggerBoxActions::Names())
                    known += (known.empty() ? "" : ", ") + name;
                file.Report(box->Owner(), field + ".action",
                            "unknown action \"" + listener.action + "\" (known: " + known + ")");
                continue;
            }
            const Engine::SceneObject* target = listener.target.Get();
            if (!target) {
                file.Report(box->Owner(), field + ".target",
                            "listener has no target: its action could never run");
                continue;
            }
            if (std::string why = action->check(*target, listener.argument); !why.empty())
                file.Report(box->Owner(), field, why);
        }
    }
}

}  // namespace

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::TriggerBox)
BOLTFALL_REGISTER_CONTENT_CHECK(Game::Scenarios::TriggerBox::ListenersCheckName,
                                Game::Scenarios::CheckListeners)
