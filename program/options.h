#pragma once
// The desktop program's own options, beside the device's switches (-T, -F, -P), which pass on
// unchanged: where the device root and the program folder are, the window's size and kind,
// where the sound goes and the speech transcript. An option is "--name value" or
// "--name=value"; anything else that starts with "--" is refused.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace program {

// Exit status of a command line the program refuses (the usage is printed).
constexpr int kExitStatusUsage = 2;

enum class SoundSink { Sdl, None, WavFile };

struct Options {
    std::optional<std::filesystem::path> deviceRoot;
    std::optional<std::wstring> programFolder; // a device path
    std::optional<int32_t> width, height;      // both or neither
    bool headless = false;
    SoundSink sound = SoundSink::Sdl;
    std::filesystem::path wavFile;    // SoundSink::WavFile
    std::filesystem::path transcript; // empty: none
    bool help = false;
    std::vector<std::string> passOn;          // the device's command line, in order
    std::map<std::string, std::string> extra; // the values of the extra options, by name
};

// An option a build of the program adds (the script player's script): it takes a value.
struct ExtraOption {
    std::string name;      // without "--"
    std::string valueName; // empty: a flag without a value
    std::string meaning;
    bool required = false;
};

// False with the reason for an unknown option, a missing or malformed value, or a required
// extra option missing (not with --help).
bool ParseOptions(const std::vector<std::string>& arguments, const std::vector<ExtraOption>& extras, Options& options,
                  std::string& error);

// The usage text of the program named.
std::string Usage(const std::string& programName, const std::vector<ExtraOption>& extras);

// Hands the options to the platform: the device root, the program folder, the window, the sound
// sink (SDL audio without a sound device is said once on the standard error, then the null
// sink) and the transcript. False with the reason when the WAV file's folder or the transcript
// cannot be used.
bool ApplyOptions(const Options& options, std::string& error);

// The resolutions of the blocks of "BinaryConfig.xml" in the program folder's resource pack (a
// loose file first, as the program reads it); none when there is no pack or no file.
std::optional<std::vector<std::string>> ResolutionBlocks();

} // namespace program
