#pragma once
// The scroll buttons' commands of the list dialogs and text pages (command ids 48 and 52 of
// the dialog streams). They keep no state between runs. Interface thread only.
#include <cstdint>

#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

// Scrolls a scrollable list by one entry or one page.
class CNavScrollCmd : public CGUICommand {
public:
    // 0 one entry back, 1 one entry forward, 2 one page back, 3 one page forward; any other
    // value one entry forward.
    enum Type : int32_t { kEntryBack = 0, kEntryForward = 1, kPageBack = 2, kPageForward = 3 };

    // The stream form.
    CNavScrollCmd();
    CNavScrollCmd(ui::ObjectId listId, int32_t type);

    // Class version, list object id, scroll type.
    void ReadFromStream() override;
    void Do() override;

    ui::ObjectId GetListId() const { return m_listId; }
    int32_t GetType() const { return m_type; }

private:
    ui::ObjectId m_listId{};
    int32_t m_type = kEntryBack;
};

// Scrolls a page view's content by the view's step.
class CNavScrollPageViewCmd : public CGUICommand {
public:
    // The stream form.
    CNavScrollPageViewCmd();
    // Direction 0 up (towards the top), any other down.
    CNavScrollPageViewCmd(ui::ObjectId pageViewId, int32_t direction);

    // Class version, page view object id, direction.
    void ReadFromStream() override;
    void Do() override;

    ui::ObjectId GetPageViewId() const { return m_pageViewId; }
    int32_t GetDirection() const { return m_direction; }

private:
    ui::ObjectId m_pageViewId{};
    int32_t m_direction = 0;
};
