/*
 * Checks the advice list, its iterator and its byte stream on short hand-made lists, without a map
 * or an advisor. An advice belongs to a junction by its pair of junction item and next item, and a
 * route is a row of item ids that the searches walk along. The table tests write a small file,
 * load it into a list and turn texts into one-byte codes and back. The round trip builds on that:
 * EncodeAdvice writes one record per call, the test joins the records, and DecodeAdvices reads
 * them into a fresh list.
 */
#include "advisor/advice_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "advisor/advisor_errors.h"
#include "advisor/tests/advisor_config_fixture.h"
#include "base/component_error.h"
#include "routing/tests/fake_route.h"

namespace {

Advice MakeAdvice(const std::wstring& text, int32_t junction, int32_t next, int32_t walkIndex = 0)
{
    Advice advice;
    advice.text = text;
    advice.base.junctionItemId = junction;
    advice.base.nextItemId = next;
    advice.details.walkIndex = walkIndex;
    return advice;
}

// The sequence starts on the first id. A search moves the sequence it is given, so a test that
// needs the start again has to build a new one.
RouteItemSequencePtr Route(std::initializer_list<int32_t> ids)
{
    auto route = std::make_shared<FakeRouteSequence::Route>();
    for (int32_t id : ids)
        route->items.push_back(FakeRouteSequence::Item(id));
    return RouteItemSequencePtr(new FakeRouteSequence(route, 0));
}

} // namespace

TEST(AdviceList, IndexAccessAndSearchByItems)
{
    AdviceList list;
    Advice out = MakeAdvice(L"untouched", 0, 0);
    // An index outside the list gives false and leaves the out parameter alone. The text
    // "untouched" survives three such calls: 0 on the empty list, then -1 and 3 on a list of
    // three.
    EXPECT_FALSE(list.GetAdvice(0, out));
    list.AddAdvice(MakeAdvice(L"A", 1, 2));
    list.AddAdvice(MakeAdvice(L"B", 3, 4));
    list.AddAdvice(MakeAdvice(L"C", 3, 4));
    EXPECT_FALSE(list.GetAdvice(-1, out));
    EXPECT_FALSE(list.GetAdvice(3, out));
    EXPECT_EQ(out.text, L"untouched");
    ASSERT_TRUE(list.GetAdvice(2, out));
    EXPECT_EQ(out.text, L"C");

    // Two advices with the same pair: the first is found and the first replaced.
    ASSERT_TRUE(list.FindAdviceByItems(3, 4, out));
    EXPECT_EQ(out.text, L"B");
    EXPECT_EQ(list.GetFoundIndex(), 1);
    // A failed search keeps the index of the last hit, so GetFoundIndex says something about a
    // search only when that search returned true.
    EXPECT_FALSE(list.FindAdviceByItems(9, 9, out));
    EXPECT_EQ(list.GetFoundIndex(), 1);
    list.ReplaceAdviceAtItems(Route({1, 3, 4}), MakeAdvice(L"B2", 3, 4));
    // The walk passes (1,3) first, which no advice has, then (3,4).
    list.GetAdvice(1, out);
    EXPECT_EQ(out.text, L"B2");
    list.GetAdvice(2, out);
    EXPECT_EQ(out.text, L"C");
    list.SetAdvice(5, MakeAdvice(L"X", 0, 0)); // outside: nothing happens
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(AdviceList, FindNextAdvicesAlongTheRoute)
{
    AdviceList list;
    // The order in the list differs from the order on the route. The walk meets (10,20) first,
    // which is index 1, so the results follow the route and not the index.
    list.AddAdvice(MakeAdvice(L"second", 20, 30));
    list.AddAdvice(MakeAdvice(L"first", 10, 20));
    list.AddAdvice(MakeAdvice(L"last", 30, -1));

    RouteItemSequencePtr walk = Route({10, 20, 30});
    Advice first, second;
    ASSERT_TRUE(list.FindNextTwoAdvices(walk, first, second));
    EXPECT_EQ(first.text, L"first");
    EXPECT_EQ(second.text, L"second");
    EXPECT_EQ(CurrentItemKey(*walk).itemId, 30); // after the junction item of the advice found
    // Only one advice ahead: false, the first filled.
    first = second = Advice();
    // The walk still stands on item 30 and goes on from there. The end of the route matches the
    // next id -1 of "last", and after that nothing is left to find.
    EXPECT_FALSE(list.FindNextTwoAdvices(walk, first, second));
    EXPECT_EQ(first.text, L"last");
    EXPECT_FALSE(list.FindNextAdvice(walk, first));
}

TEST(AdviceList, DropStaleAdvices)
{
    auto listOf = [] {
        AdviceList list;
        list.AddAdvice(MakeAdvice(L"a", 1, 2, 5));
        list.AddAdvice(MakeAdvice(L"b", 2, 3, 6));
        return list;
    };
    // Starts as true, so the false expected after the partial drop must have been written by the
    // list.
    bool cleared = true;
    AdviceList list = listOf();
    // An advice is stale when its walk index is below the given one: 5 drops nothing, 6 drops "a",
    // 7 drops both. The result tells whether something was dropped, and cleared whether that
    // emptied the list.
    EXPECT_FALSE(list.DropStaleAdvices(5, cleared));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.DropStaleAdvices(6, cleared));
    EXPECT_FALSE(cleared);
    EXPECT_EQ(list.GetCount(), 1);
    list = listOf();
    EXPECT_TRUE(list.DropStaleAdvices(7, cleared));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.DropStaleAdvices(100, cleared));
}

TEST(AdviceIterator, EmptyListStepsAndClones)
{
    AdviceIterator empty(AdviceList(), nullptr, 0, false);
    EXPECT_FALSE(empty.IsValid());
    // Get returns an object even when the iterator has no advice to show.
    SpokenAdvicePtr spoken = empty.Get();
    ASSERT_TRUE(spoken);
    EXPECT_STREQ(spoken->GetPlainText(), L"");
    EXPECT_STREQ(spoken->GetSpeechText(), L"");

    AdviceList list;
    list.AddAdvice(MakeAdvice(L"one", 1, 2));
    list.AddAdvice(MakeAdvice(L"two", 2, 3));
    list.AddAdvice(MakeAdvice(L"three", 3, -1));
    AdviceIterator it(list, nullptr, 0, false);
    list.Clear(); // the iterator has its own copy
    ASSERT_TRUE(it.IsValid());
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.Next());
    // The clone takes over the position, here index 2 after two steps, and is independent from
    // then on: it stays valid when the original steps past the end.
    six::RefCntPtr<IAdviceIterator> clone = it.Clone();
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->Get()->GetPlainText(), L"three");
    EXPECT_FALSE(it.Next()); // past the end: the last advice stays current
    EXPECT_FALSE(it.IsValid());
    EXPECT_STREQ(it.Get()->GetPlainText(), L"three");
    EXPECT_TRUE(clone->IsValid());
}

TEST(AdviceIterator, PlainAndSpeechTexts)
{
    AdviceList list;
    // The signs around the words are markup. The plain text drops the signs and keeps what they
    // enclose: "[left]" becomes "left" and "#B2#" becomes "B2".
    Advice advice = MakeAdvice(L"Turn [left] into $Main Street$ (A1) #B2#", 1, 2);
    advice.base.fromStreet.Set(L"Old Road");
    advice.base.distance = 120;
    advice.base.duration = 9.9f;
    list.AddAdvice(advice);
    AdviceIterator it(list, std::make_shared<AdviceList::SentenceTable>(), 1, true);
    SpokenAdvicePtr spoken = it.Get();
    ASSERT_TRUE(spoken);
    EXPECT_STREQ(spoken->GetPlainText(), L"Turn left into Main Street A1 B2");
    const std::wstring speech = spoken->GetSpeechText();
    EXPECT_NE(speech.find(L"Main Street"), std::wstring::npos);
    EXPECT_EQ(speech.find_first_of(L"#()"), std::wstring::npos); // road numbers made speakable
    EXPECT_STREQ(spoken->GetFromStreetName(), L"Old Road");
    EXPECT_EQ(spoken->GetDistanceToJunction(), 120);
    EXPECT_EQ(spoken->GetDurationToJunction(), 9); // truncated
}

class EncodeTableTest : public AdvisorConfigTest {
protected:
    std::wstring PutTable(const std::string& content)
    {
        // Written under a name with backslashes but returned with mixed separators, so a load
        // through the returned path also checks that both kinds lead to the same file.
        PutFile(L"\\Cfg\\ConfigFiles\\encode.properties", content);
        return L"\\Cfg/ConfigFiles/encode.properties";
    }
};

TEST_F(EncodeTableTest, LinesOfTheTable)
{
    AdviceList list;
    const std::wstring path = PutTable(Lines({"Turn.Left.Now=5", "Turn.Left.Now=6", "Skip=7 # comment", "",
                                              "no equals sign", " Spaced = 12", "=3", "Big=1000", "Neg=-2x"},
                                             "\n"));
    ASSERT_TRUE(list.LoadEncodeTable(path));
    // Of two lines with the same key the first wins, so 5 and not 6.
    EXPECT_EQ(list.EncodeKey(L"Turn.Left.Now"), 5);
    // 255 is the code for a key the table does not have. A hash sign drops the whole line, not
    // just the part behind it.
    EXPECT_EQ(list.EncodeKey(L"Skip"), 255);
    // Blanks around the key belong to it, while the blank before the number is skipped.
    EXPECT_EQ(list.EncodeKey(L" Spaced "), 12);
    EXPECT_EQ(list.EncodeKey(L"Spaced"), 255);
    EXPECT_EQ(list.EncodeKey(L""), 3);
    // A code has to fit one byte: 1000 - 3 * 256 = 232. The way back fails, as 232 does not decode
    // to "Big".
    EXPECT_EQ(list.EncodeKey(L"Big"), 232);
    EXPECT_EQ(list.EncodeKey(L"turn.left.now"), 255);
    EXPECT_EQ(list.DecodeKey(232), L"");
    EXPECT_EQ(list.DecodeKey(5), L"Turn.Left.Now");
    EXPECT_EQ(list.DecodeKey(3), L"");
}

TEST_F(EncodeTableTest, OverlongLineIsLeftOutAndCrlfEndsALine)
{
    AdviceList list;
    // The first line has 602 characters and is dropped as a whole, and reading picks up again at
    // the next line. The last one, with 507 characters, still fits.
    const std::wstring path = PutTable(std::string(600, 'K') + "=4\r\nShort=8\r\n" + std::string(505, 'L') + "=9\r\n");
    ASSERT_TRUE(list.LoadEncodeTable(path));
    EXPECT_EQ(list.EncodeKey(L"Short"), 8);
    EXPECT_EQ(list.EncodeKey(std::wstring(505, L'L')), 9);
    EXPECT_EQ(list.DecodeKey(4), L"");
}

TEST_F(EncodeTableTest, MissingTableIsReportedAndTriedAgain)
{
    AdviceList list;
    EXPECT_FALSE(list.LoadEncodeTable(L"\\Cfg/ConfigFiles/encode.properties"));
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kAdvisorErrorEncodeTable);
    EXPECT_EQ(LastErrorLine(), 309);
    EXPECT_FALSE(list.IsEncodeTableLoaded());
    // The argument writes the file before the load begins. The same list then loads it, so a
    // failed attempt does not block a later one.
    ASSERT_TRUE(list.LoadEncodeTable(PutTable("A=1\n")));
    EXPECT_EQ(list.EncodeKey(L"A"), 1);
}

TEST_F(EncodeTableTest, RoundTripKeepsTheFieldsAndNumbersTheAdvices)
{
    AdviceList list;
    ASSERT_TRUE(list.LoadEncodeTable(PutTable("Exit.Roundabouts.Second=17\nArrive=18\n")));
    Advice advice = MakeAdvice(L"Exit.Roundabouts.Second", 0, 0);
    advice.base.fromStreet.Set(L"Hauptstra\u00dfe");
    advice.base.toStreet.Set(L"Ring");
    advice.base.manoeuvreCode = -7;
    advice.details.routeNumber.Set(L"B27");
    advice.details.highwayRouteNumber.Set(L"A8");
    advice.details.nextDirection.Set(L"North");
    advice.details.streetType.Set(L"At");
    advice.details.flags = AdviceDetails::kMinorConnection;
    // The item ids come from the junction iterator, which must not move.
    advice.base.junctionIterator = Route({40, 41, 42});
    // Now on 41, so the record must hold 41 and 42 and not the 0 and 0 given above. The encoder
    // needs the item after the current one, yet has to leave the iterator where it is.
    advice.base.junctionIterator->Next();
    list.AddAdvice(advice);
    list.AddAdvice(MakeAdvice(L"Unknown", 7, -1)); // no iterator: the advice's own ids

    std::vector<uint8_t> stream;
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t buffer[AdviceList::kMaxRecordSize];
        const size_t n = list.EncodeAdvice(i, buffer, sizeof buffer);
        ASSERT_GT(n, 0u);
        // Without a buffer the call only returns the size the record needs.
        EXPECT_EQ(n, list.EncodeAdvice(i, nullptr, 0));
        stream.insert(stream.end(), buffer, buffer + n);
    }
    EXPECT_EQ(list.EncodeAdvice(2, nullptr, 0), 0u);
    EXPECT_EQ(CurrentItemKey(*advice.base.junctionIterator).itemId, 41);

    AdviceList read;
    // Codes are turned into texts by the reading list's own table, so it has to be loaded before
    // decoding.
    read.LoadEncodeTable(L"\\Cfg/ConfigFiles/encode.properties");
    // The counter is static and earlier decoding moves it, so the test measures from its value
    // here. It grows by one per record, and the first advice gets the old value as its walk index.
    const int32_t before = AdviceList::GetDecodeSequence();
    ASSERT_TRUE(read.DecodeAdvices(stream.data(), stream.size()));
    EXPECT_EQ(AdviceList::GetDecodeSequence(), before + 2);
    ASSERT_EQ(read.GetCount(), 2);
    Advice out;
    read.GetAdvice(0, out);
    EXPECT_EQ(out.text, L"Exit.Roundabouts.Second");
    // Never set on the source advice: the decoder takes it from the middle part of the dotted
    // text.
    EXPECT_EQ(out.details.decisionKey.Get(), L"Roundabouts");
    EXPECT_EQ(out.details.walkIndex, before);
    EXPECT_EQ(out.base.fromStreet.Get(), L"Hauptstra\u00dfe");
    EXPECT_EQ(out.base.toStreet.Get(), L"Ring");
    EXPECT_EQ(out.base.manoeuvreCode, -7);
    EXPECT_EQ(out.details.routeNumber.Get(), L"B27");
    EXPECT_EQ(out.details.highwayRouteNumber.Get(), L"A8");
    EXPECT_EQ(out.details.nextDirection.Get(), L"North");
    EXPECT_EQ(out.details.streetType.Get(), L"At");
    EXPECT_EQ(out.details.flags, AdviceDetails::kMinorConnection);
    EXPECT_EQ(out.base.junctionItemId, 41);
    EXPECT_EQ(out.base.nextItemId, 42);
    read.GetAdvice(1, out);
    EXPECT_EQ(out.text, L"");                                 // 255 has no key
    EXPECT_EQ(out.details.decisionKey.Get(), L"Roundabouts"); // kept from the record before
    EXPECT_EQ(out.base.junctionItemId, 7);
    EXPECT_EQ(out.base.nextItemId, -1);
    // An empty stream counts as success and keeps the advices already read.
    EXPECT_TRUE(read.DecodeAdvices(stream.data(), 0));
    EXPECT_EQ(read.GetCount(), 2);
}

// The buffer's size is checked: a record that does not fit is not written.
TEST(AdviceStream, BufferTooSmallForOneAdviceWritesNothing)
{
    AdviceList list;
    Advice advice = MakeAdvice(L"Key", 1, 2);
    advice.base.fromStreet.Set(std::wstring(80, L'x')); // kept as 63 characters
    list.AddAdvice(advice);
    const size_t needed = list.EncodeAdvice(0, nullptr, 0);
    // In stream order: the code byte, 2 + 63 for the first street, 2 for the empty second one, 4
    // for the manoeuvre code, four empty texts of 2 each, 2 for the flags and 4 for each of the
    // two item ids, 90 bytes in all.
    EXPECT_EQ(needed, 1u + 65 + 2 + 4 + 2 + 2 + 2 + 2 + 2 + 8);
    // The fill pattern would show even a partial write, so the size has to be checked before the
    // first byte is stored.
    std::vector<uint8_t> buffer(needed - 1, 0xAA);
    EXPECT_EQ(list.EncodeAdvice(0, buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(needed - 1, 0xAA));
    buffer.resize(needed);
    EXPECT_EQ(list.EncodeAdvice(0, buffer.data(), buffer.size()), needed);
}

// The reader stops at a cut or damaged record instead of reading past the data; texts longer
// than their field are cut to it.
TEST(AdviceStream, CutShortAndDamagedStreams)
{
    AdviceList source;
    Advice advice = MakeAdvice(L"", 1, 2);
    advice.base.toStreet.Set(L"Long Street");
    source.AddAdvice(advice);
    source.AddAdvice(advice);
    std::vector<uint8_t> stream;
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t buffer[AdviceList::kMaxRecordSize];
        const size_t n = source.EncodeAdvice(i, buffer, sizeof buffer);
        stream.insert(stream.end(), buffer, buffer + n);
    }
    // Both records are equal, each 1 + 2 + 13 + 4 + 8 + 2 + 8 = 38 bytes, so the cuts run from 1
    // to 37 bytes into the second.
    const size_t record = stream.size() / 2;
    for (size_t cut = 1; cut < record; ++cut) {
        AdviceList list;
        std::vector<uint8_t> data(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(record + cut));
        EXPECT_FALSE(list.DecodeAdvices(data.data(), data.size())) << cut;
        EXPECT_EQ(list.GetCount(), 1) << cut; // the whole first record only
    }

    // A negative text count and a count beyond the data.
    for (uint16_t count : {uint16_t(0x8001), uint16_t(5000)}) {
        std::vector<uint8_t> damaged = stream;
        // Bytes 3 and 4 hold the count of the second text, low byte first. Read as a signed 16-bit
        // number, 0x8001 is -32767.
        damaged[3] = static_cast<uint8_t>(count);
        damaged[4] = static_cast<uint8_t>(count >> 8);
        AdviceList list;
        EXPECT_FALSE(list.DecodeAdvices(damaged.data(), damaged.size()));
        EXPECT_EQ(list.GetCount(), 0);
    }

    // A route number of 40 characters fits the stream but not its field of 15.
    std::vector<uint8_t> longField = {255, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0};
    // All 40 bytes have to be consumed although 15 characters are kept, or the flags and ids
    // behind them would be read from the wrong place.
    longField.insert(longField.end(), 40, 'R');
    longField.insert(longField.end(), {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    AdviceList list;
    ASSERT_TRUE(list.DecodeAdvices(longField.data(), longField.size()));
    Advice out;
    list.GetAdvice(0, out);
    EXPECT_EQ(out.details.routeNumber.Get(), std::wstring(15, L'R'));
    EXPECT_EQ(out.details.flags, AdviceDetails::kDestinationFollows);
    EXPECT_EQ(out.base.nextItemId, 2);
}
