#include "extcomp/gui/core/gui_hotkeys_behaviour.h"

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

} // namespace

void CGUIHotkeysBehaviour::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CGUIHotkeysBehaviour::ReadFromStream:             Incompatible class version! Current version "
                     "is 1, read version is " +
                     CTextString(version) + ".\n");
    const int32_t count = reader->ReadInt("Count");
    std::vector<Mapping> mappings;
    for (int32_t i = 0; i < count; ++i) {
        // A count from a cut file must not run on over values no byte supplied.
        CGUIFactory::CheckEndOfData();
        Mapping m;
        m.keyContent = reader->ReadInt("KeyContent");
        m.objectId = reader->ReadInt("ObjectID");
        m.clickAlways = reader->ReadBool("ClickAlways") != 0;
        mappings.push_back(m);
    }
    m_mappings = std::move(mappings);
}

bool CGUIHotkeysBehaviour::DoUserEvent(CGUIEvent& event)
{
    if (event.GetType() != CGUIEvent::kKeyDown && event.GetType() != 0)
        return false;
    try {
        return HandleHotKeyContent(event.GetFirstValue());
    } catch (...) {
        Report("CGUIHotkeysBehaviour::DoUserEvent: An Exception is caught.\n");
        return false;
    }
}

bool CGUIHotkeysBehaviour::HandleHotKeyContent(int32_t keyContent)
{
    for (const Mapping& m : m_mappings) {
        if (m.keyContent != keyContent)
            continue;
        CGUIObject* owner = GetObject();
        if (!owner)
            throw Report("CGUIHotkeysBehaviour::HandleHotKeyContent: The associated object does not exist.\n");
        if (!owner->IsComposite())
            throw Report("CGUIHotkeysBehaviour::HandleHotKeyContent: The associated object is not a composite "
                         "object.\n");
        CGUIObject* target = owner->GetObjectByID(m.objectId);
        if (!target)
            throw Report("CGUIHotkeysBehaviour::HandleHotKeyContent: The mapped object with ID " +
                         CTextString(m.objectId) + " for the key content " + CTextString(keyContent) +
                         " does not exist in the associated object.\n");
        if (m.clickAlways || target->IsReachable()) {
            // The object's own answer, not its behaviour's; the key is used either way.
            target->DoClick(-1, -1);
            return true;
        }
    }
    return false;
}
