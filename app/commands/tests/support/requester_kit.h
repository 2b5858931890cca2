#pragma once
// The requesters' side of a GUI command test: the popup files 56 to 62 written in code, the
// animation commands' stand-ins (the real ones come with the popup animations) and a recording
// answer. Needs a CommandTestKit; install the dialogs before the first showing.
//
//   RequesterKit box(kit);
//   box.AddMessageBoxDialogs();               // 56, 58, 59, 60 (and 57, 61 with settings)
//   kit.dialogs.Install();
//   kit.Handler().AddCommand(new CMessageBoxRequester(...));
//   kit.Pump();  box.Click(0);  kit.Pump();   // the left button, then the popup closes
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/requester.h"
#include "app/commands/setting_requesters.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "navmgmt/frame/interface_services.h"

class CGUIButton;
class CGUICompositeObject;

// What the stand-ins and answers did, in order; shared, since the handler deletes them.
struct RequesterLog {
    std::vector<std::string> events; // "open", "close", "entry <n>", "run <name>", "gone <name>"
    int openAlive = 0;
    int closeAlive = 0;
    std::vector<int32_t> fadeIds; // of each open animation
};

// Runs once and posts its follow-up, as the open animation does when the popup has opened.
class KitOpenAnimation : public CGUICommand {
public:
    KitOpenAnimation(std::shared_ptr<RequesterLog> log, CGUICommand* followUp, bool owned);
    ~KitOpenAnimation() override;
    void Do() override;
    std::shared_ptr<RequesterLog> log;
    CGUICommand* followUp;
    bool owned;
};

// Posts its follow-up (the destructor command); removing it removes the follow-up.
class KitCloseAnimation : public CGUICommand {
public:
    KitCloseAnimation(std::shared_ptr<RequesterLog> log, CGUICommand* followUp);
    ~KitCloseAnimation() override;
    void Do() override;
    std::shared_ptr<RequesterLog> log;
    CGUICommand* followUp;
};

// An answer that logs its runs and its end, and learns a setting entry.
class LoggedAnswer : public CGUICommand, public ISettingAnswer {
public:
    LoggedAnswer(std::shared_ptr<RequesterLog> log, std::string name);
    ~LoggedAnswer() override;
    void Do() override;
    // Logged as "entry <index>".
    void SetSettingEntry(int32_t index) override;
    std::shared_ptr<RequesterLog> log;
    std::string name;
};

// An answer without the setting setter.
class PlainAnswer : public CGUICommand {
public:
    PlainAnswer(std::shared_ptr<RequesterLog> log, std::string name);
    ~PlainAnswer() override;
    void Do() override;
    std::shared_ptr<RequesterLog> log;
    std::string name;
};

class RequesterKit {
public:
    // Popup object ids of the files (the loaded popup gets the requester's id, 0 mostly).
    static constexpr int32_t kIconId = 561;
    static constexpr int32_t kContentId = 562;
    static constexpr int32_t kPlaceholderId = 563;
    static constexpr int32_t kIconInFile = 77;
    static constexpr int32_t kSettingControlId = 611;
    static constexpr int32_t kTitleId = 621;
    static constexpr int32_t kListButtonId = 622;
    static constexpr int32_t kListId = 623;
    static constexpr int32_t kTemplateIds[4] = {901, 902, 903, 904};

    explicit RequesterKit(CommandTestKit& kit);
    ~RequesterKit();

    // 56 and 57 (an icon, the page view 347 with its content, the placeholder), the groups
    // 58, 59, 60 (buttons with labels), and 61 (a setting control) unless told.
    void AddMessageBoxDialogs(bool withSettingControl = true);
    // 62: title, button, scrollable list, templates.
    void AddListBoxDialog();

    // The popup that is open over the root's last dialog; null when none.
    CGUICompositeObject* Popup() const;
    // The button of the group by index (0 left, 1 right, 2 middle); null when missing.
    CGUIButton* Button(uint32_t index) const;
    // That button's label text (UTF-8); empty when it or its label is missing.
    std::string ButtonLabel(uint32_t index) const;
    // Clicks it as the framework does for Enter.
    void Click(uint32_t index) const;
    // Every command the handler holds, in any queue.
    uint32_t Registered() const;

    CommandTestKit& kit;
    std::shared_ptr<INavRequesters> previousRequesters; // given back by the destructor
    CGUICompositeObject* dialog = nullptr;              // the dialog under the popups (the root's last child)
    std::shared_ptr<RequesterLog> log = std::make_shared<RequesterLog>();
};

std::string KitText(const std::string& text, int32_t textId = -1);
