#pragma once
// Builds the guidance data the program reads from the authored sources under data/guidance/:
// the advisor configuration archives and their variants.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/sfs/sfs_writer.h"

namespace guidancedata {

// The variants of the advisor configuration: the archive name and the folder whose files'
// lines go before the base files' own (the first row of a key wins), empty for the base.
struct AdvisorVariant {
    const wchar_t* archiveName;
    const char* overlayFolder;
};
inline constexpr AdvisorVariant kAdvisorVariants[] = {
    {L"Advisor.SFS", ""},
    {L"Advisor_FSE.SFS", "advisor_fse"},
    {L"Advisor_FOOT.SFS", "advisor_foot"},
};

// A source file as the archive holds it: UTF-8 turned into the platform's code page and every
// line ended by CR LF.
std::vector<uint8_t> ToTableBytes(const std::string& utf8);

// The members of one variant's archive, read from source (the data/guidance folder). False
// with a message when a file cannot be read.
bool AdvisorMembers(const std::filesystem::path& source, const AdvisorVariant& variant,
                    std::vector<sfswriter::Member>& members, std::string& error);

// Writes every variant's archive and the encode table beside them into the folder (created
// when missing).
bool WriteAdvisorArchives(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error);

// The recorded voice's file names, as the voice looks them up for English.
inline constexpr const wchar_t* kSoundVoiceNames[] = {L"english_sound.sfs", L"standard_1_sound.sfs"};

// Every token the recorded voice must hold, with what its recording says: the bracketed words
// of the recorded sentence and distance tables and the rows of voice/tokens.csv. Tokens that
// differ only in case are one member of the archive; the first spelling counts.
bool VoiceTokens(const std::filesystem::path& source, std::vector<std::pair<std::string, std::string>>& tokens,
                 std::string& error);

// The text-to-speech voice's folders in the sound folder: "english_tts" and the family form
// "standard_1_tts", each with the lingware file.
inline constexpr const char* kSpeechVoiceFolders[] = {"english_tts", "standard_1_tts"};
bool WriteSpeechVoiceFolders(const std::filesystem::path& source, const std::filesystem::path& soundFolder,
                             std::string& error);

// Records every token with the espeak-ng command and encodes it with oggenc, and writes the voice
// archives (members "<token>.ogg") into the folder. Slow: a build step, not for tests.
bool WriteSoundVoice(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error);

} // namespace guidancedata
