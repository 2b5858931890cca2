/*
 * Turns text into an AddressDatabase in one pass, a line at a time: the first word picks the
 * branch and the others are its arguments. Lines that belong to a street attach to the last
 * element of out.streets, so their order matters, while area and cross lines stand on their own.
 * The first bad line ends the parse with its number in error, and out then holds what the earlier
 * lines gave.
 */
#include "tools/address/address_text.h"

#include <cstdlib>
#include <sstream>

namespace addresswriter {

namespace {

bool Number(const std::string& word, uint32_t& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    // Base 0 takes the radix from the prefix: 10 is 10, 0x10 is 16 and 010 is 8. A value too large
    // for 64 bits comes back as the maximum and fails the range check below.
    const unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    if (*end != 0 || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

bool ParseAddressText(const std::string& text, AddressDatabase& out, std::string* error)
{
    out = AddressDatabase();
    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        // getline leaves the carriage return of a CR LF line ending, which would otherwise end up
        // in a street name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#')
            continue;
        const auto bad = [&](const std::string& why) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);
        std::vector<uint32_t> numbers;
        const auto numbersFrom = [&](size_t from) {
            numbers.clear();
            for (size_t i = from; i < args.size(); ++i) {
                uint32_t v = 0;
                if (!Number(args[i], v))
                    return false;
                numbers.push_back(v);
            }
            return true;
        };
        if (command == "street") {
            uint32_t key = 0;
            if (args.size() < 2 || !Number(args[0], key) || key > 0xFFFF)
                return bad("street <region key> <name>");
            AddressStreet street;
            street.key.regionKey = static_cast<uint16_t>(key);
            // The name is cut from the line, not joined from the words, so its inner spaces
            // survive. The search starts behind the key: "street 5 5th Avenue" gives "5th Avenue",
            // with the 5 of the key passed over.
            const size_t at = line.find(args[1], line.find(args[0]) + args[0].size());
            street.key.name = line.substr(at);
            out.streets.push_back(street);
        } else if (command == "area") {
            if (args.empty() || !numbersFrom(0))
                return bad("area <key> <record>...");
            out.areas.push_back({numbers[0], std::vector<uint32_t>(numbers.begin() + 1, numbers.end())});
        } else if (command == "in") {
            if (out.streets.empty() || args.empty() || !numbersFrom(0))
                return bad("in <area key> <object>... after a street");
            out.streets.back().areas.push_back({numbers[0], std::vector<uint32_t>(numbers.begin() + 1, numbers.end())});
        } else if (command == "numbers") {
            uint32_t key = 0;
            if (out.streets.empty() || args.size() < 2 || !Number(args[0], key) ||
                (args[1] != "even" && args[1] != "odd"))
                return bad("numbers <area key> even|odd <first>-<end>... after a street");
            NumberList list;
            list.parity = args[1] == "odd" ? 1 : 0;
            for (size_t i = 2; i < args.size(); ++i) {
                const size_t dash = args[i].find('-');
                NumberSpan span;
                if (dash == std::string::npos || !Number(args[i].substr(0, dash), span.first) ||
                    !Number(args[i].substr(dash + 1), span.end))
                    return bad("a range is <first>-<end>");
                list.spans.push_back(span);
            }
            std::vector<NumberEntry>& entries = out.streets.back().houseNumbers;
            // Consecutive lines for one area share an entry: "numbers 7 even 2-10" and then
            // "numbers 7 odd 1-9" give one entry with two lists.
            if (entries.empty() || entries.back().areaKey != key)
                entries.push_back({key, {}});
            entries.back().lists.push_back(list);
        } else if (command == "cross") {
            // The street numbers are not checked here, so a crossing may stand before its streets;
            // BuildAddressFiles refuses a number without a street.
            if (args.size() < 4 || !numbersFrom(0))
                return bad("cross <street> <street> <object> <object> [<area>...]");
            AddressCrossing crossing{numbers[0], numbers[1], {}};
            crossing.meets.push_back(
                {numbers[2], numbers[3], std::vector<uint32_t>(numbers.begin() + 4, numbers.end())});
            out.crossings.push_back(crossing);
        } else {
            return bad("unknown line " + command);
        }
    }
    return true;
}

} // namespace addresswriter
