// The XML settings documents: the input is the user settings document, loaded by the store
// (with its product and version check and the fall-back to the minimal document), read
// through typed path keys and saved again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/settings_manager.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::string kPaths = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product>"
                           "<Version>6.0</Version><UserSettings>./User</UserSettings></Settings>";

void ReadValues(CSettingsManager& store)
{
    std::wstring text;
    int32_t number = 0;
    float real = 0;
    bool flag = false;
    std::vector<std::wstring> texts;
    std::vector<int32_t> numbers;
    std::vector<float> reals;
    XmlStringMap map;
    std::vector<XmlStringMap> maps;
    std::map<int32_t, std::wstring> ids;
    for (int32_t index : {kSettingsUser, kSettingsLanguage, kSettingsOrientation}) {
        store.GetString(index, L"/Settings/Product", text);
        store.GetInt(index, L"/Settings/Version", number);
        store.GetFloat(index, L"/Settings/Map/Zoom", real);
        store.GetBool(index, L"/Settings/Sound/Mute", flag);
        store.GetStringList(index, L"/Settings/LastTargets/Target", texts);
        store.GetIntList(index, L"/Settings/Gps/Port", numbers);
        store.GetFloatList(index, L"/Settings/Map/Zoom", reals);
        store.GetMap(index, L"/Settings/Gps", map);
        store.GetMapList(index, L"/Settings/LastTargets/Target", maps);
        store.GetIdMap(index, L"/Settings/Languages/Language", ids);
        store.GetAttributeValues(index, L"/Settings/Screen@Res", texts);
        store.GetString(index, L"/Settings/Screen@Res='320x240'", text);
    }
    store.ReadGpsSettings();
    store.ReadTmcScan();
    store.GetOrientation();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static const bool laidOut = fuzzsupport::PutFile(L"/App/Settings/ApplicationSettingsPathes.xml",
                                                     reinterpret_cast<const uint8_t*>(kPaths.data()), kPaths.size());
    if (!laidOut)
        return 0;
    // Only this input: no backups or saved files of the one before.
    std::error_code ec;
    std::filesystem::remove_all(fuzzsupport::Host(L"/App/User"), ec);
    for (const wchar_t* name : {L"/App/User/UserSettings.xml", L"/App/User/UserSettingsLanguage.xml",
                                L"/App/User/UserSettingsOrientation.xml"}) {
        if (!fuzzsupport::PutFile(name, data, size))
            return 0;
    }
    CSettingsManager store;
    store.SetBasePath(L"/App");
    if (store.LoadPaths() != 1)
        return 0;
    store.LoadSettings();
    store.LoadOrientationSettings();
    ReadValues(store);
    store.SetString(kSettingsUser, L"/Settings/LastTargets/Target", L"home");
    store.SaveUserSettings();
    return 0;
}
