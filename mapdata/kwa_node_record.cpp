/*
 * Decodes a packed node record in place: a four-byte header, eight bytes for each link, then
 * optional turn bans, extension lists and upper node position, and the ids. Parse checks the sizes
 * and notes the offsets. The list iterators rely on those checks and do not test the buffer's
 * bounds again.
 */
#include "mapdata/kwa_node_record.h"

#include "base/component_error.h"
#include "mapdata/routing_types.h"

namespace {

// Returns false so that Parse can report and leave in one statement.
bool Damaged()
{
    RaiseComponentError(kComponentRouteCalculator, kKwaErrorDamagedData, kSeverityError, L"");
    return false;
}

} // namespace

uint32_t KwaSequenceItem::GetLink(uint32_t k) const
{
    if (k == 0)
        return Header() >> 12;
    if (k >= GetLength())
        return 15;
    // Links 1 onwards are packed two to a byte, odd ones in the low half, in bytes 2 and 3, then 6
    // and 7, then 10 and 11. Link 6 gives 0 + 0 + 6, the high half of byte 6; link 9 gives 0 + 4 +
    // 6, the low half of byte 10.
    const uint32_t byte = k <= 4 ? (k - 1) / 2 + 2 : ((k - 1) / 2) % 2 + 4 * ((k - 5) / 4) + 6;
    const uint8_t value = item_[byte];
    return (k % 2 == 0) ? value >> 4 : value & 0xF;
}

bool KwaSequenceItem::AppliesTo(uint32_t mode) const
{
    const uint32_t itemClass = GetVehicleClass();
    const uint32_t modeClass = KwaVehicleClassForMode(mode);
    if (itemClass == 0 || itemClass == modeClass)
        return true;
    // Class 15 stands for this group of classes, while 0 applies to all.
    return itemClass == 15 &&
           (modeClass == 1 || modeClass == 4 || modeClass == 5 || modeClass == 7 || modeClass == 10 || modeClass == 11);
}

void KwaSequenceList::Iterator::Next()
{
    if (left_ == 0)
        return;
    at_ += 4 * KwaSequenceItem::WordsFor(KwaSequenceItem(at_).GetLength());
    --left_;
}

void KwaAccessList::Iterator::Next()
{
    if (!IsValid())
        return;
    // An item with a second class takes two steps, one for each class, before the index moves on.
    if (!second_ && Current().GetSecondClass() != 0) {
        second_ = true;
        return;
    }
    second_ = false;
    ++index_;
}

bool KwaNodeRecord::ParseSequenceList(const uint8_t* list, uint32_t words, KwaSequenceList& out)
{
    if (words == 0) {
        out = KwaSequenceList();
        return true;
    }
    // The count shares the first item's header, so the items start at the list's first byte.
    const uint32_t count = KwaRead16(list) & 0xF;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The start is tested before the item's length is read, the end after it. In three words,
        // items of one and two words fit exactly; a third item fails.
        if (at >= words)
            return false;
        at += KwaSequenceItem::WordsFor(KwaSequenceItem(list + 4 * at).GetLength());
        if (at > words)
            return false;
    }
    out = KwaSequenceList(list, count);
    return true;
}

KwaAccessList KwaNodeRecord::ParseAccessList(const uint8_t* list, uint32_t words)
{
    if (words == 0)
        return KwaAccessList();
    // Items are halfwords: two words give four, or three when the last is padding.
    uint32_t count = 2 * words;
    // The last halfword is padding unless it is a conditional item.
    if ((KwaRead16(list + 4 * words - 2) & 0x4000) == 0)
        --count;
    return KwaAccessList(list, count);
}

bool KwaNodeRecord::Parse(const KwaRecordSpan& span)
{
    if (!Parse(span.data, span.size))
        return false;
    pin_ = span.pin;
    return true;
}

bool KwaNodeRecord::Parse(const uint8_t* data, uint32_t available)
{
    Reset();
    // Absent data is not damage, so no error is raised.
    if (!data)
        return false;
    const uint32_t size = KwaNodeRecordSize(data, available, false);
    if (size == 0)
        return Damaged();
    const uint32_t header = KwaRead32(data);
    // Three links put the turn bans at 4 + 24 = 28.
    uint32_t off = 4 + 8 * (data[3] & 0xF);
    turnBansOffset_ = off;
    if (header & kKwaTurnBansBit) {
        const uint32_t n = data[off];
        // One count byte and n ban bytes, rounded up to whole words: three bans take 4 bytes, four
        // take 8.
        off += n == 0 ? 4 : (n - 1) / 3 * 4 + 4;
    }
    exits_ = manoeuvres_ = KwaSequenceList();
    startAccess_ = vehicleAccess_ = KwaAccessList();
    if (header & kKwaExtensionBit) {
        const uint32_t descriptor = KwaRead32(data + off);
        const uint32_t words = descriptor & 0xFF;
        const uint32_t exitWords = (descriptor >> 12) & 0xF;
        // Six bits kept in two places: a low part of 15 and a high part of 1 give 31 words.
        const uint32_t manoeuvreWords = ((descriptor >> 16) & 0xF) | (((descriptor >> 28) & 0x3) << 4);
        const uint32_t startWords = (descriptor >> 20) & 0xF;
        const uint32_t vehicleWords = (descriptor >> 8) & 0xF;
        if (exitWords + manoeuvreWords + startWords + vehicleWords > words)
            return Damaged();
        const uint8_t* list = data + off + 4;
        if (!ParseSequenceList(list, exitWords, exits_))
            return Damaged();
        list += 4 * exitWords;
        if (!ParseSequenceList(list, manoeuvreWords, manoeuvres_))
            return Damaged();
        list += 4 * manoeuvreWords;
        startAccess_ = ParseAccessList(list, startWords);
        list += 4 * startWords;
        vehicleAccess_ = ParseAccessList(list, vehicleWords);
        // Skips the whole block, including words that the four lists do not use.
        off += 4 + 4 * words;
    }
    upperOffset_ = off;
    if (header & kKwaUpperNodeBit)
        off += 4;
    idsOffset_ = off;
    // Stored after the last check, so a damaged record leaves these as Reset set them.
    size_ = size;
    available_ = available;
    data_ = data;
    return true;
}

bool KwaNodeRecord::IsTurnBanned(uint32_t entry, uint32_t exit) const
{
    if (entry == exit)
        return true;
    if (!HasTurnBans() || entry >= 15 || exit >= 15)
        return false;
    const uint32_t count = GetTurnBanCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t ban = GetTurnBan(i);
        // The entry is in the low half and the exit in the high half: 0x52 bans going from link 2
        // to link 5.
        if ((ban & 0xF) == entry && (ban >> 4) == exit)
            return true;
    }
    return false;
}
