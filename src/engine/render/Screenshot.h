#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

/// Reads the frame just drawn from the current GL framebuffer and writes it as a PNG. Call it after
/// the frame was rendered and before it is presented. False with `error` set when there is no GL
/// context or the file cannot be written.
bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

/// The same pixels as RGBA bytes, top row first; empty with `error` set when there is no GL context.
std::vector<std::uint8_t> ReadFramebuffer(int& width, int& height, std::string& error);

}  // namespace Engine
