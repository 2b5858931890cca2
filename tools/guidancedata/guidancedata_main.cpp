// guidancedata <data/guidance folder> <output ConfigFiles folder>
// guidancedata voice <data/guidance folder> <output sound folder>
#include <cstdio>
#include <string>

#include "tools/guidancedata/guidance_data.h"

int main(int argc, char** argv)
{
    // The mode word counts only together with two folders; any other call with three arguments
    // gets the usage text.
    const bool voice = argc == 4 && std::string(argv[1]) == "voice";
    if (argc != 3 && !voice) {
        std::fprintf(stderr, "usage: guidancedata <data/guidance folder> <output folder>\n"
                             "       guidancedata voice <data/guidance folder> <output sound folder>\n");
        return 2;
    }
    std::string error;
    // The && runs the quick lingware copy first and starts the slow recording only if that
    // succeeded, so error holds the message of the step that failed. Exit code 1 means such a
    // failure, 2 a wrong call.
    const bool written = voice ? guidancedata::WriteSpeechVoiceFolders(argv[2], argv[3], error) &&
                                     guidancedata::WriteSoundVoice(argv[2], argv[3], error)
                               : guidancedata::WriteAdvisorArchives(argv[1], argv[2], error);
    if (!written) {
        std::fprintf(stderr, "guidancedata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
