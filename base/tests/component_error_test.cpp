/*
 * Checks the per-thread record of the last component error: raising replaces it, clearing empties
 * it, and a clone lives on independently. Further tests cover which severities count as errors and
 * when the navigation library counts as open. The record outlasts a single test, so tests that
 * raise one clear it at the end.
 */
#include "base/component_error.h"
#include "base/component_context.h"
#include "base/tests/fake_component_context.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ComponentErrorTest, SecondRaiseReplacesFirstAndClearEmpties)
{
    ClearComponentError();
    EXPECT_EQ(GetLastComponentError(), nullptr);
    RaiseComponentError(kComponentArchive, 3, kSeverityWarning, L"first", L"a.cpp", 10);
    RaiseComponentError(kComponentStreetIndex, 4, kSeverityError, L"second");
    const ComponentError* error = GetLastComponentError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetComponent(), 12);
    EXPECT_EQ(error->GetCode(), 4);
    EXPECT_EQ(error->GetSeverity(), kSeverityError);
    EXPECT_EQ(error->GetText(), L"second");
    // The second raise passes no file or line, so the defaults must replace a.cpp and 10 from the
    // first record.
    EXPECT_EQ(error->GetFile(), L"");
    EXPECT_EQ(error->GetLine(), -1);

    std::unique_ptr<ComponentError> copy = error->Clone();
    ASSERT_NE(copy, nullptr);
    ClearComponentError();
    EXPECT_EQ(GetLastComponentError(), nullptr);
    // The clone owns its text and stays readable after the record it came from is cleared.
    EXPECT_EQ(copy->GetText(), L"second");
}

TEST(ComponentErrorTest, ReRaiseMayPassTheOldRecordsStrings)
{
    RaiseComponentError(kComponentMapDataAccess, 5, kSeverityError, L"no page", L"map.cpp", 42);
    const ComponentError* old = GetLastComponentError();
    // The file string passed here belongs to the record being replaced. The raise must copy its
    // arguments before it frees the old record, or the new one would be built from released
    // memory.
    RaiseComponentError(old->GetComponent(), old->GetCode(), old->GetSeverity(), L"Overmap Id:7 " + old->GetText(),
                        old->GetFile(), old->GetLine());
    const ComponentError* error = GetLastComponentError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetText(), L"Overmap Id:7 no page");
    EXPECT_EQ(error->GetFile(), L"map.cpp");
    EXPECT_EQ(error->GetLine(), 42);
    ClearComponentError();
}

TEST(ComponentErrorTest, EachThreadHasItsOwnRecord)
{
    RaiseComponentError(kComponentTmc, 1, kSeverityError, L"main");
    bool sawNone = false;
    std::thread other([&] {
        // The main thread has already raised an error, so finding none here shows that the record
        // is not shared.
        sawNone = GetLastComponentError() == nullptr;
        RaiseComponentError(kComponentTmc, 2, kSeverityError, L"worker");
        ClearComponentError();
        RaiseComponentError(kComponentTmc, 3, kSeverityError, L"left behind"); // freed with the thread
    });
    other.join();
    EXPECT_TRUE(sawNone);
    ASSERT_NE(GetLastComponentError(), nullptr);
    // The worker's raises and its clear have left the main thread's record as it was.
    EXPECT_EQ(GetLastComponentError()->GetText(), L"main");
    ClearComponentError();
}

TEST(ComponentErrorTest, ReportTellsWhetherItIsAnError)
{
    EXPECT_FALSE(ReportComponentError(nullptr));
    const struct {
        int32_t severity;
        bool isError;
    } cases[] = {{kSeverityInformation, false}, {kSeverityWarning, false}, {kSeverityError, true}};
    // Information and warnings give false; of the three severities, only an error gives true.
    for (const auto& c : cases) {
        ComponentError error(kComponentRouteCalculator, 9, c.severity, L"text", L"file.cpp", 1);
        EXPECT_EQ(ReportComponentError(&error), c.isError) << c.severity;
    }
}

using FakeContext = FakeComponentContext;

TEST(ComponentContextTest, NaviLibOpenNeedsAnOpenContext)
{
    // An empty pointer is accepted and counts as not open.
    EXPECT_FALSE(IsNaviLibOpen(six::IntfPtr<IComponentContext>()));
    EXPECT_FALSE(IsNaviLibOpen(six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeContext>(new FakeContext(false)))));
    EXPECT_TRUE(IsNaviLibOpen(six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeContext>(new FakeContext(true)))));
}

} // namespace
