#pragma once
// What navigation management calls in the interface layers above it (the application frame,
// the dialog fillers, the GUI commands). Those layers implement these and install them
// (ServiceSlot); until then a call does nothing and answers 0. The commands handed over are the
// command handler's, as every command: a call that does nothing leaves them to it.
#include <cstdint>
#include <memory>

#include "appcore/ui_names.h"
#include "base/text_string.h"

class CGUICommand;
class CNavFormatter;
class CSearchResultModel;

// The requesters of the GUI commands: the message popup (dialog 58, one button), the question
// popup (dialog 59, two buttons) and the list-box popup.
class INavRequesters {
public:
    virtual ~INavRequesters() = default;
    struct Flags {
        uint8_t values[3] = {0, 0, 0};
        // A question whose second answer is the one Return should give (the safety notice's
        // OK): that button holds the focus when the box opens instead of the first.
        bool focusSecond = false;
    };
    // Posts the message box; the chosen button posts its command (null: none).
    virtual void ShowMessage(const CTextString& first, int32_t iconKind, const CTextString& second,
                             CGUICommand* command, Flags flags) = 0;
    virtual void ShowQuestion(const CTextString& message, int32_t iconKind, const CTextString& textA,
                              CGUICommand* commandA, const CTextString& textB, CGUICommand* commandB, Flags flags) = 0;
    // The popup takes over the formatter and the model, lists the model's results through the
    // formatter and hands the choice or the cancellation to the result command.
    virtual void ShowList(const CTextString& title, const CTextString& text, const CTextString& third,
                          CGUICommand* resultCommand, std::unique_ptr<CNavFormatter> formatter,
                          std::unique_ptr<CSearchResultModel> model) = 0;
};

// The dialog fillers and the application frame.
class INavInterfaceFrame {
public:
    virtual ~INavInterfaceFrame() = default;
    // Posts the command that runs the fillers of that search dialog again.
    virtual void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value) = 0;
    // The dialog object a filler fills; 0 for a command that is no filler.
    virtual int32_t GetTargetID(CGUICommand* filler) = 0;
    // The object handle of a dialog by its number; 0 when it has none.
    virtual int32_t GetDialogObjectHandle(int32_t dialog) = 0;
    // The wait animation of GUI object 379.
    virtual void StartWaitAnimation(bool restart) = 0;
    virtual void StopWaitAnimation() = 0;
    // The dialog switch command (source, target, focus object, follow-up, check flag),
    // registered and not posted; the follow-up becomes the made command's. Null where the
    // frame cannot make it: the follow-up then stays the caller's.
    virtual CGUICommand* MakeSwitchDialogCommand(int32_t /*from*/, int32_t /*to*/, int32_t /*focus*/,
                                                 CGUICommand* /*followUp*/, bool /*check*/)
    {
        return nullptr;
    }
};

// The map dialog of the application frame and the GUI commands around it.
class INavMapDialog {
public:
    virtual ~INavMapDialog() = default;
    // Posts the switch of the map dialog's controls to the mode (0 guidance map, 1 plain map,
    // 2 route map).
    virtual void PostMapModeSwitch(int32_t mode) = 0;
    // The map interface's pending command, run by the map mode change handler once the map
    // dialog has its mode; it replaces the one held.
    virtual void SetPendingMapCommand(CGUICommand* command) = 0;
    // Posts the popup that waits for a GPS fix and then posts the switch command; with a
    // second button text, that button posts the second command.
    virtual void ShowWaitForGps(const CTextString& message, const CTextString& button, CGUICommand* switchCommand,
                                const CTextString& secondButton, CGUICommand* secondCommand) = 0;
};

namespace navmgmt {

constexpr ui::ObjectId kWaitAnimationObject = ui::OBJ_BUSY_ANIMATION_ROOT;

void ShowMessage(const CTextString& first, int32_t iconKind, const CTextString& second, CGUICommand* command,
                 INavRequesters::Flags flags = {});
void ShowQuestion(const CTextString& message, int32_t iconKind, const CTextString& textA, CGUICommand* commandA,
                  const CTextString& textB, CGUICommand* commandB, INavRequesters::Flags flags = {});
// Without the service the formatter and the model are deleted here.
void ShowList(const CTextString& title, const CTextString& text, const CTextString& third, CGUICommand* resultCommand,
              std::unique_ptr<CNavFormatter> formatter, std::unique_ptr<CSearchResultModel> model);
void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value);
int32_t GetTargetID(CGUICommand* filler);
int32_t GetDialogObjectHandle(int32_t dialog);
void StartWaitAnimation(bool restart);
void StopWaitAnimation();
CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check);
void PostMapModeSwitch(int32_t mode);
void SetPendingMapCommand(CGUICommand* command);
void ShowWaitForGps(const CTextString& message, const CTextString& button, CGUICommand* switchCommand,
                    const CTextString& secondButton = CTextString(), CGUICommand* secondCommand = nullptr);

} // namespace navmgmt
