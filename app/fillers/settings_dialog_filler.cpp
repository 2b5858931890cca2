#include "app/fillers/settings_dialog_filler.h"

#include <algorithm>
#include <optional>

#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/picture_animator.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/settings_control.h"
#include "app/dialog_table.h"
#include "app/fillers/map_mode_filler_builders.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/clock.h"

namespace {

[[noreturn]] void Fail(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(text));
}

CGUIObject* FindRootObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

// -1 for an option without a value object: neither a single nor a multiple select.
int32_t ValueKind(const CSettingsOption& option)
{
    const OptionValues* values = option.GetValue();
    return values ? values->GetKind() : -1;
}

// The copy constructors put a copy beside its template; it moves into the entry at the same
// place.
void MoveInto(CGUIObject* object, CGUICompositeObject* entry)
{
    object->Reposition(object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight(), entry);
}

bool ShowsImage(const CNavGenericButton& button)
{
    return button.GetNormalImage() != 0 || button.GetIconImages()[0] != 0;
}

// The busy animation runs while a run creates the list's entries. It is stopped on every way
// out of the run that started it: its thread would otherwise go on drawing over the popup.
class BusyAnimationRun {
public:
    BusyAnimationRun()
    {
        auto* animator = dynamic_cast<CNavPictureAnimator*>(FindRootObject(CNavPictureAnimator::kWaitAnimation));
        if (!animator)
            return;
        m_started = true;
        animator->StartAnimation(true);
    }
    ~BusyAnimationRun()
    {
        if (!m_started)
            return;
        auto* animator = dynamic_cast<CNavPictureAnimator*>(FindRootObject(CNavPictureAnimator::kWaitAnimation));
        if (!animator)
            return;
        animator->StopAnimation(true);
        // The immediate stop clears the running flag before it returns, so this ends.
        while (animator->IsRunning())
            plat::Sleep(1);
    }
    BusyAnimationRun(const BusyAnimationRun&) = delete;
    BusyAnimationRun& operator=(const BusyAnimationRun&) = delete;

private:
    bool m_started = false;
};

// Wrap-around (the control's write back into the option table) is off while a value is set
// from the option it came from; a failed set leaves it on again, so later edits still reach
// the table.
class WriteBackOff {
public:
    explicit WriteBackOff(CNavSettingsControl& control) : m_control(control) { m_control.SetWriteBack(false); }
    ~WriteBackOff() { m_control.SetWriteBack(true); }
    WriteBackOff(const WriteBackOff&) = delete;
    WriteBackOff& operator=(const WriteBackOff&) = delete;

private:
    CNavSettingsControl& m_control;
};

// One entry per text; selected and value by the entry's index.
template <class Selected, class Value>
void AddTextEntries(CNavSettingsControl& control, const CGUIStringList& texts, size_t count, Selected selected,
                    Value value)
{
    uint32_t i = 0;
    for (auto it = texts.GetFirst(); it.IsValid() && i < count; ++it, ++i)
        control.AddEntry(*it, selected(i), value(i));
}

const char* const kNoPresentation =
    "CSettingsDialogFillerCmd::Do: The pointer to the representation class in the list is NULL.\n";

} // namespace

class CSettingsDialogFillerCmd::Templates {
public:
    Templates() = default;
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;

    CNavSettingsControl& Control()
    {
        Load();
        return *m_control;
    }
    // Null when the dialog has none.
    CNavGenericButton* Note()
    {
        Load();
        return m_note;
    }

private:
    void Load()
    {
        if (m_dialog)
            return;
        CGUIFactory* factory = CGUIFactory::GetInstance();
        if (!factory)
            Fail("CSettingsDialogFillerCmd::Do: No factory to load the settings templates.\n");
        m_dialog.reset(factory->LoadDialogFromFile(DialogFolder + GetDialogTable().GetDialogFilename(kTemplateDialog)));
        auto* root = dynamic_cast<CGUICompositeObject*>(m_dialog.get());
        m_control = root ? dynamic_cast<CNavSettingsControl*>(root->GetObjectByIndex(0)) : nullptr;
        if (!m_control)
            Fail("CSettingsDialogFillerCmd::Do: The settings templates hold no settings control.\n");
        m_note = dynamic_cast<CNavGenericButton*>(root->GetObjectByIndex(1));
    }

    // Loaded once per run at most; the copies have left it before it goes.
    std::unique_ptr<CGUIObject> m_dialog;
    CNavSettingsControl* m_control = nullptr; // in the dialog
    CNavGenericButton* m_note = nullptr;      // in the dialog
};

CSettingsDialogFillerCmd::CSettingsDialogFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<IFillerDataSource<SettingsDialogData>> formatter)
    : CFillerCmdOf<SettingsDialogData>(targetId, std::move(formatter))
{}

CSettingsDialogFillerCmd::CSettingsDialogFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<CSettingsDlgFormatter> formatter)
    : CSettingsDialogFillerCmd(
          targetId, formatter ? std::make_unique<CFormatterSource<CSettingsDlgFormatter, SettingsDialogData>>(
                                    std::move(formatter))
                              : std::unique_ptr<IFillerDataSource<SettingsDialogData>>())
{}

CNavSettingsControl* CSettingsDialogFillerCmd::ControlOf(CNavScrollableList& list, int32_t index)
{
    CGUIObject* entry = list.GetEntry(index);
    if (auto* control = dynamic_cast<CNavSettingsControl*>(entry))
        return control;
    auto* composite = dynamic_cast<CGUICompositeObject*>(entry);
    if (!composite)
        return nullptr;
    for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
        if (auto* control = dynamic_cast<CNavSettingsControl*>(composite->GetObjectByIndex(i)))
            return control;
    return nullptr;
}

void CSettingsDialogFillerCmd::FillEntries(CNavSettingsControl& control, const CSettingsOption& option)
{
    const int32_t kind = ValueKind(option);
    if (kind != kOptionSingleValue && kind != kOptionMultiValue)
        return;
    const OptionTexts* texts = option.GetTexts();
    if (!texts)
        Fail(kNoPresentation);
    const auto* list = dynamic_cast<const OptionTextList*>(texts);
    const auto* pictures = dynamic_cast<const OptionPictureTextList*>(texts);
    const auto* bar = dynamic_cast<const OptionSwitchTexts*>(texts);
    if (!list && !pictures && !bar)
        Fail(kNoPresentation);
    // The values of the picture texts are their picture ids, entry by entry.
    const auto pictureOf = [pictures](uint32_t i) { return pictures->GetPictureIds()[i]; };
    const size_t pictureCount =
        pictures ? std::min<size_t>(pictures->GetTexts().GetCount(), pictures->GetPictureIds().size()) : 0;
    const auto indexOf = [](uint32_t i) { return static_cast<int32_t>(i); };

    if (kind == kOptionSingleValue) {
        const auto* single = dynamic_cast<const SingleOptionValue*>(option.GetValue());
        if (!single)
            Fail("CSettingsDialogFillerCmd::Do: The pointer to single select entry is NULL.\n");
        const uint32_t current = single->GetIndex();
        const auto isCurrent = [current](uint32_t i) { return i == current; };
        if (bar) {
            control.SetBar(static_cast<int32_t>(bar->GetCount()), bar->GetOnId(), bar->GetOffId());
            control.SetCurrentEntry(static_cast<int32_t>(current));
            return;
        }
        if (list)
            AddTextEntries(control, list->GetTexts(), list->GetTexts().GetCount(), isCurrent, indexOf);
        else
            AddTextEntries(control, pictures->GetTexts(), pictureCount, isCurrent, pictureOf);
        control.SetMultipleSelection(false);
        control.UpdateEntries();
        return;
    }

    const auto* multi = dynamic_cast<const MultiOptionValue*>(option.GetValue());
    if (!multi)
        Fail("CSettingsDialogFillerCmd::Do: The pointer to multi select entry is NULL.\n");
    // A range is for single selects only.
    if (bar)
        return;
    const std::vector<uint32_t>& chosen = multi->GetIndices();
    const auto isChosen = [&chosen](uint32_t i) { return std::find(chosen.begin(), chosen.end(), i) != chosen.end(); };
    if (list)
        AddTextEntries(control, list->GetTexts(), list->GetTexts().GetCount(), isChosen, indexOf);
    else
        AddTextEntries(control, pictures->GetTexts(), pictureCount, isChosen, pictureOf);
    control.SetMultipleSelection(true);
}

void CSettingsDialogFillerCmd::Refresh(CNavScrollableList& list, const SettingsDialogData& record)
{
    const std::vector<six::RefCntPtr<CSettingsOption>>& options = record.options.options;
    const bool valuesToo = list.GetEntryCount() > 0 && record.changed == 0;
    if (!valuesToo)
        CNavSettingsControl::ReloadOptions(record.options);
    // A settings change may have changed which options the category offers: only the indexes
    // with both an option and a control are walked.
    const int32_t count = std::min(static_cast<int32_t>(options.size()), list.GetEntryCount());
    for (int32_t i = 0; i < count; ++i) {
        const CSettingsOption* option = options[static_cast<size_t>(i)].Get();
        CNavSettingsControl* control = ControlOf(list, i);
        if (!option || !control)
            continue;
        if (valuesToo && ValueKind(*option) == kOptionSingleValue) {
            const auto* single = dynamic_cast<const SingleOptionValue*>(option->GetValue());
            if (!single)
                Fail("CSettingsDialogFillerCmd::Do: The pointer to single select entry is NULL.\n");
            WriteBackOff off(*control);
            control->SetCurrentEntry(static_cast<int32_t>(single->GetIndex()));
            control->UpdateEntries();
        }
        control->SetGrayedOut(option->GetFlag() != 0);
    }
}

std::unique_ptr<CGUICompositeObject>
CSettingsDialogFillerCmd::MakeEntry(const CSettingsOption& option, Templates& templates, CNavSettingsControl*& control)
{
    CNavSettingsControl& controlTemplate = templates.Control();
    CNavGenericButton* noteTemplate = templates.Note();
    auto entry = std::make_unique<CGUICompositeObject>(0, 0, controlTemplate.GetWidth(), controlTemplate.GetHeight(),
                                                       nullptr, 0);
    control = new CNavSettingsControl(controlTemplate);
    MoveInto(control, entry.get());
    CNavGenericButton* note = nullptr;
    if (noteTemplate && ShowsImage(*noteTemplate)) {
        note = new CNavGenericButton(*noteTemplate);
        MoveInto(note, entry.get());
    }
    const int32_t noteTextId = option.GetInfoTextId();
    if (noteTextId != 0 && note) {
        note->SetCommand(GetAppBuilders().navSettingsOptionNoteCmd(noteTextId));
        note->SetInvisible(false);
    } else if (noteTemplate) {
        // Without a note the control takes the note button's place as well. A copy does not
        // take its template's hidden state, so an unused note button is hidden here.
        if (note)
            note->SetInvisible(true);
        control->Reposition(control->GetX(), control->GetY(), noteTemplate->GetX() + noteTemplate->GetWidth(),
                            control->GetHeight(), entry.get());
    }
    return entry;
}

void CSettingsDialogFillerCmd::Build(CNavScrollableList& list, const SettingsDialogData& record)
{
    if (CGUIObject* panel = FindRootObject(kPanelId))
        panel->InvalidateArea();
    list.UpdatePageIndicator();
    CNavSettingsControl::ReloadOptions(record.options);
    const bool updateOnly = record.reloaded != 0;
    Templates templates;
    int32_t k = 0;
    for (const six::RefCntPtr<CSettingsOption>& held : record.options.options) {
        const CSettingsOption* option = held.Get();
        if (!option)
            Fail("CSettingsDialogFillerCmd::Do: The option list holds an empty entry.\n");
        // Update only reuses the entry there is; one that is missing (a list shorter than the
        // options) is made as a first build makes it.
        CNavSettingsControl* control = updateOnly ? ControlOf(list, k) : nullptr;
        // A new entry joins the list once it is set up: a failure before deletes it.
        std::unique_ptr<CGUICompositeObject> made;
        if (control) {
            control->SetCommand(nullptr);
            control->ClearEntries();
            control->SetWriteBack(false);
        } else {
            made = MakeEntry(*option, templates, control);
        }
        control->SetLabel(option->GetId());
        control->SetGrayedOut(option->GetFlag() != 0);
        FillEntries(*control, *option);
        control->SetOptionIndex(k);
        CGUIObject* target = GetTarget();
        if (!target)
            Fail("CSettingsDialogFillerCmd::Do: The pointer to the GUIObject is NULL.\n");
        control->SetParentObjectID(ui::IdOf(*target));
        control->SetCommand(GetAppBuilders().navHandleSettingsControlCommands(control));
        if (made)
            list.AddEntry(made.release(), k);
        control->UpdateEntries();
        control->SetWriteBack(true);
        ++k;
    }
    list.SetAutoScroll(kAutoScrollStep);
}

void CSettingsDialogFillerCmd::Do()
{
    RunDo("CSettingsDialogFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!Source() || !GetTarget()) {
            ReportFailure("CSettingsDialogFillerCmd::Do: Pointer to dialog or to formatter is NULL.\n");
            return;
        }
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kListId));
        if (!list || !FindRootObject(kPanelId))
            Fail("CSettingsDialogFillerCmd::Do: The pointer to the scrollable list of secondary setting popup is "
                 "NULL.\n");
        std::optional<BusyAnimationRun> busy;
        if (list->GetEntryCount() == 0)
            busy.emplace();

        SettingsDialogData record;
        try {
            Source()->GetData(record);
        } catch (...) {
            ReportFailure(GetDataFailureText("CSettingsDialogFillerCmd", "CSettingsDlgFormatter"));
            throw;
        }
        if ((list->GetEntryCount() > 0 && record.reloaded == 0) || record.changed != 0)
            Refresh(*list, record);
        else
            Build(*list, record);
        busy.reset();
        if (CGUICompositeObject* parent = list->GetParent())
            parent->SetInvisible(false);
    });
}

CGUICommand* BuildSettingsDialogFiller(ui::ObjectId targetId, int32_t category)
{
    return new CSettingsDialogFillerCmd(targetId, std::make_unique<CSettingsDlgFormatter>(category));
}

void InstallSettingsDialogFillerBuilder(CBuilder<CGUICommand*(ui::ObjectId, int32_t)>& slot)
{
    slot.Install(&BuildSettingsDialogFiller);
}
