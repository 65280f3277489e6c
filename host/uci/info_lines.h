// The engine's reports as UCI "info" lines. Engine move texts carry upper-case promotion
// letters; UCI wants lower case.
#pragma once

#include "engine_reports.h"

#include <cstdint>
#include <string>

namespace vardle::uci {

std::string uciMove(std::string engineMove);

// "cp 25", "mate 3" (we mate in three moves), "mate -2" (we are mated in two).
std::string scoreField(int displayedScore);

// "info depth .. seldepth .. multipv .. score .. [lowerbound|upperbound] nodes .. nps .. time ..
// pv ..": a full line, or the one move of a fail high (lowerbound) or fail low (upperbound).
std::string pvInfo(const host::SearchProgress& progress, const host::PVReport& pv,
                   int64_t elapsedMs);
std::string depthInfo(const host::SearchProgress& progress);
std::string nodesInfo(const host::SearchProgress& progress, int64_t elapsedMs);
// "info depth .. seldepth .. nodes .. nps .. time ..": the figures of the whole search, sent
// when it has ended and before its bestmove.
std::string finalInfo(const host::SearchProgress& progress, int64_t elapsedMs);
std::string currentMoveInfo(const host::SearchProgress& progress);

} // namespace vardle::uci
