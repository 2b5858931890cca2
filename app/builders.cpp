/*
 * The set is constructed on the first call and then shared.
 */
#include "app/builders.h"

CAppBuilders& GetAppBuilders()
{
    static CAppBuilders builders;
    return builders;
}
