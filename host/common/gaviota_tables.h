// The Gaviota endgame tablebases behind the engine's tablebase callback, probed through the
// library Debian packages as libgaviotatb. The library keeps its tables for the whole process,
// so there is one set: load it while no search runs. In a build without the library nothing
// loads and every probe answers "not found".
#pragma once

#include "vardle.h"

#include <string>

namespace vardle::host {

// Whether this build can probe Gaviota tables at all.
bool gaviotaBuiltIn();

// Debian's directory of the 3-men tables in the default compression when it exists, otherwise
// empty: the default wherever the host programs take a tablebase path.
std::string defaultGaviotaPath();

// Replaces the loaded tables by those found on `paths` (directories separated by ';', as the
// library takes them), with a cache of cacheMB megabytes. The tables may be in any of the
// library's compression schemes; the one that covers the most is loaded. Returns the most men,
// kings included, that the loaded tables cover: the engine's maxTablebasePieces. 0 when none were
// found.
int loadGaviotaTables(const std::string& paths, int cacheMB);
void unloadGaviotaTables();
// What the last load returned.
int gaviotaMen();

// The onTablebaseProbe callback: the engine's piece-list form in, the distance to mate in
// moves for the side to move out (positive when it mates, negative when it is mated, 0 for a
// draw). Returns 0, "not found", for positions the tables do not hold, and for a side to move
// that is already checkmated, which the engine scores itself.
int VARDLE_CALL probeGaviota(const int* pieceCounts, const int* whiteSquares,
                             const int* blackSquares, int sideToMove, int epSquare, int* result);

} // namespace vardle::host
