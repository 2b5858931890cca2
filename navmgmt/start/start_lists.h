#pragma once
// The language and distance unit lists of the start: models that push one handle per choice
// to their listeners inside Start, formatters that turn a handle into a line, and the list
// popups' answer commands. Also the language and sound application the start flow shares.
// Interface thread only.
#include <cstdint>

#include "appcore/list_choice_command.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "poi/search_result_model.h"

// The start lists' search kind.
constexpr int32_t kSearchKindStartList = 18;

// A list whose handles are known at once: pushed inside Start, never stopped.
class CStartListModel : public CSearchResultModel {
public:
    CStartListModel() : CSearchResultModel(L"", 0) {}
    int GetKind() override { return kSearchKindStartList; }
    bool Stop() override { return false; }
    bool Resume() override { return false; }
    bool Cancel() override { return true; }
    void Finish() override {}

protected:
    // Each handle to every listener's formatter (first on the first only), the closing 0
    // (first when none), then every listener posted.
    void Push(const std::vector<uint32_t>& handles);
};

// The voice languages 1 to 85 in the order of their names in the interface's language.
class CLanguageListModel : public CStartListModel {
public:
    bool Start() override;
};

// The stored available distance units, in document order.
class CDistanceUnitListModel : public CStartListModel {
public:
    bool Start() override;
};

class CLanguageListFormatter : public BaseComplexListFormatter {
public:
    // Handle 0 ends the list (true, no text); a language of the table gives its name and flag;
    // any other handle false.
    bool GetData(CListEntryData* entry) override;
};

class CDistanceUnitListFormatter : public BaseComplexListFormatter {
public:
    // Units 1 and 2 give their names; anything else, the end 0 included, false.
    bool GetData(CListEntryData* entry) override;
};

// The answer of a start list: the follow-up when a line was chosen, the quit command when the
// list was left; each forgotten once posted.
class CStartListResultCmd : public CListChoiceCommand {
public:
    CStartListResultCmd(CGUICommand* followUp, CGUICommand* quitCommand)
        : m_followUp(followUp), m_quitCommand(quitCommand)
    {}
    void SetResult(int32_t value, bool chosen) { SetChoice(value, chosen); }
    void Do() override;

protected:
    virtual void Apply(int32_t value) = 0;

private:
    CGUICommand* m_followUp;
    CGUICommand* m_quitCommand;
};

class CSelectLanguageResultCmd : public CStartListResultCmd {
public:
    using CStartListResultCmd::CStartListResultCmd;

protected:
    void Apply(int32_t value) override;
};

// Line n stores unit n - 1.
class CSelectDistanceUnitResultCmd : public CStartListResultCmd {
public:
    using CStartListResultCmd::CStartListResultCmd;

protected:
    void Apply(int32_t value) override;
};

namespace navmgmt {

// Loads the language with its standard voice and stores it in the user settings; with
// keepStoredVoice, the voice stored for the language already stored (a start's only language).
void ApplyLanguage(int32_t languageId, bool keepStoredVoice = false);
// Hands the stored output mode, volume, speed-dependent volume and mute to the speech output.
void ApplySoundSettings();
// Redraws the target selection dialog (object 14) when it exists.
void InvalidateTargetSelection();

} // namespace navmgmt
