// The commands of the vardle tool. Each takes the arguments after its name and returns the
// process exit status (2 for bad arguments, with a message on stderr).
#pragma once

#include <string>

// Says on stderr what is wrong with the arguments of a command ("vardle eval: ..."), then its
// usage text, and returns the exit status for bad arguments.
int badArguments(const char* command, const char* usage, const std::string& message);

int perftCommand(int argc, char** argv);
int evalCommand(int argc, char** argv);
int analyseCommand(int argc, char** argv);
int benchCommand(int argc, char** argv);
int epdCommand(int argc, char** argv);
int bookCommand(int argc, char** argv);
