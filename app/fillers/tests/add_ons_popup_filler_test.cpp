// The add-ons popup's list fed by a search thread: one button per add-on in order with its
// name, icon (none: the template's pictures) and the command that closes the popup and then
// activates the add-on; a first id 0 leaves the list empty; no list, no template, a failing
// formatter and a command that cannot be built are reported, keeping what was added before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/add_ons_popup_filler.h"
#include "app/fillers/list_formatter_source.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/route/route_cmds.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

bool Reported(const FillerTestKit& kit, const std::string& text)
{
    return std::any_of(kit.trace.texts.begin(), kit.trace.texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// The popup's closing as the builder makes it, its follow-up kept to describe it.
class DestroyCmd : public CGUICommand {
public:
    DestroyCmd(std::string what, CGUICommand* followUp) : CGUICommand(0), what(std::move(what)), followUp(followUp) {}
    void Do() override {}
    std::string what;
    CGUICommand* followUp;
};

std::string Describe(CGUICommand* command)
{
    if (auto* activate = dynamic_cast<CSetCommandPluginCmd*>(command))
        return "add-on " + std::to_string(activate->GetAddOnId());
    auto* destroy = dynamic_cast<DestroyCmd*>(command);
    if (!destroy)
        return command ? "(other)" : "(none)";
    return destroy->what + " -> " + Describe(destroy->followUp);
}

// The add-on list formatter's part that reads the module: names and icons by id.
class NamedAddOnFormatter : public BaseComplexListFormatter {
public:
    struct AddOn {
        const char* name;
        int32_t icon;
    };
    explicit NamedAddOnFormatter(std::map<uint32_t, AddOn> addOns) : addOns_(std::move(addOns)) {}
    bool GetData(CListEntryData* entry) override
    {
        const auto queue = LockQueue();
        if (const std::optional<bool> done = PopEntry(entry))
            return *done;
        const auto found = addOns_.find(entry->handle);
        if (found == addOns_.end())
            return false;
        entry->upperText = CTextString(found->second.name);
        entry->icon = found->second.icon;
        return true;
    }

private:
    std::map<uint32_t, AddOn> addOns_;
};

// Popup 558 as dialog 41 holds it: the list 559 first, then the hidden entry template 557
// with pictures of its own.
class AddOnsPopup : public testing::Test {
protected:
    static constexpr int32_t kTemplateIcon = 70;

    void SetUp() override
    {
        SetControlTextProperties();
        GetAppBuilders().navDestroyPopupCmd.Install(
            [](int32_t dialog, int32_t fade, bool keyboard, CGUICommand* followUp) -> CGUICommand* {
                return new DestroyCmd("destroy " + std::to_string(dialog) + " " + std::to_string(fade) +
                                          (keyboard ? " keyboard" : " keep"),
                                      followUp);
            });
        popup = kit.AddComposite(CAddOnsPopupFillerCmd::kPopupId);
        list = new CNavScrollableList(0, 0, Px(200), Px(150), 0, popup, nullptr, {});
        list->SetID(CAddOnsPopupFillerCmd::kListId);
        list->StartOpen(0);
        templ = new CNavGenericButton(0, 0, 0, 0, Px(180), Px(30), CTextString("t"), CTextString(""),
                                      {.parent = popup, .id = CAddOnsPopupFillerCmd::kTemplateId});
        templ->SetImages(kTemplateIcon, kTemplateIcon + 1, kTemplateIcon, kTemplateIcon, kTemplateIcon);
        templ->SetInvisible(true);
    }
    void TearDown() override { GetAppBuilders().navDestroyPopupCmd.Install({}); }

    // Persistent, as the search's hub subscription keeps it.
    CAddOnsPopupFillerCmd* MakeFiller(BaseComplexListFormatter* formatter)
    {
        auto* filler =
            new CAddOnsPopupFillerCmd(CAddOnsPopupFillerCmd::kPopupId,
                                      CListFormatterSource::Wrap(std::unique_ptr<BaseComplexListFormatter>(formatter)));
        filler->SetPersistent(true);
        return filler;
    }
    void RunOnce(CAddOnsPopupFillerCmd* filler)
    {
        kit.Post(filler);
        kit.Pass();
    }
    CNavGenericButton* Entry(int32_t index) { return dynamic_cast<CNavGenericButton*>(list->GetEntry(index)); }
    std::string Label(int32_t index) { return Entry(index)->GetLabel()->GetText().GetData(); }
    std::array<int32_t, 5> Icons(int32_t index)
    {
        const int32_t* icons = Entry(index)->GetIconImages();
        return {icons[0], icons[1], icons[2], icons[3], icons[4]};
    }

    FillerTestKit kit;
    CGUICompositeObject* popup = nullptr;
    CNavScrollableList* list = nullptr;
    CNavGenericButton* templ = nullptr;
};

TEST_F(AddOnsPopup, AddOnsFromASearchThreadBecomeButtonsInOrder)
{
    auto* formatter = new NamedAddOnFormatter({{4, {"Radar", 900}}, {9, {"Fuel", 0}}, {12, {"Parking", 901}}});
    CAddOnsPopupFillerCmd* filler = MakeFiller(formatter);
    // The search's thread queues while the interface thread's runs empty the queue.
    FormatterFeeder feeder(*formatter, {4, 9, 12});
    for (int pass = 0; pass < 200000 && list->GetEntryCount() < 3; ++pass) {
        RunOnce(filler);
        std::this_thread::yield();
    }
    feeder.Join();
    RunOnce(filler); // the closing id 0, when the last run came before it
    ASSERT_EQ(list->GetEntryCount(), 3);
    const char* names[] = {"Radar", "Fuel", "Parking"};
    const std::array<int32_t, 5> icons[] = {
        {900, 900, 900, 900, 900},
        {kTemplateIcon, kTemplateIcon + 1, kTemplateIcon, kTemplateIcon, kTemplateIcon},
        {901, 901, 901, 901, 901}};
    const int32_t ids[] = {4, 9, 12};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Label(i), names[i]);
        EXPECT_EQ(Icons(i), icons[i]);
        EXPECT_EQ(Describe(Entry(i)->GetCommand()), "destroy 41 2 keep -> add-on " + std::to_string(ids[i]));
        EXPECT_FALSE(Entry(i)->IsInvisible());
        // The template stays the only object of its id.
        EXPECT_NE(Entry(i)->GetID(), CAddOnsPopupFillerCmd::kTemplateId);
    }
    EXPECT_EQ(popup->GetObjectByID(CAddOnsPopupFillerCmd::kTemplateId), templ);
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(AddOnsPopup, AFirstIdOfZeroLeavesTheListEmpty)
{
    auto* formatter = new NamedAddOnFormatter({{4, {"Radar", 900}}});
    CAddOnsPopupFillerCmd* filler = MakeFiller(formatter);
    FormatterFeeder feeder(*formatter, {});
    feeder.Join();
    RunOnce(filler);
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(AddOnsPopup, AnEntryWithoutIconShowsTheTemplatesPicturesNotAnEarlierEntrys)
{
    // The list lies before the template: a copy keeping the template's id would be found in
    // its place and lend the next entry its icon.
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(4, true, "Radar", "", 900)).Then(ListEntry(9, false, "Fuel")).Then(EndRecord(false));
    RunOnce(MakeFiller(formatter));
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(Icons(1)[0], kTemplateIcon);
}

TEST_F(AddOnsPopup, FailuresAreReportedAndKeepTheEntriesAddedBefore)
{
    enum Missing { kNothing, kTemplate, kList };
    struct Case {
        const char* name;
        Missing missing;
        const char* report;
        int32_t added;
    };
    // In this order: each case takes away what the next ones also lack.
    const Case cases[] = {{"the formatter fails after one entry", kNothing, nullptr, 1},
                          {"no template", kTemplate, "CAddOnsPopupFillerCmd::Do: The entry could not be created.\n", 0},
                          {"no list", kList, "CAddOnsPopupFillerCmd::Do: The scrollable list pointer is NULL.\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.trace.texts.clear();
        if (c.missing == kTemplate)
            delete templ;
        if (c.missing == kList) {
            delete list;
            list = nullptr;
        }
        const int32_t before = list ? list->GetEntryCount() : 0;
        auto* formatter = new ScriptedListFormatter();
        formatter->Then(ListEntry(4, true, "Radar")).ThenThrow();
        CAddOnsPopupFillerCmd* filler = MakeFiller(formatter);
        RunOnce(filler);
        EXPECT_TRUE(Reported(kit, "CAddOnsPopupFillerCmd::Do: An exception occurred.\n"));
        if (c.report)
            EXPECT_TRUE(Reported(kit, c.report));
        if (list)
            EXPECT_EQ(list->GetEntryCount(), before + c.added);
        EXPECT_TRUE(filler->IsFinished());
    }
}

TEST_F(AddOnsPopup, AnEntryWhoseCommandCannotBeBuiltLeavesNoCommandBehind)
{
    GetAppBuilders().navDestroyPopupCmd.Install({});
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(4, true, "Radar")).Then(EndRecord(false));
    kit.Pump();
    const uint32_t idleBefore = kit.Handler().GetIdleCount();
    // One-shot, so that it leaves the handler too.
    RunOnce(
        new CAddOnsPopupFillerCmd(CAddOnsPopupFillerCmd::kPopupId,
                                  CListFormatterSource::Wrap(std::unique_ptr<BaseComplexListFormatter>(formatter))));
    kit.Pump();
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_TRUE(Reported(kit, "CNavDestroyPopupCmd: no builder installed.\n"));
    // Neither the activation nor the entry's copy stayed registered.
    EXPECT_EQ(kit.Handler().GetIdleCount(), idleBefore);
}

} // namespace
