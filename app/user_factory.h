#pragma once
// The application's part of the user factory: the commands (ids 1 to 75) and behaviours
// (ids 1 and 2) that dialog streams name. The command classes live in the GUI commands'
// library above this one, so each id is built through its slot of the builder table; a slot
// the program has not filled is reported and thrown like an unknown id. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_factory.h"

class CUserFactory : public CGUIFactory {
public:
    // A new behaviour that has read its record; an unknown id is reported and thrown.
    CGUIBehaviour* LoadBehaviour(int32_t behaviourId) override;
    // A new command of the command handler that has read its record; an unknown id is
    // reported and thrown.
    CGUICommand* LoadCommand(int32_t commandId) override;

    // The class name of a command id, or none for an id without a class.
    static const char* GetCommandClassName(int32_t commandId);
};
