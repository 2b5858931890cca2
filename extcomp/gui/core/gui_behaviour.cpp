/*
 * Stores the owner and hands itself over through its SetBehaviour.
 */
#include "extcomp/gui/core/gui_behaviour.h"

#include "extcomp/gui/core/gui_object.h"

CGUIBehaviour::CGUIBehaviour(CGUIObject* owner) : m_owner(owner)
{
    if (owner)
        owner->SetBehaviour(this);
}
