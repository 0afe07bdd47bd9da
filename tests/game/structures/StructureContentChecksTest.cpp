// The structure content checks run through the real content checker on small broken fixtures
// written into a content folder of their own.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/ContentChecker.h"
#include "engine/scene/ContentFolder.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/structures/StructureContentChecks.h"

namespace Game::Structures::Testing {
namespace {

// Object snippets. Parts are unit boxes scaled by their transforms; the connector's search box
// is the 2-unit cube around its origin.
std::string Ground(bool withBody = true) {
    // Centred at y = -0.5 and 1 high, the slab has its top at y = 0 and spans -10 to 10 in x and
    // z. Without a body it keeps its collider, tag and layer.
    return R"({"name": "Ground", "tag": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
               "components": [{"type": "Engine.BoxCollider"})" +
           std::string(withBody ? R"(, {"type": "Engine.RigidBody", "fields": {"isKinematic": true}})" : "") +
           "]}";
}
// The box is 2 wide, 1 high and 1 deep, so a plank at y = 0.5 fills y 0 to 1 and x -1 to 1.
// Leaving out the body also leaves out the StructurePart component; only the collider, tag and
// layer still mark it as a part.
std::string Plank(const std::string& name, float x, float y, bool withBody = true) {
    return R"({"name": ")" + name + R"(", "tag": "StructurePart", "layer": "StructurePart",
               "transform": {"position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0], "scale": [2, 1, 1]},
               "components": [{"type": "Engine.BoxCollider"})" +
           std::string(withBody
                           ? R"(, {"type": "Engine.RigidBody"}, {"type": "Game.Structures.StructurePart"})"
                           : "") +
           "]}";
}
// `type` is appended to the Game.Structures. prefix, so it must be the bare component name. The
// small collider is not the search box: a connector at y = 1.05 searches y 0.05 to 2.05.
std::string Connector(const std::string& name, float x, float y, const std::string& type = "Connector",
                      bool active = true) {
    return R"({"name": ")" + name + R"(", "tag": "Connector", "layer": "Connector", "active": )" +
           (active ? "true" : "false") + R"(, "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0]},
               "components": [{"type": "Engine.BoxCollider", "fields": {"size": [0.4, 0.16, 0.4]}},
                              {"type": "Engine.RigidBody", "fields": {"mass": 0.05}},
                              {"type": "Game.Structures.)" +
           type + R"("}]})";
}
// The tower gets no transform of its own, so the positions of its children can be read as world
// positions next to the ground's.
std::string Tower(const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ",\n") + child;
    return R"({"name": "Tower", "children": [)" + list + "]}";
}
using Engine::Testing::ContentFolder;

// Picks lines by phrases from the messages spelled out below. If a message is reworded so that
// neither phrase remains, its lines vanish from Lines and the cases expecting none would pass
// unnoticed.
bool FromStructureChecks(const Engine::ContentProblem& problem) {
    return problem.message.find("search box") != std::string::npos ||
           problem.message.find("within reach of connector") != std::string::npos;
}

// googletest builds a new fixture for each test, so every test starts with its own ContentFolder.
class StructureContentChecksTest : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& text) const { folder.Write(relative, text); }
    /// The structure checks' lines for one file (other checks may have their own say).
    std::vector<std::string> Lines(const std::string& relative) const {
        return folder.Lines(relative, FromStructureChecks);
    }

    ContentFolder folder;
};

// Only the message: callers put the file and the object's path in front. `type` must match the
// component the snippet was built with.
std::string NoPart(const std::string& type = "Connector") {
    return "Game.Structures." + type +
           ": screw connector's 2-unit search box reaches no part: it joins nothing and counts as detached "
           "from the "
           "start";
}
constexpr const char* OnlyGround =
    "Game.Structures.Connector: screw connector's 2-unit search box reaches only the ground: it holds no "
    "part";
// The line is filed under the collider's object, while `connector` is the full path of the
// connector that reached it, such as Tower/Base.
std::string Bodiless(const std::string& layer, const std::string& connector) {
    return "Engine.BoxCollider: collider on layer '" + layer + "' lies within reach of connector '" +
           connector + "' but its object has no rigid body: the connector skips it";
}

// Heights decide most cases. Screw at 1.05 searches y 0.05 to 2.05: it overlaps the plank (0 to 1)
// and clears the ground. Touching at 2.0 searches 1 to 3 and shares only the face at y = 1. Pinned
// searches x 5 to 7, past the plank's end at x = 1, but its y range of -0.95 to 1.05 dips into the
// ground.
TEST_F(StructureContentChecksTest, ScenesReportOneLinePerFault) {
    // Left and Right both overlap Slab (y 1 to 2), and the single expected line names Left, the
    // first of them. Lost searches y 7 to 9 and finds nothing, yet no line is expected because it
    // is static.
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> expected;
    } cases[] = {
        {"a plank screwed to the ground is clean",
         ContentFolder::File({Ground(), Tower({Plank("Plank", 0, 0.5f), Connector("Screw", 0, 1.05f)})}),
         {}},
        {"an unbreakable connector in mid-air reaches nothing",
         ContentFolder::File(
             {Ground(), Tower({Plank("Plank", 0, 0.5f), Connector("Loose", 0, 6, "UnbreakableConnector")})}),
         {"scenes/level.json: Tower/Loose: " + NoPart("UnbreakableConnector")}},
        {"a box that only touches a part's face does not reach it",
         ContentFolder::File({Tower({Plank("Plank", 0, 0.5f), Connector("Touching", 0, 2.0f)})}),
         {"scenes/level.json: Tower/Touching: " + NoPart()}},
        {"a connector beside the tower holds only the ground",
         ContentFolder::File({Ground(), Tower({Plank("Plank", 0, 0.5f), Connector("Pinned", 6, 0.05f)})}),
         {"scenes/level.json: Tower/Pinned: " + std::string(OnlyGround)}},
        {"a ground without a body is skipped by the connector that reaches it",
         ContentFolder::File({Ground(false), Tower({Plank("Plank", 0, 0.5f), Connector("Base", 0, 0.05f)})}),
         {"scenes/level.json: Ground: " + Bodiless("Ground", "Tower/Base")}},
        {"a body-less plank reached by two connectors is reported once; a connector reaching only it reaches "
         "a part",
         ContentFolder::File({Tower({Plank("Plank", 0, 0.5f), Plank("Slab", 0, 1.5f, false),
                                     Connector("Left", -0.5f, 1.05f), Connector("Right", 0.5f, 1.05f)})}),
         {"scenes/level.json: Tower/Slab: " + Bodiless("StructurePart", "Tower/Left")}},
        {"static connectors are not screw connectors, but they skip body-less parts too",
         ContentFolder::File(
             {Tower({Plank("Slab", 0, 0.5f, false), Connector("Rivet", 0, 1.05f, "StaticConnector"),
                     Connector("Lost", 0, 8, "StaticConnector")})}),
         {"scenes/level.json: Tower/Slab: " + Bodiless("StructurePart", "Tower/Rivet")}},
        {"an inactive connector does not start, so it is not checked",
         ContentFolder::File(
             {Tower({Plank("Plank", 0, 0.5f), Connector("Spare", 0, 8, "Connector", false)})}),
         {}},
    };
    // Each round overwrites the same file. The whole list is compared, so an extra, missing or
    // reordered line fails, and a clean case must yield an empty list.
    for (const Case& test : cases) {
        Write("scenes/level.json", test.file);
        EXPECT_EQ(Lines("scenes/level.json"), test.expected) << test.what;
    }
}

// A connector prefab on its own has nothing around it to reach, so its root is exempt. The same
// prefab nested in a tower is checked, under its overridden name and in the outer file: Stray at y
// = 9 searches 8 to 10, far above the plank.
TEST_F(StructureContentChecksTest, APrefabRootConnectorIsAPieceButConnectorsInsideAPrefabAreChecked) {
    Write("prefabs/screw.json", ContentFolder::File({Connector("Screw", 0, 0)}));
    Write("prefabs/tower.json",
          ContentFolder::File({Tower({Plank("Plank", 0, 0.5f), Connector("Held", 0, 1.05f),
                                      R"({"prefab": "prefabs/screw.json", "overrides": {"name": "Stray",
                                                 "transform": {"position": [0, 9, 0]}}})"})}));
    EXPECT_EQ(Lines("prefabs/screw.json"), std::vector<std::string>{});
    EXPECT_EQ(Lines("prefabs/tower.json"),
              std::vector<std::string>{"prefabs/tower.json: Tower/Stray: " + NoPart()});
}

TEST_F(StructureContentChecksTest, TheCheckCommandOfTheGameRunsThem) {
    // The command is a separate program that may not be built alongside the tests, so its absence
    // skips this test instead of failing it.
    if (!std::filesystem::exists(BOLTFALL_BINARY))
        GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
    const std::filesystem::path broken = folder.World().DataDirectory() / "broken.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(broken) << ContentFolder::File(
        {Ground(false), Tower({Connector("Base", 0, 0.05f), Connector("Loose", 0, 6)})});
    std::string output;
    FILE* pipe =
        ::popen((std::string(BOLTFALL_BINARY) + " --check " + broken.string() + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    // A line longer than the buffer arrives in pieces, which appending joins again. Reading to the
    // end comes before pclose, which waits for the command to exit.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);
    // A command that did not exit normally gives -1, so a crash cannot pass for the expected exit
    // code 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string file = broken.generic_string();
    // The newline at the end pins the end of the message, while `find` allows other lines around
    // it.
    EXPECT_NE(output.find(file + ": Tower/Loose: " + NoPart() + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find(file + ": Ground: " + Bodiless("Ground", "Tower/Base") + "\n"), std::string::npos)
        << output;
    // Base searches y -0.95 to 1.05 and this tower has no plank, so it meets the ground alone. A
    // ground without a body still counts as ground here, giving a line for Base as well as one for
    // Ground.
    EXPECT_NE(output.find(file + ": Tower/Base: " + OnlyGround + "\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace Game::Structures::Testing
