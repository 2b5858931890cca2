/*
 * Keeps advices in the order they were added, finds them again by the pair of item ids at their
 * junction, and hands them on as byte records or as finished texts. EncodeAdvice and DecodeAdvices
 * are two halves of one format and share the key table that LoadEncodeTable fills, so the table
 * has to be loaded before the codes mean anything. The searches step the caller's iterator along
 * the route, while encoding works on a clone. AdviceIterator copies the whole list, so later
 * changes to the source do not reach a reader.
 */
#include "advisor/advice_list.h"

#include <atomic>
#include <cstring>
#include <new>

#include "advisor/advisor_errors.h"
#include "advisor/advisor_tables.h"
#include "advisor/street_words.h"
#include "advisor/text_utilities.h"
#include "platform/text.h"

namespace {

// Shared by all lists of the process, so decoded advices get rising numbers whichever list they
// land in. Being atomic, it never gives two lists that decode at once the same number.
std::atomic<int32_t> g_decodeSequence{0};

// In bytes, for a line of the encode table. LoadEncodeTable keeps one byte more, which leaves room
// for the carriage return it takes off afterwards.
constexpr size_t kMaxLineLength = 511;

// Past the end of the route this gives -1, the same value an advice on the last item carries as
// its nextItemId, so that advice can still be matched by its pair.
int32_t ItemIdOf(IRouteItemSequence& iterator)
{
    return iterator.IsValid() ? CurrentItemKey(iterator).itemId : -1;
}

class RecordWriter {
public:
    // With a null buffer the writes only count, so one sequence of calls serves both to measure a
    // record and to write it. The caller measures first, as the buffer's size is not known here.
    RecordWriter(uint8_t* buffer) : buffer_(buffer) {}
    void Byte(uint8_t value)
    {
        if (buffer_)
            buffer_[length_] = value;
        ++length_;
    }
    void Int32(int32_t value)
    {
        // Unsigned bits keep the shifts well defined for negative numbers. The low byte goes
        // first: 258 is written as 2, 1, 0, 0 and -1 as four bytes of 255.
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            Byte(static_cast<uint8_t>(bits >> shift));
    }
    void Text(const std::wstring& text)
    {
        // The count is of code-page bytes, not of wide characters, so it can be taken only after
        // the conversion. It precedes the text, low byte first.
        const std::string bytes = plat::WideToCodePage(text);
        const uint16_t count = static_cast<uint16_t>(bytes.size());
        Byte(static_cast<uint8_t>(count));
        Byte(static_cast<uint8_t>(count >> 8));
        for (char c : bytes)
            Byte(static_cast<uint8_t>(c));
    }
    size_t Length() const { return length_; }

private:
    uint8_t* buffer_;
    size_t length_ = 0;
};

// Never reads past the data; a failed read leaves the reader failed.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t length, size_t offset) : data_(data), length_(length), offset_(offset) {}
    bool Byte(uint8_t& out)
    {
        // The failure sticks: after one failed read the later ones fail too, so a caller may chain
        // its reads and ask Failed() once at the end.
        if (failed_ || offset_ >= length_) {
            failed_ = true;
            return false;
        }
        out = data_[offset_++];
        return true;
    }
    bool Int32(int32_t& out)
    {
        uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint8_t b = 0;
            if (!Byte(b))
                return false;
            bits |= static_cast<uint32_t>(b) << shift;
        }
        out = static_cast<int32_t>(bits);
        return true;
    }
    // A negative count marks a damaged stream.
    bool Text(std::wstring& out)
    {
        uint8_t lo = 0, hi = 0;
        if (!Byte(lo) || !Byte(hi))
            return false;
        // Taken as a signed 16-bit number, counts from 32768 up turn negative (bytes 255, 255 give
        // -1). The test below subtracts the offset from the length instead of adding the count to
        // it, which cannot wrap because the offset never passes the end of the data.
        const int16_t count = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        if (count < 0 || length_ - offset_ < static_cast<size_t>(count)) {
            failed_ = true;
            return false;
        }
        out = plat::CodePageToWide(std::string_view(reinterpret_cast<const char*>(data_ + offset_), count));
        offset_ += static_cast<size_t>(count);
        return true;
    }
    bool Failed() const { return failed_; }
    size_t Offset() const { return offset_; }

private:
    const uint8_t* data_;
    size_t length_;
    size_t offset_;
    bool failed_ = false;
};

// The module part of a sentence key: between its first and second ".".
std::wstring DecisionKeyOf(const std::wstring& key)
{
    // "a.b.c" and "a.b" both give "b"; a key without a "." comes back whole.
    const size_t first = key.find(L'.');
    if (first == std::wstring::npos)
        return key;
    const size_t second = key.find(L'.', first + 1);
    return key.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
}

} // namespace

bool AdviceList::GetAdvice(int32_t index, Advice& out) const
{
    // A bad index leaves out untouched. AdviceIterator relies on this to keep its last advice
    // current once it has run past the end.
    if (index < 0 || index >= GetCount())
        return false;
    out = advices_[static_cast<size_t>(index)];
    return true;
}

void AdviceList::SetAdvice(int32_t index, const Advice& advice)
{
    if (index >= 0 && index < GetCount())
        advices_[static_cast<size_t>(index)] = advice;
}

bool AdviceList::FindAdviceByItems(int32_t junctionItemId, int32_t nextItemId, Advice& out)
{
    // When a pair occurs twice the first advice wins. A miss leaves the remembered find as it was,
    // so GetFoundIndex goes on answering for the last hit.
    for (size_t i = 0; i < advices_.size(); ++i) {
        const AdviceBase& base = advices_[i].base;
        if (base.junctionItemId == junctionItemId && base.nextItemId == nextItemId) {
            out = advices_[i];
            foundIndex_ = static_cast<int32_t>(i);
            foundJunctionItemId_ = junctionItemId;
            foundNextItemId_ = nextItemId;
            return true;
        }
    }
    return false;
}

namespace {

// The walk shared by the searches: the index of the first advice whose item pair the iterator
// passes, or -1 when the iterator runs out.
int32_t WalkToAdvice(const std::vector<Advice>& advices, IRouteItemSequence* iterator)
{
    if (!iterator)
        return -1;
    // Compares each two neighbouring items with the advices: on a route 7, 8, 9 the pairs are 7
    // and 8, 8 and 9, 9 and -1. The iterator is stepped before the comparison, so after a hit a
    // further search begins at the second item of the pair; after a miss it is used up. A caller
    // that still needs its position passes a clone.
    while (iterator->IsValid()) {
        const int32_t a = CurrentItemKey(*iterator).itemId;
        iterator->Next();
        const int32_t b = ItemIdOf(*iterator);
        for (size_t i = 0; i < advices.size(); ++i)
            if (advices[i].base.junctionItemId == a && advices[i].base.nextItemId == b)
                return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

bool AdviceList::FindNextAdvice(const RouteItemSequencePtr& iterator, Advice& out) const
{
    const int32_t index = WalkToAdvice(advices_, iterator.Get());
    if (index < 0)
        return false;
    out = advices_[static_cast<size_t>(index)];
    return true;
}

bool AdviceList::FindNextTwoAdvices(const RouteItemSequencePtr& iterator, Advice& first, Advice& second) const
{
    // The second search goes on where the first one stopped, and && keeps that order. If only the
    // second fails, first is filled although the result is false; Advisor::CreateAdvices makes use
    // of that.
    return FindNextAdvice(iterator, first) && FindNextAdvice(iterator, second);
}

void AdviceList::ReplaceAdviceAtItems(const RouteItemSequencePtr& iterator, const Advice& advice)
{
    const int32_t index = WalkToAdvice(advices_, iterator.Get());
    if (index >= 0)
        advices_[static_cast<size_t>(index)] = advice;
}

bool AdviceList::DropStaleAdvices(int32_t currentWalkIndex, bool& cleared)
{
    if (advices_.empty())
        return false;
    // Only the front advice is looked at. With its walkIndex at 5, a current index of 6 drops that
    // one advice, 7 or more empties the list, and 5 or less changes nothing. cleared is written
    // only when something was dropped.
    const int64_t first = advices_.front().details.walkIndex;
    if (static_cast<int64_t>(currentWalkIndex) - first > 1) {
        advices_.clear();
        cleared = true;
        return true;
    }
    if (currentWalkIndex > first) {
        cleared = false;
        advices_.erase(advices_.begin());
        return true;
    }
    return false;
}

bool AdviceList::LoadEncodeTable(const std::wstring& path)
{
    if (encodeTableLoaded_)
        return true;
    TableStreamPtr stream = CAdvisorTables::OpenFile(path, L"", true);
    if (!stream) {
        RaiseAdvisorError(kAdvisorErrorEncodeTable, path, 309);
        return false;
    }
    std::string line;
    bool tooLong = false;
    // Takes one collected line and splits it at its first "=" into key and code. A "#" at any
    // place makes the whole line a comment, so a key cannot contain one.
    auto handle = [&] {
        // Text mode: a carriage return before the line feed is not part of the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (tooLong || line.empty() || line.find('#') != std::string::npos || eq == std::string::npos)
            return;
        const std::wstring key = plat::CodePageToWide(std::string_view(line).substr(0, eq));
        const int32_t code = StringToInt(plat::CodePageToWide(std::string_view(line).substr(eq + 1)));
        encodeTable_.emplace(key, code); // the first entry of a key counts
    };
    uint8_t byte = 0;
    while (stream->ReadByte(byte)) {
        if (byte == '\n') {
            handle();
            line.clear();
            tooLong = false;
        } else if (line.size() < kMaxLineLength + 1) {
            line.push_back(static_cast<char>(byte));
        } else {
            tooLong = true; // a cut line could give a wrong key: the whole line is left out
        }
    }
    // The last line may end without a line feed. If it did end with one, the line is empty here
    // and nothing is added.
    handle();
    encodeTableLoaded_ = true;
    return true;
}

uint8_t AdviceList::EncodeKey(const std::wstring& key) const
{
    const auto found = encodeTable_.find(key);
    return found == encodeTable_.end() ? kNoCode : static_cast<uint8_t>(found->second & 0xFF);
}

std::wstring AdviceList::DecodeKey(uint8_t code) const
{
    // The map is sorted by key, so of two keys with the same code the smaller one is returned. An
    // empty text means that the table has no such code.
    for (const auto& [key, value] : encodeTable_)
        if (value == code)
            return key;
    return std::wstring();
}

size_t AdviceList::EncodeAdvice(int32_t index, uint8_t* buffer, size_t size) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    const Advice& advice = advices_[static_cast<size_t>(index)];
    int32_t junctionItemId = advice.base.junctionItemId;
    int32_t nextItemId = advice.base.nextItemId;
    // Where there is an iterator, its position outranks the stored ids: the pair written is the
    // item it stands on and the one after it, with -1 for a place past the end.
    if (advice.base.junctionIterator) {
        // A clone, so the advice's own iterator does not move.
        RouteItemSequencePtr clone = advice.base.junctionIterator->Clone();
        if (clone) {
            junctionItemId = ItemIdOf(*clone);
            clone->Next();
            nextItemId = ItemIdOf(*clone);
        }
    }
    // The order of these calls is the format. DecodeAdvices reads the fields in the same order, so
    // a change here needs the same change there. With all six texts empty a record takes 1 + 12 +
    // 4 + 2 + 8 = 27 bytes.
    auto write = [&](RecordWriter& w) {
        const AdviceDetails& d = advice.details;
        w.Byte(EncodeKey(advice.text));
        w.Text(advice.base.fromStreet.Get());
        w.Text(advice.base.toStreet.Get());
        w.Int32(advice.base.manoeuvreCode);
        w.Text(d.routeNumber.Get());
        w.Text(d.highwayRouteNumber.Get());
        w.Text(d.nextDirection.Get());
        w.Text(d.streetType.Get());
        w.Byte((d.flags & AdviceDetails::kDestinationFollows) ? 1 : 0);
        w.Byte((d.flags & AdviceDetails::kMinorConnection) ? 1 : 0);
        w.Int32(junctionItemId);
        w.Int32(nextItemId);
    };
    // The first pass only counts, so a buffer that is too small is turned down before its first
    // byte is touched.
    RecordWriter measure(nullptr);
    write(measure);
    if (!buffer)
        return measure.Length();
    if (measure.Length() > size)
        return 0;
    RecordWriter writer(buffer);
    write(writer);
    return writer.Length();
}

bool AdviceList::DecodeAdvices(const uint8_t* data, size_t length)
{
    if (!data)
        return length == 0;
    AdviceBase base;
    AdviceDetails details;
    size_t offset = 0;
    while (offset != length) {
        RecordReader r(data, length, offset);
        uint8_t code = 0, destinationFollows = 0, minorConnection = 0;
        std::wstring from, to, routeNumber, highwayNumber, nextDirection, streetType;
        int32_t manoeuvre = 0, junctionItemId = 0, nextItemId = 0;
        r.Byte(code) && r.Text(from) && r.Text(to) && r.Int32(manoeuvre) && r.Text(routeNumber) &&
            r.Text(highwayNumber) && r.Text(nextDirection) && r.Text(streetType) && r.Byte(destinationFollows) &&
            r.Byte(minorConnection) && r.Int32(junctionItemId) && r.Int32(nextItemId);
        if (r.Failed())
            return false; // cut short or damaged: the partial record is not added
        // The offset moves past whole records only. Advices added before a damaged record stay in
        // the list although the result is then false.
        offset = r.Offset();

        const std::wstring key = DecodeKey(code);
        base.fromStreet.Set(from);
        base.toStreet.Set(to);
        base.manoeuvreCode = manoeuvre;
        details.routeNumber.Set(routeNumber);
        details.highwayRouteNumber.Set(highwayNumber);
        details.nextDirection.Set(nextDirection);
        details.streetType.Set(streetType);
        // A record carries no walk index, so the process-wide counter supplies one that still
        // rises from advice to advice.
        details.walkIndex = g_decodeSequence.fetch_add(1);
        details.flags = static_cast<uint8_t>(details.flags &
                                             ~(AdviceDetails::kDestinationFollows | AdviceDetails::kMinorConnection));
        if (destinationFollows)
            details.flags |= AdviceDetails::kDestinationFollows;
        if (minorConnection)
            details.flags |= AdviceDetails::kMinorConnection;
        base.junctionItemId = junctionItemId;
        base.nextItemId = nextItemId;
        if (!key.empty())
            details.decisionKey.Set(DecisionKeyOf(key));
        Advice advice;
        advice.text = key;
        advice.details = details;
        advice.base = base;
        AddAdvice(advice);
    }
    return true;
}

int32_t AdviceList::GetDecodeSequence()
{
    return g_decodeSequence.load();
}

SpokenAdvice::SpokenAdvice(const AdviceBase& base, std::wstring speechText, std::wstring plainText)
    : base_(base), speechText_(std::move(speechText)), plainText_(std::move(plainText)),
      fromStreet_(base.fromStreet.Get()), toStreet_(base.toStreet.Get()), streetName_(base.streetName.Get()),
      areaName_(base.areaName.Get()), toStreetRouteNumber_(base.toStreetRouteNumber.Get()),
      toStreetVoiceName_(base.toStreetVoiceName.Get())
{}

AdviceSignpost SpokenAdvice::GetSignpost() const
{
    // An advice without a signpost gives an empty one by value, so the caller has no null to test
    // for.
    return base_.signpostRef ? *base_.signpostRef : AdviceSignpost();
}

AdviceIterator::AdviceIterator(const AdviceList& list, std::shared_ptr<const AdviceList::SentenceTable> sentences,
                               int32_t language, bool textToSpeech)
    : list_(list), sentences_(std::move(sentences)), language_(language), textToSpeech_(textToSpeech)
{
    // Reads from list_, the member copied before this body runs. An empty list gives an iterator
    // that is invalid from the start.
    valid_ = list_.GetAdvice(0, current_);
}

bool AdviceIterator::Next()
{
    ++index_;
    valid_ = list_.GetAdvice(index_, current_);
    return valid_;
}

SpokenAdvicePtr AdviceIterator::Get()
{
    StreetWords words;
    // Both texts start from the same advice text. The plain one loses its speech symbols; the
    // speech one has its placeholders expanded and, with text to speech on, gets a finishing step.
    // Both are local copies, so current_ stays as it is and Get can be called again.
    std::wstring plain = current_.text;
    StreetWords::StripSpeechSymbols(plain);
    std::wstring speech = current_.text;
    static const AdviceList::SentenceTable kNoSentences;
    const bool inUsa = current_.base.countryName.Get() == L"USA";
    words.ExpandPlaceholders(speech, sentences_ ? *sentences_ : kNoSentences, inUsa, language_, textToSpeech_);
    if (textToSpeech_)
        StreetWords::FinishTtsText(speech);
    return SpokenAdvicePtr(new (std::nothrow) SpokenAdvice(current_.base, std::move(speech), std::move(plain)));
}

six::RefCntPtr<IAdviceIterator> AdviceIterator::Clone()
{
    AdviceIterator* copy = new (std::nothrow) AdviceIterator(list_, sentences_, language_, textToSpeech_);
    if (!copy)
        return six::RefCntPtr<IAdviceIterator>();
    // The constructor has put the copy on element 0. Index, validity and current advice are
    // carried over to bring it to where this iterator stands.
    copy->index_ = index_;
    copy->valid_ = valid_;
    if (!copy->list_.GetAdvice(index_, copy->current_))
        copy->current_ = current_; // past the end the last advice stays current, as here
    return six::RefCntPtr<IAdviceIterator>(copy);
}
