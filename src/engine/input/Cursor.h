#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

namespace Engine {

/// The image the pointer is drawn with, as the game asked for it.
struct CursorImage {
    /// The PNG file, relative to the content folder ("textures/cursor.png").
    std::string file;
    /// Pixels of the image.
    int width = 0;
    int height = 0;
    /// The pixel of the image that points (origin top-left), after clamping into the image.
    glm::ivec2 hotspot{0};
};

/// The pointer cursor. SetImage replaces the system's arrow by a picture from the content folder;
/// with a display the window system draws it at the pointer (SDL's colour cursor), so it follows
/// the mouse without a frame of delay. Without a display (headless, off-screen, or a video driver
/// without cursors) the image is still read and remembered, and nothing is drawn. A hotspot
/// outside the image is moved to its nearest pixel (the conventional (-1, 0) means the top-left
/// corner). The state is the process's, as the pointer is. Main thread only.
class Cursor {
public:
    /// Reads `file` (a PNG under the content folder) and makes it the pointer with `hotspot`.
    /// Returns false with `error` naming the file and the fault when it cannot be read; the
    /// pointer then stays as it was.
    static bool SetImage(const std::string& file, glm::ivec2 hotspot, std::string& error);
    /// Reads `file` as SetImage would, without showing it: false with `error` when it could not
    /// be used (the content checker asks).
    static bool CanRead(const std::string& file, std::string& error);
    /// Back to the system's own arrow.
    static void ResetToSystem();
    /// The image in use, or nullptr for the system's arrow.
    static const CursorImage* Current();
    /// Whether the window system draws the image now (false without a display).
    static bool ShownBySystem();
};

}  // namespace Engine
