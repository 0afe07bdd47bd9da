#pragma once

namespace Boltfall {

/// Parses the command line (the usage comes from one table of options) and hands the options to
/// Launch; prints the usage for --help and for a usage error (exit code 2). Returns the exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace Boltfall
