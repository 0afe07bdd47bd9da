#include "game/undo/LevelSnapshot.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiRect.h"
#include "game/effects/GrabHighlight.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/structures/Connector.h"
#include "game/structures/ConnectorBase.h"
#include "game/structures/FallOffRemover.h"
#include "game/structures/Structure.h"

namespace Game::Undo {

namespace {

// UI objects keep their own state: panels open and close, and the button that asked for the
// undo must not be put back to how it looked before.
bool IsUi(const Engine::SceneObject& object) {
    return object.GetComponent<Engine::UiRect>() != nullptr;
}

// Every object outside the UI in query order (scenes in load order, hierarchies depth first).
std::vector<Engine::SceneObject*> LevelObjects(Engine::World& world) {
    std::vector<Engine::SceneObject*> objects;
    world.VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
        if (!IsUi(object))
            objects.push_back(const_cast<Engine::SceneObject*>(&object));
        return true;
    });
    return objects;
}

}  // namespace

LevelSnapshot CaptureLevel(Engine::World& world) {
    LevelSnapshot snapshot;
    // The simulation goes on from what the snapshot holds, so that an undo to here is exact.
    snapshot.physics = world.GetSystem<Engine::PhysicsWorld>().CaptureAndRebuild();
    for (Engine::SceneObject* object : LevelObjects(world)) {
        if (object->PendingDestroy())
            continue;  // on its way out: not part of the moment
        const Engine::Transform& transform = object->GetTransform();
        LevelSnapshot::Placement& placement = snapshot.placements.emplace_back();
        placement.object = Engine::Ref<Engine::SceneObject>(object);
        placement.parent = Engine::Ref<Engine::Transform>(transform.Parent());
        placement.siblingIndex = transform.SiblingIndex();
        placement.localPosition = transform.LocalPosition();
        placement.localRotation = transform.LocalRotation();
        placement.localScale = transform.LocalScale();
        placement.active = object->ActiveSelf();
    }
    for (Structures::ConnectorBase* connector :
         world.FindAll<Structures::ConnectorBase>(Engine::Include::Inactive)) {
        LevelSnapshot::ConnectorState& state = snapshot.connectors.emplace_back();
        state.connector = Engine::Ref<Structures::ConnectorBase>(connector);
        state.isConnected = connector->IsConnected();
        state.joints = connector->Joints();
        for (const auto& joint : connector->Joints())
            state.jointIds.push_back(joint.Get() ? joint.Get()->InstanceId() : 0);
    }
    for (Structures::Bolt* bolt : world.FindAll<Structures::Bolt>(Engine::Include::Inactive))
        snapshot.bolts.push_back({Engine::Ref<Structures::Bolt>(bolt), bolt->SaveState()});
    for (Effects::GrabHighlight* highlight : world.FindAll<Effects::GrabHighlight>(Engine::Include::Inactive))
        snapshot.highlights.push_back(
            {Engine::Ref<Effects::GrabHighlight>(highlight), highlight->WasConnected()});
    for (Engine::Animator* animator : world.FindAll<Engine::Animator>(Engine::Include::Inactive)) {
        if (!IsUi(animator->Owner()))
            snapshot.animators.push_back({Engine::Ref<Engine::Animator>(animator), animator->SavePlayback()});
    }
    snapshot.gameTime = Engine::Time::GameTime();
    if (auto* impacts = world.FindFirst<Effects::ImpactEffects>(Engine::Include::Inactive)) {
        snapshot.impacts = Engine::Ref<Effects::ImpactEffects>(impacts);
        snapshot.impactMemory = impacts->Remember();
    }
    snapshot.random = Engine::Random::SaveState();
    snapshot.fixedAccumulator = world.FixedAccumulator();
    if (Structures::Structure* structure =
            world.FindFirst<Structures::Structure>(Engine::Include::Inactive)) {
        snapshot.structure = Engine::Ref<Structures::Structure>(structure);
        snapshot.destroyedCount = structure->ConnectorsDestroyedCount;
        snapshot.progress = structure->Progress();
    }
    if (auto* fallOff = world.FindFirst<Structures::FallOffRemover>(Engine::Include::Inactive)) {
        snapshot.fallOff = Engine::Ref<Structures::FallOffRemover>(fallOff);
        snapshot.removedCount = fallOff->RemovedCount();
        snapshot.recountPending = fallOff->RecountPending();
    }
    if (auto* escape = world.FindFirst<Scenarios::EscapeScenario>(Engine::Include::Inactive)) {
        snapshot.escape = Engine::Ref<Scenarios::EscapeScenario>(escape);
        snapshot.escapeState = escape->SaveState();
    }
    for (Engine::NavMeshAgent* agent : world.FindAll<Engine::NavMeshAgent>(Engine::Include::Inactive))
        snapshot.agents.push_back(
            {Engine::Ref<Engine::NavMeshAgent>(agent), agent->Enabled(), agent->HasPath()});
    return snapshot;
}

const char* WhyNotRestorable(Engine::World& world, const LevelSnapshot& snapshot) {
    for (const LevelSnapshot::Placement& placement : snapshot.placements) {
        const Engine::SceneObject* object = placement.object.Get();
        if (!object || object->PendingDestroy())
            return "an object of that moment is gone";
    }
    if (!world.GetSystem<Engine::PhysicsWorld>().CanRestore(snapshot.physics))
        return "a body or joint of that moment is gone";
    // A carried character moves by a routine of timed phases, which a snapshot cannot hold.
    for (const Scenarios::NavSlopeWalker* walker : world.FindAll<Scenarios::NavSlopeWalker>()) {
        if (walker->IsWalking())
            return "the character is crossing a slope";
    }
    return nullptr;
}

bool RestoreLevel(Engine::World& world, const LevelSnapshot& snapshot) {
    if (WhyNotRestorable(world, snapshot))
        return false;

    // Objects made since the moment go (a dust puff, anything spawned); at once where the world
    // allows it, so that the world holds exactly the objects of that moment.
    std::unordered_set<const Engine::SceneObject*> held;
    for (const LevelSnapshot::Placement& placement : snapshot.placements)
        held.insert(placement.object.Get());
    for (Engine::SceneObject* object : LevelObjects(world)) {
        if (held.count(object) || object->PendingDestroy())
            continue;
        const Engine::Transform* parent = object->GetTransform().Parent();
        if (parent && !held.count(&parent->Owner()) && !IsUi(parent->Owner()))
            continue;  // goes with its parent
        Engine::Ref<Engine::SceneObject> ref(object);
        try {
            world.DestroyImmediate(*object);
        } catch (const Engine::InvalidOperationError&) {
            if (Engine::SceneObject* still = ref.Get()) {
                still->SetActive(false);
                world.Destroy(*still);
            }
        }
    }

    // Hierarchy first, in the captured order, so that every sibling index lands where it was.
    for (const LevelSnapshot::Placement& placement : snapshot.placements) {
        Engine::SceneObject& object = *placement.object.Get();
        Engine::Transform& transform = object.GetTransform();
        if (transform.Parent() != placement.parent.Get())
            transform.SetParent(placement.parent.Get(), /*keepWorld*/ false);
        if (transform.SiblingIndex() != placement.siblingIndex)
            transform.SetSiblingIndex(placement.siblingIndex);
        transform.SetLocalPosition(placement.localPosition);
        transform.RestoreLocalRotation(placement.localRotation);
        transform.SetLocalScale(placement.localScale);
    }
    for (const LevelSnapshot::Placement& placement : snapshot.placements) {
        if (placement.object.Get()->ActiveSelf() != placement.active)
            placement.object.Get()->SetActive(placement.active);
    }

    bool restored = false;
    const std::vector<Engine::RestoredJoint> remade =
        world.GetSystem<Engine::PhysicsWorld>().Restore(snapshot.physics, &restored);
    if (!restored)
        return false;
    std::unordered_map<std::uint64_t, Engine::Ref<Engine::ConfigurableJoint>> replacements;
    for (const Engine::RestoredJoint& joint : remade)
        replacements[joint.originalInstanceId] = joint.joint;

    for (const LevelSnapshot::ConnectorState& state : snapshot.connectors) {
        Structures::ConnectorBase* connector = state.connector.Get();
        if (!connector)
            continue;
        std::vector<Engine::Ref<Engine::ConfigurableJoint>> joints = state.joints;
        for (std::size_t i = 0; i < joints.size(); ++i) {
            auto it = replacements.find(state.jointIds[i]);
            if (it != replacements.end())
                joints[i] = it->second;
        }
        connector->RestoreJoints(state.isConnected, std::move(joints));
    }
    for (const LevelSnapshot::BoltState& state : snapshot.bolts) {
        if (Structures::Bolt* bolt = state.bolt.Get())
            bolt->RestoreState(state.state);
    }
    // A ring whose connector holds again sees it come apart again, sparks and all.
    for (const LevelSnapshot::HighlightState& state : snapshot.highlights) {
        if (Effects::GrabHighlight* highlight = state.highlight.Get())
            highlight->RestoreWasConnected(state.wasConnected);
    }
    // The finger that drove the move has let go: the bolts of a connector that holds again glide
    // back to their seats, as after any release.
    for (const LevelSnapshot::ConnectorState& state : snapshot.connectors) {
        auto* connector = dynamic_cast<Structures::Connector*>(state.connector.Get());
        if (connector && state.isConnected)
            connector->ResetScrewing();
    }

    // The actors strike the pose of that moment again; impact timers run as they did then.
    for (const LevelSnapshot::AnimatorState& state : snapshot.animators) {
        if (Engine::Animator* animator = state.animator.Get())
            animator->RestorePlayback(state.playback);
    }
    if (Effects::ImpactEffects* impacts = snapshot.impacts.Get())
        impacts->Recall(snapshot.impactMemory, Engine::Time::GameTime() - snapshot.gameTime);
    Engine::Random::RestoreState(snapshot.random);
    world.SetFixedAccumulator(snapshot.fixedAccumulator);
    if (Structures::FallOffRemover* fallOff = snapshot.fallOff.Get())
        fallOff->RestoreState(snapshot.removedCount, snapshot.recountPending);
    if (Scenarios::EscapeScenario* escape = snapshot.escape.Get())
        escape->RestoreState(snapshot.escapeState);
    for (const LevelSnapshot::AgentState& state : snapshot.agents) {
        Engine::NavMeshAgent* agent = state.agent.Get();
        if (!agent)
            continue;
        agent->SetEnabled(state.enabled);
        if (!agent->IsOnNavMesh())
            continue;
        // Put on the mesh where its character stands again; a path it had is given back by the
        // scenario's path, one it had not is dropped.
        agent->Warp(agent->GetTransform().Position());
        if (state.hadPath && snapshot.escape.Get() && snapshot.escapeState.agentSent)
            agent->SetPath(snapshot.escapeState.path);
        else
            agent->ResetPath();
    }
    if (Structures::Structure* structure = snapshot.structure.Get())
        structure->RestoreCounts(snapshot.destroyedCount, snapshot.progress);
    return true;
}

}  // namespace Game::Undo
