/*
 * Checks raw ADAS records and unpacks them into plain structures. MapDataset::GetAdasRecord finds
 * a record by key, passes it through AdasRecord::Check and only then builds an AdasRecord, which
 * copies the bytes and keeps the sign entries beside them. The getters decode that copy on demand:
 * sign items take their values from the sorted entries, and text items go out through a cursor
 * that owns its own copy of the block. A part whose flag bit is clear gives zeros or an empty
 * result, not an error.
 */
#include "mapdata/adas.h"

#include <algorithm>
#include <new>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "mapdata/map_data_error.h"
#include "mapdata/map_dataset.h"

namespace {

using byteorder::ReadLE16;
using byteorder::ReadLE32;

constexpr uint32_t kTextBlock = 12;
constexpr uint32_t kTextBlockSize = 96;
constexpr uint32_t kSignItemSize = 6;

uint32_t SignBlockOffset(uint32_t flags)
{
    // The text block takes its full 96 bytes however short its texts are, so the signs start at
    // 108 behind it and at 12 without it.
    return (flags & 2u) ? kTextBlock + kTextBlockSize : kTextBlock;
}

bool Damaged(int32_t line)
{
    RaiseMapDataError(kMapErrorAdasRecord, kSeverityError, L"", line);
    return false;
}

} // namespace

bool AdasRecord::Check(const uint8_t* r, uint32_t n)
{
    if (!r || n < 8)
        return Damaged(__LINE__);
    const uint32_t flags = ReadLE32(r + 4);
    if ((flags & 1u) && n < 12)
        return Damaged(__LINE__);
    if (flags & 2u) {
        if (n < kTextBlock + 2)
            return Damaged(__LINE__);
        const uint32_t l1 = ReadLE16(r + kTextBlock);
        const uint32_t end = kTextBlock + 2 + l1;
        // The length excludes its own two bytes, so 94 is the largest accepted. The record need
        // only reach the used end of the block, not all 96 bytes.
        if (l1 + 2 > kTextBlockSize || end > n)
            return Damaged(__LINE__);
        // Every item's header and text lie inside the block; a negative length would walk
        // backwards for ever.
        for (uint32_t at = kTextBlock + 2; at < end;) {
            if (at + 6 > end)
                return Damaged(__LINE__);
            const int16_t l = static_cast<int16_t>(ReadLE16(r + at + 4));
            // The stored length is one more than the character count: 5 means four characters from
            // at + 6, while the step to the next item is 13. Only the characters must lie before
            // end, so the last item may be shorter than its step.
            if (l < 0 || (l > 0 && at + 6 + uint32_t(l) - 1 > end))
                return Damaged(__LINE__);
            at += 8 + uint32_t(l);
        }
    }
    if (flags & 4u) {
        const uint32_t at = SignBlockOffset(flags);
        if (n < at + 2)
            return Damaged(__LINE__);
        const uint32_t l2 = ReadLE16(r + at);
        // Only whole items pass: a length of 12 is two items, 13 is refused.
        if (at + 2 + l2 > n || l2 % kSignItemSize != 0)
            return Damaged(__LINE__);
    }
    return true;
}

AdasRecord::AdasRecord(const uint8_t* record, uint32_t length, std::vector<AdasSignEntry> entries)
    : record_(record, record + length), entries_(std::move(entries))
{
    // GetSignItems searches the entries by bisection, and GetSignUse takes the front one as the
    // lowest code; both depend on this order.
    std::sort(entries_.begin(), entries_.end(),
              [](const AdasSignEntry& a, const AdasSignEntry& b) { return a.code < b.code; });
    flags_ = length >= 8 ? ReadLE32(record + 4) : 0;
    word_ = (flags_ & 1u) && length >= 12 ? ReadLE32(record + 8) : 0;
}

std::vector<AdasSignUse> AdasRecord::GetSignUse() const
{
    std::vector<AdasSignUse> out;
    // Kind 0 means no sign use, so the list holds one element at most. A word of 0x90000000 gives
    // kind 1, bit30 0 and the first entry's code.
    if (!(flags_ & 1u) || Word(28, 2) == 0)
        return out;
    AdasSignUse use;
    use.kind = Word(28, 2);
    use.bit30 = Word(30, 1);
    if (Word(31, 1) && !entries_.empty())
        use.signCode = static_cast<int32_t>(entries_.front().code);
    out.push_back(use);
    return out;
}

std::vector<AdasSignItem> AdasRecord::GetSignItems() const
{
    std::vector<AdasSignItem> out;
    if (!(flags_ & 4u))
        return out;
    const uint32_t at = SignBlockOffset(flags_);
    if (record_.size() < at + 2)
        return out;
    const uint32_t l2 = ReadLE16(record_.data() + at);
    for (uint32_t i = at + 2; i + kSignItemSize <= at + 2 + l2 && i + kSignItemSize <= record_.size();
         i += kSignItemSize) {
        const uint16_t a = ReadLE16(record_.data() + i);
        const uint16_t b = ReadLE16(record_.data() + i + 2);
        AdasSignItem item;
        item.flag = b >> 15;
        item.a = a;
        // An exact match isn't required. With entries 5 and 9, b = 0x8006 gives flag 1 and code 6,
        // which takes entry 9; code 10 finds nothing and the value stays -1.
        const auto entry = std::lower_bound(entries_.begin(), entries_.end(), uint32_t(b & 0x7FFFu),
                                            [](const AdasSignEntry& e, uint32_t code) { return e.code < code; });
        if (entry != entries_.end()) {
            item.value = entry->value;
            item.flagByte = entry->flag;
        }
        out.push_back(item);
    }
    return out;
}

void AdasRecord::GetTextItems(TextItemCursorPtr& out) const
{
    if (!(flags_ & 2u) || record_.size() < kTextBlock + 2) {
        out = TextItemCursorPtr(new (std::nothrow) TextItemCursor());
        return;
    }
    const size_t begin = kTextBlock + 2;
    const size_t end = std::min(record_.size(), begin + ReadLE16(record_.data() + kTextBlock));
    out = TextItemCursorPtr(new (std::nothrow)
                                TextItemCursor(std::vector<uint8_t>(record_.begin() + begin, record_.begin() + end)));
}

TextItemCursor::TextItemCursor(std::vector<uint8_t> block) : block_(std::move(block)) {}

bool TextItemCursor::Next()
{
    if (!IsValid())
        return false;
    // The step has to be the one Check uses, or the cursor would land in the middle of an item.
    const int16_t l = static_cast<int16_t>(ReadLE16(block_.data() + position_ + 4));
    // A negative length never moves the cursor backwards.
    position_ = l < 0 ? block_.size() : position_ + 8 + static_cast<size_t>(l);
    return IsValid();
}

bool TextItemCursor::Get(AdasTextItem& out) const
{
    if (!IsValid())
        return false;
    const uint8_t* item = block_.data() + position_;
    const uint32_t t = ReadLE32(item);
    const int16_t l = static_cast<int16_t>(ReadLE16(item + 4));
    // For example, t = 0x5007 gives field1 3, field2 1 and field3 5.
    out.field1 = static_cast<int32_t>(t & 3u);
    out.field2 = static_cast<int32_t>((t >> 2) & 0x3FFu);
    out.field3 = static_cast<int32_t>((t >> 12) & 7u);
    out.text.clear();
    if (l > 0) {
        // Can't wrap below zero, because IsValid has shown that the six header bytes fit.
        const size_t available = block_.size() - position_ - 6;
        const size_t count = std::min(available, static_cast<size_t>(l) - 1);
        // Each byte is one character: the texts are sign texts of the plain 8-bit range.
        for (size_t i = 0; i < count; ++i)
            out.text.push_back(static_cast<wchar_t>(item[6 + i]));
    }
    return true;
}

void MapDataset::GetAdasRecord(AdasRecordPtr& out, int32_t key)
{
    // Cleared first, so every early return leaves the caller with an empty pointer.
    out.Reset();
    const FsxTable& table = tables_.GetAdas();
    if (!table.IsOpen())
        return;
    const uint32_t u = static_cast<uint32_t>(key);
    // The key bytes are laid out low byte first, as the record stores them, whatever the host's
    // byte order.
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    FsxIterator it = table.Find(bytes, sizeof bytes, false);
    if (!it.IsValid() || !AdasRecord::Check(it.GetRecord(), it.GetRecordLength()))
        return;
    std::vector<AdasSignEntry> entries;
    // Without sign tables the record is still built; its sign items then keep the value -1.
    if (tables_.AreSignTablesLoaded())
        for (uint16_t code : tables_.GetSignTables().GetSigns(key)) {
            const SignEnum sign = tables_.GetSignTables().GetSignEnum(code);
            entries.push_back({code, sign.value, sign.flag});
        }
    out = AdasRecordPtr(new (std::nothrow) AdasRecord(it.GetRecord(), it.GetRecordLength(), std::move(entries)));
}
