// tmcwrite events <file>                      the standard event table
// tmcwrite rds <file> <pi hex> <table> <event>:<location>:<extent>[:n] ...
//                                             a recording of one station sending messages
//                                             (n: the negative direction), one a second
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/tmcwriter/tmc_writer.h"

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "events") {
        if (tmcwriter::WriteFile(argv[2], tmcwriter::FormatEvents(tmcwriter::StandardEvents())))
            return 0;
        std::fprintf(stderr, "tmcwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc >= 5 && std::string(argv[1]) == "rds") {
        const uint16_t pi = uint16_t(std::strtoul(argv[3], nullptr, 16));
        std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(pi, "ORVANTA");
        records.push_back(tmcwriter::SystemInfoGroup(pi, std::atoi(argv[4])));
        uint32_t time = 0;
        for (int i = 5; i < argc; ++i) {
            tmcwriter::MessageFields m;
            unsigned event = 0, location = 0, extent = 0;
            char direction = 0;
            if (std::sscanf(argv[i], "%u:%u:%u:%c", &event, &location, &extent, &direction) < 3) {
                std::fprintf(stderr, "tmcwrite: bad message %s\n", argv[i]);
                return 2;
            }
            m.event = uint16_t(event);
            m.location = uint16_t(location);
            m.extent = uint8_t(extent);
            m.negative = direction == 'n';
            for (plat::TunerRecord r : tmcwriter::MessageGroups(pi, m)) {
                r.time = time;
                records.push_back(r);
            }
            time += 1000;
        }
        if (tmcwriter::WriteFile(argv[2], tmcwriter::FormatRecording(records)))
            return 0;
        std::fprintf(stderr, "tmcwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(stderr,
                 "usage: tmcwrite events <file> | rds <file> <pi> <table> <event>:<location>:<extent>[:n]...\n");
    return 2;
}
