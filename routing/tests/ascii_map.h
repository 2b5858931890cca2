#pragma once
// A small road map drawn in ASCII, turned into a routing data set by the map generator's
// writers. Junctions are letters; a road is a run of '-' across or '|' down between two of
// them. In a run, '>' '<' 'v' '^' make the road one-way in that direction and '=' (across) or
// 'H' (down) make it an arterial road instead of a street. A column is 20 m, a row 40 m, times
// the map's scale.
//
//   A---B        A street from A to B, a one-way street from B down to C
//       v
//       C
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/geo.h"
#include "tools/mapgen/road_network.h"

namespace routingtest {

struct AsciiMap {
    mapgen::RoadNetwork network;
    std::map<char, IntPoint> junctions;
    // Each road by the letters of its ends, in drawing order ("AB", "BC").
    std::map<std::string, size_t> roads;
    // How many times 20 m a column is (and 40 m a row): a large one draws routes long enough
    // for the upper levels.
    int32_t scale = 1;

    // The drawing's rows, one a line; a line break that starts the drawing is not a row, so a
    // raw string can begin on the line after its quote.
    bool Parse(std::string_view drawing, std::string* error)
    {
        if (!drawing.empty() && drawing.front() == '\n')
            drawing.remove_prefix(1);
        std::vector<std::string> rows;
        for (size_t start = 0; start <= drawing.size();) {
            const size_t end = std::min(drawing.find('\n', start), drawing.size());
            rows.emplace_back(drawing.substr(start, end - start));
            start = end + 1;
        }
        return Parse(rows, error);
    }

    // False with the reason when a run does not end at a letter.
    bool Parse(const std::vector<std::string>& rows, std::string* error)
    {
        network = mapgen::RoadNetwork();
        network.types = mapgen::StandardElementTypes();
        network.cities.push_back({"Testcity", "10115", {}, "CET", 4});
        network.streets.push_back({"Teststreet", 0, {}});
        const auto at = [this](size_t column, size_t row) {
            return IntPoint{13400000 + int32_t(column) * 300 * scale, 52500000 - int32_t(row) * 360 * scale};
        };
        const auto cell = [&](size_t column, size_t row) {
            return row < rows.size() && column < rows[row].size() ? rows[row][column] : ' ';
        };
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < rows[row].size(); ++column)
                if (std::isalpha(static_cast<unsigned char>(rows[row][column])))
                    junctions[rows[row][column]] = at(column, row);
        // A run from the letter at (column, row) in the step's direction.
        const auto run = [&](size_t column, size_t row, int dx, int dy) -> bool {
            const char from = cell(column, row);
            bool oneWay = false, reversed = false, arterial = false;
            size_t c = column + size_t(dx), r = row + size_t(dy);
            const std::string along = dx ? "-<>=" : "|^vH";
            if (along.find(cell(c, r)) == std::string::npos)
                return true;
            for (; along.find(cell(c, r)) != std::string::npos; c += size_t(dx), r += size_t(dy)) {
                const char mark = cell(c, r);
                oneWay = oneWay || mark == '<' || mark == '>' || mark == '^' || mark == 'v';
                reversed = reversed || mark == '<' || mark == '^';
                arterial = arterial || mark == '=' || mark == 'H';
            }
            const char to = cell(c, r);
            if (!std::isalpha(static_cast<unsigned char>(to))) {
                if (error)
                    *error = std::string("the road from ") + from + " ends at no junction";
                return false;
            }
            mapgen::Road road;
            road.points = {at(column, row), at(c, r)};
            if (reversed)
                std::swap(road.points.front(), road.points.back());
            road.oneWay = oneWay;
            road.type = arterial ? mapgen::kTypeArterial : mapgen::kTypeStreet;
            road.street = 0;
            roads[std::string{from, to}] = network.roads.size();
            network.roads.push_back(road);
            return true;
        };
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < rows[row].size(); ++column)
                if (std::isalpha(static_cast<unsigned char>(rows[row][column])) &&
                    (!run(column, row, 1, 0) || !run(column, row, 0, 1)))
                    return false;
        IntRect bounds = network.Bounds();
        ExpandRect(bounds, {1000, 1000});
        network.cities[0].rect = bounds;
        return true;
    }

    // The road between two junctions, drawn either way; -1 when there is none.
    int32_t Road(char a, char b) const
    {
        for (const std::string& key : {std::string{a, b}, std::string{b, a}})
            if (const auto found = roads.find(key); found != roads.end())
                return int32_t(found->second);
        return -1;
    }
};

} // namespace routingtest
