// The pointer picture: read from the content folder with its hotspot clamped into the picture,
// refused with a clear error when the file cannot be used, and handed to the window system when a
// display runs (SDL's off-screen video here).

#include "engine/input/Cursor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <memory>
#include <string>

#include "engine/platform/SdlPlatform.h"
#include "engine/testing/TestWorld.h"

namespace {

using Engine::Cursor;

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { Cursor::ResetToSystem(); }
    void TearDown() override { Cursor::ResetToSystem(); }
};

TEST_F(CursorTest, PicturesAreReadWithTheirHotspotClampedAndBadFilesRefused) {
    Engine::Testing::TestWorld world;
    struct Case {
        const char* label;
        const char* file;
        glm::ivec2 hotspot;
        bool ok;
        glm::ivec2 expectedHotspot;  // when ok
        const char* errorPart;       // when not
    } cases[] = {
        {"the shipped arrow, hotspot (-1, 0): its top-left pixel",
         "textures/cursor.png",
         {-1, 0},
         true,
         {0, 0},
         ""},
        {"a hotspot inside the picture stays", "textures/cursor.png", {12, 7}, true, {12, 7}, ""},
        {"a hotspot past the corner moves onto the last pixel",
         "textures/cursor.png",
         {100, 100},
         true,
         {39, 39},
         ""},
        {"a missing file", "textures/none.png", {0, 0}, false, {0, 0}, "cursor image textures/none.png: "},
        {"a file that is no picture",
         "audio/ui_click.wav",
         {0, 0},
         false,
         {0, 0},
         "cursor image audio/ui_click.wav: "},
    };
    for (const Case& c : cases) {
        Cursor::ResetToSystem();
        std::string error;
        EXPECT_EQ(Cursor::SetImage(c.file, c.hotspot, error), c.ok) << c.label << ": " << error;
        EXPECT_EQ(Cursor::CanRead(c.file, error), c.ok) << c.label;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.label << ": " << error;
            EXPECT_EQ(Cursor::Current(), nullptr) << c.label << ": the pointer stays as it was";
            continue;
        }
        ASSERT_NE(Cursor::Current(), nullptr) << c.label;
        EXPECT_EQ(Cursor::Current()->file, c.file) << c.label;
        EXPECT_EQ(Cursor::Current()->width, 40) << c.label;
        EXPECT_EQ(Cursor::Current()->height, 40) << c.label;
        EXPECT_EQ(Cursor::Current()->hotspot, c.expectedHotspot) << c.label;
        EXPECT_FALSE(Cursor::ShownBySystem()) << c.label << ": no display, nothing drawn";
    }
}

using CursorWindow = CursorTest;

// A virtual X display of its own (Xvfb, which the project installs), for a window whose system
// draws cursors; SDL's off-screen driver draws none.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char digits[16] = {};
        const ssize_t read = _pid > 0 ? ::read(fds[0], digits, sizeof digits - 1) : -1;
        ::close(fds[0]);
        if (read > 0)
            _display = ":" + std::string(digits,
                                         static_cast<std::size_t>(read) - (digits[read - 1] == '\n' ? 1 : 0));
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// In the GL tests' group of the sanitizer run (the window's GL and desktop-bus libraries keep
// memory of their own to the end).
TEST_F(CursorWindow, TheWindowSystemDrawsThePicture) {
    VirtualDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "no Xvfb to open a window on";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    ::setenv("DISPLAY", display.Name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);  // over the off-screen choice of earlier tests
    Engine::SdlPlatformOptions options;
    options.vsync = false;
    options.width = 64;
    options.height = 64;
    std::string error;
    std::unique_ptr<Engine::SdlPlatform> platform = Engine::SdlPlatform::Create(options, error);
    ::unsetenv("SDL_VIDEODRIVER");
    if (!platform) {
        savedDisplay.empty() ? ::unsetenv("DISPLAY") : ::setenv("DISPLAY", savedDisplay.c_str(), 1);
        GTEST_SKIP() << "no window on " << display.Name() << ": " << error;
    }
    ASSERT_TRUE(Cursor::SetImage("textures/cursor.png", {-1, 0}, error)) << error;
    EXPECT_TRUE(Cursor::ShownBySystem()) << "the window system draws the picture";
    ASSERT_TRUE(Cursor::SetImage("textures/cursor.png", {-1, 0}, error)) << error;
    EXPECT_TRUE(Cursor::ShownBySystem()) << "the same picture asked again (the next level's canvas)";
    Cursor::ResetToSystem();
    EXPECT_FALSE(Cursor::ShownBySystem()) << "back to the system's arrow";
    ASSERT_TRUE(Cursor::SetImage("textures/cursor.png", {-1, 0}, error)) << error;
    platform.reset();
    EXPECT_FALSE(Cursor::ShownBySystem()) << "the window went, and SDL's cursors with it";
    EXPECT_TRUE(Cursor::SetImage("textures/cursor.png", {-1, 0}, error))
        << "after the display went: " << error;
    EXPECT_FALSE(Cursor::ShownBySystem());
    savedDisplay.empty() ? ::unsetenv("DISPLAY") : ::setenv("DISPLAY", savedDisplay.c_str(), 1);
}

}  // namespace
