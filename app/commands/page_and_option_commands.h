#pragma once
// Small streamed commands: the page stepping of the search results' page view (command id
// 30), the two PIN options of the settings dialogs (71) and the contacts and dialer commands
// (46, 70), whose features this system does not have. Interface thread only.
#include <cstdint>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavHandleHorizontalCyclicCommands : public CGUICommand {
public:
    static constexpr ui::ObjectId kControlId = ui::OBJ_INFO_HEADER;
    static constexpr ui::ObjectId kPageViewId = ui::OBJ_INFO_PAGE_VIEW;
    static constexpr ui::ObjectId kPreviousButtonId = ui::OBJ_INFO_ARROW_LEFT;
    static constexpr ui::ObjectId kNextButtonId = ui::OBJ_INFO_ARROW_RIGHT;

    // The stream form: direction 0, which does nothing.
    CNavHandleHorizontalCyclicCommands();
    // 1 previous page, 2 next page. With the resume flag a step onto the last entry resumes
    // the running search, so that its next results join the pages.
    explicit CNavHandleHorizontalCyclicCommands(int32_t direction, bool resumeSearch = false);

    void ReadFromStream() override;
    void Do() override;
    int32_t GetDirection() const { return m_direction; }
    // Set by the info popup's handler: only a popup of a running search resumes it.
    void SetResumeSearch(bool resume) { m_resumeSearch = resume; }
    bool GetResumeSearch() const { return m_resumeSearch; }

private:
    int32_t m_direction = 0;
    bool m_resumeSearch = false; // not streamed
};

class CHandleSettingOptionsCommands : public CGUICommand {
public:
    // The stream form: option 2, which does nothing.
    CHandleSettingOptionsCommands();
    // 0 shows the PIN information on the object; 1 goes to the PIN settings.
    CHandleSettingOptionsCommands(int32_t option, ui::ObjectId objectId);

    void ReadFromStream() override;
    // Catches nothing: a failure ends in the command handler.
    void Do() override;
    int32_t GetOption() const { return m_option; }
    ui::ObjectId GetObjectId() const { return m_objectId; }

private:
    int32_t m_option = 2;
    ui::ObjectId m_objectId{};
};

class CNavHandleContactsCmd : public CGUICommand {
public:
    CNavHandleContactsCmd();
    CNavHandleContactsCmd(int32_t first, int32_t second);
    void ReadFromStream() override;
    void Do() override {}
    int32_t GetFirst() const { return m_first; }
    int32_t GetSecond() const { return m_second; }

private:
    int32_t m_first = 0;
    int32_t m_second = 0;
};

class CDialerCmd : public CGUICommand {
public:
    CDialerCmd();
    void ReadFromStream() override;
    void Do() override {}
};

struct CPageAndOptionBuilders {
    // (object id, value): the PIN information filler with a new PIN reset code formatter.
    CBuilder<CGUICommand*(ui::ObjectId, int32_t)> showPinInfoFiller{"CShowPinInfoFillerCmd"};
};
CPageAndOptionBuilders& GetPageAndOptionBuilders();

// The streamed builders of the four commands and the cyclic control arrows' builder.
void InstallPageAndOptionCommandBuilders();
void UninstallPageAndOptionCommandBuilders();
