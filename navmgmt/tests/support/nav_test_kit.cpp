/*
 * Builds a small running application around a test and records what navigation management asks of
 * the layers above it. The constructor writes settings and texts into a temporary device root,
 * loads them, starts the core, session and event hub, and then puts the recorders into their
 * service slots. A test queues commands, lets Pump run them and compares the recorded calls. The
 * order of construction matters because later parts use earlier ones, and the destructor depends
 * on its own order just as much.
 */
#include "navmgmt/tests/support/nav_test_kit.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "navmgmt/frame/nav_formatter.h"
#include "platform/file.h"
#include "poi/search_result_model.h"

std::string Narrow(const CTextString& text)
{
    // One extra character leaves room for the terminating zero, which the resize cuts off again: a
    // text of length 3 uses a buffer of 4.
    std::string out(static_cast<size_t>(text.GetLength()) + 1, '\0');
    text.CopyToLatin1(out.data());
    out.resize(static_cast<size_t>(text.GetLength()));
    return out;
}

void RecordingRequesters::ShowMessage(const CTextString& first, int32_t, const CTextString& second,
                                      CGUICommand* command, Flags)
{
    calls.push_back("message " + Narrow(first) + "|" + Narrow(second));
    // The pointer is stored as given, null included, so each message adds exactly one command.
    commands.push_back(command);
}

void RecordingRequesters::ShowQuestion(const CTextString& message, int32_t, const CTextString& textA,
                                       CGUICommand* commandA, const CTextString& textB, CGUICommand* commandB, Flags)
{
    calls.push_back("question " + Narrow(message) + "|" + Narrow(textA) + "|" + Narrow(textB));
    // A question adds one line to calls but two entries to commands, A before B, so the indices of
    // the two vectors drift apart after it.
    commands.push_back(commandA);
    commands.push_back(commandB);
}

void RecordingRequesters::ShowList(const CTextString& title, const CTextString&, const CTextString&,
                                   CGUICommand* resultCommand, std::unique_ptr<CNavFormatter> formatter,
                                   std::unique_ptr<CSearchResultModel> model)
{
    calls.push_back("list " + Narrow(title));
    commands.push_back(resultCommand);
    // Ownership moves into the recorder, which keeps both objects alive until the kit's destructor
    // clears them.
    formatters.push_back(std::move(formatter));
    models.push_back(std::move(model));
}

void RecordingInterfaceFrame::RefillSearchDialog(int32_t dialogObjectHandle, int32_t value)
{
    std::lock_guard<std::mutex> guard(lock);
    refills.emplace_back(dialogObjectHandle, value);
}

int32_t RecordingInterfaceFrame::GetTargetID(CGUICommand* filler)
{
    std::lock_guard<std::mutex> guard(lock);
    // Looking up with find keeps an unknown filler from being added to the map; it gets 0 instead.
    const auto found = fillerTargets.find(filler);
    return found == fillerTargets.end() ? 0 : found->second;
}

int32_t RecordingInterfaceFrame::GetDialogObjectHandle(int32_t dialog)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto found = dialogHandles.find(dialog);
    return found == dialogHandles.end() ? 0 : found->second;
}

void RecordingInterfaceFrame::StartWaitAnimation(bool restart)
{
    std::lock_guard<std::mutex> guard(lock);
    animation.push_back(restart ? "restart" : "start");
}

void RecordingInterfaceFrame::StopWaitAnimation()
{
    std::lock_guard<std::mutex> guard(lock);
    animation.push_back("stop");
}

namespace {

std::string Document(const std::string& inner)
{
    // The inner text goes in unescaped, so it must itself be well-formed XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

void Put(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line ends exactly as given on any host.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

KitDeviceRoot::KitDeviceRoot()
{
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "navmgmt.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "no temporary folder for the device root";
    path_ = pattern;
    // The old root must be read before the new one is set, or the destructor would have nothing to
    // restore.
    previous_ = plat::GetDeviceRoot();
    plat::SetDeviceRoot(path_);
}

KitDeviceRoot::~KitDeviceRoot()
{
    // The root is switched back first, so it does not point at a folder being deleted. The error
    // code overload keeps remove_all from throwing a filesystem error out of the destructor.
    plat::SetDeviceRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void RecordingMapDialog::PostMapModeSwitch(int32_t mode)
{
    calls.push_back("mode " + std::to_string(mode));
}

void RecordingMapDialog::SetPendingMapCommand(CGUICommand* command)
{
    calls.push_back(command ? "pending" : "pending none");
    commands.push_back(command);
}

void RecordingMapDialog::ShowWaitForGps(const CTextString& message, const CTextString& button,
                                        CGUICommand* switchCommand, const CTextString& secondButton,
                                        CGUICommand* secondCommand)
{
    std::string call = "wait " + Narrow(message) + "|" + Narrow(button);
    // An empty second button leaves the line in its one-button form, yet commands gets two entries
    // either way.
    if (secondButton.GetLength() > 0)
        call += "|" + Narrow(secondButton);
    calls.push_back(call);
    commands.push_back(switchCommand);
    commands.push_back(secondCommand);
}

NavTestKit::NavTestKit(NavTestKitOptions options)
{
    tree.emplace(options.screenWidth, options.screenHeight);
    WriteTexts();

    const auto& base = root.Path();
    // The user folder named here is relative to the base path /App set below, which is why the
    // user documents are written to App/User. All four files must exist before LoadPaths and
    // LoadSettings run.
    Put(base / "App/Settings/ApplicationSettingsPathes.xml", Document("<UserSettings>./User</UserSettings>"));
    Put(base / "App/Settings/ApplicationSettings.xml", Document(options.applicationSettings));
    Put(base / "App/User/UserSettings.xml", Document(options.userSettings));
    Put(base / "App/User/UserSettingsLanguage.xml", Document(""));
    settings = CSettingsManager::GetInstance();
    if (settings) {
        settings->SetBasePath(L"/App");
        EXPECT_EQ(settings->LoadPaths(), 1);
        EXPECT_EQ(settings->LoadSettings(), 1);
    } else {
        ADD_FAILURE() << "no settings store";
    }

    if (options.withCore) {
        std::filesystem::create_directories(base / "Nav");
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories = std::move(options.factories);
        setup.backgroundCheckBytes = options.backgroundCheckBytes;
        // Without a factory from the test, the core gets an empty voice pointer.
        if (!setup.factories.createVoice)
            setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(std::move(setup));
        core = GetNaviLibCoreImpl();
        EXPECT_TRUE(core);
    }
    CNavSessionState::Create();
    CNavEventHub::Create();

    ServiceSlot<INavRequesters>::InstallObject(requesters);
    ServiceSlot<INavInterfaceFrame>::InstallObject(frame);
    ServiceSlot<INavMapDialog>::InstallObject(mapDialog);
    // The wait animation's object, as the map dialog holds it.
    objects_.push_back(std::make_unique<TestObject>(0, 0, Px(16), Px(16), tree->root, navmgmt::kWaitAnimationObject));
}

NavTestKit::~NavTestKit()
{
    // The slots are emptied first, so the shutdown below no longer reaches the recorders through
    // them.
    ServiceSlot<INavMapDialog>::Clear();
    ServiceSlot<INavInterfaceFrame>::Clear();
    ServiceSlot<INavRequesters>::Clear();
    // The hub hands its commands back to the handler, which must still exist.
    CNavEventHub::Release();
    CNavSessionState::Release();
    if (core) {
        // The core is closed while the kit still holds it; only then are the kit's reference and
        // the installed core released.
        core->Close();
        core.Reset();
    }
    ReleaseNaviLibCore();
    // The popup's formatters and models go before the handle table they may use.
    requesters->formatters.clear();
    requesters->models.clear();
    // The objects were created under the tree's root, so they have to go before the tree.
    objects_.clear();
    tree.reset();
}

void NavTestKit::WriteTexts()
{
    std::string texts = "\xEF\xBB\xBF";
    for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
        texts += "T" + std::to_string(id) + "\r\n";
    Put(root.Path() / "res" / "language_files" / "English.lng", texts);
    CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
    CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/English.lng");
}

void NavTestKit::Pump(int maxPasses)
{
    CGUICommandHandler& handler = Handler();
    for (int pass = 0; pass < maxPasses; ++pass) {
        // The check comes before each pass, so an idle handler returns without processing. With
        // 100 passes allowed, the work has to be done after 99.
        if (handler.GetWaitingCount() == 0 && handler.GetWorkingCount() == 0)
            return;
        handler.Process();
    }
    ADD_FAILURE() << "commands still waiting after " << maxPasses << " passes";
}

CGUICommandHandler& NavTestKit::Handler()
{
    return *CGUICommandHandler::GetInstance();
}

int32_t NavTestKit::AddDialog(int32_t dialogNumber)
{
    // Ids count up from 1000, one per call. Adding the same dialog number again maps it to the new
    // object, while the older one stays reachable by its id.
    const int32_t id = nextObjectId_++;
    objects_.push_back(std::make_unique<TestObject>(0, 0, Px(32), Px(32), tree->root, id));
    // Only the frame's map needs the lock, since fillers may query it from other threads.
    std::lock_guard<std::mutex> guard(frame->lock);
    frame->dialogHandles[dialogNumber] = id;
    return id;
}

CGUIObject* NavTestKit::Object(int32_t id)
{
    // Finds only objects the kit made itself, the dialogs and the wait animation. The kit keeps
    // ownership, and an unknown id gives null.
    for (const std::unique_ptr<TestObject>& object : objects_) {
        if (object->GetID() == id)
            return object.get();
    }
    return nullptr;
}
