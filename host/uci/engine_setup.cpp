#include "engine_setup.h"

#include "vardle.h"

#include <algorithm>

namespace vardle::uci {

void prepareEngine(const std::string& startFEN, const std::vector<std::string>& moves,
                   int movesUsed, int64_t clockMs, const TimePlan& plan) {
    if (startFEN.empty())
        VardleSetStartPosition();
    else
        VardleSetPosition(startFEN.c_str());
    for (const std::string& move : moves) VardleEnterMove(move.c_str());
    VardleSetUsed(movesUsed, int(std::min<int64_t>(clockMs / 1000, 1000000000)));
    switch (plan.control) {
    case TimePlan::Control::Infinite:
        VardleSetInfinite();
        break;
    case TimePlan::Control::Depth:
        VardleSetDepth(plan.depth);
        break;
    case TimePlan::Control::MovesToGo:
        VardleSetTime(plan.moves, plan.seconds);
        break;
    case TimePlan::Control::Increment:
        VardleSetBlitz(plan.seconds, plan.incrementSeconds);
        break;
    }
}

} // namespace vardle::uci
