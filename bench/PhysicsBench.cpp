// Stepping cost of a stress world of welded towers through the physics layer, next to raw Bullet
// stepping the same bodies and constraints with the same solver settings. One iteration is one
// 0.02 s physics step; every body is kept awake so the figures are the worst case.
//
// BM_AutoplayPhysics_<welds>/<scene>: every level of the build played by the autoplayer from the
// tap on play to the win or loss, on the headless platform, with the welds made as clusters or as
// joints. The counters are the median and the maximum milliseconds the physics world's steps took
// per 1/60 s frame of play (wall clock inside FixedStep, callbacks to the game left out).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "AutoplaySession.h"
#include "RawBulletWeld.h"
#include "autoplay/Autoplayer.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TimeHistogram.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/flow/GameController.h"
#include "game/flow/SceneController.h"

namespace {

// Towers of parts (1 × 0.5 × 1 m, 1 kg) on a grid, each pair welded through a connector body
// (0.1 m cube, 0.05 kg, inertia raised to 0.1) holding two locked joints.
struct StressLayout {
    // The grid is square, so the benchmark argument sets the tower count by its square: 4 gives 16
    // towers and 10 gives 100.
    int side;    // towers per grid side
    int height;  // parts per tower
    int Parts() const { return side * side * height; }
    // Returns the centre of a part. Level 0 sits at y = 0.25, half a part's height, so its
    // underside is at y = 0; level 1 sits at 0.75 and touches it face to face. The 1.5 m pitch
    // leaves 0.5 m between the 1 m wide towers, so neighbours start apart.
    glm::vec3 PartPosition(int x, int z, int level) const {
        return {1.5f * static_cast<float>(x), 0.25f + 0.5f * static_cast<float>(level),
                1.5f * static_cast<float>(z)};
    }
};

// Shared by both stress benchmarks, so an iteration covers the same simulated time in each and
// their figures can be compared.
constexpr float Step = 0.02f;

// Leaves the connected body no freedom relative to the joint's own body, which turns the
// configurable joint into a weld.
void LockAll(Engine::ConfigurableJoint& joint) {
    joint.SetXMotion(Engine::JointMotion::Locked);
    joint.SetYMotion(Engine::JointMotion::Locked);
    joint.SetZMotion(Engine::JointMotion::Locked);
    joint.SetAngularXMotion(Engine::JointMotion::Locked);
    joint.SetAngularYMotion(Engine::JointMotion::Locked);
    joint.SetAngularZMotion(Engine::JointMotion::Locked);
}

// Builds the towers from scene objects and components, then times single steps of the physics
// layer. Sizes, masses, order of creation and warm-up mirror BM_WeldedStress_RawBullet; a change
// to one has to be made in the other or the comparison loses its meaning.
void BM_WeldedStress_Engine(benchmark::State& state) {
    const StressLayout layout{static_cast<int>(state.range(0)), 10};
    Engine::Testing::TestWorld world;
    // Makes a box from its centre and full size. A mass of zero adds a collider without a
    // RigidBody, so callers may ask for the body only when they passed a positive mass.
    auto box = [&](glm::vec3 position, glm::vec3 size, float mass) -> Engine::SceneObject& {
        Engine::SceneObject& object = world.CreateObject("Box");
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>().SetSize(size);
        if (mass > 0.0f)
            object.AddComponent<Engine::RigidBody>().SetMass(mass);
        return object;
    };
    // The ground is 1 m thick and centred at y = -0.5, which puts its top at y = 0, where the
    // lowest parts stand.
    box({0, -0.5f, 0}, {200, 1, 200}, 0.0f);
    // Holds parts and connectors, the bodies to be woken before each timed step. The ground has no
    // RigidBody and is not in it.
    std::vector<Engine::RigidBody*> bodies;
    for (int x = 0; x < layout.side; ++x) {
        for (int z = 0; z < layout.side; ++z) {
            // Starts as null for each tower, so the lowest part gets no connector and is held to
            // the ground by contact alone.
            Engine::RigidBody* below = nullptr;
            for (int level = 0; level < layout.height; ++level) {
                Engine::SceneObject& part = box(layout.PartPosition(x, z, level), {1, 0.5f, 1}, 1.0f);
                Engine::RigidBody* body = part.GetComponent<Engine::RigidBody>();
                bodies.push_back(body);
                if (below) {
                    // The connector is centred on the face the two parts share: for level 1 that
                    // is 0.75 - 0.25 = 0.5, the top of level 0.
                    Engine::SceneObject& connector = box(
                        layout.PartPosition(x, z, level) - glm::vec3(0, 0.25f, 0), {0.1f, 0.1f, 0.1f}, 0.05f);
                    auto* connectorBody = connector.GetComponent<Engine::RigidBody>();
                    // A solid cube of this size and mass would have an inertia of only 0.05 * 0.1²
                    // / 6, about 0.00008. The value has to equal connectorInertia in the raw
                    // benchmark.
                    connectorBody->SetInertiaTensor({0.1f, 0.1f, 0.1f});
                    bodies.push_back(connectorBody);
                    // Both joints live on the connector, one towards each part. The parts are not
                    // joined to each other directly.
                    for (Engine::RigidBody* other : {below, body}) {
                        auto& joint = connector.AddComponent<Engine::ConfigurableJoint>();
                        joint.SetConnectedBody(other);
                        LockAll(joint);
                    }
                }
                below = body;
            }
        }
    }
    // Five untimed steps let the contacts and joints come into being before measuring starts.
    world.Step(5, Step);
    for (auto _ : state) {
        // Bodies at rest could otherwise fall asleep and drop out of the solver, and later
        // iterations would time less work.
        for (Engine::RigidBody* body : bodies)
            body->WakeUp();
        world.Step(1, Step);
    }
    auto& physics = world.GetWorld().GetSystem<Engine::PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(physics.BodyCount());
    state.counters["manifolds"] = static_cast<double>(physics.ManifoldCount());
    state.counters["joints"] = static_cast<double>(physics.JointCount());
}
BENCHMARK(BM_WeldedStress_Engine)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// The same world straight on Bullet.
struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four objects above, so it must be declared after them: members are
    // built in this order and destroyed in reverse.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    // Constraints hold raw pointers into these, so an entry must stay alive for as long as its
    // constraint is stepped.
    std::vector<std::unique_ptr<btJointFeedback>> feedback;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Taken from the physics layer's own constant, so both benchmarks follow a change to it.
        world.getSolverInfo().m_numIterations = Engine::PhysicsWorld::SolverIterations;
        // Bullet then refreshes the bounding boxes of active objects only, not of every object on
        // each step.
        world.setForceUpdateAllAabbs(false);
    }
    // The vectors are declared after the world and so die before it; everything must be
    // unregistered here first. Constraints go before bodies, because removing a constraint also
    // updates the two bodies it links.
    ~RawWorld() {
        for (auto& constraint : constraints)
            world.removeConstraint(constraint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    // Takes the full size and halves it, as btBoxShape expects half extents. With a positive mass,
    // a null inertia means it is computed from the shape; with zero mass the inertia stays zero
    // and Bullet treats the body as static. The returned pointer is owned by the bodies vector.
    btRigidBody* Box(const btVector3& position, const btVector3& size, float mass, const btVector3* inertia) {
        auto shape = std::make_unique<btBoxShape>(size * 0.5f);
        shape->setMargin(0.0f);
        btVector3 localInertia(0, 0, 0);
        if (mass > 0.0f) {
            if (inertia) {
                localInertia = *inertia;
            } else {
                shape->calculateLocalInertia(mass, localInertia);
            }
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), localInertia);
        auto body = std::make_unique<btRigidBody>(info);
        // There is no motion state to supply a start position, so the body is placed here, before
        // it is added and its broadphase bounds are computed.
        body->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), position));
        body->setDamping(0.0f, 0.0f);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    // The joint is anchored at the origin of the first body, so the connector goes first to put
    // the anchor on the shared face.
    void Weld(btRigidBody& a, btRigidBody& b) { Bench::AddRawWeld(world, a, b, constraints, feedback); }
};

// With an argument of 4 this makes 16 towers of 10 parts and 9 connectors, which is 304 moving
// bodies and 288 constraints; with 10 it makes 1,900 and 1,800.
void BM_WeldedStress_RawBullet(benchmark::State& state) {
    const StressLayout layout{static_cast<int>(state.range(0)), 10};
    RawWorld raw;
    raw.Box(btVector3(0, -0.5f, 0), btVector3(200, 1, 200), 0.0f, nullptr);
    const btVector3 connectorInertia(0.1f, 0.1f, 0.1f);
    for (int x = 0; x < layout.side; ++x) {
        for (int z = 0; z < layout.side; ++z) {
            btRigidBody* below = nullptr;
            for (int level = 0; level < layout.height; ++level) {
                const glm::vec3 p = layout.PartPosition(x, z, level);
                btRigidBody* part = raw.Box(btVector3(p.x, p.y, p.z), btVector3(1, 0.5f, 1), 1.0f, nullptr);
                if (below) {
                    btRigidBody* connector = raw.Box(btVector3(p.x, p.y - 0.25f, p.z),
                                                     btVector3(0.1f, 0.1f, 0.1f), 0.05f, &connectorInertia);
                    // Only linked pairs stop colliding, so the connector may overlap both parts
                    // while the parts still make contact with one another.
                    raw.Weld(*connector, *below);
                    raw.Weld(*connector, *part);
                }
                below = part;
            }
        }
    }
    for (int i = 0; i < 5; ++i)
        raw.world.stepSimulation(Step, Engine::PhysicsWorld::MaxSubsteps,
                                 Engine::PhysicsWorld::SubstepSeconds);
    for (auto _ : state) {
        for (auto& body : raw.bodies)
            body->activate(true);
        // Bullet divides the step into fixed substeps of SubstepSeconds, at most MaxSubsteps of
        // them, carrying any remainder over to the next call.
        raw.world.stepSimulation(Step, Engine::PhysicsWorld::MaxSubsteps,
                                 Engine::PhysicsWorld::SubstepSeconds);
    }
    // The ground was added first and is in the vector too, so it is subtracted.
    state.counters["bodies"] = static_cast<double>(raw.bodies.size() - 1);
    state.counters["manifolds"] = raw.world.getDispatcher()->getNumManifolds();
    state.counters["joints"] = static_cast<double>(raw.constraints.size());
}
BENCHMARK(BM_WeldedStress_RawBullet)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

/// One frame of `session`; returns the milliseconds the physics world spent stepping in it.
double PhysicsStep(Bench::AutoplaySession& session) {
    const Engine::PhysicsWorld& physics = session.World().GetSystem<Engine::PhysicsWorld>();
    // The total only accumulates, so one frame's share is the difference across the step: 0.120 s
    // before and 0.123 s after gives 3 ms.
    const double before = physics.StepSecondsTotal();
    session.Step();
    return (physics.StepSecondsTotal() - before) * 1000.0;
}

// Each iteration plays a whole level in a new session. PhysicsStep is handed to PlayToTheEnd as
// the way to advance a frame, which is how the physics time is collected.
void AutoplayPhysics(benchmark::State& state, std::int32_t level, Engine::WeldMode welds) {
    for (auto _ : state) {
        Bench::AutoplaySession session(std::make_unique<Engine::HeadlessPlatform>(540, 960), level, welds);
        const Bench::PlayedLevel played = Bench::PlayToTheEnd(session, PhysicsStep);
        // An unfinished run would give misleading figures, so it is reported as an error and sets
        // neither a time nor counters.
        if (!played.finished) {
            state.SkipWithError("the autoplayer did not finish the level");
            return;
        }
        // The library expects seconds, while the played level counts milliseconds.
        state.SetIterationTime(played.totalMilliseconds / 1000.0);
        state.counters["physicsMsMedian"] = played.frames.Median();
        state.counters["physicsMsMax"] = played.frames.Maximum();
        state.counters["frames"] = static_cast<double>(played.frames.Count());
        state.counters["won"] = session.autoplayer->Results().front().won ? 1 : 0;
    }
}

// One benchmark per level of the build and weld mode, named after the level's scene file.
const bool g_autoplayLevelsRegistered = [] {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    // Starts at 1, so the first scene of the build gets no benchmark, and a build with a single
    // scene registers none.
    for (std::int32_t level = 1; level < build.Count(); ++level) {
        // The stem drops folder and extension: "scenes/sandbox.json" would become "sandbox".
        const std::string scene = std::filesystem::path(build.ScenePath(level)).stem().string();
        for (Engine::WeldMode welds : {Engine::WeldMode::Clusters, Engine::WeldMode::Joints}) {
            const std::string name =
                std::string(welds == Engine::WeldMode::Clusters ? "BM_AutoplayPhysics_Clusters/"
                                                                : "BM_AutoplayPhysics_Joints/") +
                scene;
            // Level and weld mode are passed on to AutoplayPhysics after the state. Manual time
            // makes the reported figure the physics time set there, not the duration of the whole
            // playthrough, and one iteration means one playthrough.
            benchmark::RegisterBenchmark(name.c_str(), AutoplayPhysics, level, welds)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
