#pragma once
// The framework's error channel. Every error of the interface is reported here and comes
// back as an exception that the caller throws (the operation fails) or drops (reported only):
//     throw CGUITrace::ReportError("ERROR: ", "CGUIFoo::Bar: Invalid id " + CTextString(id) + ".\n");
// Reports come from the interface thread and from image-loading threads; observers attached
// here must be safe to call from both.
#include "base/text_string.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_subject.h"
#include "platform/sync.h"

class CGUITrace : public CGUISubject {
public:
    // The process-wide trace, alive from its first use to the end of the process.
    static CGUITrace& Instance();

    // Hands prefix + text to the observers (in Latin-1) and returns an exception carrying it.
    static CGUIException ReportError(const CTextString& prefix, const CTextString& text);
    // The same on a given subject.
    static CGUIException ReportError(CGUISubject& subject, const CTextString& prefix, const CTextString& text);

    void AddObserver(CGUIObserver* observer) override;
    void RemoveObserver(CGUIObserver* observer) override;
    void NotifyObservers(const CTextString& text) override;
    void NotifyObservers(const char* text) override;
    void NotifyObservers() override;

private:
    CGUITrace() = default;
    // Guards the observer list. Re-entrant: an observer may itself report, and a report
    // notifies again from inside itself when an observer throws.
    plat::CriticalSection m_lock;
};
