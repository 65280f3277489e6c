/*
 * Prints the command's complaint and usage on stderr, then returns 2 for callers to pass on.
 */
#include "commands.h"

#include <cstdio>

int badArguments(const char* command, const char* usage, const std::string& message) {
    std::fprintf(stderr, "vardle %s: %s\n%s\n", command, message.c_str(), usage);
    return 2;
}
