/*
 * Supplies the data that the info popup and info page tests work on. Chains are built from the
 * outermost element inwards, each element holding the one it lies in as its next. They reach the
 * formatters as the selected result, as a registered search handle, as a target or through the
 * current position. InfoPopupTest installs the fake page store and opens a result group for the
 * handles, and TearDown undoes both.
 */
#pragma once
// The info popup's world: the map screen's kit with country information in the application
// settings, chains built in code, a position whose target carries a chain, and a fake store of
// ExtPoi pages.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/info/ext_poi_pages.h"
#include "navmgmt/info/info_popup_formatter.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "poi/geo_result_proxy.h"

// ExtPoi pages by id; the POI's category is an ExtPoi set when its name begins with "Ext".
class FakeExtPoiPages : public IExtPoiPages {
public:
    std::wstring GetExtPoiKey(const ResultItemPtr& poi) override
    {
        // A null POI or a null name gives the empty key. rfind from position 0 is a prefix test:
        // "ExtMuseum" gets the key, "My Ext" does not.
        const wchar_t* name = poi ? poi->GetName() : nullptr;
        return name && std::wstring(name).rfind(L"Ext", 0) == 0 ? L"\\POI\\ext.poi" : L"";
    }
    bool GetExtPoiPages(const std::wstring& key, int32_t id, CPoiPageList& out) override
    {
        // Cleared before the lookup, so a refused call leaves an empty list and not the pages of
        // an earlier one.
        out.Clear();
        const auto found = pages.find(id);
        if (key != L"\\POI\\ext.poi" || found == pages.end())
            return false;
        for (const PoiPageEntry& entry : found->second)
            out.Add(entry);
        return true;
    }
    bool GetExtPoiBlocks(const std::wstring& key, int32_t id, int32_t page, six::RefCntPtr<PoiPage>& out) override
    {
        // Noted before the checks, so refused requests show up too. Page 2 of id 3 is noted as
        // "3/2".
        asked.push_back(std::to_string(id) + "/" + std::to_string(page));
        if (key != L"\\POI\\ext.poi" || pages.find(id) == pages.end())
            return false;
        out = six::RefCntPtr<PoiPage>(new PoiPage);
        // The page number is not compared with the stored list; it only comes back in the title.
        out->title = L"page " + std::to_wstring(page);
        return true;
    }

    std::map<int32_t, std::vector<PoiPageEntry>> pages;
    std::vector<std::string> asked;
};

inline PoiPageEntry ExtEntry(uint32_t picture, const wchar_t* text, const wchar_t* subtitle)
{
    PoiPageEntry entry;
    entry.headPictureId = picture;
    entry.lineText = CTextString(text);
    entry.title = CTextString(subtitle);
    return entry;
}

// One element of a chain, over the element below it.
inline ResultItemPtr Element(int32_t type, const wchar_t* name, const ResultItemPtr& next = {},
                             const wchar_t* text = nullptr)
{
    six::RefCntPtr<ResultItemImpl> item(new ResultItemImpl(type));
    item->SetName(name);
    if (text)
        item->SetText(text);
    if (next)
        item->SetNext(next);
    return MakeResultItemPtr(item);
}

inline ResultItemPtr Country(const wchar_t* name, int32_t number)
{
    ResultItemPtr country = Element(kResultCountry, name);
    // A negative number leaves the value unset, which is how the tests make a country that has a
    // name but no number.
    if (number >= 0)
        AsResultItemImpl(country)->Values().SetNumber(kValueCountryNumber, number);
    return country;
}

// Writes straight into the element's own values, so it needs an element made by Element or
// Country, which are built on ResultItemImpl. The tests use key 7 for contact tokens or an ExtPoi
// reference and key 10 for the address line.
inline void SetPayloadText(const ResultItemPtr& element, int32_t key, const std::wstring& text)
{
    AsResultItemImpl(element)->Values().SetText(key, text);
}

// A position whose target is a core target carrying the chain.
class ChainPosition : public FakePosition {
public:
    ChainPosition(const six::RefCntPtr<NaviLibCoreImpl>& core, const ResultItemPtr& chain)
    {
        std::shared_ptr<ITarget> target = core->CreateTarget();
        // With a null chain the target is still made but has no chain: a position without a known
        // address.
        if (chain)
            target->SetResultChain(chain);
        target_ = six::RefCntPtr<IPositionTarget>(new GpsPositionTarget(std::move(target)));
    }
    // The target is made once in the constructor, so repeated calls hand out the same object.
    six::RefCntPtr<IPositionTarget> GetTarget() override { return target_; }

private:
    six::RefCntPtr<IPositionTarget> target_;
};

// Country 49 has speed limits and a light of 0, to show that a zero flag gives no icon. Country 40
// has no speed limits, to show that their texts stay empty.
inline std::string CountryInfo()
{
    return "<CountryInfo><Country ID=\"49\"><SpeedRestriction><city>50</city><open>100</open>"
           "<highwaycar>130</highwaycar></SpeedRestriction><vest>1</vest><bulb>1</bulb>"
           "<light>0</light></Country>"
           "<Country ID=\"40\"><alcohol>0.5</alcohol><tow>1</tow></Country></CountryInfo>";
}

class InfoPopupTest : public MapScreenTest {
protected:
    // The country data goes through the base constructor, so it is part of the settings before
    // SetUp runs.
    InfoPopupTest() : MapScreenTest(JunctionViewScreen("0", "0") + CountryInfo()) {}
    void SetUp() override
    {
        MapScreenTest::SetUp();
        ServiceSlot<IExtPoiPages>::InstallObject(ext);
        table = GeoResultProxy::Instance();
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->CreateGroup(group));
    }
    // The selected result and index, the dialog index and the phone number live outside the
    // fixture and would carry over into the next test. The base goes last, after everything that
    // was set up on top of it.
    void TearDown() override
    {
        table->ReleaseGroup(group);
        if (const auto manager = CSearchSessionManager::Instance()) {
            manager->SetSelectedResult(ResultItemPtr());
            manager->SetSelectedIndex(-1);
        }
        if (const auto history = CDialogHistory::Instance())
            history->SetCurrentIndex(-1);
        ServiceSlot<IExtPoiPages>::Clear();
        SetCurrentPhoneNumber(CTextString());
        MapScreenTest::TearDown();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // registration the test goes on with whatever handle was filled in, 0 if none.
    uint32_t Register(const ResultItemPtr& chain)
    {
        uint32_t handle = 0;
        EXPECT_TRUE(table->Register(group, chain, handle));
        return handle;
    }
    void Locate(const ResultItemPtr& chain)
    {
        six::RefCntPtr<ChainPosition> position(new ChainPosition(kit.core, chain));
        session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position)));
    }
    // For the current position the kind is set with a fixed point and the chain is ignored, so
    // callers pass an empty one.
    TargetPtr TargetOf(const ResultItemPtr& chain, int32_t kind = kTargetByChain)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        if (kind == kTargetCurrentPosition) {
            const GeoPoint here{9.7f, 47.5f};
            target->SetKind(kTargetCurrentPosition, &here);
        } else {
            target->SetResultChain(chain);
        }
        return target;
    }

    std::shared_ptr<FakeExtPoiPages> ext = std::make_shared<FakeExtPoiPages>();
    six::RefCntPtr<GeoResultProxy> table;
    uint32_t group = 0;
};

inline std::vector<std::string> Lines(const CGUIStringList& list)
{
    std::vector<std::string> lines;
    for (auto line = list.GetFirst(); line.IsValid(); ++line)
        lines.push_back(Narrow(*line));
    return lines;
}
