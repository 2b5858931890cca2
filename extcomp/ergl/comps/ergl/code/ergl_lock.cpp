/*
 * Hands all callers the same mutex.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"

std::recursive_mutex& eRGL_DrawLock()
{
    // Constructed on first call, so static initialisers can lock too.
    static std::recursive_mutex lock;
    return lock;
}
