/*
 * Each filler turns a state read from its formatter into the look of one indicator. The battery,
 * direction, GPS and TMC runs share one path: read the state, stop if it equals the last one,
 * bring a hidden indicator back, then hide it or set its picture or letter, and redraw the parent.
 * The logbook sets its visibility directly, while the sound and GPS connection fillers compare
 * with no earlier state. CreateStatusFillers builds fillers with their formatters and posts their
 * subscriptions; InstallStatusFillerBuilders only supplies functions that build a filler around a
 * formatter handed in.
 */
#include "app/fillers/status_fillers.h"

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/controls/image.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/text_field.h"
#include "appcore/hub_event.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The indicators in the status bar's row.
constexpr ui::ObjectId kLogbookIndicator = ui::OBJ_STATUS_LOGBOOK;
constexpr ui::ObjectId kBatteryIndicator = ui::OBJ_STATUS_BATTERY;
constexpr ui::ObjectId kTmcIndicator = ui::OBJ_STATUS_TMC;
constexpr ui::ObjectId kGpsIndicator = ui::OBJ_STATUS_GPS;
constexpr ui::ObjectId kSoundIndicator = ui::OBJ_STATUS_SOUND;
constexpr ui::ObjectId kDirectionIndicator = ui::OBJ_STATUS_DIRECTION;

// Battery states 0 to 5: full, two thirds, one third, empty on battery; charging; external power.
constexpr int32_t kBatteryImages[] = {ui::IMG_BATTERY_FULL,      ui::IMG_BATTERY_TWO_THIRDS,
                                      ui::IMG_BATTERY_ONE_THIRD, ui::IMG_BATTERY_EMPTY,
                                      ui::IMG_BATTERY_CHARGING,  ui::IMG_BATTERY_EXTERNAL_POWER};
constexpr int32_t kGpsNoFixImage = ui::IMG_GPS_NO_FIX;
constexpr int32_t kGpsFixImage = ui::IMG_GPS_FIX;
constexpr int32_t kTmcIdleImage = ui::IMG_TMC_OFF;
constexpr int32_t kTmcReceivingImage = ui::IMG_TMC_ON;

// Only a reposition composite closes up the gaps of hidden children; any other parent is
// just redrawn.
void Relayout(CGUICompositeObject& parent)
{
    // With any other parent the cast gives null and nothing moves; the redraw is left to the
    // callers' InvalidateArea.
    if (auto* row = dynamic_cast<CNavRepositionCompositeObject*>(&parent))
        row->RepositionElements();
}

void Hide(CGUIObject& target, CGUICompositeObject& parent)
{
    // The flag has to be set before the relayout, which closes gaps only for children already
    // hidden.
    target.SetInvisible(true);
    parent.InvalidateArea();
    Relayout(parent);
}

// A hidden indicator whose new state is a shown one takes its room in the row again.
void ShowAgain(CGUIObject& target, CGUICompositeObject& parent, int32_t state, int32_t hiddenState)
{
    // An indicator that is already visible returns here, so a plain change of picture costs no
    // relayout. Any state but hiddenState counts as shown, even one without a picture: a GPS
    // indicator going from 3 to 5 comes back with the picture it had before.
    if (!target.IsInvisible() || state == hiddenState)
        return;
    target.SetInvisible(false);
    parent.InvalidateArea();
    Relayout(parent);
}

// The indicator keeps its size: the row's layout depends on it.
void ShowImage(CGUIObject& target, int32_t imageId)
{
    // A target that is not a CGUIImage is left as it is, without a report.
    if (auto* image = dynamic_cast<CGUIImage*>(&target))
        image->SetImage(imageId, false);
}

// The GPS and TMC indicators: states 0 and 1 show the idle image, 2 the active one, 3 hides
// the indicator; any other is left for the caller to report.
enum class TwoStateShown { kIdle, kActive, kHidden, kUnknown };

constexpr int32_t kTwoStateHidden = 3;
// The fillers pass their own kHiddenState to ShowAgain, while the switch below tests
// kTwoStateHidden. If the two differed, one state could be brought back by the first and hidden
// again by the second.
static_assert(CStatusGPSFillerCmd::kHiddenState == kTwoStateHidden &&
              CStatusTMCFillerCmd::kHiddenState == kTwoStateHidden);

// The caller must run ShowAgain first: this sets the picture for states 0 to 2 but does not make a
// hidden target visible. The result tells the caller which case applied, so that it can add its
// own step, such as blocking the demo player.
TwoStateShown ShowTwoStateImage(CGUIObject& target, CGUICompositeObject& parent, int32_t state, int32_t idleImage,
                                int32_t activeImage)
{
    switch (state) {
    case 0:
    case 1:
        ShowImage(target, idleImage);
        return TwoStateShown::kIdle;
    case 2:
        ShowImage(target, activeImage);
        return TwoStateShown::kActive;
    case kTwoStateHidden:
        Hide(target, parent);
        return TwoStateShown::kHidden;
    default:
        // Picture and visibility stay untouched here; only the caller knows which indicator to
        // name in its report.
        return TwoStateShown::kUnknown;
    }
}

// The letter can sit in either of two kinds of control, so both are tried. Null means the target
// is neither of them, or has no label to give.
CGUIText* LabelOf(CGUIObject& target)
{
    if (auto* field = dynamic_cast<CGUITextField*>(&target))
        return field->GetLabel();
    if (auto* image = dynamic_cast<CNavImage*>(&target))
        return image->GetLabel();
    return nullptr;
}

// The demo player counts a change of the GPS state as activity. Without one the indicator is
// still drawn: the player has nothing to do with the icon.
CNavDemoPlayer* FindDemoPlayer()
{
    CGUI* root = CGUI::GetInstance();
    // One null covers a missing root, a missing object and an object of another type, so callers
    // have a single test to make.
    auto* player = dynamic_cast<CNavDemoPlayer*>(root ? root->GetObjectByID(CNavDemoPlayer::kObjectId) : nullptr);
    // The value ReportError returns is dropped here, so the run goes on after the trace.
    // CStatusDirectionFillerCmd throws that value instead, because it can do nothing without its
    // label.
    if (!player)
        CGUITrace::ReportError("ERROR: ", "CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID " +
                                              CTextString(CNavDemoPlayer::kObjectId) + " (Demo Player) is NULL.\n");
    return player;
}

// The two types must belong together: the filler needs a constructor that takes a unique_ptr to
// this very formatter, and the formatter must be constructible without arguments. The filler is
// handed on as a raw pointer and not kept here.
template <class Filler, class Formatter>
void Subscribe(CGUICommandHandler& handler, HubEvent kind, ui::ObjectId objectId)
{
    auto* filler = new Filler(objectId, std::make_unique<Formatter>());
    handler.AddCommand(new CSubscribeEventCmd(kind, filler, filler->GetTargetID()));
}

} // namespace

// The initial state 7 lies above the hidden state 6, so a first reading from 0 to 6 always counts
// as a change and is drawn.
CStatusBatteryFillerCmd::CStatusBatteryFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CStatusIndicatorFillerCmd<int32_t>(targetId, std::move(formatter), kInitialState)
{}

CStatusBatteryFillerCmd::CStatusBatteryFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<CBatteryIndicatorFormatter> formatter)
    : CStatusBatteryFillerCmd(targetId, WrapFormatter<int32_t>(std::move(formatter)))
{}

void CStatusBatteryFillerCmd::Do()
{
    RunDo("CStatusBatteryFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStatusBatteryFillerCmd");
        // A reading the formatter leaves unwritten keeps the last state: nothing changes.
        int32_t state = m_lastState;
        if (!Source()->GetData(state))
            return;
        // On a first run with an unwritten reading this compares 7 with 7 and stops, leaving the
        // indicator as the dialog made it.
        if (!StateChanged(m_lastState, state))
            return;
        CGUIObject& target = *GetTarget();
        ShowAgain(target, *parent, state, kHiddenState);
        // kHiddenState is 6, the length of kBatteryImages, so the range test below also keeps the
        // index inside the table. From 6 to 4, ShowAgain has just made the indicator visible and
        // the charging picture is set; from 4 to 6 it did nothing and Hide runs. A state such as
        // -1 or 7 sets no picture. Adding a picture means moving kHiddenState and kInitialState up
        // with it.
        if (state == kHiddenState)
            Hide(target, *parent);
        else if (state >= 0 && state < kHiddenState)
            ShowImage(target, kBatteryImages[state]);
        parent->InvalidateArea();
    });
}

CStatusDirectionFillerCmd::CStatusDirectionFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CStatusIndicatorFillerCmd<int32_t>(targetId, std::move(formatter), kInitialState)
{}

CStatusDirectionFillerCmd::CStatusDirectionFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CCompassIndicatorFormatter> formatter)
    : CStatusDirectionFillerCmd(targetId, WrapFormatter<int32_t>(std::move(formatter)))
{}

// Runs in two parts: the letter's colour is brought up to date on every run that gets a reading,
// then the letter itself only when the sector has changed. Moving the colour part below the state
// test would leave the old colour in place until the next turn.
void CStatusDirectionFillerCmd::Do()
{
    RunDo("CStatusDirectionFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStatusDirectionFillerCmd");
        int32_t state = m_lastState;
        if (!Source()->GetData(state))
            return;
        CGUIObject& target = *GetTarget();
        CGUIText* label = LabelOf(target);
        // This comes before StateChanged, so a run that fails here leaves m_lastState alone and a
        // later run still sees the sector as new.
        if (!label)
            throw CGUITrace::ReportError("ERROR: ", "CStatusDirectionFillerCmd::Do: Can't get label of parent.\n");
        // The letter follows the map's day and night colours, whether or not the heading moved.
        if (!m_dialogColoursKept) {
            // Has to happen before the first SetColors below, which overwrites the label's normal
            // colour. Read any later, an already converted colour would be taken for the dialog's
            // own and converted again.
            label->GetColors(m_dialogColours[0], m_dialogColours[1], m_dialogColours[2], m_dialogColours[3]);
            m_dialogColoursKept = true;
        }
        uint32_t colours[4] = {};
        label->GetColors(colours[0], colours[1], colours[2], colours[3]);
        // Always derived from the kept dialog colour, not from the label's present one, so
        // repeated switches between day and night do not build on each other.
        const uint32_t normal = navmgmt::CompassLetterColour(m_dialogColours[0]);
        // Comparing with the colour the label has now limits the redraw to runs where it really
        // differs. The other three colours are written back as the dialog gave them.
        if (normal != colours[0]) {
            label->SetColors(normal, m_dialogColours[1], m_dialogColours[2], m_dialogColours[3]);
            target.InvalidateArea();
        }
        if (!StateChanged(m_lastState, state))
            return;
        ShowAgain(target, *parent, state, kHiddenState);
        // States 0 to 7 pick the letter and 8 hides it: state 2 gives text 98 + 2 = 100. Other
        // values leave the letter as it is.
        if (state == kHiddenState)
            Hide(target, *parent);
        else if (state >= 0 && state < kHiddenState)
            label->SetTextID(kFirstTextId + state);
        parent->InvalidateArea();
    });
}

CStatusGPSFillerCmd::CStatusGPSFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter)
    : CStatusIndicatorFillerCmd<GpsIndicatorData>(targetId, std::move(formatter), kInitialState)
{}

CStatusGPSFillerCmd::CStatusGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter)
    : CStatusGPSFillerCmd(targetId, WrapFormatter<GpsIndicatorData>(std::move(formatter)))
{}

void CStatusGPSFillerCmd::Do()
{
    RunDo("CStatusGPSFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStatusGPSFillerCmd");
        GpsIndicatorData record;
        // Seeded with the last state, so a source that answers true without writing the field
        // causes no change.
        record.state = m_lastState;
        if (!Source()->GetData(record))
            return;
        const int32_t state = record.state;
        if (!StateChanged(m_lastState, state))
            return;
        CGUIObject& target = *GetTarget();
        ShowAgain(target, *parent, state, kHiddenState);
        // Looked up only after the state test, so a missing player is reported once for each
        // change of state and not at every event.
        CNavDemoPlayer* player = FindDemoPlayer();
        // Every new state first lifts the block, and only a fix sets it again below. Going from 2
        // to 1 therefore ends unblocked, and going from 1 to 2 ends blocked.
        if (player)
            player->SetBlocked(false);
        const TwoStateShown shown = ShowTwoStateImage(target, *parent, state, kGpsNoFixImage, kGpsFixImage);
        // A fix keeps the demo from starting while driving.
        if (shown == TwoStateShown::kActive && player)
            player->SetBlocked(true);
        // StateChanged has already run for this value, so an unknown state that repeats is
        // reported only the first time. The indicator keeps its former picture.
        if (shown == TwoStateShown::kUnknown)
            ReportFailure("CStatusGPSFillerCmd::Do: Unknown GPS status.\n");
        parent->InvalidateArea();
    });
}

CStatusLogbookFillerCmd::CStatusLogbookFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CStatusIndicatorFillerCmd<int32_t>(targetId, std::move(formatter), kInitialState)
{}

CStatusLogbookFillerCmd::CStatusLogbookFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<CLogbookIndicatorFormatter> formatter)
    : CStatusLogbookFillerCmd(targetId, WrapFormatter<int32_t>(std::move(formatter)))
{}

// Shows or hides its target without ShowAgain and Hide, and lays the row out after every change of
// state. The initial state 2 is neither of the two values handled, so a first reading of 0 or 1
// always takes effect.
void CStatusLogbookFillerCmd::Do()
{
    RunDo("CStatusLogbookFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStatusLogbookFillerCmd");
        int32_t state = m_lastState;
        if (!Source()->GetData(state))
            return;
        if (!StateChanged(m_lastState, state))
            return;
        // 0: a trip is logged; 1: none.
        if (state == 0)
            GetTarget()->SetInvisible(false);
        else if (state == 1)
            GetTarget()->SetInvisible(true);
        parent->InvalidateArea();
        Relayout(*parent);
        // Asked for again because the relayout may have moved the row's children since the first
        // call.
        parent->InvalidateArea();
    });
}

CStatusTMCFillerCmd::CStatusTMCFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<TmcIndicatorData>> formatter)
    : CStatusIndicatorFillerCmd<TmcIndicatorData>(targetId, std::move(formatter), kInitialState)
{}

CStatusTMCFillerCmd::CStatusTMCFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTMCIndicatorFormatter> formatter)
    : CStatusTMCFillerCmd(targetId, WrapFormatter<TmcIndicatorData>(std::move(formatter)))
{}

// Follows the GPS filler's steps without the demo player: 0 and 1 show the idle picture, 2 the
// receiving one, 3 hides the indicator, and anything else is reported once while it repeats.
void CStatusTMCFillerCmd::Do()
{
    RunDo("CStatusTMCFillerCmd", [&] {
        CGUICompositeObject* parent = CheckedParent("CStatusTMCFillerCmd");
        TmcIndicatorData record;
        record.state = m_lastState;
        if (!Source()->GetData(record))
            return;
        const int32_t state = record.state;
        if (!StateChanged(m_lastState, state))
            return;
        CGUIObject& target = *GetTarget();
        ShowAgain(target, *parent, state, kHiddenState);
        if (ShowTwoStateImage(target, *parent, state, kTmcIdleImage, kTmcReceivingImage) == TwoStateShown::kUnknown)
            ReportFailure("CStatusTMCFillerCmd::Do: Unknown TMC status.\n");
        parent->InvalidateArea();
    });
}

CStatusSoundFillerCmd::CStatusSoundFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<IFillerDataSource<VolumeIndicatorData>> formatter)
    : CFillerCmdOf<VolumeIndicatorData>(targetId, std::move(formatter))
{}

CStatusSoundFillerCmd::CStatusSoundFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<CVolumeIndicatorFormatter> formatter)
    : CStatusSoundFillerCmd(targetId, WrapFormatter<VolumeIndicatorData>(std::move(formatter)))
{}

void CStatusSoundFillerCmd::Do()
{
    // The base class's Do() is called directly here and not through RunDo, so source, target and
    // parent are tested by hand before use.
    CFillerCmd::Do();
    if (!Source() || !GetTarget())
        return;
    CGUICompositeObject* parent = GetTarget()->GetParent();
    if (!parent) {
        ReportFailure("CStatusSoundFillerCmd::Do: The parent pointer is NULL.\n");
        return;
    }
    // The volume formatter always answers true.
    VolumeIndicatorData record;
    Source()->GetData(record);
    // Both flags must be set for the indicator to show: muted with the indicators switched off
    // stays hidden, and so does unmuted with them on. The flag is written on every run, as no
    // earlier state is kept to compare with.
    GetTarget()->SetInvisible(!(record.muted && record.visible));
    parent->InvalidateArea();
    Relayout(*parent);
    parent->InvalidateArea();
}

CStatusGPSConnectionFillerCmd::CStatusGPSConnectionFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter)
    : CFillerCmdOf<GpsIndicatorData>(targetId, std::move(formatter))
{}

CStatusGPSConnectionFillerCmd::CStatusGPSConnectionFillerCmd(ui::ObjectId targetId,
                                                             std::unique_ptr<CGPSIndicatorFormatter> formatter)
    : CStatusGPSConnectionFillerCmd(targetId, WrapFormatter<GpsIndicatorData>(std::move(formatter)))
{}

// Sets two controls from one reading: the label found by its fixed id, and the target's picture.
// State 1 gives text 732 with the no-fix picture, state 2 the same text with the fix picture, and
// states 0 and 3 text 731 with the no-fix picture. State 3 hides the status bar's indicator but
// not this one.
void CStatusGPSConnectionFillerCmd::Do()
{
    // With kNothing the body makes its own tests, and a missing source, target or label ends the
    // run without a message.
    RunDo("CStatusGPSConnectionFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        CGUI* root = CGUI::GetInstance();
        CGUIObject* label = root ? root->GetObjectByID(kLabelId) : nullptr;
        if (!Source() || !GetTarget() || !label)
            return;
        GpsIndicatorData record;
        if (!Source()->GetData(record))
            return;
        // 0 and 3: no receiver data at all.
        const int32_t textId = record.state == 0 || record.state == 3 ? kNotConnectedTextId : kConnectedTextId;
        // The self-fitting type is tried before the plain text field, so such a label gets its
        // text through that type's own SetLabel. A label of neither type keeps its text, while the
        // picture is still updated.
        if (auto* fitting = dynamic_cast<CNavTextFieldAutoFontSize*>(label))
            fitting->SetLabel(textId);
        else if (auto* field = dynamic_cast<CGUITextField*>(label))
            field->SetLabel(textId);
        // The indicator beside the label shows what the status bar's GPS indicator shows; the
        // popup's own picture is only its first face.
        ShowImage(*GetTarget(), record.state == 2 ? kGpsFixImage : kGpsNoFixImage);
        GetTarget()->InvalidateArea();
    });
}

void CreateStatusFillers(uint32_t members)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (!handler)
        return;
    // Each bit is tested by itself, so any mix works: 5, which is kStatusBattery with kStatusGps,
    // builds two fillers. Bits above kStatusAll are ignored, and 0 builds nothing.
    if (members & kStatusBattery)
        Subscribe<CStatusBatteryFillerCmd, CBatteryIndicatorFormatter>(*handler, HubEvent::PowerState,
                                                                       kBatteryIndicator);
    // The hub kind must be one that is sent when the formatter's state moves. With the wrong kind
    // the indicator would keep its first state, as only events of that kind run the filler again.
    if (members & kStatusDirection)
        Subscribe<CStatusDirectionFillerCmd, CCompassIndicatorFormatter>(*handler, HubEvent::Position,
                                                                         kDirectionIndicator);
    if (members & kStatusGps)
        Subscribe<CStatusGPSFillerCmd, CGPSIndicatorFormatter>(*handler, HubEvent::StatusIndicators, kGpsIndicator);
    if (members & kStatusLogbook)
        Subscribe<CStatusLogbookFillerCmd, CLogbookIndicatorFormatter>(*handler, HubEvent::Trip, kLogbookIndicator);
    if (members & kStatusTmc)
        Subscribe<CStatusTMCFillerCmd, CTMCIndicatorFormatter>(*handler, HubEvent::TmcStatus, kTmcIndicator);
    if (members & kStatusSound)
        Subscribe<CStatusSoundFillerCmd, CVolumeIndicatorFormatter>(*handler, HubEvent::Volume, kSoundIndicator);
}

namespace {

// Only Filler is named at the call; Formatter is deduced from the builder's signature, so a filler
// without a constructor for that formatter fails to compile.
template <class Filler, class Formatter> void InstallOne(CBuilder<CGUICommand*(ui::ObjectId, Formatter*)>& builder)
{
    // The built filler takes over the raw formatter pointer, so whoever calls the builder must not
    // delete it afterwards. The filler itself goes back as a plain new object, not yet posted or
    // subscribed.
    builder.Install([](ui::ObjectId targetId, Formatter* formatter) -> CGUICommand* {
        return new Filler(targetId, std::unique_ptr<Formatter>(formatter));
    });
}

} // namespace

// Builds no filler itself. Whoever uses these builders has to subscribe the result to a hub kind,
// which Subscribe does for the fillers of CreateStatusFillers.
void InstallStatusFillerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    InstallOne<CStatusBatteryFillerCmd>(builders.statusBatteryFillerCmd);
    InstallOne<CStatusDirectionFillerCmd>(builders.statusDirectionFillerCmd);
    InstallOne<CStatusGPSFillerCmd>(builders.statusGPSFillerCmd);
    InstallOne<CStatusLogbookFillerCmd>(builders.statusLogbookFillerCmd);
    InstallOne<CStatusTMCFillerCmd>(builders.statusTMCFillerCmd);
    InstallOne<CStatusSoundFillerCmd>(builders.statusSoundFillerCmd);
}
