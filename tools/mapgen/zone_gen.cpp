/*
 * Lays out zones for a routing data set and turns them into its two zone files. MakeTownZones
 * fills a ZoneSet, which AddZoneFiles then serialises once as text and once as binary. The zone
 * count comes from the inner rectangles alone, so these go in first and the other lists are sized
 * or padded to match.
 */
#include "tools/mapgen/zone_gen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/byte_order.h"

namespace mapgen {

// zone has to be below Count(), so its inner rectangle must exist before elements are added.
void ZoneSet::AddElement(uint32_t zone, uint32_t element)
{
    if (rows.size() < Count())
        rows.resize(Count());
    // Rows share one width, so a high element widens them together: element 17 sits in byte 2 and
    // needs 3 bytes.
    if (element / 8 >= rowBytes) {
        rowBytes = element / 8 + 1;
        for (auto& row : rows)
            row.resize(rowBytes, 0);
    }
    // A row created after the last widening is still empty and gets its full width here.
    rows[zone].resize(rowBytes, 0);
    rows[zone][element / 8] |= uint8_t(0x80u >> (element % 8));
}

std::string ZoneDefinitionText(const ZoneSet& zones)
{
    char line[128];
    std::string text = std::to_string(zones.Count()) + "\n";
    const auto rect = [&](const GeoRect& r) {
        for (const float v : {r.x1, r.y1, r.x2, r.y2}) {
            std::snprintf(line, sizeof line, "%.6f\n", double(v));
            text += line;
        }
    };
    for (uint32_t i = 0; i < zones.Count(); ++i) {
        text += std::to_string(i) + ":\n";
        rect(zones.inner[i]);
        // A zone without an outer rectangle repeats its inner one, which keeps eight numbers per
        // zone.
        rect(i < zones.outer.size() ? zones.outer[i] : zones.inner[i]);
    }
    text += "S:\n" + std::to_string(zones.switches.size()) + "\n";
    for (const ZoneSwitchLine& s : zones.switches) {
        text += std::to_string(s.from) + " " + std::to_string(s.to) + " ";
        for (size_t k = 0; k < s.zones.size(); ++k) {
            if (k)
                text += ',';
            text += std::to_string(s.zones[k]);
        }
        text += "\n";
    }
    return text;
}

Bytes ZoneRelationBytes(const ZoneSet& zones)
{
    Bytes out;
    const auto put32 = [&](uint32_t v) { byteorder::AppendLE(out, 4, v); };
    const uint32_t n = zones.Count();
    put32(zones.rowBytes);
    put32(n);
    // Pairs without a stored value are written as all ones, so the table keeps n * n entries.
    for (uint32_t i = 0; i < n * n; ++i)
        put32(i < zones.relations.size() ? zones.relations[i] : 0xFFFFFFFFu);
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t b = 0; b < zones.rowBytes; ++b)
            out.push_back(k < zones.rows.size() && b < zones.rows[k].size() ? zones.rows[k][b] : 0);
    return out;
}

ZoneSet MakeTownZones(const std::vector<ZoneElement>& elements, const GeoRect& rect)
{
    ZoneSet zones;
    // a margin so that nodes on the rectangle's maximum edges fall inside a zone
    const float mx = (rect.x2 - rect.x1) * 0.01f + 1e-4f;
    const float my = (rect.y2 - rect.y1) * 0.01f + 1e-4f;
    const float xs[3] = {rect.x1 - mx, (rect.x1 + rect.x2) / 2, rect.x2 + mx};
    const float ys[3] = {rect.y1 - my, (rect.y1 + rect.y2) / 2, rect.y2 + my};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const GeoRect inner{xs[col], ys[row], xs[col + 1], ys[row + 1]};
            zones.inner.push_back(inner);
            zones.outer.push_back({inner.x1 - mx, inner.y1 - my, inner.x2 + mx, inner.y2 + my});
        }
    const uint32_t n = zones.Count();
    zones.rows.assign(n, {});
    for (const ZoneElement& e : elements)
        for (uint32_t k = 0; k < n; ++k) {
            const GeoRect& r = zones.inner[k];
            // Half-open bounds put a node on the shared middle line into one zone only, the one
            // with the higher coordinates.
            if (r.x1 <= e.at.x && e.at.x < r.x2 && r.y1 <= e.at.y && e.at.y < r.y2)
                zones.AddElement(k, e.element);
        }
    zones.relations.assign(n * n, 0);
    for (uint32_t f = 0; f < n; ++f)
        for (uint32_t t = 0; t < n; ++t) {
            const int32_t steps = std::abs(int32_t(f % 2) - int32_t(t % 2)) + std::abs(int32_t(f / 2) - int32_t(t / 2));
            zones.relations[f * n + t] = uint32_t(steps);
            // Relations are stored in both directions, but a switch line is made once per pair
            // with from <= to, so 4 zones give 10 lines.
            if (t < f)
                continue;
            ZoneSwitchLine line{int32_t(f), int32_t(t), {}};
            for (uint32_t k = 0; k < n; ++k) {
                // Zone k lies in column k % 2 and row k / 2. Zones 0 and 1 give 0,1, while the
                // diagonal pair 1 and 2 gives 0,1,2,3.
                const bool colInside = k % 2 >= std::min(f % 2, t % 2) && k % 2 <= std::max(f % 2, t % 2);
                const bool rowInside = k / 2 >= std::min(f / 2, t / 2) && k / 2 <= std::max(f / 2, t / 2);
                if (colInside && rowInside)
                    line.zones.push_back(int32_t(k));
            }
            zones.switches.push_back(line);
        }
    return zones;
}

void AddZoneFiles(const ZoneSet& zones, const std::wstring& folder, MapFiles& out)
{
    const std::string text = ZoneDefinitionText(zones);
    // The folder is joined as it stands, so it must end with a separator.
    out.Set(folder + L"zonedef.zdf", Bytes(text.begin(), text.end()));
    out.Set(folder + L"2.ars", ZoneRelationBytes(zones));
}

} // namespace mapgen
