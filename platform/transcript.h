#pragma once
// The speech transcript of a desktop run: when a file is set, the text-to-speech layer appends
// each text it speaks and the recorded voice each sentence it begins (the words of its tokens)
// and then each member it plays, one UTF-8 line each,
// "<milliseconds since the transcript was opened> <text>". Every line is written through at
// once, so a crash keeps what was said. Any thread.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// Creates or empties the host file and starts the clock of its lines; an empty path closes the
// transcript. False, and no transcript, when the file cannot be opened.
bool SetSpeechTranscript(const std::filesystem::path& hostFile);
bool HasSpeechTranscript();
// Appends one line; line breaks inside the text become blanks. Nothing without a transcript.
void AppendSpeechTranscript(std::string_view utf8Text);

} // namespace plat
