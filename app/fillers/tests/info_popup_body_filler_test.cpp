// The info popup's body pages of dialog 53 and the long text: what each POI record shows and
// where the long text lands, the text lists, the header kinds without a page, and the dialog
// deleted when one of its objects is missing.
#include <string>

#include "app/controls/scroll_bar.h"
#include "app/fillers/tests/info_popup_fixture.h"
#include "app/controls/generic_button.h"

namespace infopopup {
namespace {

using BodyPages = InfoPopupTest;

// The fields up to longText go into the record and the cyclic control; the rest is what the page
// must look like. The flags in shown are matched by position with the id list in the test, so both
// must keep one order.
struct PoiCase {
    const char* what;
    int32_t headerKind;
    const char* name; // the header entry's second text; none without
    const char* phone;
    bool callable;
    const char* link;
    const char* longText;
    // Shown afterwards: 395, 396, 397, 645, 399, 400, 401, 403.
    bool shown[8];
    int32_t columnsY;  // both columns
    // For the full case: a name line moves the columns from 10 to 22, then three buttons of 20
    // with a gap of 2 each end at 22 + 3 x 22 = 88. Where the phone sign is shown last no gap
    // follows it: 10 + 20 + 2 + 20 = 52.
    int32_t longTextY; // 402
    // The root ends where the long text ends, so it is longTextY plus one line of 12: 88 + 12 =
    // 100 in the full case, 10 + 12 = 22 in the bare one.
    int32_t rootHeight;
};

// Columns at y 10 in the file; buttons 20 high with a gap of 2 (the hidden phone sign last
// leaves its gap); a name line is 12 high; 402 one line.
const PoiCase kPoiCases[] = {
    {.what = "bare POI under kind 4",
     .headerKind = 4,
     .name = "",
     .phone = "",
     .callable = false,
     .link = "",
     .longText = "",
     .shown = {false, false, false, false, false, false, false, false},
     .columnsY = 10,
     .longTextY = 10,
     .rootHeight = 22},
    {.what = "everything under kind 2, callable phone",
     .headerKind = 2,
     .name = "Hotel Adler",
     .phone = "0301234",
     .callable = true,
     .link = "www.adler.de",
     .longText = "Open daily",
     .shown = {true, true, true, false, true, true, true, true},
     .columnsY = 22,
     .longTextY = 88,
     .rootHeight = 100},
    {.what = "phone not callable under kind 3",
     .headerKind = 3,
     .name = "",
     .phone = "0301234",
     .callable = false,
     .link = "",
     .longText = "Open daily",
     .shown = {true, false, false, true, true, true, false, false},
     .columnsY = 10,
     .longTextY = 52,
     .rootHeight = 64},
    {.what = "name, phone and link under kind 4",
     .headerKind = 4,
     .name = "A",
     .phone = "0301234",
     .callable = true,
     .link = "www.a.de",
     .longText = "",
     .shown = {false, true, true, false, false, true, true, true},
     .columnsY = 22,
     .longTextY = 66,
     .rootHeight = 78},
};

TEST_F(BodyPages, PoiPagesShowWhatTheRecordHolds)
{
    InstallDialogs();
    const int32_t ids[] = {395, 396, 397, 645, 399, 400, 401, 403};
    for (const PoiCase& c : kPoiCases) {
        SCOPED_TRACE(c.what);
        // The cyclic control is shared by all cases. Without the clearing, the name of an earlier
        // case would still be there and the page would show a name line and shift its columns.
        cyclic->ClearEntries();
        if (*c.name)
            cyclic->AddEntry(CTextString("upper"), CTextString(c.name), 1, 0, 0, false, true);
        RunBody(
            c.headerKind,
            [&](InfoPopupData& r) {
                r.kind = InfoPopupData::kContact;
                r.www = CTextString(c.link);
                r.address = CTextString(c.longText);
                r.callable = c.callable;
            },
            CTextString(c.phone));
        ASSERT_NE(Content(), nullptr);
        EXPECT_EQ(Content()->GetID(), 5300);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(Shown(ids[i]), c.shown[i]) << ids[i];
        // A label is compared only when the record had a text for it; for an empty one the flag in
        // shown is the whole check.
        if (*c.phone)
            EXPECT_EQ(Label(400), c.phone);
        if (*c.link)
            EXPECT_EQ(Label(401), c.link);
        // An empty long text does not clear 402: the field keeps the label it was loaded with and
        // still takes up one line.
        EXPECT_EQ(Label(402), *c.longText ? c.longText : "from the file");
        if (*c.name) {
            EXPECT_EQ(Label(403), c.name);
            // The name field is 14 high, yet the columns move down by only 12, from 10 to 22. A
            // change to either number has to leave the other as it is.
            EXPECT_EQ(Pixels(Find(403)->GetHeight()), 14.0);
        }
        EXPECT_EQ(Pixels(Find(394)->GetY()), c.columnsY);
        EXPECT_EQ(Pixels(Find(398)->GetY()), c.columnsY);
        EXPECT_EQ(Pixels(Find(402)->GetY()), c.longTextY);
        EXPECT_EQ(Pixels(Find(402)->GetHeight()), 12.0);
        EXPECT_EQ(Pixels(Content()->GetHeight()), c.rootHeight);
        // The icon offset is checked in every case, also in those where 395 is hidden, so it does
        // not depend on the button being shown.
        auto* select = dynamic_cast<CNavGenericButton*>(Find(395));
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->GetIconOffsetX(), kOne);
        EXPECT_EQ(select->GetIconOffsetY(), kOne);
    }
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(BodyPages, TheRecordEndsWithItsPhoneTextAndThePageKeepsTheNumber)
{
    InstallDialogs();
    RunBody(
        2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; }, CTextString("0301234"));
    EXPECT_EQ(Label(400), "0301234");
    // The current number is empty again once the run is over, while the label above still shows
    // it. The page therefore holds its own text and must not read the number later.
    EXPECT_STREQ(GetCurrentPhoneNumber().GetData(), "");

    // The number is kept outside the record. Reset clears it although this record was not the one
    // that set it.
    SetCurrentPhoneNumber(CTextString("0301234"));
    InfoPopupData record;
    record.kind = InfoPopupData::kContact;
    record.callable = 1;
    record.Reset();
    EXPECT_STREQ(GetCurrentPhoneNumber().GetData(), "");
    EXPECT_EQ(record.kind, InfoPopupData::kNothing);
    EXPECT_EQ(record.callable, 0);
    // After a reset this field is 1, not 0 like the others. A source that does not want the
    // show-on-map button has to switch it off itself.
    EXPECT_EQ(record.mapContext, 1);
}

struct ListCase {
    int32_t headerKind;
    std::vector<const char*> lines;
    const char* shownText;
    bool selectShown;
    int32_t longTextY;
    // Three lines take 3 x 12 + 2 = 38. An empty list takes 12 + 2 = 14, because the one line from
    // the file stays.
    int32_t longTextHeight; // the lines and the 2 above them
};

TEST_F(BodyPages, TextListsJoinTheirLinesBelowTheButtons)
{
    InstallDialogs();
    const ListCase cases[] = {
        {5, {}, "from the file", false, 10, 14},
        {2, {"Germany"}, "Germany", true, 32, 14},
        {3, {"Germany", "Berlin", "Unter den Linden"}, "Germany\nBerlin\nUnter den Linden", true, 32, 38},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.lines.size());
        RunBody(c.headerKind, [&](InfoPopupData& r) {
            r.kind = InfoPopupData::kElementTexts;
            for (const char* line : c.lines)
                r.elementTexts.PushBack(CTextString(line));
        });
        ASSERT_NE(Content(), nullptr);
        EXPECT_EQ(Label(402), c.shownText);
        // 395 and its text 399 are shown or hidden together: visible under kinds 2 and 3, hidden
        // under 5. When visible, the button moves the long text from 10 to 10 + 20 + 2 = 32.
        EXPECT_EQ(Shown(395), c.selectShown);
        EXPECT_EQ(Shown(399), c.selectShown);
        EXPECT_FALSE(Shown(396));
        EXPECT_FALSE(Shown(645));
        auto* field = dynamic_cast<CGUITextField*>(Find(402));
        EXPECT_EQ(Pixels(field->GetLabel()->GetOffsetY()), 2.0);
        EXPECT_EQ(Pixels(field->GetY()), c.longTextY);
        EXPECT_EQ(Pixels(field->GetHeight()), c.longTextHeight);
        // The page is exactly as long as its last object reaches. Compared in raw fixed point, so
        // a lost fraction would show as well.
        EXPECT_EQ(Content()->GetHeight(), field->GetY() + field->GetHeight());
    }
    // Each page replaced the one before: one body dialog in the view.
    EXPECT_EQ(page->GetNumberOfObjects(), 2u);
}

TEST_F(BodyPages, HeaderKindSevenShowsThePageTextInItsOwnComposite)
{
    // No dialogs are installed here: under this kind the page is built in code, and it needs no
    // kind set in the record.
    RunBody(7, [](InfoPopupData& r) { r.pageText = CTextString("First line\nSecond line"); });
    ASSERT_NE(Content(), nullptr);
    EXPECT_EQ(Content()->GetID(), CInfoPopupBodyFillerCmd::kLongTextBodyId);
    auto* body = dynamic_cast<CGUICompositeObject*>(Content());
    ASSERT_NE(body, nullptr);
    auto* field = dynamic_cast<CGUITextField*>(body->GetObjectByIndex(0));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetLabel()->GetText().GetData(), "First line\nSecond line");
    EXPECT_EQ(field->GetLabel()->GetFont(), 7);
    EXPECT_EQ(Pixels(field->GetX()), 3.0);
    EXPECT_EQ(Pixels(field->GetY()), 4.0);
    // Two lines of 12 make 24. With the field starting at 4 the body ends at 4 + 24 = 28, so
    // nothing is added below the text.
    EXPECT_EQ(Pixels(field->GetHeight()), 24.0);
    EXPECT_EQ(Pixels(body->GetHeight()), 28.0);
    EXPECT_EQ(Pixels(body->GetWidth()), 215.0);
}

TEST_F(BodyPages, AnInvalidInfoTypeIsReportedWithoutAnExceptionAndShowsNothing)
{
    InstallDialogs();
    // Each of these header kinds reaches the check of the record's kind. The report is a single
    // line, without the second one that a caught exception adds, and the list is compared as a
    // whole to prove it.
    for (int32_t kind = 2; kind <= 6; ++kind) {
        kit.trace.texts.clear();
        RunBody(kind, [](InfoPopupData& r) { r.kind = 5; });
        EXPECT_EQ(Content(), nullptr) << kind;
        EXPECT_EQ(kit.trace.texts, std::vector<std::string>{"ERROR: CInfoPopupBodyFillerCmd::Do: Invalid info type.\n"})
            << kind;
    }
}

TEST_F(BodyPages, HeaderKindsWithoutAPageClearTheViewAndEndWithUnexpectedSearchMode)
{
    InstallDialogs();
    for (int32_t kind : {0, 8}) {
        kit.trace.texts.clear();
        // Old content scrolled up by 40 is put on the page first. After the run it is gone from
        // the tree too, so the view is emptied before the header kind is rejected.
        page->SetContentObject(new CGUICompositeObject(0, -Px(40), Px(100), Px(400), nullptr, 77));
        // Enabled by hand, so that the greyed-out state checked below must come from clearing the
        // view.
        page->GetScrollBar()->GetUpButton()->SetGrayedOut(false);
        RunBody(kind, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
        EXPECT_EQ(Content(), nullptr) << kind;
        EXPECT_EQ(Find(77), nullptr);
        EXPECT_TRUE(page->GetScrollBar()->GetUpButton()->IsGrayedOut());
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{"ERROR: CInfoPopupBodyFillerCmd::Do: Unexpected search mode.\n",
                                            "ERROR: CInfoPopupBodyFillerCmd::Do: An exception was raised.\n"}))
            << kind;
    }
}

TEST_F(BodyPages, NoRecordBuildsNothing)
{
    InstallDialogs();
    // Without a record the command ends quietly: no page and no report, unlike the invalid kinds
    // above.
    RunBody(2, nullptr);
    EXPECT_EQ(Content(), nullptr);
    EXPECT_TRUE(kit.trace.texts.empty());
}

// The id to leave out of the loaded dialog, and the end of the message it causes. The test adds
// the common start of the message.
struct MissingCase {
    int32_t leaveOut;
    const char* text;
};

// Each run loads dialog 53 and stops at the missing object: the dialog is deleted (the
// sanitizer build finds any that is not), nothing is left in the tree or on the page.
TEST_F(BodyPages, AMissingObjectOfThePoiBodyDeletesTheLoadedDialog)
{
    // 395 and 397 stand for the buttons, which are checked together and share one message; the
    // text objects have a message of their own.
    const MissingCase cases[] = {
        {403, "Pointer to name text field is NULL.\n"},
        {394, "Pointer to button reposition object is NULL.\n"},
        {395, "At least one pointer to a button of the body is NULL.\n"},
        {397, "At least one pointer to a button of the body is NULL.\n"},
        {398, "Pointer to text reposition object is NULL.\n"},
        {400, "At least one pointer to the associated text of a button of the body is NULL.\n"},
        {402, "Pointer to long info text is NULL.\n"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        InstallDialogs(c.leaveOut);
        // Cleared after the dialogs are installed and before the run, because the whole list is
        // compared below: first the line for the missing object, then the one for the caught
        // exception.
        kit.trace.texts.clear();
        RunBody(2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
        EXPECT_EQ(Content(), nullptr);
        EXPECT_EQ(Find(5300), nullptr);
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{std::string("ERROR: CInfoPopupBodyFillerCmd::Do: ") + c.text,
                                            "ERROR: CInfoPopupBodyFillerCmd::Do: An exception was raised.\n"}));
    }
}

TEST_F(BodyPages, APoiPageWithoutTheCyclicControlDeletesTheLoadedDialog)
{
    InstallDialogs();
    // The dialog itself is complete here, but the page also needs this control of the popup. The
    // loaded dialog must be deleted for this failure just as for a missing object of its own.
    delete cyclic;
    RunBody(2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
    EXPECT_EQ(Content(), nullptr);
    EXPECT_EQ(Find(5300), nullptr);
    EXPECT_TRUE(Reported("CInfoPopupBodyFillerCmd::Do: Pointer to horizontal cyclic control is NULL.\n"));
}

TEST_F(BodyPages, WithoutThePoiDialogNothingIsShown)
{
    KitDialogs& set = NewDialogs();
    // Only the button bar is in the table, so loading the POI dialog yields nothing. Reported
    // looks for one message, which leaves room for other lines from the lookup.
    set.Add(CInfoPopupBodyFillerCmd::kButtonBarDialog, 5500, ButtonBar());
    set.Install();
    RunBody(2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
    EXPECT_EQ(Content(), nullptr);
    EXPECT_TRUE(Reported("CInfoPopupBodyFillerCmd::Do: Pointer to POI body content is NULL.\n"));
}

TEST_F(BodyPages, WithoutThePopupOrItsPageViewNothingIsBuilt)
{
    InstallDialogs();
    delete page;
    RunBody(2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
    EXPECT_TRUE(Reported("CInfoPopupBodyFillerCmd::Do: Pointer to page view is NULL.\n"));
    // The view is already gone at this point, yet the report names the popup: the popup is looked
    // up first and the view after it. Swapping the two checks would change this message.
    delete popup;
    kit.trace.texts.clear();
    RunBody(2, [](InfoPopupData& r) { r.kind = InfoPopupData::kContact; });
    EXPECT_TRUE(Reported("CInfoPopupBodyFillerCmd::Do: Pointer to pop-up is NULL.\n"));
}

TEST_F(BodyPages, TheInstalledBuilderMakesTheFillerOfTheEntryWithItsBodyFormatter)
{
    InstallInfoPopupFillerBuilders();
    // Argument order: entry key, sub key, target id, header kind. Four integers in a row compile
    // in any order, so each one is given a different value and read back below.
    CGUICommand* made = GetAppBuilders().infoPopupBodyFillerCmd(12, 3, CInfoPopupBodyFillerCmd::kPopupId, 6);
    auto* filler = dynamic_cast<CInfoPopupBodyFillerCmd*>(made);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetEntryKey(), 12);
    EXPECT_EQ(filler->GetEntrySubKey(), 3);
    EXPECT_EQ(filler->GetTargetID(), CInfoPopupBodyFillerCmd::kPopupId);
    EXPECT_EQ(filler->GetHeaderKind(), 6);
    EXPECT_NE(dynamic_cast<CInfoPopupFormatter*>(filler->GetDataSource()), nullptr);
    // The command was not posted, so the test itself hands it to the handler for removal.
    kit.Handler().RemoveCommand(made);
}

} // namespace
} // namespace infopopup
