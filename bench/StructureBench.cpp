// A generated stress structure of 1,000 parts held by 2,000 screw connectors (4,000 welded joints):
// one frame of the game through the engine (physics layer, connectors, bolts, structure) next to
// raw Bullet stepping the same bodies and constraints with the same settings, and the cost of the
// structure's start (every connector querying its box and creating its joints).
//
// The frame benchmarks run a fixed number of 0.02 s frames after a fixed warm-up, so both walk the
// same stretch of simulated time; it ends before Bullet's 2 s sleeping delay, so every body stays
// awake throughout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "RawBulletWeld.h"
#include "core/ServiceLocator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/testing/TestWorld.h"
#include "game/structures/Bolt.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "game/structures/StructurePart.h"
#include "services/Haptics.h"

namespace {

constexpr float FrameSeconds = 0.02f;  // one physics step per frame
constexpr int WarmUpFrames = 25;
constexpr int MeasuredFrames = 50;
constexpr float PartMass = 1.0f;          // kg
constexpr float ConnectorMass = 0.05f;    // kg, as in the connector prefab
constexpr float ConnectorInertia = 0.1f;  // kg·m², as in the connector prefab
constexpr float DefaultAngularDrag = 0.05f;

/// One body of the stress structure: a box (full size in m) at a position.
struct BodyLayout {
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    float mass = 0.0f;
    bool kinematic = false;
    bool connector = false;
};

/// A grid of columns, each a stack of parts; every joint between two parts (and between the
/// lowest part and the ground) is held by two connectors, one on the front face and one on the
/// back. Each connector's search box reaches exactly the two bodies it holds.
struct StressLayout {
    static constexpr int ColumnsX = 10;
    static constexpr int ColumnsZ = 10;
    static constexpr int PartsPerColumn = 10;
    static constexpr float PartHeight = 1.2f;
    static constexpr glm::vec3 PartSize{2.0f, PartHeight, 1.0f};
    static constexpr glm::vec3 ConnectorSize{0.4f, 0.16f, 0.4f};
    static constexpr float SpacingX = 4.0f;
    static constexpr float SpacingZ = 3.0f;
    static constexpr float ConnectorOffsetZ = 0.7f;  // from the column's centre to a face bracket

    std::vector<BodyLayout> bodies;           // the ground first, then column by column: parts, connectors
    std::vector<std::pair<int, int>> joints;  // (connector, joined body), in the connector's query order

    StressLayout() {
        bodies.push_back({{0.0f, -0.5f, 0.0f},
                          {ColumnsX * SpacingX + 10.0f, 1.0f, ColumnsZ * SpacingZ + 10.0f},
                          0.0f,
                          true});
        for (int i = 0; i < ColumnsX; ++i) {
            for (int j = 0; j < ColumnsZ; ++j) {
                const float x = (static_cast<float>(i) - 0.5f * (ColumnsX - 1)) * SpacingX;
                const float z = (static_cast<float>(j) - 0.5f * (ColumnsZ - 1)) * SpacingZ;
                const int firstPart = static_cast<int>(bodies.size());
                for (int k = 0; k < PartsPerColumn; ++k) {
                    bodies.push_back(
                        {{x, PartHeight * (static_cast<float>(k) + 0.5f), z}, PartSize, PartMass});
                }
                for (int k = 0; k < PartsPerColumn; ++k) {
                    const int below = k == 0 ? 0 : firstPart + k - 1;
                    for (float side : {-1.0f, 1.0f}) {
                        const int connector = static_cast<int>(bodies.size());
                        bodies.push_back(
                            {{x, PartHeight * static_cast<float>(k), z + side * ConnectorOffsetZ},
                             ConnectorSize,
                             ConnectorMass,
                             false,
                             true});
                        joints.emplace_back(connector, below);
                        joints.emplace_back(connector, firstPart + k);
                    }
                }
            }
        }
    }
    int PartCount() const { return ColumnsX * ColumnsZ * PartsPerColumn; }
    int ConnectorCount() const { return 2 * PartCount(); }
};

const StressLayout& Layout() {
    static const StressLayout layout;
    return layout;
}

// --- Through the engine -----------------------------------------------------------------------

/// The stress structure as scene objects: a ground slab, and under one Structure root the parts
/// and the screw connectors (each with a bolt and its spinning yaw, as in the connector prefab).
class EngineStress {
public:
    explicit EngineStress(Engine::WeldMode welds = Engine::WeldMode::Joints) {
        // Unscrewing plays a haptic cue through the service locator.
        CoreTemplate::Scripts::ServiceLocator::Reset();
        Engine::HapticsDevice::SetCurrent(std::make_unique<Engine::RecordingHapticsDevice>());
        CoreTemplate::Scripts::ServiceLocator::RegisterService<Game::Services::Haptics>(
            std::make_shared<Game::Services::Haptics>());
        Physics().SetWelds(welds);
        world.CreateScene("Stress");
        const StressLayout& layout = Layout();
        Engine::SceneObject& root = world.CreateObject("Structure");
        root.AddComponent<Game::Structures::Structure>();
        for (std::size_t index = 0; index < layout.bodies.size(); ++index) {
            const BodyLayout& entry = layout.bodies[index];
            if (entry.kinematic) {
                Engine::SceneObject& ground = world.CreateObject("Ground");
                Tag(ground, "Ground");
                ground.GetTransform().SetPosition(entry.position);
                ground.GetTransform().SetLocalScale(entry.size);
                ground.AddComponent<Engine::BoxCollider>();
                ground.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
            } else if (entry.connector) {
                Engine::SceneObject& object = world.CreateObject("Connector", &root.GetTransform());
                Tag(object, "Connector");
                object.GetTransform().SetPosition(entry.position);
                object.AddComponent<Engine::BoxCollider>().SetSize(entry.size);
                auto& body = object.AddComponent<Engine::RigidBody>();
                body.SetMass(entry.mass);
                body.SetInertiaTensor(glm::vec3(ConnectorInertia));
                Engine::SceneObject& bolt = world.CreateObject("Bolt", &object.GetTransform());
                bolt.GetTransform().SetLocalPosition({0.0f, 0.06f, 0.0f});
                Engine::SceneObject& yaw = world.CreateObject("Yaw", &bolt.GetTransform());
                bolt.AddComponent<Game::Structures::Bolt>().yaw =
                    Engine::Ref<Engine::Transform>(&yaw.GetTransform());
                connectors.push_back(&object.AddComponent<Game::Structures::Connector>());
            } else {
                Engine::SceneObject& part = world.CreateObject("Part", &root.GetTransform());
                Tag(part, "StructurePart");
                part.GetTransform().SetPosition(entry.position);
                part.GetTransform().SetLocalScale(entry.size);
                part.AddComponent<Engine::BoxCollider>();
                part.AddComponent<Engine::RigidBody>().SetMass(entry.mass);
                part.AddComponent<Game::Structures::StructurePart>();
            }
        }
    }

    /// Builds the bodies that are still pending, as the first physics step or query would.
    void BuildBodies() { Physics().SyncTransforms(); }
    /// The structure's start: Start of every component (connectors query and join), then the
    /// joints built into the simulation. Runs no physics step.
    void Start() {
        world.Step(1, 0.001f);
        Physics().SyncTransforms();
    }
    void Frame() { world.Step(1, FrameSeconds); }

    ~EngineStress() {
        CoreTemplate::Scripts::ServiceLocator::Reset();
        Engine::HapticsDevice::SetCurrent(nullptr);
    }
    EngineStress(const EngineStress&) = delete;
    EngineStress& operator=(const EngineStress&) = delete;

    Engine::PhysicsWorld& Physics() { return world.GetWorld().GetSystem<Engine::PhysicsWorld>(); }

    std::vector<Game::Structures::Connector*> connectors;  // in layout order

private:
    static void Tag(Engine::SceneObject& object, const char* tagAndLayer) {
        object.SetTag(tagAndLayer);
        object.SetLayer(Engine::ProjectSettings::NameToLayer(tagAndLayer));
    }

    Engine::Testing::TestWorld world;
};

// The engine's joint count must be the layout's, or the two benchmarks compare different worlds.
bool SameJointsAsTheLayout(benchmark::State& state, EngineStress& stress) {
    if (stress.Physics().JointCount() == Layout().joints.size())
        return true;
    state.SkipWithError(("the engine made " + std::to_string(stress.Physics().JointCount()) +
                         " joints, the layout has " + std::to_string(Layout().joints.size()))
                            .c_str());
    return false;
}

void BM_StressStructure_Engine(benchmark::State& state) {
    EngineStress stress(Engine::WeldMode::Joints);
    stress.BuildBodies();
    stress.Start();
    if (!SameJointsAsTheLayout(state, stress))
        return;
    for (int frame = 0; frame < WarmUpFrames; ++frame)
        stress.Frame();
    for (auto _ : state)
        stress.Frame();
    state.counters["bodies"] = static_cast<double>(stress.Physics().BodyCount());
    state.counters["joints"] = static_cast<double>(stress.Physics().JointCount());
    state.counters["manifolds"] = static_cast<double>(stress.Physics().ManifoldCount());
}
BENCHMARK(BM_StressStructure_Engine)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames);

void BM_StressStructure_Start(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto stress = std::make_unique<EngineStress>();
        stress->BuildBodies();
        state.ResumeTiming();
        stress->Start();
        state.PauseTiming();
        const bool same = SameJointsAsTheLayout(state, *stress);
        stress.reset();
        state.ResumeTiming();
        if (!same)
            return;
    }
}
BENCHMARK(BM_StressStructure_Start)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- Raw Bullet -------------------------------------------------------------------------------

// The engine's angular drag as Bullet damping at one substep (see PhysicsWorld).
float DampingFor(float drag) {
    const float dt = Engine::PhysicsWorld::SubstepSeconds;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

/// The same bodies and constraints straight on Bullet, with the engine's settings: 20 solver
/// iterations, four 5 ms substeps per 0.02 s step, margin-free boxes, locked 6-dof spring-2
/// constraints with a stop ERP of 0.8 and joint feedback, collisions between joined bodies off.
class RawStress {
public:
    RawStress() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = Engine::PhysicsWorld::SolverIterations;
        world.setForceUpdateAllAabbs(false);
        const StressLayout& layout = Layout();
        for (const BodyLayout& entry : layout.bodies)
            AddBody(entry);
        for (const auto& [connector, other] : layout.joints)
            Weld(*bodies[connector], *bodies[other]);
    }
    ~RawStress() {
        for (auto& constraint : constraints) {
            if (constraint)
                world.removeConstraint(constraint.get());
        }
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Frame() {
        world.stepSimulation(FrameSeconds, Engine::PhysicsWorld::MaxSubsteps,
                             Engine::PhysicsWorld::SubstepSeconds);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
    std::vector<std::unique_ptr<btJointFeedback>> feedback;

private:
    void AddBody(const BodyLayout& entry) {
        auto shape = std::make_unique<btBoxShape>(btVector3(entry.size.x, entry.size.y, entry.size.z) * 0.5f);
        shape->setMargin(0.0f);
        const float mass = entry.kinematic ? 0.0f : entry.mass;
        btVector3 inertia(0, 0, 0);
        if (entry.connector) {
            inertia = btVector3(ConnectorInertia, ConnectorInertia, ConnectorInertia);
        } else if (!entry.kinematic) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCenterOfMassTransform(btTransform(
            btQuaternion::getIdentity(), btVector3(entry.position.x, entry.position.y, entry.position.z)));
        if (entry.kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setDamping(0.0f, DampingFor(DefaultAngularDrag));
        }
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
    }
    void Weld(btRigidBody& a, btRigidBody& b) { Bench::AddRawWeld(world, a, b, constraints, feedback); }
};

void BM_StressStructure_RawBullet(benchmark::State& state) {
    RawStress raw;
    for (int frame = 0; frame < WarmUpFrames; ++frame)
        raw.Frame();
    for (auto _ : state)
        raw.Frame();
    state.counters["bodies"] = static_cast<double>(raw.bodies.size());
    state.counters["joints"] = static_cast<double>(raw.constraints.size());
    state.counters["manifolds"] = raw.dispatcher.getNumManifolds();
}
BENCHMARK(BM_StressStructure_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames);

// --- Standing and demolition: clusters against joints against raw Bullet ---------------------
//
// Standing: the structure at rest, one frame per iteration, after 3 s so that whatever can
// sleep sleeps. Demolition: from the start, one connector unscrewed every 5 frames for 10 s of
// simulated time (the same connectors in the same order for each), one whole demolition per
// iteration; the raw-Bullet counterpart removes the same connectors' two constraints.

constexpr int StandingWarmUpFrames = 150;
constexpr int DemolitionFrames = 500;
constexpr int FramesPerUnscrew = 5;

// The connector unscrewed at the `k`-th turn: a fixed walk over all of them.
int DemolitionConnector(int k) {
    return (k * 733) % Layout().ConnectorCount();
}

void ReportEngine(benchmark::State& state, EngineStress& stress) {
    state.counters["nativeBodies"] = static_cast<double>(stress.Physics().NativeBodyCount());
    state.counters["awakeBodies"] = static_cast<double>(stress.Physics().AwakeNativeBodyCount());
    state.counters["clusters"] = static_cast<double>(stress.Physics().ClusterCount());
}

void StressStanding(benchmark::State& state, Engine::WeldMode welds) {
    EngineStress stress(welds);
    stress.BuildBodies();
    stress.Start();
    for (int frame = 0; frame < StandingWarmUpFrames; ++frame)
        stress.Frame();
    for (auto _ : state)
        stress.Frame();
    ReportEngine(state, stress);
}

void BM_StressStanding_Clusters(benchmark::State& state) {
    StressStanding(state, Engine::WeldMode::Clusters);
}
BENCHMARK(BM_StressStanding_Clusters)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_StressStanding_RawBullet(benchmark::State& state) {
    RawStress raw;
    for (int frame = 0; frame < StandingWarmUpFrames; ++frame)
        raw.Frame();
    for (auto _ : state)
        raw.Frame();
    state.counters["nativeBodies"] = static_cast<double>(raw.bodies.size());
}
BENCHMARK(BM_StressStanding_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames);

void StressDemolition(benchmark::State& state, Engine::WeldMode welds) {
    for (auto _ : state) {
        state.PauseTiming();
        auto stress = std::make_unique<EngineStress>(welds);
        stress->BuildBodies();
        state.ResumeTiming();
        stress->Start();
        for (int frame = 0; frame < DemolitionFrames; ++frame) {
            if (frame % FramesPerUnscrew == 0)
                stress->connectors[static_cast<std::size_t>(DemolitionConnector(frame / FramesPerUnscrew))]
                    ->Unscrew(1.0f, 1.0f);
            stress->Frame();
        }
        state.PauseTiming();
        ReportEngine(state, *stress);
        stress.reset();
        state.ResumeTiming();
    }
}

void BM_StressDemolition_Clusters(benchmark::State& state) {
    StressDemolition(state, Engine::WeldMode::Clusters);
}
BENCHMARK(BM_StressDemolition_Clusters)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StressDemolition_Joints(benchmark::State& state) {
    StressDemolition(state, Engine::WeldMode::Joints);
}
BENCHMARK(BM_StressDemolition_Joints)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StressDemolition_RawBullet(benchmark::State& state) {
    const StressLayout& layout = Layout();
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawStress>();
        // The layout's bodies of each connector, in the same order as the engine's connectors.
        std::vector<int> connectorBodies;
        for (std::size_t index = 0; index < layout.bodies.size(); ++index) {
            if (layout.bodies[index].connector)
                connectorBodies.push_back(static_cast<int>(index));
        }
        state.ResumeTiming();
        for (int frame = 0; frame < DemolitionFrames; ++frame) {
            if (frame % FramesPerUnscrew == 0) {
                btRigidBody* connector =
                    raw->bodies[static_cast<std::size_t>(connectorBodies[static_cast<std::size_t>(
                                    DemolitionConnector(frame / FramesPerUnscrew))])]
                        .get();
                for (auto& constraint : raw->constraints) {
                    if (constraint && &constraint->getRigidBodyA() == connector) {
                        raw->world.removeConstraint(constraint.get());
                        constraint->getRigidBodyB().activate(true);
                        connector->activate(true);
                        constraint.reset();
                    }
                }
            }
            raw->Frame();
        }
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StressDemolition_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
