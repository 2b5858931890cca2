/*
 * Event filters that pass keys to another object's behaviour, run a command, move the focus or
 * turn a release into clicks. The return value tells the caller whether the event is consumed, and
 * several filters act and still return false so that the owner sees the event too. Event handlers
 * catch everything, report it and return false. Stream readers do throw, on a class version they
 * do not know.
 */
#include "app/behaviours.h"

#include "app/builders.h"
#include "app/controls/complex_list.h"
#include "app/general_helper.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Hands the exception back instead of throwing it, so that checks can throw the result and catch
// blocks can drop it and carry on.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The behaviours' own version text has thirteen blanks after the colon.
void ReadBehaviourVersion(const char* className)
{
    // The version precedes the class's own fields in the stream, so this must run before they are
    // read. Versions 0 and 1 pass, 2 is refused.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version >= 2)
        throw Report(CTextString(className) +
                     "::ReadFromStream:             Incompatible class version! Current "
                     "version is 1, read version is " +
                     CTextString(version) + ".\n");
}

CGUI& ApplicationObject()
{
    CGUI* root = CGUI::GetInstance();
    if (!root)
        throw Report("The application object does not exist.\n");
    return *root;
}

bool IsKeyEvent(const CGUIEvent& event)
{
    return event.GetType() == 0 || event.GetType() == CGUIEvent::kKeyDown;
}

// Inside with the edges: a release on the last pixel column still hits.
bool Contains(const CNavRect& rect, int32_t x, int32_t y)
{
    return x >= rect.x1 && x <= rect.x2 && y >= rect.y1 && y <= rect.y2;
}

// Clears the flag on return and on an exception alike; left set, it would make each later key look
// like a loop. It resets to false rather than to the former value, so it must not be nested on one
// flag.
class ForwardingScope {
public:
    explicit ForwardingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ForwardingScope() { m_flag = false; }
    ForwardingScope(const ForwardingScope&) = delete;
    ForwardingScope& operator=(const ForwardingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

void CNavHotkeysIndirectBehaviour::ReadFromStream()
{
    ReadBehaviourVersion("CNavHotkeysIndirectBehaviour");
    m_targetId = ui::ReadObjectId("TargetObjectID");
}

bool CNavHotkeysIndirectBehaviour::DoUserEvent(CGUIEvent& event)
{
    if (!IsKeyEvent(event))
        return false;
    try {
        // If A targets B and B targets A, a key goes from A to B and back to A, where the flag is
        // already set. The throw is caught in that inner call, whose false then travels back
        // through B to the first call.
        if (m_forwarding)
            throw Report("CNavHotkeysIndirectBehaviour::DoUserEvent: The hotkey behaviours from the composite object "
                         "with ID " +
                         CTextString(m_targetId) + " lead back to a behaviour that hands the event on.\n");
        // The target is looked up anew for each event, so no pointer to it is kept between events.
        CGUIObject* target = GetGeneralHelper().GetAndCheckObjectByID(&ApplicationObject(), m_targetId);
        CGUIBehaviour* behaviour = target->GetBehaviour();
        if (!behaviour)
            throw Report("CNavHotkeysIndirectBehaviour::DoUserEvent: The hotkey behaviour of the composite object "
                         "with ID " +
                         CTextString(m_targetId) + " does not exist.\n");
        // Set only after the checks have passed and held until the target's behaviour returns.
        ForwardingScope scope(m_forwarding);
        return behaviour->DoUserEvent(event);
    } catch (...) {
        Report("CNavHotkeysIndirectBehaviour::DoUserEvent: An Exception is caught.\n");
        return false;
    }
}

void CNavSelectorDescriptionBehaviour::ReadFromStream()
{
    ReadBehaviourVersion("CNavSelectorDescriptionBehaviour");
}

bool CNavSelectorDescriptionBehaviour::DoUserEvent(CGUIEvent& event)
{
    try {
        const int32_t key = event.GetSecondValue();
        // Takes the arrow codes as one unbroken run from kDown to kRight; a code placed between
        // them would pass as well.
        if (IsKeyEvent(event) && key >= CGUIEvent::kDown && key <= CGUIEvent::kRight)
            GetGeneralHelper().ExecuteCommand(GetAppBuilders().navSelectorDescriptionCmd());
    } catch (...) {
        Report("CNavSelectorDescriptionBehaviour::DoUserEvent: An exception is caught.\n");
    }
    return false;
}

bool CNavTMCFocusBehaviour::DoUserEvent(CGUIEvent& event)
{
    try {
        // Unlike the two key filters above, this one ignores type 0 events.
        if (event.GetType() != CGUIEvent::kKeyDown)
            return false;
        switch (event.GetSecondValue()) {
        case CGUIEvent::kLeft:
            ApplicationObject().MoveFocus(CGUIObject::kLeft);
            return true;
        case CGUIEvent::kRight:
            ApplicationObject().MoveFocus(CGUIObject::kRight);
            return true;
        default:
            return false;
        }
    } catch (...) {
        Report("CNavTMCFocusBehaviour::DoUserEvent: An Exception is caught.\n");
        return false;
    }
}

bool CNavClickFocusBehaviour::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    try {
        if (m_objectId == 0)
            return false;
        // An id without an object is passed over without a report, and the focus stays where it
        // is.
        if (CGUIObject* object = ApplicationObject().GetObjectByID(m_objectId))
            object->SetFocus();
    } catch (...) {
        // The text names the traffic class, as the device's trace has it.
        Report("CNavTMCFocusBehaviour::DoClick: Caught an exception.\n");
    }
    return false;
}

bool CNavComplexListHeaderBehaviour::DoButtonUp(int32_t x, int32_t y)
{
    try {
        // The point is compared with screen rectangles, so x and y must be screen coordinates.
        if (!m_header || !m_list || !Contains(m_header->GetScreenRect(), x, y))
            return false;
        CGUIObject* entries = m_list->GetScrollableList();
        // A point inside both rectangles clicks twice, first the scrollable list and then the
        // complex list. Elsewhere on the header only the complex list is clicked.
        if (entries && Contains(entries->GetScreenRect(), x, y))
            entries->DoClick(x, y);
        m_list->DoClick(x, y);
    } catch (...) {
        Report("CNavComplexListHeaderBehaviour::DoButtonUp: An Exception is caught.\n");
    }
    return false;
}
