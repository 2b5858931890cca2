// POI language string tables ("Lang_<language>.dat"): the input is the table of a data set
// whose description documents are fixed; every string number from 0 to a little past the
// count the table claims is looked up.
// Input: the table's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "appcore/poi_info_texts.h"
#include "fuzz/fuzz_support.h"
#include "tools/sfs/sfs_writer.h"

namespace {

const wchar_t kDataSet[] = L"\\Poi\\Lang\\Lang.ovm";
const wchar_t kTable[] = L"\\Poi\\Lang\\Lang_1.dat";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool PutDataSet()
{
    const std::string general = "<General><Version>1.0</Version><Languages><Default>1</Default>"
                                "<Language>1</Language></Languages><StringMode>Table</StringMode></General>";
    const std::string document = "<PoiOvermap>" + general + "</PoiOvermap>";
    sfswriter::Options options;
    options.kind = sfswriter::BlockKind::Stored;
    const sfswriter::Archive archive =
        sfswriter::Build({{L"PoiInfo.xml", Bytes(document)}, {L"PoiData.xml", Bytes(document)}}, options);
    return !archive.bytes.empty() && fuzzsupport::PutFile(kDataSet, archive.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static const bool dataSet = PutDataSet();
    if (!dataSet || !fuzzsupport::PutFile(kTable, data, size))
        return 0;
    // One store for the run: the table is read afresh on every lookup.
    static CPoiInfoTexts store;
    static const bool selected = store.SelectDataSet(kDataSet);
    if (!selected)
        return 0;
    uint32_t count = 0;
    for (size_t i = 0; i < 4 && i < size; ++i)
        count |= static_cast<uint32_t>(data[i]) << (8 * i);
    const int32_t last = static_cast<int32_t>(count < 64 ? count + 1 : 65);
    for (int32_t number = 0; number <= last; ++number)
        store.GetLanguageString(1, number);
    store.GetLanguageString(1, static_cast<int32_t>(count & 0x7FFFFFFF));
    return 0;
}
