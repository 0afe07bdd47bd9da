// The grab ring of a connector, through real joints and real frames. Prediction: the ring shows
// while its connector holds parts together, and from the frame the connector comes apart
// (unscrewed all the way or blown off) it is hidden and one burst of bolt sparks appears where it
// was; half an unscrew changes nothing, and a ring over a connector that joins nothing never shows.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/effects/GrabHighlight.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using Game::Effects::GrabHighlight;

struct Ring {
    GrabHighlight* highlight = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
};

class GrabHighlightTest : public StructureTest {
protected:
    Ring AddRing(Connector& connector) {
        Engine::SceneObject& ring = world.CreateObject("Highlight", &connector.GetTransform());
        ring.GetTransform().SetLocalPosition({0.0f, -0.005f, 0.0f});
        Ring result;
        result.renderer = &ring.AddComponent<Engine::MeshRenderer>();
        result.highlight = &ring.AddComponent<GrabHighlight>();
        result.highlight->detachEffect = Engine::Template::Prefab("prefabs/effects/bolt-sparks.json");
        return result;
    }
    std::vector<Engine::ParticleEmitter*> Sparks() {
        std::vector<Engine::ParticleEmitter*> sparks;
        for (Engine::ParticleEmitter* emitter : world.GetWorld().FindAll<Engine::ParticleEmitter>()) {
            if (emitter->Owner().Name() == "BoltSparks")
                sparks.push_back(emitter);
        }
        return sparks;
    }
};

TEST_F(GrabHighlightTest, TheRingShowsWhileTheConnectorHoldsAndGivesWayToSparks) {
    CreateGround();
    const struct {
        const char* what;
        float x;
        void (*act)(Connector&);
        bool apart;
    } cases[] = {
        {"unscrewed all the way", -3.0f, [](Connector& c) { c.Unscrew(1.0f, 1.0f); }, true},
        {"blown off by a bomb", 0.0f, [](Connector& c) { c.Explode(c.GetTransform().Position(), 1.0f); },
         true},
        {"unscrewed half way", 3.0f, [](Connector& c) { c.Unscrew(0.5f, 0.5f); }, false},
    };
    std::vector<Connector*> connectors;
    std::vector<Ring> rings;
    for (const auto& c : cases) {
        CreatePart(c.what, {c.x, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
        connectors.push_back(&CreateConnector(std::string(c.what) + " connector", {c.x, 0.6f, 0.0f}));
        rings.push_back(AddRing(*connectors.back()));
    }
    Connector& lonely = CreateConnector("Lonely", {0.0f, 10.0f, 5.0f});
    Ring lonelyRing = AddRing(lonely);
    world.Step();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(connectors[i]->IsConnected()) << cases[i].what;
        EXPECT_TRUE(rings[i].highlight->Shown()) << cases[i].what << ": shown before";
        EXPECT_TRUE(rings[i].renderer->Enabled()) << cases[i].what << ": drawn before";
    }
    EXPECT_FALSE(lonelyRing.highlight->Shown()) << "a connector that joins nothing cannot be grabbed";
    EXPECT_FALSE(lonelyRing.renderer->Enabled());

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::size_t sparksBefore = Sparks().size();
        const glm::vec3 ringAt = rings[i].highlight->GetTransform().Position();
        cases[i].act(*connectors[i]);
        world.Step();
        const std::vector<Engine::ParticleEmitter*> sparks = Sparks();
        EXPECT_EQ(rings[i].highlight->Shown(), !cases[i].apart) << cases[i].what;
        EXPECT_EQ(rings[i].renderer->Enabled(), !cases[i].apart) << cases[i].what;
        ASSERT_EQ(sparks.size(), sparksBefore + (cases[i].apart ? 1u : 0u)) << cases[i].what;
        if (cases[i].apart) {
            EXPECT_LT(glm::distance(sparks.back()->GetTransform().Position(), ringAt), 0.05f)
                << cases[i].what << ": the sparks fly from the ring's place";
        }
    }
    // Later frames add no more sparks.
    const std::size_t settled = Sparks().size();
    world.Step(5);
    EXPECT_LE(Sparks().size(), settled);
}

}  // namespace
}  // namespace Game::Structures::Testing
