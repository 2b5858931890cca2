/*
 * Supplies the parts shared by the displays of traffic messages: sign colours from the settings,
 * plain imperial distances, sign pictures, the manual decision state and access to the TMC
 * manager. Failures are not reported separately: colours fall back to their defaults, picture
 * slots stay 0 and the manager comes back null.
 */
#include "navmgmt/tmc/sign_post.h"

#include <cwchar>

#include "base/settings_manager.h"
#include "navmgmt/frame/nav_access.h"
#include "poi/poi_overmap_data.h"

namespace {

constexpr float kYardsPerMetre = 1.0936133f;
constexpr float kMilesPerMetre = 0.000621371f;

// As "%x" scans: blanks, a sign, an optional "0x", then at least one hexadecimal digit up
// to the first other character. The value keeps its low 32 bits.
bool ScanHex(const std::wstring& text, uint32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    auto digit = [&](size_t at) -> int {
        if (at >= text.size())
            return -1;
        const wchar_t c = text[at];
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    };
    // The prefix is skipped only if a hexadecimal digit follows it. "0x0" gives 0 by way of its
    // last digit, while "0xG" stops after the leading 0 and also succeeds.
    if (digit(i) == 0 && i + 1 < text.size() && (text[i + 1] == L'x' || text[i + 1] == L'X') && digit(i + 2) >= 0)
        i += 2;
    if (digit(i) < 0)
        return false;
    uint32_t result = 0;
    for (int d = digit(i); d >= 0; d = digit(++i))
        result = result * 16u + static_cast<uint32_t>(d);
    // A minus sign wraps in 32 bits, so "-1" becomes 0xFFFFFFFF.
    value = negative ? 0u - result : result;
    return true;
}

bool IsPlainName(const std::wstring& name)
{
    // Two dots in a row are refused anywhere, so "a..b.png" is dropped as well as "..".
    return name.find_first_of(L"\\/") == std::wstring::npos && name.find(L"..") == std::wstring::npos;
}

} // namespace

SignPostColours GetSignPostColours(int32_t countryId, int32_t roadClass)
{
    const wchar_t* kind = nullptr;
    switch (roadClass) {
    case 0:
        kind = L"Highway";
        break;
    case 1:
        kind = L"MainRoad";
        break;
    case 2:
        kind = L"Basic";
        break;
    default:
        return {};
    }
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    if (!settings)
        return {};
    wchar_t fgKey[256];
    wchar_t bgKey[256];
    std::swprintf(fgKey, 256, L"/Settings/SignPostInfo/Country@ID='%i'/%ls/FG", static_cast<int>(countryId), kind);
    std::swprintf(bgKey, 256, L"/Settings/SignPostInfo/Country@ID='%i'/%ls/BG", static_cast<int>(countryId), kind);
    std::wstring fgText;
    std::wstring bgText;
    SignPostColours colours;
    // The first scan may already have filled the foreground when the background fails, so a fresh
    // default pair is returned and not the half-filled one.
    if (!settings->GetString(kSettingsApplication, fgKey, fgText) ||
        !settings->GetString(kSettingsApplication, bgKey, bgText) || !ScanHex(fgText, colours.foreground) ||
        !ScanHex(bgText, colours.background))
        return {};
    return colours;
}

PreciseDistanceValue ImperialPlainDistance(int32_t metres)
{
    // The inner cast cuts to whole yards: 1608 m is 1758.5 yards and becomes 1758. From 1609 m on,
    // the value is in miles.
    if (metres < 1609)
        return {static_cast<float>(static_cast<int32_t>(static_cast<float>(metres) * kYardsPerMetre)), kUnitYard, 0};
    if (metres > 10000)
        return {static_cast<float>(RoundYardDistance(metres).value), kUnitMile, 0};
    return {static_cast<float>(metres) * kMilesPerMetre, kUnitMile, 1};
}

void LoadSignPictures(const std::vector<std::wstring>& names, uint32_t (&pictures)[kSignPictureSlots])
{
    // The slots are cleared before the early return below, so the caller's array never keeps
    // pictures from an earlier message.
    for (uint32_t& picture : pictures)
        picture = 0;
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    const six::IntfPtr<IPoiImageStore> store = PoiOvermapData::Instance();
    if (!settings || !store)
        return;
    std::wstring folder = settings->GetBasePath();
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    folder += L"tmc\\Signs\\";
    int found = 0;
    for (const std::wstring& name : names) {
        if (found == kSignPictureSlots)
            break;
        if (name.empty() || !IsPlainName(name))
            continue;
        const int32_t id = store->LoadImage(folder + name);
        // The index moves on only for a loaded picture, so the ids are packed from the front and
        // the zeros stay at the end.
        if (id != 0)
            pictures[found++] = static_cast<uint32_t>(id);
    }
}

// An exception turns decision 0 from 3 to 2 and decision 1 from 2 to 3. Any other decision gives
// 1, with or without an exception.
int32_t ManualDecisionState(int32_t decision, bool excepted)
{
    switch (decision) {
    case 0:
        return excepted ? 2 : 3;
    case 1:
        return excepted ? 3 : 2;
    default:
        return 1;
    }
}

namespace navmgmt {

// Gives null when there is no core, so callers have to check the result before using it.
std::shared_ptr<ITmcManager> TmcManager()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    return core ? core->GetTMCManager(true) : nullptr;
}

} // namespace navmgmt
