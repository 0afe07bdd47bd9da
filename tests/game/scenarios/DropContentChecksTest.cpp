// The drop-level content checks run through the real content checker on small fixtures written
// into a content folder of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/ContentChecker.h"
#include "engine/scene/ContentFolder.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"

namespace Game::Scenarios::Testing {
namespace {

// Object snippets.
std::string Scenario(const std::string& subject, const std::string& followCam) {
    // An empty argument leaves its field out altogether. The subject is a plain id and gets its
    // quotes here, while followCam is pasted in as ready JSON because it is an object with
    // "enabled" and "value".
    std::string fields = R"("goodGuy": "good")";
    if (!subject.empty())
        fields += R"(, "droppedSubject": ")" + subject + R"(")";
    if (!followCam.empty())
        fields += R"(, "followCam": )" + followCam;
    // The text stops inside the open "fields" object; the closing "}}]}" ends the fields, the
    // component, the component list and the object, in that order.
    return R"({"name": "Scenario", "components": [{"type": "Game.Scenarios.DropScenario", "fields": {)" +
           fields + "}}]}";
}
// Its id is what Scenario("ball", ...) refers to; the two must stay the same.
constexpr const char* Ball =
    R"({"id": "ball", "name": "Ball", "components": [{"type": "Engine.SphereCollider"}, {"type": "Engine.RigidBody"},
        {"type": "Game.Scenarios.DroppedSubject"}]})";
// Inactive on purpose: the complete level uses it and must still count as having a follow camera.
constexpr const char* CloseUp =
    R"({"id": "cam", "name": "CloseUp", "active": false, "components": [{"type": "Game.Cameras.FollowCameraComponent"}]})";
// References use the id and report lines use the name, so both are given. With an animator, the
// actor's field points at its own object's id; without one, both the component and the field are
// missing.
std::string Actor(const std::string& id, const std::string& name, bool withAnimator) {
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "components": [)" +
           (withAnimator
                ? R"({"type": "Engine.Animator"}, {"type": "Game.Actors.GenericActor", "fields": {"animator": ")" +
                      id + R"("}})"
                : R"({"type": "Game.Actors.GenericActor"})") +
           "]}";
}
using Engine::Testing::ContentFolder;

// Matches on the wording of the messages. If a message is reworded, its lines are dropped here, so
// the rows that expect a problem fail while the rows that expect none still pass.
bool FromDropChecks(const Engine::ContentProblem& problem) {
    return problem.message.find("drop scenario") != std::string::npos ||
           problem.message.find("actor has no animator") != std::string::npos;
}

class DropContentChecksTest : public ::testing::Test {
protected:
    /// The drop checks' lines for one file written at `relative` (other checks may have their say).
    std::vector<std::string> Lines(const std::string& relative, const std::string& text) const {
        // The file has to be on disk before the folder is asked for its lines. Writing the same
        // path again replaces what the row before put there.
        folder.Write(relative, text);
        return folder.Lines(relative, FromDropChecks);
    }

    ContentFolder folder;
};

// These three texts are compared whole, component and field path included, so a change of wording
// in the checker must be made here too. The file and object names are put in front by each row.
constexpr const char* NoSubject =
    "Game.Scenarios.DropScenario.droppedSubject: drop scenario has no dropped subject: no landing can ever "
    "decide the level";
constexpr const char* NoCamera =
    "Game.Scenarios.DropScenario.followCam: drop scenario's followCam holds no follow camera component: "
    "nothing shows the actors after the result";
constexpr const char* NoAnimator =
    "Game.Actors.GenericActor.animator: actor has no animator: its happy, sad and dead states cannot play";

TEST_F(DropContentChecksTest, EachMissingPieceIsOneLineNamingFileObjectAndField) {
    // The switched-on form of the field. One row uses the same value with "enabled" false, which
    // must count as no camera at all.
    const std::string camera = R"({"enabled": true, "value": "cam"})";
    // The path matters as much as the content: the same bare scenario gives two lines under scenes
    // and none under prefabs, whereas an actor without an animator is reported in either place.
    // The expected lines are in report order, since the vectors are compared element by element.
    struct Case {
        const char* what;
        std::string relative;
        std::string file;
        std::vector<std::string> expected;
    } cases[] = {
        {"a complete drop level is clean",
         "scenes/level.json",
         ContentFolder::File({Scenario("ball", camera), Ball, CloseUp, Actor("good", "Good", true)}),
         {}},
        {"no subject",
         "scenes/level.json",
         ContentFolder::File({Scenario("", camera), CloseUp, Actor("good", "Good", true)}),
         {std::string("scenes/level.json: Scenario: ") + NoSubject}},
        {"no follow camera",
         "scenes/level.json",
         ContentFolder::File({Scenario("ball", ""), Ball, Actor("good", "Good", true)}),
         {std::string("scenes/level.json: Scenario: ") + NoCamera}},
        {"a follow camera switched off in the scenario",
         "scenes/level.json",
         ContentFolder::File({Scenario("ball", R"({"enabled": false, "value": "cam"})"), Ball, CloseUp,
                              Actor("good", "Good", true)}),
         {std::string("scenes/level.json: Scenario: ") + NoCamera}},
        {"neither, and an actor without its animator (the actor check runs first)",
         "scenes/level.json",
         ContentFolder::File({Scenario("", ""), Actor("good", "Good", false), Actor("bad", "Bad", true)}),
         {std::string("scenes/level.json: Good: ") + NoAnimator,
          std::string("scenes/level.json: Scenario: ") + NoSubject,
          std::string("scenes/level.json: Scenario: ") + NoCamera}},
        {"a drop level template in a prefab is filled in by its levels",
         "prefabs/drop-base.json",
         ContentFolder::File({Scenario("", "")}),
         {}},
        {"an actor prefab without its animator",
         "prefabs/actor.json",
         ContentFolder::File({Actor("good", "Lonely", false)}),
         {std::string("prefabs/actor.json: Lonely: ") + NoAnimator}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.relative, c.file), c.expected) << c.what;
        // All rows share one folder, so each file is removed before the next row, which may write
        // to another path.
        std::filesystem::remove(folder.Root() / c.relative);
    }
}

TEST_F(DropContentChecksTest, TheShippedContentPassesThem) {
    std::vector<std::string> lines;
    // Runs over the game's own content folder instead of a fixture, so new content that lacks one
    // of these pieces fails here.
    for (const Engine::ContentProblem& problem : Engine::ContentChecker(BOLTFALL_CONTENT_DIR).Check()) {
        if (FromDropChecks(problem))
            lines.push_back(problem.Line());
    }
    // Comparing with an empty list, not a count of zero, makes a failure print the offending
    // lines.
    EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace Game::Scenarios::Testing
