// navi-script: the program with a script player as its input. The script is read and checked
// before the program starts; the player takes over the window's input source once the
// interface's start has made it.
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "base/file_manifest.h"
#include "base/service_slot.h"
#include "base/services/command_queue_interface.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navilib/navilib_core_impl.h"
#include "platform/device_listeners.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/transcript.h"
#include "program/extension.h"
#include "tools/navi-script/layout_check.h"
#include "tools/navi-script/player.h"
#include "tools/uires/ui_resources.h"

namespace program {

namespace {

// "COM1=/dev/pts/3": a port, prefix letters and number, and the host device it stands for.
bool TakeSerialPort(const std::string& value)
{
    const size_t equals = value.find('=');
    if (equals == std::string::npos || equals + 1 == value.size())
        return false;
    const std::wstring port = plat::Utf8ToWide(value.substr(0, equals));
    size_t digits = 0;
    while (digits < port.size() && std::iswalpha(port[digits]))
        ++digits;
    if (digits == 0 || digits == port.size() || port.size() - digits > 4)
        return false;
    int32_t number = 0;
    for (size_t i = digits; i < port.size(); ++i) {
        if (!std::iswdigit(port[i]))
            return false;
        number = number * 10 + (port[i] - L'0');
    }
    plat::SetSerialPortHostPath(port.substr(0, digits), number, value.substr(equals + 1));
    return true;
}

// A script's serial ports are the run's alone: the machine's own never show nor open.
class NoHostSerialDevices : public plat::SerialHostDevices {
public:
    bool Has(const std::string&) const override { return false; }
};

// --late-map-check: the first check of the map's files, as on a large card, runs beside the
// start and only once the destination selection is shown without the map, so the map opens
// after the selection was built, as when a check outlasts the start.
class LateMapCheck {
public:
    static void Install()
    {
        NaviLibCoreSetup setup;
        setup.backgroundCheckBytes = 0;
        InstallNaviLibCore(std::move(setup));
        SetFolderCheckRunner([](std::function<void()> job) {
            std::lock_guard<std::mutex> guard(Lock());
            Held().push_back(std::move(job));
            const std::shared_ptr<IGuiCommandHandler> handler = ServiceSlot<IGuiCommandHandler>::Get();
            if (Held().size() == 1 && handler)
                handler->AddCommand(std::make_unique<Release>());
            return handler != nullptr;
        });
    }

private:
    class Release : public IGuiCommand {
    public:
        void Do() override
        {
            // Posted again until the selection shows: the start's animations run meanwhile.
            const std::shared_ptr<IGuiCommandHandler> handler = ServiceSlot<IGuiCommandHandler>::Get();
            if (handler && !SelectionShown()) {
                handler->AddCommand(std::make_unique<Release>());
                return;
            }
            std::lock_guard<std::mutex> guard(Lock());
            // The run's test reads this line: without it the map was never held back.
            std::fprintf(stderr, "navi-script: the map's first check runs once the selection shows (%zu held back)\n",
                         Held().size());
            for (const std::function<void()>& job : Held())
                if (!plat::Thread::Start([job] {
                        job();
                        return 0u;
                    }))
                    job();
            Held().clear();
        }
    };
    static bool SelectionShown()
    {
        CGUI* gui = CGUI::GetInstance();
        CGUIObject* address = gui ? gui->GetObjectByID(ui::OBJ_ENTER_DESTINATION_BUTTON) : nullptr;
        return address && naviscript::CScriptPlayer::IsShown(*address);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::function<void()>>& Held()
    {
        static std::vector<std::function<void()>> held;
        return held;
    }
};

// Until the player becomes the input source; made after the trace, so it goes before it.
std::unique_ptr<naviscript::CScriptPlayer>& HeldPlayer()
{
    static std::unique_ptr<naviscript::CScriptPlayer> held;
    return held;
}

class CScriptProgram : public IExtension {
public:
    const char* Name() const override { return "navi-script"; }

    std::vector<ExtraOption> ExtraOptions() const override
    {
        return {{"script", "FILE", "the script to play", true},
                {"report", "FOLDER", "where a failed run's report goes (default: navi-script-report)", false},
                {"symbols", "FOLDER", "the interface's tables (data/ui) that name objects and dialogs", false},
                {"power-supply", "FOLDER",
                 "the power-supply class folder the device reads (default: /sys/class/power_supply)", false},
                {"serial-port", "PORT=DEVICE", "the host device a serial port stands for, as COM1=/dev/pts/3", false},
                {"references", "FOLDER", "the reference pictures the named compare-redraw frames must match", false},
                {"update-references", "", "keep the named frames as the reference pictures instead", false},
                {"timings", "FILE",
                 "each command's completion: milliseconds from the start, resident memory, frames presented", false},
                {"late-map-check", "",
                 "the map's first check runs beside the start and ends once the selection shows (a large card)",
                 false}};
    }

    int BeforeStart(const Options& options) override
    {
        const auto option = [&options](const char* name, const std::string& fallback) {
            const auto found = options.extra.find(name);
            return found == options.extra.end() ? fallback : found->second;
        };
        const std::string scriptFile = option("script", "");
        const std::filesystem::path report = option("report", "navi-script-report");
        // A script's battery is a folder of the run's, never the host's.
        if (const std::string power = option("power-supply", ""); !power.empty())
            plat::SetPowerSupplyFolder(power);
        if (options.extra.count("late-map-check") != 0)
            LateMapCheck::Install();
        static const NoHostSerialDevices noHostPorts;
        plat::SetSerialHostDevices(&noHostPorts);
        // A script's GPS receiver is a terminal of the run's, as a pseudo-terminal fed by its test.
        if (const std::string port = option("serial-port", ""); !port.empty() && !TakeSerialPort(port)) {
            std::fprintf(stderr, "navi-script: --serial-port is not PORT=DEVICE (as COM1=/dev/pts/3): %s\n",
                         port.c_str());
            return kExitStatusUsage;
        }

        std::map<std::string, std::string> files;
        uires::Tables tables;
        uires::Error tableError;
        if (!uires::ReadFolder(option("symbols", NAV_UI_DATA_DIR), files, tableError) ||
            !uires::Parse(files, tables, tableError)) {
            std::fprintf(stderr, "navi-script: the interface's tables: %s\n", tableError.Text().c_str());
            return kExitStatusUsage;
        }
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "navi-script: cannot read %s\n", scriptFile.c_str());
            return kExitStatusUsage;
        }
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        naviscript::Script script;
        std::string error;
        if (!naviscript::ParseScript(text, tables.symbols, script, error)) {
            std::fprintf(stderr, "navi-script: %s: %s\n", scriptFile.c_str(), error.c_str());
            return kExitStatusUsage;
        }

        // wait-speech reads the transcript: one in the report folder unless asked for elsewhere.
        std::filesystem::path transcript = options.transcript;
        if (transcript.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(report, ec);
            transcript = report / "speech.txt";
            if (!plat::SetSpeechTranscript(transcript)) {
                std::fprintf(stderr, "navi-script: cannot write %s\n", transcript.string().c_str());
                return kExitStatusUsage;
            }
        }

        HeldPlayer() = std::make_unique<naviscript::CScriptPlayer>(std::move(script), report, transcript);
        HeldPlayer()->SetReferences(option("references", ""), options.extra.count("update-references") != 0);
        if (const std::string timings = option("timings", ""); !timings.empty() && !HeldPlayer()->SetTimings(timings)) {
            std::fprintf(stderr, "navi-script: cannot write %s\n", timings.c_str());
            return kExitStatusUsage;
        }
        HeldPlayer()->SetArrowPictures(naviscript::ArrowPictures(option("symbols", NAV_UI_DATA_DIR)));
        CGUITrace::Instance().AddObserver(HeldPlayer().get());
        // The start's last step asks for the taskbar command: the window's input source exists
        // by then, and the loop has not yet asked it for an event.
        auto& taskbar = GetAppBuilders().navShowTaskbarCommand;
        taskbar.Install([previous = taskbar.GetFunction()](bool show) -> CGUICommand* {
            if (HeldPlayer()) {
                HeldPlayer()->Attach();
                HeldPlayer().release(); // the input source's now: the shutdown deletes it
            }
            return previous(show);
        });
        return kGoOn;
    }
};

} // namespace

IExtension& Extension()
{
    static CScriptProgram program;
    return program;
}

} // namespace program
