/*
 * Hands out by reference one DesignState, built on the first call.
 */
#include "session/designstate.h"

namespace morvane {

DesignState &designState()
{
    static DesignState state;
    return state;
}

} // namespace morvane
