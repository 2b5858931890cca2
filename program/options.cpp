/*
 * Turns the command line into an Options value, applies it to the platform layer and lists the
 * window sizes the installed pack supports. One table of known options drives both the parsing and
 * the usage text, and a build's extra options are merged into both. ParseOptions only fills the
 * value; ApplyOptions then sets the device root, window, sound and transcript. ResolutionBlocks
 * reads from the program folder, so it has to run after ApplyOptions.
 */
#include "program/options.h"

#include <cstdio>

#include "app/stream_file_scope.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "platform/file.h"
#include "platform/text.h"
#include "platform/transcript.h"
#include "platform/wave_out.h"
#include "platform/window.h"

namespace program {

namespace {

struct Known {
    const char* name;
    const char* valueName; // none: a flag
    const char* meaning;
};

// A row makes a name acceptable, decides whether it takes a value and gives its usage line. Take
// needs a branch for the same name: without one the option is accepted and has no effect.
constexpr Known kOptions[] = {
    {"root", "FOLDER", "the device root (default: $ORVANTA_DEVICE_ROOT, else the user's data folder)"},
    {"program-folder", "PATH", "the program folder inside the root, a device path (default: the root)"},
    {"size", "WxH", "the window's size, a block of BinaryConfig.xml (default: $ORVANTA_SCREEN_SIZE, else 800x480)"},
    {"headless", nullptr, "the memory window instead of an SDL window (default: $ORVANTA_HEADLESS)"},
    {"sound", "SINK", "sdl, none, or a WAV file name: each sound stream goes to <name>NNNN.wav beside it"},
    {"transcript", "FILE", "appends each spoken text and played recording with its milliseconds"},
    {"help", nullptr, "prints this text"},
};

// Exact, case-sensitive match. The pointer leads into the constant table and stays valid; null
// means the name is not known.
const Known* FindKnown(const std::string& name)
{
    for (const Known& known : kOptions)
        if (name == known.name)
            return &known;
    return nullptr;
}

// Stores one known option. A flag arrives with an empty value, and a repeated option overwrites
// the earlier one. The error text is set only when the answer is false.
bool Take(const std::string& name, const std::string& value, Options& options, std::string& error)
{
    if (name == "root") {
        if (value.empty()) {
            error = "--root needs a folder";
            return false;
        }
        options.deviceRoot = value;
    } else if (name == "program-folder") {
        options.programFolder = plat::Utf8ToWide(value);
    } else if (name == "size") {
        // Parsed into locals, so a bad size leaves the options alone. Width and height are set
        // together; ApplyOptions relies on that and tests only the width.
        int32_t width = 0, height = 0;
        if (!plat::ParseScreenSize(value, width, height)) {
            error = "--size is not WxH (1 to 8192 each): " + value;
            return false;
        }
        options.width = width;
        options.height = height;
    } else if (name == "headless") {
        options.headless = true;
    } else if (name == "sound") {
        if (value == "sdl") {
            options.sound = SoundSink::Sdl;
        } else if (value == "none") {
            // More than four characters, so there is a name before the ending: "a.wav" passes and
            // ".wav" alone does not. The ending must be all lower or all upper case; "a.Wav" is
            // refused.
            options.sound = SoundSink::None;
        } else if (value.size() > 4 &&
                   (value.substr(value.size() - 4) == ".wav" || value.substr(value.size() - 4) == ".WAV")) {
            options.sound = SoundSink::WavFile;
            options.wavFile = value;
        } else {
            error = "--sound is sdl, none or a file ending in .wav: " + value;
            return false;
        }
    } else if (name == "transcript") {
        if (value.empty()) {
            error = "--transcript needs a file";
            return false;
        }
        options.transcript = value;
    } else if (name == "help") {
        options.help = true;
    }
    return true;
}

} // namespace

// Accepts "--name=value" and "--name value". The options are reset first, and the first error ends
// the parsing with the options partly filled, so they are of use only after true.
bool ParseOptions(const std::vector<std::string>& arguments, const std::vector<ExtraOption>& extras, Options& options,
                  std::string& error)
{
    options = Options();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything without two leading dashes, such as "-Ttext", is kept in order for the
        // program's own start, where main passes it on.
        if (argument.rfind("--", 0) != 0) {
            options.passOn.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        // For "--size=800x480" the equals sign is at 6, so the name is the 4 characters from 2,
        // "size". Without an equals sign the name runs to the end.
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Known* known = FindKnown(name);
        const ExtraOption* extra = nullptr;
        for (const ExtraOption& candidate : extras)
            if (candidate.name == name)
                extra = &candidate;
        if (!known && !extra) {
            error = "unknown option " + argument;
            return false;
        }
        // An extra option wins over a known one of the same name. With no extra, known cannot be
        // null here, because the check above has returned.
        const bool takesValue = extra ? !extra->valueName.empty() : known->valueName != nullptr;
        std::string value;
        if (takesValue) {
            // Only the first equals sign separates, so "--sound=a=b.wav" gives "a=b.wav". A value
            // may be empty here; Take refuses that where it matters.
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // Steps past the value so that the loop does not read it as an argument of its
                // own. It is taken whatever it begins with.
                value = arguments[++i];
            } else {
                error = "--" + name + " needs a value";
                return false;
            }
        } else if (equals != std::string::npos) {
            error = "--" + name + " takes no value";
            return false;
        }
        // An extra flag is stored with an empty value; its presence in the map is what counts,
        // also for the required check below.
        if (extra)
            options.extra[name] = value;
        else if (!Take(name, value, options, error))
            return false;
    }
    // Help is answered even if a required extra is absent. An unknown or malformed option anywhere
    // on the line still fails first.
    if (options.help)
        return true;
    for (const ExtraOption& extra : extras) {
        if (extra.required && !options.extra.count(extra.name)) {
            error = "--" + extra.name + " is missing";
            return false;
        }
    }
    return true;
}

// Builds the help text from the extras and the known table, extras first.
std::string Usage(const std::string& programName, const std::vector<ExtraOption>& extras)
{
    std::string text = "usage: " + programName + " [options] [-T<text>] [-F<text>] [-P<text>]\n";
    auto line = [&text](const std::string& name, const char* valueName, const std::string& meaning) {
        // The meanings start at column 26: "  --size WxH" has 12 characters and gets 14 spaces. A
        // head of 26 or more gets a single space, so the two never run together.
        std::string head = "  --" + name + (valueName ? std::string(" ") + valueName : std::string());
        if (head.size() < 26)
            head.resize(26, ' ');
        else
            head += ' ';
        text += head + meaning + "\n";
    };
    for (const ExtraOption& extra : extras)
        line(extra.name, extra.valueName.empty() ? nullptr : extra.valueName.c_str(), extra.meaning);
    for (const Known& known : kOptions)
        line(known.name, known.valueName, known.meaning);
    text += "The -T text goes to a running instance, or becomes the start text.\n";
    return text;
}

// Sets only what was given; an absent root, program folder, size or headless flag leaves the
// platform's own default in force. A false answer comes from the sound or the transcript, after
// the earlier settings have taken effect.
bool ApplyOptions(const Options& options, std::string& error)
{
    if (options.deviceRoot) {
        std::error_code ec;
        std::filesystem::create_directories(*options.deviceRoot, ec);
        // Made absolute, so that a relative root does not move if the working folder changes
        // later.
        plat::SetDeviceRoot(std::filesystem::absolute(*options.deviceRoot, ec));
    }
    if (options.programFolder)
        plat::SetProgramFolder(*options.programFolder);
    if (options.width)
        plat::SetScreenSize(*options.width, *options.height);
    if (options.headless)
        plat::SetProgramWindowKind(plat::WindowKind::Headless);

    std::shared_ptr<plat::WaveSink> sink;
    switch (options.sound) {
    case SoundSink::Sdl:
        sink = plat::SdlWaveSink();
        // A missing sound device is no error: the start goes on silently after a note, whereas a
        // missing folder for WAV files ends it.
        if (!sink) {
            std::fputs("no sound device (SDL audio did not start): the sound is not played.\n", stderr);
            sink = plat::NullWaveSink();
        }
        break;
    case SoundSink::None:
        sink = plat::NullWaveSink();
        break;
    case SoundSink::WavFile: {
        // "out/drive.wav" gives the folder "out" and the stem "drive". A bare "drive.wav" has no
        // parent, so the current folder stands in. The folder must already exist; it is not
        // created as the device root is.
        std::filesystem::path folder = options.wavFile.parent_path();
        if (folder.empty())
            folder = ".";
        if (!std::filesystem::is_directory(folder)) {
            error = "--sound: no folder " + folder.string();
            return false;
        }
        sink = std::make_shared<plat::WavFileSink>(folder, options.wavFile.stem().string());
        break;
    }
    }
    plat::SetWaveSink(sink);

    if (!options.transcript.empty() && !plat::SetSpeechTranscript(options.transcript)) {
        error = "--transcript: cannot write " + options.transcript.string();
        return false;
    }
    return true;
}

// No value means the file could not be read, and main then skips its size check. An empty list
// means the file was read but holds no block, and main refuses every size.
std::optional<std::vector<std::string>> ResolutionBlocks()
{
    // The handler the interface makes later is made here for the one file and goes again.
    CGUIResourceFileHandler::CreateInstance();
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    std::optional<std::vector<std::string>> names;
    try {
        CTextString folder(plat::GetProgramFolder().c_str());
        folder += "\\";
        files->prefix = folder;
        files->SetResourceData(CTextString("QX6ResourcesBinary.res"));
        files->searchOrder = CGUIResourceFileHandler::kDiskFirst;
        // The scope lies inside the try block, so the file is released on both paths before the
        // handler is deleted below.
        CXmlFileScope file{CTextString("BinaryConfig.xml")};
        if (file.IsOpen()) {
            CGUIStreamReader& reader = file.Reader();
            // From here on the answer is a list, even if no block follows.
            names.emplace();
            reader.SkipTag("BinaryConfig");
            // The values are not needed; the reads move the reader past the fields ahead of the
            // first block.
            reader.ReadInt("Version");
            reader.ReadString("DialogTableFile");
            reader.ReadString("ImageCacheSettingsFile");
            for (;;) {
                // The fields of a block in their order; past the last one the reader is at its end.
                reader.SkipTag("Resolution");
                const CTextString name = reader.ReadString("Name");
                for (const char* tag :
                     {"ImageListFile", "DialogFolder", "GlobalPropertiesFile", "FontListFile", "SoundListFile",
                      "ScaleX", "ScaleY", "ImageScaleX", "ImageScaleY", "StartDialogFolder"})
                    reader.ReadString(tag);
                // The end shows only after a pass over the fields, so the name is kept after this
                // test. Two blocks take three passes, and the third pass's name is dropped.
                if (reader.IsEndOfData())
                    break;
                names->push_back(name.GetData());
                reader.SkipTag("/Resolution");
            }
        }
    } catch (...) {
        // Names gathered before the exception go too, so a caller never gets part of a list.
        names.reset(); // no pack, or a damaged one: the start says so itself
    }
    // Reached after success and failure alike, which leaves no instance behind for the interface's
    // own later creation.
    CGUIResourceFileHandler::DeleteInstance();
    return names;
}

} // namespace program
