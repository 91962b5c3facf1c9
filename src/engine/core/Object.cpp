// Object identity lives in GameObject.cpp next to the clone machinery; this unit keeps the
// core's umbrella header compiling on its own.
#include "engine/core/Core.h"
