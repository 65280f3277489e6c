// The king-and-pawn-against-king table.
#include "eval/kpk.h"

namespace vardle {

// Not built yet: the table stays empty and every probe answers that the pawn does not win.
void buildKpkTable() {}

bool probeKpkWhite(Colour, Square, Square, Square) {
    return false;
}

bool probeKpkBlack(Colour, Square, Square, Square) {
    return false;
}

} // namespace vardle
