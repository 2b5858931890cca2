#include "mapdata/signposts.h"

#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "mapdata/map_data_error.h"
#include "mapdata/map_dataset.h"
#include "platform/text.h"

namespace {

using byteorder::ReadLE32;

// Up to the first zero byte within [p, p + max).
std::wstring Text(const uint8_t* p, size_t max)
{
    const char* text = reinterpret_cast<const char*>(p);
    return plat::CodePageToWide(std::string_view(text, strnlen(text, max)));
}

void KeyBytes(int32_t key, uint8_t (&out)[4])
{
    const uint32_t u = static_cast<uint32_t>(key);
    out[0] = uint8_t(u);
    out[1] = uint8_t(u >> 8);
    out[2] = uint8_t(u >> 16);
    out[3] = uint8_t(u >> 24);
}

} // namespace

bool ReadSignpost(const uint8_t* record, uint32_t length, bool firstGeneration, SignpostInfo& out)
{
    const uint32_t shorts = firstGeneration ? 8 : 12;
    const uint32_t text = shorts + 20;
    if (!record || length < text)
        return false;
    out.number = ReadLE32(record + 4);
    out.segment = firstGeneration ? 0 : ReadLE32(record + 8);
    out.shortText1 = Text(record + shorts, 10);
    out.shortText2 = Text(record + shorts + 10, 10);
    // A text without its terminator ends with the record.
    out.text = Text(record + text, length - text);
    return true;
}

bool MapDataset::GetSignposts(int32_t key, std::vector<SignpostInfo>& out)
{
    out.clear();
    if (!(flags_.load() & kTableSignposts)) {
        RaiseMapDataError(kMapErrorSignpostsMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    uint8_t bytes[4];
    KeyBytes(key, bytes);
    const bool first = tables_.IsFirstGenerationSignposts();
    for (FsxIterator it = tables_.GetSignposts().Find(bytes, sizeof bytes, false); it.IsValid(); it.Next()) {
        SignpostInfo info;
        if (ReadSignpost(it.GetRecord(), it.GetRecordLength(), first, info))
            out.push_back(std::move(info));
    }
    return !out.empty();
}

void MapDataset::GetPoiDescription(PoiDescriptionPtr& out, int32_t key)
{
    out.Reset();
    if (!(flags_.load() & kTablePoiDescriptions)) {
        RaiseMapDataError(kMapErrorPoiDescriptionsMissing, kSeverityWarning, L"", __LINE__);
        return;
    }
    uint8_t bytes[4];
    KeyBytes(key, bytes);
    FsxIterator it = tables_.GetPoiDescriptions().Find(bytes, sizeof bytes, false);
    if (!it.IsValid() || it.GetRecordLength() < 4)
        return;
    out = PoiDescriptionPtr(new (std::nothrow) PoiDescription(Text(it.GetRecord() + 4, it.GetRecordLength() - 4)));
}
