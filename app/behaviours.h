#pragma once
// The application's behaviours: event filters that see an object's events before the object.
// Two come from dialog streams (CUserFactory), three are attached by code. None lets an
// exception out: a failure is reported and the event is not consumed. Interface thread only.
#include <cstdint>

#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_behaviour.h"

class CNavComplexList;

// Hands a key on to the behaviour of another object (the hotkeys of another composite).
class CNavHotkeysIndirectBehaviour : public CGUIBehaviour {
public:
    CNavHotkeysIndirectBehaviour() = default;
    explicit CNavHotkeysIndirectBehaviour(ui::ObjectId targetId) : m_targetId(targetId) {}

    // Class version (at most 1), target object id.
    void ReadFromStream() override;
    // Type 0 and key downs only; the target's behaviour decides.
    bool DoUserEvent(CGUIEvent& event) override;

    ui::ObjectId GetTargetId() const { return m_targetId; }

private:
    ui::ObjectId m_targetId{};
    // Set while the event is handed on: targets naming each other, or their own object,
    // would otherwise forward the event back here without end.
    bool m_forwarding = false;
};

// Arrow keys refresh the description of the selected selector entry; they still go on.
class CNavSelectorDescriptionBehaviour : public CGUIBehaviour {
public:
    // Class version (at most 1).
    void ReadFromStream() override;
    bool DoUserEvent(CGUIEvent& event) override;
};

// Left and right keys move the focus in the traffic message dialog.
class CNavTMCFocusBehaviour : public CGUIBehaviour {
public:
    void ReadFromStream() override {}
    bool DoUserEvent(CGUIEvent& event) override;
};

// A click gives the focus to another object (0: none); the click still reaches the owner.
class CNavClickFocusBehaviour : public CGUIBehaviour {
public:
    explicit CNavClickFocusBehaviour(ui::ObjectId objectId) : m_objectId(objectId) {}
    void ReadFromStream() override {}
    bool DoClick(int32_t x, int32_t y) override;

private:
    ui::ObjectId m_objectId;
};

// A release on the complex list's header is a click on the list (and on its scrollable list
// under the point).
class CNavComplexListHeaderBehaviour : public CGUIBehaviour {
public:
    CNavComplexListHeaderBehaviour(CGUIObject* header, CNavComplexList* list) : m_header(header), m_list(list) {}
    void ReadFromStream() override {}
    bool DoButtonUp(int32_t x, int32_t y) override;

private:
    CGUIObject* m_header;    // not owned
    CNavComplexList* m_list; // not owned
};
