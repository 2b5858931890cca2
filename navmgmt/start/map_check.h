#pragma once
// The map check of the start and the map selection: keeps a map the navigation core already
// opened, opens the only usable one, or lets the user choose; a map that cannot be opened is
// left out of every later list of the run and the check runs again. After a selection the
// map-dependent parts of the interface are refreshed and the map's path is stored. Interface
// thread only.
#include <cstdint>

#include "appcore/list_choice_command.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/start/start_lists.h"

// The start-up's part for a map the core held back while its files are checked: the map opens
// at once when the check has ended already, otherwise on the interface thread as soon as it ends,
// with the positioning started again and the destination selection refreshed.
void OpenHeldBackMapOnceChecked();

class CCheckMapCmd : public CNavCommand {
public:
    // Both commands are kept until one is posted; no map ends in the quit command.
    CCheckMapCmd(CGUICommand* followUp, CGUICommand* quitCommand) : m_followUp(followUp), m_quitCommand(quitCommand) {}

protected:
    void Execute() override;

private:
    CGUICommand* m_followUp;
    CGUICommand* m_quitCommand;
};

// The map list's answer: the value is the map's position in the list, counted from 1.
class CSelectMapResultCmd : public CListChoiceCommand {
public:
    CSelectMapResultCmd(CGUICommand* followUp, CGUICommand* quitCommand)
        : m_followUp(followUp), m_quitCommand(quitCommand)
    {}
    void SetResult(int32_t value, bool chosen) { SetChoice(value, chosen); }
    void Do() override;

private:
    CGUICommand* m_followUp;
    CGUICommand* m_quitCommand;
};

// Handles 1 to the number of usable maps, refreshed at Start.
class CMapListModel : public CStartListModel {
public:
    bool Start() override;
};

class CMapListFormatter : public BaseComplexListFormatter {
public:
    // Handle 0 ends the list (true, no text); a position of the held map list gives the map's
    // display name; a position beyond it false.
    bool GetData(CListEntryData* entry) override;
};

class CMapSelectedFormatter : public CNavFormatter {
public:
    // Whether any map is open; always true.
    bool GetData(uint8_t& selected);
};
