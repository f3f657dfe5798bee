// Routine.h is header-only but for WaitAwaiter::await_suspend, which is defined in Engine.cpp
// next to the engine clock it reads.
#include "engine/Routine.h"
