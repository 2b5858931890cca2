#pragma once
// The information popup built in code for the tests of its body and header fillers: popup 320
// under the root with the page view 347 (352 x 160 pixels, its scroll bar 32 wide) and the
// cyclic control 346, the body dialogs 53, 54 and 55 written here, recording builders for what
// the frame builds, and a body formatter answering one record.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/controls/page_view.h"
#include "app/fillers/info_popup_body_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/info/info_popup_formatter.h"

namespace infopopup {

// A command that stands for what a builder makes.
class NoteCommand : public CGUICommand {
public:
    NoteCommand() : CGUICommand(0) {}
    void Do() override {}
};

// The body formatter of a header kind with one record; the phone text is set as the real
// formatter sets it. Without a fill it yields nothing.
class OneRecordFormatter : public CInfoPopupFormatter {
public:
    OneRecordFormatter(int32_t headerKind, std::function<void(InfoPopupData&)> fill, CTextString phone)
        : CInfoPopupFormatter(0, 0, headerKind), fill_(std::move(fill)), phone_(std::move(phone))
    {}
    bool GetData(InfoPopupData& out) override
    {
        out.Reset();
        if (!fill_)
            return false;
        fill_(out);
        SetCurrentPhoneNumber(phone_);
        return true;
    }

private:
    std::function<void(InfoPopupData&)> fill_;
    CTextString phone_;
};

// Dialog sources: the object part with visibility, a text field with a string label.
inline std::string Obj(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, bool invisible = false)
{
    return "ObjectVersion='1' X='" + std::to_string(x) + "' Y='" + std::to_string(y) + "' Width='" +
           std::to_string(width) + "' Height='" + std::to_string(height) + "' ID='" + std::to_string(id) +
           "' Focusable='false' Invisible='" + (invisible ? "true" : "false") +
           "' GrayedOut='false' Passive='false' HasNeighbours='false'";
}

inline std::string TextField(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                             bool invisible = false)
{
    return "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(id, x, y, width, height, invisible) +
           "><CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' GrayedColor='0' "
           "PressedColor='0' Font='7' FontSize='12' FontParameter='0' SingleLine='false' VerticalAlignment='0' "
           "HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='" +
           std::to_string(width) + "' TextHeight='" + std::to_string(height) + "' TextID='-1' Text='" + text +
           "'/></CGUITextField>";
}

inline std::string Button(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, bool invisible = false)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
           "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' ImageButtonVersion='1' NormalImage='0' HighlightedImage='0' PressedImage='0' "
           "GrayedOutImage='0' FocusedImage='0' ButtonVersion='1' " +
           Obj(id, x, y, width, height, invisible) + "/>";
}

inline std::string Column(int32_t id, int32_t stacking, int32_t x, int32_t y, int32_t width, int32_t height,
                          const std::string& children)
{
    return "<CNavRepositionCompositeObject ClassVersion='1' Stacking='" + std::to_string(stacking) +
           "' Gap='2' CompositeVersion='1' " + Obj(id, x, y, width, height) + ">" + children +
           "</CNavRepositionCompositeObject>";
}

inline std::string Root(int32_t id, const std::string& children)
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(id, 0, 0, 260, 200) + ">" + children +
           "</CGUICompositeObject></Dialog>";
}

// Object ids of the body dialogs whose absence a test may ask for.
struct BodyDialogOptions {
    int32_t leaveOut = 0;
};

// Dialog 53: the name (hidden, no height) above both columns at y 10; the buttons 20 high in
// the left column, the texts beside them, the phone sign after the buttons; all hidden as
// the file has them; 402 below at y 150 with the file's text.
inline std::string PoiBody(int32_t leaveOut = 0)
{
    const auto keep = [leaveOut](int32_t id, const std::string& xml) { return id == leaveOut ? std::string() : xml; };
    const std::string buttons =
        keep(395, Button(395, 0, 0, 40, 20, true)) + keep(396, Button(396, 0, 0, 40, 20, true)) +
        keep(397, Button(397, 0, 0, 40, 20, true)) + "<CGUIObject " + Obj(645, 0, 0, 40, 20, true) + "/>";
    const std::string texts = keep(399, TextField(399, 0, 0, 150, 20, "select", true)) +
                              keep(400, TextField(400, 0, 0, 150, 20, "", true)) +
                              keep(401, TextField(401, 0, 0, 150, 20, "", true));
    return Root(5300, keep(403, TextField(403, 0, 10, 200, 0, "", true)) +
                          keep(394, Column(394, 0, 0, 10, 40, 100, buttons)) +
                          keep(398, Column(398, 0, 50, 10, 150, 100, texts)) +
                          keep(402, TextField(402, 0, 150, 200, 30, "from the file")));
}

// Dialog 54: the titles and texts 200 wide, the sign rows left to right with a gap of 2.
inline std::string CountryDetail(int32_t leaveOut = 0)
{
    const auto keep = [leaveOut](int32_t id, const std::string& xml) { return id == leaveOut ? std::string() : xml; };
    return Root(5400,
                keep(407, TextField(407, 0, 0, 200, 20, "")) + keep(409, Column(409, 2, 0, 20, 200, 70, "")) +
                    keep(412, TextField(412, 0, 90, 200, 20, "")) + keep(413, TextField(413, 0, 110, 200, 20, "")) +
                    keep(414, Column(414, 2, 0, 130, 200, 40, "")) + keep(415, TextField(415, 0, 170, 200, 20, "")));
}

// Dialog 55: show on map, stop speech, read aloud; 30 high.
inline std::string ButtonBar()
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(5500, 0, 0, 200, 30) + ">" +
           Button(554, 0, 0, 40, 30) + Button(553, 50, 0, 40, 30) + Button(551, 100, 0, 40, 30) +
           "</CGUICompositeObject></Dialog>";
}

class InfoPopupTest : public ::testing::Test {
protected:
    static constexpr int32_t kOne = 0x10000;

    void SetUp() override
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navHandleHorizontalCyclicCommands.Install([](int32_t, bool) { return new NoteCommand(); });
        builders.infoPopupBodyFillerCmd.Install([this](int32_t handle, int32_t sub, int32_t target, int32_t mode) {
            bodies.push_back({handle, sub, target, mode});
            return new NoteCommand();
        });
        builders.navHandleInfoPopupCmd.Install(
            [this](int32_t popup, int32_t parent, int32_t fade, int32_t button, int32_t mode, int32_t entry) {
                handlers.push_back({popup, parent, fade, button, mode, entry});
                return new NoteCommand();
            });
        // The page view's scroll bar takes its image's width: the block container is 300 wide.
        kit.nav.tree->gfx.SetImageSize(227, 32, 160);
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        popup = new CGUICompositeObject(0, 0, Px(320), Px(240), kit.Root(), CInfoPopupBodyFillerCmd::kPopupId);
        cyclic = new CNavHorizontalCyclicControl(0, 0, Px(200), Px(40), popup,
                                                 CInfoPopupBodyFillerCmd::kCyclicControlId, false);
        page = new CNavPageView(0, Px(50), Px(352), Px(160), popup, nullptr, CInfoPopupBodyFillerCmd::kPageViewId);
    }
    void TearDown() override
    {
        CAppBuilders& builders = GetAppBuilders();
        builders.navHandleHorizontalCyclicCommands.Install(nullptr);
        builders.infoPopupBodyFillerCmd.Install(nullptr);
        builders.navHandleInfoPopupCmd.Install(nullptr);
    }

    // A fresh set of dialogs: the previous pack and its factories go first.
    KitDialogs& NewDialogs()
    {
        dialogs.reset();
        return dialogs.emplace();
    }
    // Dialogs 53 to 55 as written above, one object left out where asked.
    void InstallDialogs(int32_t leaveOutOf53 = 0, int32_t leaveOutOf54 = 0, bool withButtonBar = true)
    {
        KitDialogs& set = NewDialogs();
        set.Add(CInfoPopupBodyFillerCmd::kPoiBodyDialog, 5300, PoiBody(leaveOutOf53));
        set.Add(CInfoPopupBodyFillerCmd::kCountryDetailDialog, 5400, CountryDetail(leaveOutOf54));
        if (withButtonBar)
            set.Add(CInfoPopupBodyFillerCmd::kButtonBarDialog, 5500, ButtonBar());
        set.Install();
    }

    // One run of a body filler for the entry key under the header kind.
    void RunBody(int32_t headerKind, std::function<void(InfoPopupData&)> fill, const CTextString& phone = CTextString(),
                 int32_t key = 1, int32_t subKey = 0)
    {
        kit.Post(new CInfoPopupBodyFillerCmd(key, subKey, CInfoPopupBodyFillerCmd::kPopupId,
                                             std::make_unique<OneRecordFormatter>(headerKind, std::move(fill), phone)));
        kit.Pass();
    }

    CGUIObject* Content() const { return page->GetContentObject(); }
    CGUIObject* Find(int32_t id) const { return kit.Object(id); }
    bool Shown(int32_t id) const
    {
        CGUIObject* object = Find(id);
        return object && !object->IsInvisible();
    }
    std::string Label(int32_t id) const
    {
        auto* field = dynamic_cast<CGUITextField*>(Find(id));
        return field && field->GetLabel() ? field->GetLabel()->GetText().GetData() : "(none)";
    }
    static double Pixels(int32_t value) { return value / 65536.0; }
    bool Reported(const std::string& text) const
    {
        for (const std::string& reported : kit.trace.texts)
            if (reported == "ERROR: " + text)
                return true;
        return false;
    }

    FillerTestKit kit;
    std::optional<KitDialogs> dialogs;
    CGUICompositeObject* popup = nullptr;
    CNavHorizontalCyclicControl* cyclic = nullptr;
    CNavPageView* page = nullptr;
    std::vector<std::array<int32_t, 4>> bodies;   // handle, sub id, target, mode
    std::vector<std::array<int32_t, 6>> handlers; // popup, parent, fade, button, search mode, entry
};

} // namespace infopopup
