// The kinds of cell the small-grid level generator places.
#pragma once

#include <cstdint>

namespace zem {

enum class CubeType : int32_t {
    EMPTY = 0,
    DEFAULT = 1,
    RED = 2,
    BLUE = 3,
    START = 4,
    TARGET = 5,
};

// "EMPTY", "DEFAULT", … as the generator's log writes them.
const char* CubeTypeName(CubeType t);

}  // namespace zem
