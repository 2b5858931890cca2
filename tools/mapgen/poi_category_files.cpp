/*
 * Composes two POI category files as INI text, one global and one for the town, and delivers them
 * differently. The town's text joins the in-memory map files, while the global one is written
 * straight to the host folder. Type numbers are taken from the road network's type ids, so the
 * categories select the types the generated POIs carry.
 */
#include "tools/mapgen/poi_category_files.h"

#include <fstream>
#include <system_error>

#include "tools/mapgen/road_network.h"

namespace mapgen {

namespace {

// Copies the bytes unchanged, so the escaped UTF-8 letters in the texts below reach the file as
// written.
Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

Bytes GlobalPoiCategoryFile()
{
    const std::string fuel = std::to_string(kTypeFuel);
    const std::string food = std::to_string(kTypeRestaurant);
    const std::string parking = std::to_string(kTypeParking);
    // The numbers behind the bar name the category's SubCat entries: fuel becomes "Cat_1=11|1,2",
    // and SubCat_1 and SubCat_2 both select type 11. Category numbers are literals here and must
    // stay equal to kCatFuel, kCatFood and kCatParking in the header.
    return ToBytes("[General]\r\n"
                   "NumCat=3\r\n"
                   "UseSortKey=1\r\n"
                   "Cat_1=" +
                   fuel +
                   "|1,2\r\n"
                   "SubCat_1=" +
                   fuel +
                   "\r\n"
                   "SubCat_2=" +
                   fuel +
                   "\r\n"
                   "Cat_2=" +
                   food +
                   "|3\r\n"
                   "SubCat_3=" +
                   food +
                   "\r\n"
                   "Cat_3=" +
                   parking +
                   "\r\n"
                   "[Bitmap]\r\n"
                   "Cat_1=poi_fuel\r\n"
                   "Cat_2=poi_food\r\n"
                   "Cat_3=poi_parking\r\n"
                   "SubCat_1=poi_fuel_day\r\n"
                   "[SortKeys]\r\n"
                   "Cat_1=20\r\n"
                   "Cat_2=10\r\n"
                   "Cat_3=30\r\n"
                   "[1]\r\n"
                   "Cat_1=Fuel station\r\n"
                   "Cat_2=Restaurant\r\n"
                   "Cat_3=Parking\r\n"
                   "SubCat_1=Open day and night\r\n"
                   "SubCat_2=Self service\r\n"
                   "SubCat_3=Caf\xC3\xA9\r\n"
                   "[2]\r\n"
                   "Cat_1=Tankstelle\r\n"
                   "Cat_2=Restaurant\r\n"
                   "Cat_3=Parkpl\xC3\xA4tze\r\n"
                   "SubCat_1=Rund um die Uhr\r\n"
                   "SubCat_2=Selbstbedienung\r\n"
                   "SubCat_3=Caf\xC3\xA9\r\n");
}

Bytes TownPoiCategoryFile()
{
    const std::string fuel = std::to_string(kTypeFuel);
    const std::string food = std::to_string(kTypeRestaurant);
    const std::string parking = std::to_string(kTypeParking);
    const std::string base = std::to_string(kTownBaseSubcategory);
    // The base subcategory line comes out as "BaseSubCat_40=12|2", where 2 is the global food
    // category, so renumbering that one means changing this text. The literal is split after
    // "St\xC3\xA4" because a hex escape takes in every hex digit that follows, and the "d" of the
    // next letters is one.
    return ToBytes("[General]\r\n"
                   "NumCat=1\r\n"
                   "Cat_1=" +
                   parking + "," + fuel +
                   "|1\r\n"
                   "SubCat_1=" +
                   parking +
                   "\r\n"
                   "BaseSubCatBegin=" +
                   base +
                   "\r\n"
                   "BaseSubCat_" +
                   base + "=" + food +
                   "|2\r\n"
                   "[Bitmap]\r\n"
                   "Cat_1=poi_town\r\n"
                   "[1]\r\n"
                   "Cat_1=Town services\r\n"
                   "SubCat_1=Town car parks\r\n"
                   "BaseSubCat_" +
                   base +
                   "=Town partners\r\n"
                   "[2]\r\n"
                   "Cat_1=Stadtdienste\r\n"
                   "SubCat_1=St\xC3\xA4"
                   "dtische Parkh\xC3\xA4user\r\n"
                   "BaseSubCat_" +
                   base + "=Partner der Stadt\r\n");
}

void AddTownPoiCategoryFile(const std::string& networkName, MapFiles& files)
{
    // Replaces an entry of the same name if the set already has one.
    files.Set(std::wstring(networkName.begin(), networkName.end()) + L".cat", TownPoiCategoryFile());
}

// Writes the text under a temporary name and renames it into place, so a failed write does not
// touch an existing poi.cat.
bool WriteGlobalPoiCategoryFile(const std::filesystem::path& hostFolder, std::string* error)
{
    std::error_code code;
    // The result is not checked here: if the folder cannot be made, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(hostFolder, code);
    const std::filesystem::path target = hostFolder / "poi.cat";
    const std::filesystem::path temporary = hostFolder / "poi.cat.tmp";
    const Bytes bytes = GlobalPoiCategoryFile();
    {
        // The enclosing braces close the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error)
                *error = "cannot write " + temporary.string();
            return false;
        }
    }
    // A successful rename clears the code, so an earlier folder error does not reach the return
    // value.
    std::filesystem::rename(temporary, target, code);
    if (code && error)
        *error = "cannot replace " + target.string();
    return !code;
}

} // namespace mapgen
