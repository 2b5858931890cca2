/*
 * Loads the dialogs of a resource pack on a headless window and turns failures into lines of text.
 * CheckPackDialogs takes the resolution blocks and hands them one after another to CheckBlock,
 * which builds the interface framework at that size, reads the block's lists and then tries the
 * dialogs of its table. Exceptions and the trace's error reports end up in one shared problem
 * list, worded by Why and OneLine. The framework is reached through global instances, so a block
 * has to be torn down before the next one starts.
 */
#include "tools/demoroot/dialog_check.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "app/commands/destination_command_builders.h"
#include "app/commands/dialog_stream_builders.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/map_command_builders.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/route_list_command_builders.h"
#include "app/commands/route_manager_cmd.h"
#include "app/commands/route_plan_handlers.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/state_filler_builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/commands/voice_popup_command.h"
#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "app/fillers/search_dialog_filler_cmd.h"
#include "app/my_factory.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/text.h"
#include "platform/window.h"
#include "program/options.h"

namespace demoroot {
namespace {

// The texts of every block are loaded from this one language file; no other language is tried
// here.
constexpr const char* kLanguageFile = "language_files/English.lng";

} // namespace

namespace {

// The interface's error reports while a dialog loads: a picture of it that does not load is
// reported, not thrown, and the program would show the dialog without it. Image threads
// report too.
class ErrorReports : public CGUIObserver {
public:
    // The trace is given this object's own address, which is why copying is deleted below and why
    // the destructor has to deregister it.
    ErrorReports() { CGUITrace::Instance().AddObserver(this); }
    ~ErrorReports() override { CGUITrace::Instance().RemoveObserver(this); }
    ErrorReports(const ErrorReports&) = delete;
    ErrorReports& operator=(const ErrorReports&) = delete;

    void OnNotification(const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The trace also passes on other text; only what begins with the seven characters "ERROR:
        // " counts against a dialog, and a null text is ignored.
        if (text && std::strncmp(text, "ERROR: ", 7) == 0)
            m_reports.emplace_back(text);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> taken;
        // Swapping hands over the collected reports and leaves the list empty, so a second call
        // returns only what arrived in between.
        taken.swap(m_reports);
        return taken;
    }

private:
    std::mutex m_lock; // guards m_reports
    std::vector<std::string> m_reports;
};

// The trace's report as one line of the check's list.
std::string OneLine(std::string text)
{
    // Line ends at the tail go first, so that the loop below does not turn them into trailing
    // blanks: "ERROR: a\nb\r\n" becomes "a b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::string prefix = "ERROR: ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The reason a load or a list was refused.
std::string Why(const std::exception_ptr& thrown)
{
    // Rethrowing lets one chain of handlers serve every catch block of the check. The pointer must
    // not be null, so call this with std::current_exception() from inside a handler.
    try {
        std::rethrow_exception(thrown);
    } catch (const CGUIException& refused) {
        return OneLine(refused.GetMessage().GetData());
    } catch (const std::exception& failed) {
        return failed.what();
    } catch (...) {
    }
    return "an unknown failure";
}

// The wrapper decodes a picture at its first draw; the check draws nothing, so it asks for
// every picture the dialog noted, and a damaged one is reported now.
void DecodeNotedPictures()
{
    // The cast is unchecked: call this only while the wrapper CheckBlock created is the current
    // one. The returned images are ignored, as a failed decode shows up through the ErrorReports
    // alive at the time.
    auto* wrap = static_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    for (int32_t id = CGfxWrapeRGL::kFirstImageId; id <= CGfxWrapeRGL::kLastImageId; ++id)
        wrap->GetImage(id);
}

// One block: its configuration, lists, texts and factories, then each dialog of its table.
void CheckBlock(const std::wstring& packPath, const std::string& block, std::vector<std::string>& problems)
{
    int width = 0, height = 0;
    // Both numbers must be read and be positive: "480x272" gives 480 and 272, while "480" alone is
    // reported and the block skipped.
    if (std::sscanf(block.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        problems.push_back("BinaryConfig.xml: the block " + block + " has no size");
        return;
    }
    // Declared outside the try so that the window outlives the wrapper drawing on it, which is
    // deleted at the end of this function.
    std::unique_ptr<plat::Window> window = plat::CreateWindow(plat::WindowKind::Headless, width, height);
    if (!window || !CGfxWrapeRGLwin::CreateInstance(*window)) {
        problems.push_back(block + ": no screen to load the dialogs on");
        return;
    }
    // Remembers whether there are factories to delete, for the normal end as well as for the outer
    // handler.
    bool factories = false;
    try {
        // The root makes the framework's services; its end takes them along.
        std::unique_ptr<CGUI> root(new CGUI(0, 0, width << 16, height << 16, 0));
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->prefix = "";
        files->SetResourceData(CTextString(plat::WideToUtf8(packPath).c_str()));
        CGUIBinaryStreamReader::CreateInstance();
        CGUIBinaryStreamReader::MakeCurrent();
        CurrentGfxWrap->Init();
        CurrentGfxWrap->CreateScreen(width, height);
        // Names what is being read and is set ahead of each call, so the handler below can say
        // which step failed.
        std::string step = "BinaryConfig.xml";
        bool ready = false;
        try {
            if (!CConfigReader::ReadConfigForResolution(CTextString(block.c_str())))
                throw std::runtime_error("the block cannot be read");
            step = DialogTableFile.GetData();
            CDialogManager::ReadDialogFilenames(DialogTableFile);
            step = GlobalPropertiesFile.GetData();
            CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile(GlobalPropertiesFile);
            step = "the factories";
            factories = InstallFactories(ScaleX, ScaleY);
            if (!factories)
                throw std::runtime_error("they cannot be installed");
            CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
            step = ImageCacheSettingsFile.GetData();
            resources->GetImageCache()->SetMemorySize(64);
            resources->GetImageCache()->ReadCacheSettingsFromFile(ImageCacheSettingsFile);
            step = ImageListFile.GetData();
            resources->RegisterImageResourcesFromFile(ImageListFile);
            step = FontListFile.GetData();
            resources->RegisterFontResourcesFromFile(FontListFile);
            step = kLanguageFile;
            CGUILocalisationHandler::GetInstance()->LoadLocalisationFile(CTextString(kLanguageFile));
            ready = true;
        } catch (...) {
            // A failed step costs the block one line, such as "480x272: the factories: they cannot
            // be installed". ready stays false, so no dialog is tried, but the teardown below
            // still runs.
            problems.push_back(block + ": " + step + ": " + Why(std::current_exception()));
        }
        if (ready) {
            InstallDialogStreamBuilders();
            const CDialogTable& table = GetDialogTable();
            // The table is probed by number from 0 to 255, and numbers without an entry are
            // skipped.
            for (int32_t number = 0; number < 256; ++number) {
                const DialogInfo* entry = table.Find(number);
                if (!entry)
                    continue;
                const bool start = number == ui::DLG_START_ANIMATION || number == ui::DLG_START_ANIMATION_END;
                CTextString file = start ? StartDialogFolder : DialogFolder;
                // Joined without a separator, so the folder or the file name has to bring it.
                file += entry->fileName;
                try {
                    // A fresh collector for each dialog, declared before the dialog so that it is
                    // still registered while the dialog is destroyed.
                    ErrorReports reports;
                    std::unique_ptr<CGUIObject> dialog(CGUIFactory::GetInstance()->LoadDialogFromFile(file));
                    if (!dialog)
                        throw std::runtime_error("the stream holds no dialog");
                    // Has to come before Take, or a picture that fails to decode would be missed.
                    DecodeNotedPictures();
                    const std::vector<std::string> reported = reports.Take();
                    // Only the first report is passed on, so a dialog adds at most one line
                    // however many of its pictures fail. The throw shares the handler that words
                    // load failures.
                    if (!reported.empty())
                        throw std::runtime_error(OneLine(reported.front()));
                } catch (...) {
                    problems.push_back(block + ": " + file.GetData() + " (dialog " + std::to_string(number) +
                                       "): " + Why(std::current_exception()));
                }
            }
        }
        if (factories)
            DeleteFactories();
        // Cleared at once, so that an exception from the steps below does not make the outer
        // handler delete the factories a second time.
        factories = false;
        CGUIBinaryStreamReader::DeleteInstance();
        root.reset();
    } catch (...) {
        // Unwinding has already destroyed root by the time this handler runs; what it does not own
        // is released here.
        if (factories)
            DeleteFactories();
        CGUIBinaryStreamReader::DeleteInstance();
        problems.push_back(block + ": " + Why(std::current_exception()));
    }
    CGfxWrapeRGLwin::DeleteInstance();
}

} // namespace

std::vector<std::string> CheckPackDialogs(const std::wstring& packPath)
{
    std::vector<std::string> problems;
    const std::optional<std::vector<std::string>> blocks = program::ResolutionBlocks();
    // A missing list and an empty one are both a problem; otherwise a pack in which nothing was
    // checked would return no lines, just like a good one.
    if (!blocks || blocks->empty()) {
        problems.push_back("BinaryConfig.xml names no block");
        return problems;
    }
    // A block that fails does not stop the following ones; their lines are appended in block
    // order.
    for (const std::string& block : *blocks)
        CheckBlock(packPath, block, problems);
    return problems;
}

} // namespace demoroot
