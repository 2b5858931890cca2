/*
 * Decodes the crossing of two streets into object pairs or into records of the area table. The
 * ReadCrossing overloads share Read, which walks one record item by item, drops the items stored
 * for the other order of the street keys and gathers area ids for the forms that need them. Those
 * ids come from the record when it carries them, otherwise from an IObjectAreaSource.
 * ListsStreetBack works on the key lists instead and checks one street's list against the other's.
 */
#include "addresssearch/street_cross_files.h"

#include <algorithm>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/record_cursor.h"
#include "mapdata/map_dataset.h"

// A second street without a crossing list (link 0) is a successful read with listed false, so a
// caller must look at listed and not just at the result.
bool ListsStreetBack(IndexTableReader& index, StreetCrossListReader& cross, uint32_t secondNumber, uint32_t firstKey,
                     bool& listed)
{
    listed = false;
    StreetRecordLinks links;
    if (!index.ReadRecord(secondNumber, links))
        return false;
    uint32_t value = 0;
    return links.crossings == 0 || KeyedList::Find(cross, links.crossings, firstKey, value, listed);
}

int32_t MapDatasetAreaSource::GetObjectArea(uint32_t objectId)
{
    if (!dataset_ || !dataset_->IsOpen())
        return -1;
    ReadLockGuard guard(dataset_->GetLock());
    return dataset_->GetObjectAreaKey(static_cast<int32_t>(objectId));
}

void MapDatasetAreaSource::GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level)
{
    out.clear();
    if (dataset_ && area >= 0)
        dataset_->GetAreasOfType(out, area, level);
    // -1 and -2 both name no area: the list ends at the first of them.
    const auto end = std::find_if(out.begin(), out.end(), [](int32_t id) { return id < 0; });
    // The end mark is put back so that exactly one closes the list, also when nothing was queried:
    // 5, 9, -2, 7 becomes 5, 9, -1.
    out.erase(end, out.end());
    out.push_back(-1);
}

// Appends to ids without clearing them, and entries already there count toward limit. An area met
// at several levels is kept each time.
void CrossRepsReader::AreasOfObjects(IObjectAreaSource* source, const ObjectPair& pair, std::vector<uint32_t>& ids,
                                     uint32_t limit)
{
    if (!source)
        return;
    std::vector<int32_t> list;
    const auto collect = [&](int32_t area) {
        for (int32_t level : {1, 2, 20}) {
            source->GetAreasOfLevel(list, area, level);
            for (int32_t id : list) {
                if (id == -1)
                    break;
                if (ids.size() < limit)
                    ids.push_back(static_cast<uint32_t>(id));
            }
        }
    };
    const int32_t a1 = source->GetObjectArea(pair.first);
    collect(a1);
    const int32_t a2 = source->GetObjectArea(pair.second);
    if (a2 != a1)
        collect(a2);
}

bool CrossRepsReader::ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey,
                                   std::vector<uint32_t>& references, uint32_t& count)
{
    return Read(Form::kAreas, offset, firstKey, secondKey, 0, &references, &count, nullptr);
}

bool CrossRepsReader::ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey,
                                   std::vector<ObjectPair>& pairs)
{
    return Read(Form::kPairs, offset, firstKey, secondKey, 0, nullptr, nullptr, &pairs);
}

bool CrossRepsReader::ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey, uint32_t areaKey,
                                   std::vector<ObjectPair>& pairs)
{
    return Read(Form::kFilteredPairs, offset, firstKey, secondKey, areaKey, nullptr, nullptr, &pairs);
}

// Form and pointers must agree: kAreas needs references and count, both pair forms need pairs. The
// outputs are cleared after the header has passed its checks, so an early failure leaves them as
// they were, while a later one can leave a partial result.
bool CrossRepsReader::Read(Form form, uint32_t offset, uint32_t firstKey, uint32_t secondKey, uint32_t areaKey,
                           std::vector<uint32_t>* references, uint32_t* count, std::vector<ObjectPair>* pairs)
{
    uint32_t position = 0;
    // Offset 0 is the format byte, never a record.
    if (offset == 0 || !Locate(offset, position)) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    RecordCursor cursor(GetBlock(), kBlockSize, position);
    // 0x8003 means three items with inline areas, at least 27 bytes; 0x0003 means three without,
    // at least 15.
    const uint32_t head = cursor.Read(2);
    const uint32_t n = head & 0x7FFFu;
    const bool inlineAreas = (head & 0x8000u) != 0;
    // Every item takes at least its word and one step byte (and an area word when inline):
    // a count that cannot fit its block is damage, not a reason to take memory. A crossing is
    // where objects meet, so a record of none is no crossing: a damaged link mostly lands on
    // the zero bytes inside the records' words, which read so.
    if (n == 0 || !cursor.Fits(static_cast<uint64_t>(n) * (inlineAreas ? 9 : 5))) {
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    if (form == Form::kAreas && !table_) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    try {
        if (pairs) {
            pairs->clear();
            pairs->reserve(n);
        } else {
            *count = 0;
            references->clear();
            references->reserve(1024);
        }
    } catch (const std::bad_alloc&) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    const uint32_t direction = firstKey < secondKey ? 1u << 28 : 1u << 29;
    std::vector<uint32_t> ids;
    for (uint32_t item = 0; item < n; ++item) {
        // The top two bits give the step's size less one, bits 28 and 29 the key orders the item
        // counts for, the rest the first object. 0x50000064 with a step of 16 reads as a two-byte
        // step, first key below second, objects 100 and 116.
        const uint32_t w = cursor.Read(4);
        const uint32_t step = cursor.Read((w >> 30) + 1);
        const ObjectPair pair{w & kObjectMask, (w & kObjectMask) + step};
        // Both objects are map objects, whose ids have 28 bits, and the areas are area keys of
        // 26 bits: a step or an area beyond them is damage.
        bool outside = pair.second > kObjectMask;
        ids.clear();
        if (inlineAreas) {
            // Words past kAreaLimit are still read, since the next item starts right after the
            // word with the top bit set. 0xFFFFFFFF ends the list without adding an area.
            for (;;) {
                const uint32_t word = cursor.Read(4);
                if (!cursor.Ok())
                    break;
                if (word != 0xFFFFFFFFu) {
                    outside = outside || (word & 0x7FFFFFFFu) > AreaTable::kKeyMask;
                    if (ids.size() < kAreaLimit)
                        ids.push_back(word & 0x7FFFFFFFu);
                }
                if (word & 0x80000000u)
                    break;
            }
        }
        if (!cursor.Ok() || outside) {
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
        // The skip comes after the whole item is read: items carry no length, so the cursor has to
        // pass this one to reach the next.
        if (!(w & direction))
            continue;
        if (!inlineAreas && form != Form::kPairs)
            AreasOfObjects(source_, pair, ids, kAreaLimit);
        if (form == Form::kPairs) {
            pairs->push_back(pair);
        } else if (form == Form::kFilteredPairs) {
            if (std::find(ids.begin(), ids.end(), areaKey) != ids.end())
                pairs->push_back(pair);
        } else {
            *count += static_cast<uint32_t>(ids.size());
            for (uint32_t id : ids)
                if (!AppendAreaRecords(*table_, id, *references, 1024))
                    return false;
        }
    }
    // std::unique drops only equal neighbours, hence the sort first. count keeps the number of
    // area ids taken before this.
    if (references) {
        std::sort(references->begin(), references->end());
        references->erase(std::unique(references->begin(), references->end()), references->end());
    }
    return true;
}
