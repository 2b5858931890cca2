#pragma once
// Commands that act on the program as a whole: quitting (command id 36), the taskbar (10), the
// media player (34), the demo player (65), the trip logbook popups (45), the end of the start
// sequence and the keeping of the display orientation after a resolution change. The program
// installs their builders (InstallProgramCommandBuilders). Interface thread only.
#include <cstdint>
#include <functional>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavQuitProgramCommand : public CGUICommand {
public:
    CNavQuitProgramCommand();
    void ReadFromStream() override;
    // Input is blocked at once; the main loop ends after the current pass.
    void Do() override;
};

class CNavShowTaskbarCommand : public CGUICommand {
public:
    explicit CNavShowTaskbarCommand(bool show = false);
    // Class version, show flag.
    void ReadFromStream() override;
    void Do() override;
    bool GetShow() const { return m_show; }

private:
    bool m_show;
};

class CIssueMP3PlayerCmd : public CGUICommand {
public:
    CIssueMP3PlayerCmd();
    void ReadFromStream() override;
    // Posts navigation management's media player start, which starts nothing here.
    void Do() override;
};

class CNavStartDemoPlayerCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kDemoPlayerId = ui::OBJ_DEMO_PLAYER;

    CNavStartDemoPlayerCmd();
    void ReadFromStream() override;
    void Do() override;
};

class CNavOpenLogbookCmd : public CGUICommand {
public:
    static constexpr auto kStatusObjectId = ui::ObjectId(570);
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;

    // The stream form: kind 0, stays registered (its button owns it).
    CNavOpenLogbookCmd();
    // Built in code: removes itself after its run.
    explicit CNavOpenLogbookCmd(int32_t popupKind);
    // Class version, popup kind.
    void ReadFromStream() override;
    // Posts the load of the kind's popup over the topmost dialog; nothing without a dialog.
    void Do() override;
    int32_t GetPopupKind() const { return m_popupKind; }
    bool IsSelfRemoving() const { return m_selfRemoval; }

private:
    int32_t m_popupKind = 0; // 0 to 3; any other still posts a load, which fails
    bool m_selfRemoval = false;
};

class CNavStartupDoneCmd : public CGUICommand {
public:
    // The follow-up (may be null) stays the handler's; it is posted once after the flag is set.
    explicit CNavStartupDoneCmd(CGUICommand* followUp);
    void Do() override;

private:
    CGUICommand* m_followUp;
};

class CNavSaveOrientationCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kWaitedObjectId = ui::OBJ_SETTINGS_ROOT;

    CNavSaveOrientationCmd();
    // Runs again on every pass until object 485 exists, then keeps the display orientation.
    void Do() override;
};

// What these commands build of classes that live elsewhere.
struct CProgramCommandBuilders {
    // The logbook status filler on the object (570); the installer makes its formatter. Popup
    // 44 opens without it while it is missing.
    CBuilder<CGUICommand*(ui::ObjectId)> logbookStatusFillerCmd{"CLogbookStatusFillerCmd"};
    // Whether a trip is being logged; false when it cannot be told. Empty: a
    // CLogBookActiveFormatter is asked.
    std::function<bool(bool& active)> logbookActive;
};
CProgramCommandBuilders& GetProgramCommandBuilders();

// The streamed builders of ids 10, 34, 36, 45, 54 and 65 and the frame's taskbar command.
void InstallProgramCommandBuilders();
void UninstallProgramCommandBuilders();
