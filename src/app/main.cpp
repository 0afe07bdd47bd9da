/*
 * Forwards the process arguments to RunCommandLine and returns its exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return Boltfall::RunCommandLine(argc, argv);
}
