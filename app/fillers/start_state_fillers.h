#pragma once
// Two fillers that follow the GPS indicator state (hub event kind 2): the settings dialog's
// start button (object 623), greyed out while there is a fix, and the wait-for-GPS box (popup
// object 599), which presses its own left button at the first fix so that the waiting request
// goes on. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

class IWaitForGpsCancel;

class CStartIntroStateFillerCmd : public CFillerCmdOf<GpsIndicatorData> {
public:
    // One above the highest GPS state, so that the first run always applies its state.
    static constexpr int32_t kInitialState = 4;
    static constexpr int32_t kFixState = 2;

    CStartIntroStateFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter);
    CStartIntroStateFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter);
    void Do() override;

private:
    int32_t m_lastState = kInitialState;
};

// The box's cancel command is not the filler's: the box's destructor command deletes it with
// the box's other answers. So the filler holds the box it was built for and uses the cancel
// command only while that box lives; once it is gone the filler leaves the hub and does
// nothing, even when a later box with the same object id is on screen.
class CWaitForGPSFillerCmd : public CFillerCmdOf<GpsIndicatorData>, public IObjectDeletionWatcher {
public:
    static constexpr int32_t kFixState = 2;

    CWaitForGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter,
                         IWaitForGpsCancel* cancel);
    CWaitForGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter,
                         IWaitForGpsCancel* cancel);
    ~CWaitForGPSFillerCmd() override;
    void OnObjectDeleted(CGUIObject* object) override;
    void Do() override;

    // True once the box it was built for has been deleted.
    bool IsBoxGone() const { return m_boxGone; }

private:
    CGUIObject* m_box = nullptr;           // not owned; cleared when it is deleted
    IWaitForGpsCancel* m_cancel = nullptr; // not owned; usable only while m_box lives
    bool m_boxGone = false;
    bool m_watching = false;
};
