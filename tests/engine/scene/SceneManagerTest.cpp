/*
 * Drives the scene manager through loads, unloads and failures, using small JSON files written to
 * a temporary content folder. The fixture writes a build list with its scenes and hands the folder
 * to the manager again, so that build indices refer to that list. Asynchronous requests return a
 * SceneOperation, which the tests bring to its end by stepping world frames, while LoadScene and
 * LoadSceneFile give a scene or throw within the call. Both routes are then judged by the world's
 * scene list and, for failures, by the exact error text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/scene/SceneFixture.h"

namespace SceneTests {
namespace {

using Engine::LoadMode;
using Engine::SceneOperation;

class SceneManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base goes first because it creates the folder and sets `content`, which Write puts
        // in front of each relative path.
        SceneFixture::SetUp();
        // A scene's position in this list is its build index: 0 is first.json, 1 is level.json, 2
        // is broken.json, and 3 is the first index out of range.
        Write("build.json",
              R"({"scenes": ["scenes/first.json", "scenes/level.json", "scenes/broken.json"]})");
        Write("scenes/first.json",
              R"({"objects": [{"name": "Runner", "components": [{"type": "SceneTests.Probe"}]}]})");
        Write("scenes/level.json", R"({"objects": [{"name": "Structure", "children": [{"name": "Part"}]}]})");
        // This is valid JSON that names a component type nobody registered, so the load gets past
        // reading the file and fails on its content.
        Write("scenes/broken.json",
              R"({"objects": [{"name": "Part", "components": [{"type": "Game.Nope"}]}]})");
        // The base fixture set this same root while the folder was still empty. Tests that rewrite
        // build.json set it again too, so that the manager works from the list now on disk.
        Manager().SetContentRoot(content);
    }

    // Steps until the operation is done, checking that progress never goes back. Returns the frames taken.
    int StepUntilDone(const SceneOperation& operation, int limit = 600) {
        float last = operation.Progress();
        int frames = 0;
        // An operation that is already done takes no step and gives 0, so requests that fail at
        // once can go through here as well. The limit keeps one that never ends from hanging the
        // test.
        while (!operation.IsDone() && frames < limit) {
            world.Step();
            ++frames;
            EXPECT_GE(operation.Progress(), last);
            last = operation.Progress();
        }
        EXPECT_TRUE(operation.IsDone()) << "not done after " << limit << " frames";
        return frames;
    }
};

TEST_F(SceneManagerTest, AsyncLoadsAddScenesInRequestOrderAndUnloadsRemoveThem) {
    EXPECT_EQ(Manager().SceneCountInBuild(), 3);
    // No load mode is given here, and both scenes are expected to stay loaded side by side: the
    // default adds a scene. Both requests are made before any frame runs, so the second has to
    // queue behind the first.
    auto first = Manager().LoadSceneAsync(0);
    auto level = Manager().LoadSceneAsync(1);
    EXPECT_FALSE(first->IsDone());
    EXPECT_LT(first->Progress(), 1.0f);
    EXPECT_EQ(first->LoadedScene(), nullptr);
    EXPECT_TRUE(GetWorld().Scenes().empty()) << "nothing is built before the frame hook";

    // Whatever the worker's speed, the head of the queue is done within two frames, the next one a frame
    // later.
    EXPECT_LE(StepUntilDone(*first), 2);
    EXPECT_LE(StepUntilDone(*level), 1);
    ASSERT_TRUE(first->IsDone());
    EXPECT_FALSE(first->Failed());
    EXPECT_FLOAT_EQ(level->Progress(), 1.0f);
    ASSERT_EQ(GetWorld().Scenes().size(), 2u);
    EXPECT_EQ(GetWorld().Scenes()[0], first->LoadedScene());
    EXPECT_EQ(GetWorld().Scenes()[1], level->LoadedScene());
    EXPECT_EQ(&GetWorld().ActiveScene(), first->LoadedScene()) << "the first scene stays the active one";
    EXPECT_EQ(level->LoadedScene()->BuildIndex(), 1);
    EXPECT_EQ(GetWorld().FindSceneByBuildIndex(1)->Root(0).Name(), "Structure");

    // The argument is the build index, not the position in Scenes(). The two lookups at the end
    // show that scene 1 went and scene 0 stayed.
    auto unload = Manager().UnloadSceneAsync(1);
    EXPECT_FALSE(unload->IsDone());
    StepUntilDone(*unload);
    EXPECT_FALSE(unload->Failed());
    EXPECT_EQ(GetWorld().FindSceneByBuildIndex(1), nullptr);
    EXPECT_NE(GetWorld().FindSceneByBuildIndex(0), nullptr);
}

TEST_F(SceneManagerTest, FailedOperationsEndWithOneLineAndLeaveNothing) {
    struct Case {
        // The request is wrapped in a function so that it is made inside the loop, after the
        // previous case has ended. Plain operations in the table would all be started together.
        std::function<std::shared_ptr<SceneOperation>()> start;
        // Errors read "file: object: field: problem", with "-" where there is no object or field
        // to name. A missing file gives "scenes/none.json: -: -: file not found", while the
        // unknown type in broken.json names the object Part and components[0].type.
        const char* expected;
    };
    const Case cases[] = {
        {[&] { return Manager().LoadSceneAsync(3); },
         "build.json: -: scenes: build index 3 is out of range (the build has 3 scenes)"},
        {[&] { return Manager().LoadSceneAsync(-1); },
         "build.json: -: scenes: build index -1 is out of range (the build has 3 scenes)"},
        {[&] { return Manager().LoadSceneAsync(2); },
         "scenes/broken.json: Part: components[0].type: unknown component type 'Game.Nope'"},
        {[&] { return Manager().LoadSceneFileAsync("scenes/none.json"); },
         "scenes/none.json: -: -: file not found"},
        {[&] { return Manager().UnloadSceneAsync(1); },
         "build.json: -: scenes: no scene with build index 1 is loaded"},
    };
    for (const Case& test : cases) {
        auto operation = test.start();
        StepUntilDone(*operation);
        EXPECT_TRUE(operation->Failed()) << test.expected;
        EXPECT_EQ(operation->Error(), test.expected);
        EXPECT_EQ(operation->LoadedScene(), nullptr);
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, test.expected));
        EXPECT_TRUE(GetWorld().Scenes().empty());
    }
    // A direct load has no operation to carry the error, so the same kind of failure arrives as an
    // exception. Index 7 is beyond the three scenes listed.
    EXPECT_THROW(Manager().LoadScene(7), Engine::SceneLoadError);
}

TEST_F(SceneManagerTest, BrokenBuildListIsAnErrorNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scenes": [3]})", "build.json: -: scenes[0]: expected a scene path"},
        {R"({"scenes": ["scenes/first.json", "../outside.json"]})",
         "build.json: -: scenes[1]: scene path must stay inside the content folder"},
        {R"({"scenes": ["/etc/outside.json"]})",
         "build.json: -: scenes[0]: scene path must stay inside the content folder"},
    };
    for (const auto& [list, expected] : cases) {
        Write("build.json", list);
        Manager().SetContentRoot(content);
        // No frame is stepped before the checks: a bad list fails the request within the call. The
        // whole list counts, not just the entry asked for. In the second case scenes[0] is fine,
        // yet loading index 0 fails because scenes[1] leaves the content folder.
        auto operation = Manager().LoadSceneAsync(0);
        EXPECT_TRUE(operation->Failed());
        EXPECT_EQ(operation->Error(), expected);
    }
}

// A replacing load whose fields turn out wrong only while building keeps the loaded scenes: the
// old ones go only once the new one is whole.
TEST_F(SceneManagerTest, FailedSingleLoadLeavesTheLoadedScenesAsTheyWere) {
    // Both new scenes use a registered type and real field names. Only the values are wrong: text
    // for an integer in one, an id that no object has in the other.
    Write("build.json", R"({"scenes": ["scenes/first.json", "scenes/fields.json", "scenes/dangling.json"]})");
    Write("scenes/fields.json", R"({"objects": [{"name": "Bad", "children": [{"name": "Inner"}],
        "components": [{"type": "SceneTests.Probe", "fields": {"count": "two"}}]}]})");
    Write("scenes/dangling.json", R"({"objects": [{"name": "Bad",
        "components": [{"type": "SceneTests.Probe", "fields": {"target": "ghost"}}]}]})");
    Manager().SetContentRoot(content);
    Engine::Scene& first = Manager().LoadScene(0);
    Probe* runner = first.Root(0).GetComponent<Probe>();
    ASSERT_NE(runner, nullptr);
    // A Ref turns false once its object is destroyed, which the raw pointer could not show.
    Engine::Ref<Probe> alive(runner);
    // Inactive objects are counted too, so a half-built "Bad" or "Inner" left behind by a failed
    // load would change the number.
    const std::size_t objectsBefore = ObjectCount();

    struct Case {
        const char* what;
        std::function<void()> load;  // throws, or leaves a failed operation
        const char* expected;
    };
    const char* const wrongType =
        "scenes/fields.json: Bad: SceneTests.Probe.count: expected an integer, got a string";
    const char* const dangling =
        "scenes/dangling.json: Bad: SceneTests.Probe.target: dangling reference: no object with id 'ghost' "
        "in "
        "this file";
    // Turns a failed operation into the exception a direct load throws, so that one catch block
    // can check all four ways of loading.
    auto async = [&](std::shared_ptr<SceneOperation> operation) {
        StepUntilDone(*operation);
        EXPECT_TRUE(operation->Failed());
        throw Engine::SceneLoadError(operation->Problems());
    };
    const Case cases[] = {
        {"async by index", [&] { async(Manager().LoadSceneAsync(1, LoadMode::Single)); }, wrongType},
        {"async by file",
         [&] { async(Manager().LoadSceneFileAsync("scenes/dangling.json", LoadMode::Single)); }, dangling},
        {"now by index", [&] { Manager().LoadScene(2, LoadMode::Single); }, dangling},
        {"now by file", [&] { Manager().LoadSceneFile("scenes/fields.json", LoadMode::Single); }, wrongType},
    };
    for (const Case& test : cases) {
        try {
            test.load();
            ADD_FAILURE() << test.what << ": loaded";
        } catch (const Engine::SceneLoadError& error) {
            EXPECT_EQ(std::string(error.what()), test.expected) << test.what;
        }
        // This must be an ASSERT: it ends the test before `alive` is dereferenced below if the
        // scene was unloaded after all.
        ASSERT_TRUE(alive) << test.what << ": the loaded scene was unloaded";
        ASSERT_EQ(GetWorld().Scenes().size(), 1u) << test.what;
        EXPECT_EQ(GetWorld().Scenes()[0], &first) << test.what;
        EXPECT_EQ(ObjectCount(), objectsBefore) << test.what;
        // Still one call: the kept probe was not woken a second time by the failed replacement.
        EXPECT_EQ(alive->awakeCalls, 1) << test.what;
    }
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveWholeSceneReplacement) {
    Manager().LoadScene(0);
    Engine::Scene& level = Manager().LoadScene(1);
    Engine::SceneObject& keeper = level.Root(0);
    // Moves the object out of the level scene into the persistent one. That is why the plain
    // reference `keeper` may still be used after the level is replaced.
    GetWorld().MarkPersistent(keeper);
    // The active scene is still scene 0, since adding the level did not change it, so this watches
    // the Runner object.
    Engine::Ref<Engine::SceneObject> runner(&GetWorld().ActiveScene().Root(0));

    // The same level file is loaded again, so afterwards there are two objects named "Structure":
    // the kept one and the new root.
    auto replace = Manager().LoadSceneAsync(1, LoadMode::Single);
    StepUntilDone(*replace);
    EXPECT_FALSE(runner) << "the old scenes are gone";
    ASSERT_EQ(GetWorld().Scenes().size(), 1u);
    EXPECT_EQ(GetWorld().Scenes()[0], replace->LoadedScene());
    EXPECT_EQ(keeper.Name(), "Structure") << "the persistent object is still alive";
    EXPECT_EQ(keeper.GetScene(), &GetWorld().PersistentScene());
    // Both "Structure" objects have a Transform, so which one is found first shows the order in
    // which scenes are searched.
    EXPECT_EQ(GetWorld().FindFirst<Engine::Transform>(Engine::Include::Inactive),
              &replace->LoadedScene()->Root(0).GetTransform())
        << "the persistent scene comes after the loaded ones";
}

TEST_F(SceneManagerTest, UnusedAssetsReleaseIsDoneAtOnce) {
    auto release = Manager().UnloadUnusedAssets();
    // Checked without stepping a frame: unlike a scene load, this operation is already finished
    // when it is returned.
    EXPECT_TRUE(release->IsDone());
    EXPECT_FALSE(release->Failed());
}

}  // namespace
}  // namespace SceneTests
