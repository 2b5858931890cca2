#pragma once
// What the lower layers call in the fillers, through the narrow interfaces they declared:
// the event hub makes a subscribed filler persistent, a search model posts its listener (a
// filler) to the command queue, and navigation management asks a filler's target for the
// hub subscription it makes. The program installs them at start, after the frame's own
// (InstallInterfaceFrame), whose filler target answer this replaces.
#include <cstdint>

#include "app/interface_frame.h"
#include "appcore/app_services.h"
#include "poi/search_model_services.h"

class CFillerPersistence : public IFillerPersistence {
public:
    // Does nothing for a command that is no filler.
    void SetPersistent(CGUICommand* command, bool persistent) override;
};

class CFillerCommandQueue : public ISearchCommandQueue {
public:
    // Posts the listener when it is an interface command; dropped without a command handler.
    void AddCommand(ISearchResultCommand* command) override;
};

// The frame, answering the filler target that it cannot see itself.
class CFillerInterfaceFrame : public CAppInterfaceFrame {
public:
    // 0 for a command that is no filler.
    int32_t GetTargetID(CGUICommand* filler) override;
};

void InstallFillerServices();
