// Material: phase, material indexes, imbalances, drawn material and the endgame type.
#include "eval/evaluator.h"

namespace vardle {

void CEvaluator::computeMaterial(MaterialRecord* out) const {
    *out = MaterialRecord{};
}

} // namespace vardle
