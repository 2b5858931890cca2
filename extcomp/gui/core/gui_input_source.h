#pragma once
// Where the run loop takes its input: at most one event per pass, never blocking. The
// application creates the source and makes it current; the shutdown deletes it.
#include <memory>

#include "extcomp/gui/core/gui_event.h"

class CGUIInputSource {
public:
    virtual ~CGUIInputSource() = default;
    // The next event, or none when no input is pending. The caller owns it.
    virtual std::unique_ptr<CGUIEvent> GetEvent() = 0;

    // The current source, or none. Making another source current does not delete the old one.
    static CGUIInputSource* GetCurrent();
    static void SetCurrent(CGUIInputSource* source);
    // Deletes the current source, when there is one, and clears the pointer.
    static void DeleteInstance();
};
