/*
 * Gives the device variant its fixed answers: the queries report false or zero, and Init and Exit
 * do nothing.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_pocket.h"

bool eRGL_PocketInstance::QueryFlag()
{
    return false;
}
uint32_t eRGL_PocketInstance::QueryValue1()
{
    return 0;
}
uint32_t eRGL_PocketInstance::QueryValue2()
{
    return 0;
}

uint32_t eRGL_PocketInstance::QueryPair(uint32_t* first, uint32_t* second)
{
    // Either pointer may be null; its result is then skipped.
    if (first != nullptr)
        *first = 0;
    if (second != nullptr)
        *second = 0;
    return 0;
}

void eRGL_PocketInstance::Init() {}
void eRGL_PocketInstance::Exit() {}
uint32_t eRGL_PocketInstance::IsDevice()
{
    return 1;
}
