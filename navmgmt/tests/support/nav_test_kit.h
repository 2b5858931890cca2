#pragma once
// The application around a test of navigation management, made in its constructor and taken
// down in reverse in its destructor: a fresh device root with the settings documents, the
// real command handler (the test pumps it), a localisation handler whose text of id n is
// "T<n>", the real navigation core (closed; its components made through the given factories),
// the session state and event hub through their process-wide accessors, a small interface
// tree with dialogs and the wait animation object 379, and recorders installed behind the
// interfaces navigation management calls in the layers above it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navilib/navilib_core_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/search_result_model.h"

class CGUICommandHandler;

// What the requesters were asked, one line each: "message <first>|<second>", "question
// <message>|<A>|<B>", "list <title>"; the commands handed over alongside.
// Counts its runs: subscribed to a hub kind, how often that kind was fired.
class FiredCounter : public CGUICommand {
public:
    explicit FiredCounter(int& count) : CGUICommand(0), count_(count) {}
    void Do() override { ++count_; }

private:
    int& count_;
};

class RecordingRequesters : public INavRequesters {
public:
    void ShowMessage(const CTextString& first, int32_t iconKind, const CTextString& second, CGUICommand* command,
                     Flags flags) override;
    void ShowQuestion(const CTextString& message, int32_t iconKind, const CTextString& textA, CGUICommand* commandA,
                      const CTextString& textB, CGUICommand* commandB, Flags flags) override;
    void ShowList(const CTextString& title, const CTextString& text, const CTextString& third,
                  CGUICommand* resultCommand, std::unique_ptr<CNavFormatter> formatter,
                  std::unique_ptr<CSearchResultModel> model) override;

    std::vector<std::string> calls;
    std::vector<CGUICommand*> commands;
    // The list popup's formatter and model, kept as the popup would.
    std::vector<std::unique_ptr<CNavFormatter>> formatters;
    std::vector<std::unique_ptr<CSearchResultModel>> models;
};

// The frame's side: dialog numbers and filler targets as the test maps them; refills and the
// wait animation recorded.
class RecordingInterfaceFrame : public INavInterfaceFrame {
public:
    void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value) override;
    int32_t GetTargetID(CGUICommand* filler) override;
    int32_t GetDialogObjectHandle(int32_t dialog) override;
    void StartWaitAnimation(bool restart) override;
    void StopWaitAnimation() override;

    std::mutex lock;                          // the maps and records below: fillers may be asked from other threads
    std::map<int32_t, int32_t> dialogHandles; // dialog number -> object handle
    std::map<CGUICommand*, int32_t> fillerTargets;
    std::vector<std::pair<int32_t, int32_t>> refills;
    std::vector<std::string> animation; // "start", "restart", "stop"
};

// The map dialog's side: "mode <n>", "pending <command>" (null: "pending none") and
// "wait <message>|<button>" with "|<second button>" for the two-button form; the commands
// handed over alongside (pending, switch and second command, as given).
class RecordingMapDialog : public INavMapDialog {
public:
    void PostMapModeSwitch(int32_t mode) override;
    void SetPendingMapCommand(CGUICommand* command) override;
    void ShowWaitForGps(const CTextString& message, const CTextString& button, CGUICommand* switchCommand,
                        const CTextString& secondButton, CGUICommand* secondCommand) override;

    std::vector<std::string> calls;
    std::vector<CGUICommand*> commands;
};

// A fresh device root under the host's temporary folder; the previous root comes back and
// the folder goes when it is destroyed.
class KitDeviceRoot {
public:
    KitDeviceRoot();
    ~KitDeviceRoot();
    KitDeviceRoot(const KitDeviceRoot&) = delete;
    KitDeviceRoot& operator=(const KitDeviceRoot&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

struct NavTestKitOptions {
    // The inner text of each document's <Settings> element.
    std::string applicationSettings;
    std::string userSettings;
    bool withCore = true;
    // The recording wrapper's screen in pixels.
    int32_t screenWidth = 320;
    int32_t screenHeight = 240;
    // Each left empty: the core's own component; the voice factory defaults to none.
    CoreFactories factories;
    // The core's bound for a first check of the map's files in the foreground.
    uint64_t backgroundCheckBytes = NaviLibCoreSetup().backgroundCheckBytes;
};

class NavTestKit {
public:
    explicit NavTestKit(NavTestKitOptions options = {});
    ~NavTestKit();
    NavTestKit(const NavTestKit&) = delete;
    NavTestKit& operator=(const NavTestKit&) = delete;

    // Runs the handler's passes until nothing waits or works (at most the given passes).
    void Pump(int maxPasses = 100);
    CGUICommandHandler& Handler();
    // A dialog object of the tree under that number, with an object id of its own.
    int32_t AddDialog(int32_t dialogNumber);
    CGUIObject* Object(int32_t id);

    KitDeviceRoot root;
    six::RefCntPtr<CSettingsManager> settings;
    six::RefCntPtr<NaviLibCoreImpl> core; // empty without withCore
    std::shared_ptr<RecordingRequesters> requesters = std::make_shared<RecordingRequesters>();
    std::shared_ptr<RecordingInterfaceFrame> frame = std::make_shared<RecordingInterfaceFrame>();
    std::shared_ptr<RecordingMapDialog> mapDialog = std::make_shared<RecordingMapDialog>();
    std::optional<GuiTestTree> tree;

private:
    void WriteTexts();
    std::vector<std::unique_ptr<TestObject>> objects_;
    int32_t nextObjectId_ = 1000;
};

// Text of a CTextString as UTF-8-free narrow text for comparisons (Latin-1 is enough here).
std::string Narrow(const CTextString& text);
