#pragma once

namespace Boltfall {

/// Parses the command line and runs the game, a headless run or the content check. Returns the exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace Boltfall
