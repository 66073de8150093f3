/*
 * Keeps the process's single DesignState, built on the first call.
 */
#include "activation/designstate.h"

namespace morvane {

DesignState &designState()
{
    static DesignState state;
    return state;
}

} // namespace morvane
