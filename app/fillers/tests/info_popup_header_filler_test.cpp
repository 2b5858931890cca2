// The info popup's header filler: entries of the cyclic control from the page records, the
// switch to cancel and select once per filler, the end of the list, the clear flag, which
// entry is shown first, and the pages of the real page formatter.
#include <string>
#include <vector>

#include "app/fillers/info_popup_header_filler.h"
#include "app/fillers/tests/info_popup_fixture.h"

namespace infopopup {
namespace {

// Runs the filler on page records queued by each test and compares the outcome with what the
// cyclic control, the popup's buttons, the recorded body commands and the error trace hold. The
// fixture puts the target object and three buttons next to the popup that the base fixture builds.
// A test queues its records on a scripted formatter, gives that to a new filler, and posts the
// filler for one pass of the command queue. The filler owns its formatter, so tests that ask about
// the reading afterwards hold on to the formatter's probe.
constexpr auto kParentId = ui::ObjectId(7);

class HeaderFiller : public InfoPopupTest {
protected:
    // The base set-up has to come first because it creates the popup that the buttons are attached
    // to. Cancel and select start invisible, so finding them visible later proves that the filler
    // made the switch.
    void SetUp() override
    {
        InfoPopupTest::SetUp();
        kit.AddComposite(kParentId);
        kit.AddObject(CInfoPopupHeaderFillerCmd::kCloseButtonId, popup);
        kit.AddObject(CInfoPopupHeaderFillerCmd::kCancelButtonId, popup)->SetInvisible(true);
        kit.AddObject(CInfoPopupHeaderFillerCmd::kSelectButtonId, popup)->SetInvisible(true);
    }

    // Builds one record. The subtitle is the same for each record, so an entry's first text is
    // known in advance, while the page text tells entries apart. A handle of 0 is how the tests
    // write a record without a result, which ends the list.
    static InfoPageData Page(int32_t kind, int32_t handle, int32_t number, bool first, bool start,
                             const char* text = "", int32_t picture = 0)
    {
        InfoPageData page;
        page.pageKind = kind;
        page.pageHandle = handle;
        page.pageNumber = number;
        page.first = first ? 1 : 0;
        page.start = start ? 1 : 0;
        page.subtitle = CTextString("subtitle");
        page.pageText = CTextString(text);
        page.picture = picture;
        return page;
    }
    // Takes over the raw formatter pointer: the caller must not delete it. The default kind 5
    // belongs to the filler, whereas the button switch depends on the kind in the records, 2 in
    // the tests that expect it and 3 in those that do not.
    CInfoPopupHeaderFillerCmd* Make(ScriptedFormatter<InfoPageData>* formatter, int32_t kind = 5)
    {
        return new CInfoPopupHeaderFillerCmd(kind, kParentId,
                                             std::unique_ptr<IFillerDataSource<InfoPageData>>(formatter));
    }
    // The filler may be gone after the pass, and its formatter with it, so callers copy the probe
    // before calling this.
    void RunOnce(ScriptedFormatter<InfoPageData>* formatter)
    {
        kit.Post(Make(formatter));
        kit.Pass();
    }
    std::vector<int32_t> Handles() const
    {
        std::vector<int32_t> handles;
        for (const auto& entry : cyclic->GetEntries())
            handles.push_back(entry.resultHandle);
        return handles;
    }
    // The close button must no longer be found at all, being hidden is not enough. The other two
    // must exist and be visible, as Shown also answers false for a missing object.
    bool CancelAndSelectShown() const
    {
        return !Find(CInfoPopupHeaderFillerCmd::kCloseButtonId) && Shown(CInfoPopupHeaderFillerCmd::kCancelButtonId) &&
               Shown(CInfoPopupHeaderFillerCmd::kSelectButtonId);
    }
};

TEST_F(HeaderFiller, RecordsBecomeEntriesUntilTheEndOfTheList)
{
    cyclic->SetMode(1);
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    // Records one and two share handle 11 and differ in the page number, which becomes the entry's
    // sub id. The third has handle 0 and ends the list, so the fourth stays in the script.
    formatter->Then(Page(3, 11, 0, true, false, "Adler", 801))
        .Then(Page(3, 11, 1, false, false, "Post"))
        .Then(Page(3, 0, 0, false, false))
        .Then(Page(3, 12, 0, false, false, "never read"));
    const std::shared_ptr<FormatterProbe> probe = formatter->probe;
    RunOnce(formatter);
    EXPECT_EQ(Handles(), (std::vector<int32_t>{11, 11}));
    const CNavHorizontalCyclicControl::Entry& first = cyclic->GetEntries().front();
    EXPECT_STREQ(first.firstText.GetData(), "subtitle");
    EXPECT_STREQ(first.secondText.GetData(), "Adler");
    EXPECT_EQ(first.image, 801);
    EXPECT_EQ(cyclic->GetEntries().back().subId, 1);
    EXPECT_TRUE(first.numbered);
    EXPECT_FALSE(cyclic->HasMoreEntries());
    // Two entries plus the closing record make three reads; a fourth would mean that the filler
    // read past the end of the list.
    EXPECT_EQ(probe->calls, 3);
    EXPECT_TRUE(probe->destroyed);
    // Not a search's pages: the close button stays.
    EXPECT_NE(Find(CInfoPopupHeaderFillerCmd::kCloseButtonId), nullptr);
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(HeaderFiller, SearchPagesSwitchToCancelAndSelectOnceInOneRun)
{
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    formatter->Then(Page(2, 11, 0, true, false, "A")).Then(Page(2, 12, 0, false, false, "B"));
    RunOnce(formatter);
    EXPECT_TRUE(CancelAndSelectShown());
    EXPECT_EQ(Handles(), (std::vector<int32_t>{11, 12}));
    // The first record already removed the close button, so the empty trace also shows that the
    // second record of kind 2 did not complain about its absence.
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(HeaderFiller, SearchPagesSwitchOnceOverSeveralRunsOfOneFiller)
{
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    // The false answer ends the first run after handle 11, and the second run goes on with handle
    // 12. That record has no clear flag, so it joins the entry already there.
    formatter->Then(Page(2, 11, 0, true, false, "A")).ThenFalse().Then(Page(2, 12, 0, false, false, "B"));
    CInfoPopupHeaderFillerCmd* filler = Make(formatter);
    filler->SetPersistent(true); // registered with the running search, posted by each result
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(CancelAndSelectShown());
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(filler->GetSwitchCount(), 2);
    EXPECT_EQ(Handles(), (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(HeaderFiller, AFirstRecordWithoutAResultAddsNothingAndCompletesTheList)
{
    cyclic->SetMode(1);
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    formatter->Then(Page(3, 0, 0, false, false));
    RunOnce(formatter);
    EXPECT_TRUE(cyclic->GetEntries().empty());
    EXPECT_FALSE(cyclic->HasMoreEntries());
    // A body command is recorded only when the control shows an entry, so an empty control must
    // leave none.
    EXPECT_TRUE(bodies.empty());
}

TEST_F(HeaderFiller, TheClearFlagEmptiesTheControlBeforeItsRecord)
{
    cyclic->AddEntry(CTextString("old"), CTextString("Old"), 5, 0, 0, false, true);
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    // The control goes from the old entry to 21, then 21 and 22, then 23 alone. Clearing after
    // adding would lose 23 as well.
    formatter->Then(Page(3, 21, 0, true, false)).Then(Page(3, 22, 0, false, false)).Then(Page(3, 23, 0, true, false));
    RunOnce(formatter);
    EXPECT_EQ(Handles(), (std::vector<int32_t>{23}));
}

TEST_F(HeaderFiller, WithoutASelectedEntryTheControlKeepsItsFirst)
{
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    formatter->Then(Page(3, 21, 0, true, false)).Then(Page(3, 22, 0, false, false));
    RunOnce(formatter);
    // The index counts from 1, so this is the entry with handle 21.
    EXPECT_EQ(cyclic->GetCurrentIndex(), 1u);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0][0], 21);
}

TEST_F(HeaderFiller, TheFirstOfTwoSelectedEntriesIsShown)
{
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    // Handles 22 and 23 both ask to be shown. The first of them wins, which gives index 2, and 23
    // must not take over.
    formatter->Then(Page(3, 21, 0, true, false))
        .Then(Page(3, 22, 2, false, true))
        .Then(Page(3, 23, 0, false, true))
        .Then(Page(3, 0, 0, false, false));
    RunOnce(formatter);
    EXPECT_EQ(cyclic->GetCurrentIndex(), 2u);
    ASSERT_FALSE(bodies.empty());
    // Only the last body command is compared, since entries added earlier may have caused others.
    // It carries handle 22 and page number 2 as sub id.
    EXPECT_EQ(bodies.back(), (std::array<int32_t, 4>{22, 2, CInfoPopupBodyFillerCmd::kPopupId, 0}));
}

TEST_F(HeaderFiller, AMissingPopupOrButtonIsReported)
{
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    formatter->Then(Page(2, 11, 0, true, false));
    // Kind 2 is what makes the filler look for this button.
    delete Find(CInfoPopupHeaderFillerCmd::kSelectButtonId);
    RunOnce(formatter);
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{"ERROR: CInfoPopupHeaderFillerCmd::Do: Pointer to 'select' button is NULL.\n",
                                        "ERROR: CInfoPopupHeaderFillerCmd::Do: An exception occurred.\n"}));
    // Looked up before anything changed: the close button stays.
    EXPECT_NE(Find(CInfoPopupHeaderFillerCmd::kCloseButtonId), nullptr);
    EXPECT_FALSE(Shown(CInfoPopupHeaderFillerCmd::kCancelButtonId));

    // The trace collects over runs and is compared as a whole, so the first run's reports have to
    // go.
    kit.trace.texts.clear();
    // The popup pointer is invalid from here on, so the rest looks only at the trace and the
    // probe.
    delete popup;
    auto* second = new ScriptedFormatter<InfoPageData>();
    second->Then(Page(3, 11, 0, true, false));
    const std::shared_ptr<FormatterProbe> probe = second->probe;
    RunOnce(second);
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{"ERROR: CInfoPopupHeaderFillerCmd::Do: Pointer to popup is NULL.\n",
                                        "ERROR: CInfoPopupHeaderFillerCmd::Do: An exception occurred.\n"}));
    // The popup is looked up before the first record is read, so the script is untouched.
    EXPECT_EQ(probe->calls, 0);
}

TEST_F(HeaderFiller, WithoutItsTargetTheFillerReadsNothing)
{
    // A missing target ends the run quietly, unlike a missing popup, which is reported.
    delete Find(kParentId);
    auto* formatter = new ScriptedFormatter<InfoPageData>();
    formatter->Then(Page(2, 11, 0, true, false));
    const std::shared_ptr<FormatterProbe> probe = formatter->probe;
    RunOnce(formatter);
    EXPECT_EQ(probe->calls, 0);
    EXPECT_TRUE(cyclic->GetEntries().empty());
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(HeaderFiller, TheFixedPagesOfThePageFormatterFillTheHeader)
{
    kit.Post(new CInfoPopupHeaderFillerCmd(ui::ObjectId(7), kParentId, std::make_unique<CInfoPageFormatter>(7, 0)));
    kit.Pass();
    // The parentheses matter: this is five elements of value 1, not the two elements 5 and 1. All
    // five pages share handle 1.
    ASSERT_EQ(Handles(), (std::vector<int32_t>(5, 1)));
    int32_t number = 0;
    for (const auto& entry : cyclic->GetEntries()) {
        EXPECT_EQ(entry.subId, number);
        EXPECT_STREQ(entry.firstText.GetData(), "T288");
        // The sub ids run from 0 to 4, so the second texts run from T289 to T293.
        EXPECT_EQ(std::string(entry.secondText.GetData()), "T" + std::to_string(289 + number));
        EXPECT_EQ(entry.image, 801);
        ++number;
    }
    EXPECT_EQ(cyclic->GetCurrentIndex(), 1u);
    EXPECT_NE(Find(CInfoPopupHeaderFillerCmd::kCloseButtonId), nullptr);
}

} // namespace
} // namespace infopopup
