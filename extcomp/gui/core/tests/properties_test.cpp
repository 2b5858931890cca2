/*
 * Loads CGUIProperties from byte streams built in memory and checks what it stores, what it
 * reports and when it throws. PropertiesFile encodes a header and records, Read wraps the bytes in
 * a one-member resource pack, and the resource file handler and the stream reader, both singletons
 * that must exist at that moment, carry them to the properties object. The fixture creates the two
 * singletons before each test and deletes them afterwards. Errors show up twice, as a
 * CGUIException and as texts in a TraceRecorder, so a recorder has to be alive before the call
 * whose reports are compared. The ids accepted here run from -29 to 4.
 */
#include "extcomp/gui/core/gui_properties.h"

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// A failed read reports its specific cause first and then this general line, which is also the
// message of the exception that Read catches.
const std::string kCouldNotRead = "ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Could not read properties.\n";

// A properties file in the binary stream encoding: little-endian values without tags.
struct PropertiesFile {
    // The header is three integers in this order. Records carry no id of their own: the record at
    // index k belongs to id firstId + k, so with firstId 1 the third record fills id 3.
    PropertiesFile(int32_t version, int32_t firstId, int32_t count)
    {
        Int(version);
        Int(firstId);
        Int(count);
    }
    PropertiesFile& Int(int32_t value)
    {
        // Emits the lowest byte first whatever the byte order of the host. For -29, which is
        // 0xFFFFFFE3, the bytes are E3 FF FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    PropertiesFile& Text(const std::string& text)
    {
        // A text has no length in front; the zero byte alone ends it, so the text itself must not
        // contain one.
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    // A record is a type number, the value and a name ended by zero. The types are 0 for integer,
    // 1 for float, 2 for text and 3 for colour. An integer record takes 4 + 4 + 5 = 13 bytes.
    PropertiesFile& IntRecord(int32_t value) { return Int(0).Int(value).Text("name"); }
    // The bit pattern is stored, not a converted number: -2.5f goes out as 0xC0200000, where a
    // plain cast to an integer would store -2.
    PropertiesFile& FloatRecord(float value) { return Int(1).Int(std::bit_cast<int32_t>(value)).Text("name"); }
    PropertiesFile& TextRecord(const std::string& value) { return Int(2).Text(value).Text("name"); }
    PropertiesFile& ColorRecord(uint32_t value) { return Int(3).Int(static_cast<int32_t>(value)).Text("name"); }
    std::vector<uint8_t> bytes;
};

class PropertiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIResourceFileHandler::CreateInstance();
        CGUIBinaryStreamReader::CreateInstance();
    }
    void TearDown() override
    {
        // One test deletes the reader itself, so this call also has to work when no instance is
        // left.
        CGUIBinaryStreamReader::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }
    // Reads the file as the member "GlobalProperties.bin" of a pack in memory; true when it
    // was read without an exception.
    bool Read(CGUIProperties& properties, const std::vector<uint8_t>& file)
    {
        CGUIResourceFileHandler& files = *CGUIResourceFileHandler::GetInstance();
        // The handler refuses a new pack while one is set, and tests call Read more than once.
        files.UnloadResourceFile();
        pack = guipack::Build({{"GlobalProperties.bin", file}});
        EXPECT_FALSE(pack.bytes.empty()) << pack.error;
        files.SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size()));
        bool read = true;
        try {
            properties.ReadGlobalPropertiesFromFile("GlobalProperties.bin");
        } catch (const CGUIException& e) {
            // The exception names only the general failure. The precise cause can be seen only in
            // the trace, which is why the callers compare the reports as well.
            EXPECT_EQ(std::string(e.GetMessage().GetData()), kCouldNotRead);
            read = false;
        }
        // Checked after success and after an exception alike, so a read that throws must still
        // have closed its file.
        EXPECT_EQ(files.GetOpenFileCount(), 0u) << "closed on every path";
        return read;
    }

    // Held by the fixture because the handler is given a pointer to these bytes and the pack stays
    // set after Read returns; a local pack would leave that pointer dangling.
    guipack::Pack pack;
};

TEST_F(PropertiesTest, PropertiesFiles)
{
    struct Case {
        const char* name;
        // A builder, not finished bytes, so a case can shape its file with several statements,
        // such as cutting the end off.
        std::function<std::vector<uint8_t>()> file;
        bool read;
        // The complete list in order; an extra or missing report fails the case.
        std::vector<std::string> reports;
        std::vector<std::pair<int32_t, int32_t>> integers; // id, value afterwards
    };
    // The count goes into the header while written is the number of records that follow, so the
    // two can disagree. Values start at 100 and rise by one, which shows which record reached an
    // id: from first id -29, id 0 gets record 29 and thus 129, and id 4 gets record 33 and thus
    // 133.
    auto records = [](int32_t firstId, int32_t count, int32_t written) {
        PropertiesFile f(1, firstId, count);
        for (int32_t k = 0; k < written; ++k)
            f.IntRecord(100 + k);
        return f.bytes;
    };
    const std::string failedVersion = "ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Invalid file version, got "
                                      "version 2, expected version 1.\n";
    // The reader limits the count to 34, the number of ids from -29 to 4, but does not limit the
    // last id. Count 40 from -29 therefore stops cleanly at id 4, and -1, which is 0xFFFFFFFF
    // unsigned, does too. Count 6 from 0 is below the limit, so its sixth record aims at id 5 and
    // the setter refuses it. Records stored before a failure are kept.
    const Case cases[] = {
        {"first id -29, count 40: ids -29 to 4, nothing more read",
         [&] { return records(-29, 40, 40); },
         true,
         {},
         {{-29, 100}, {0, 129}, {4, 133}}},
        {"first id 0, count 6: the sixth record is refused, ids 0 to 4 keep their values",
         [&] { return records(0, 6, 6); },
         false,
         {"ERROR: CGUIProperties::SetGlobalIntegerProperty: Invalid property ID 5.\n", kCouldNotRead},
         {{0, 100}, {4, 104}, {-29, -1}}},
        {"a count above 34 read as unsigned is limited", [&] { return records(-29, -1, 34); }, true, {}, {{4, 133}}},
        {"count 0 reads no record", [&] { return records(-29, 0, 0); }, true, {}, {{-29, -1}}},
        {"a file cut after two of three records keeps the two",
         [&] { return records(-3, 3, 2); },
         false,
         {"ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Unexpected end of file GlobalProperties.bin.\n",
          kCouldNotRead},
         {{-3, 100}, {-2, 101}, {-1, -1}}},
        {"a record cut inside its name is not stored",
         [&] {
             auto bytes = records(-3, 2, 2);
             // Drops the final "e" and the zero of the second name. The type and the value 101 are
             // still complete, yet id -2 must stay at -1: a record is stored only once its name
             // has been read.
             bytes.resize(bytes.size() - 2);
             return bytes;
         },
         false,
         {"ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Unexpected end of file GlobalProperties.bin.\n",
          kCouldNotRead},
         {{-3, 100}, {-2, -1}}},
        {"a file cut inside its header",
         [] { return std::vector<uint8_t>{1, 0, 0, 0, 0xE3, 0xFF}; },
         false,
         {"ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Unexpected end of file GlobalProperties.bin.\n",
          kCouldNotRead},
         {}},
        {"version 2",
         [] { return PropertiesFile(2, 0, 1).IntRecord(7).bytes; },
         false,
         {failedVersion, kCouldNotRead},
         {{0, -1}}},
        {"type 4",
         [] { return PropertiesFile(1, 0, 2).IntRecord(7).Int(4).Int(0).Text("n").bytes; },
         false,
         {"ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Invalid property value type 4.\n", kCouldNotRead},
         {{0, 7}, {1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so reports do not carry over. The properties object below is new as
        // well, and ids that no record reached therefore still read -1.
        TraceRecorder trace;
        CGUIProperties properties;
        EXPECT_EQ(Read(properties, c.file()), c.read);
        // Compared before the getters run, because a getter that refuses its id or type would add
        // a report of its own.
        EXPECT_EQ(trace.texts, c.reports);
        for (const auto& [id, value] : c.integers)
            EXPECT_EQ(properties.GetGlobalIntegerProperty(id), value) << id;
    }
}

// Four records from first id 1 fill ids 1 to 4, the last of them being the highest valid id, with
// a different type in each.
TEST_F(PropertiesTest, RecordsOfEveryType)
{
    CGUIProperties properties;
    // The text literal is split after \x9f because a hex escape takes every hex digit that
    // follows; unsplit, the "e" would become part of the escape.
    ASSERT_TRUE(Read(properties, PropertiesFile(1, 1, 4)
                                     .ColorRecord(0x00A0B0C0)
                                     .IntRecord(1)
                                     .FloatRecord(-2.5f)
                                     .TextRecord("Stra\xc3\x9f"
                                                 "e")
                                     .bytes));
    EXPECT_EQ(properties.GetGlobalColorProperty(1), 0x00A0B0C0u);
    EXPECT_EQ(properties.GetGlobalIntegerProperty(2), 1);
    EXPECT_EQ(properties.GetGlobalFloatProperty(3), -2.5f);
    EXPECT_STREQ(properties.GetGlobalTextProperty(4).GetData(), "Stra\xc3\x9f"
                                                                "e");

    // A refill overwrites what it names and leaves the rest.
    ASSERT_TRUE(Read(properties, PropertiesFile(1, 2, 1).IntRecord(0).bytes));
    EXPECT_EQ(properties.GetGlobalIntegerProperty(2), 0);
    EXPECT_EQ(properties.GetGlobalColorProperty(1), 0x00A0B0C0u);
}

TEST_F(PropertiesTest, MissingFileOrReader)
{
    TraceRecorder trace;
    CGUIProperties properties;
    EXPECT_THROW(properties.ReadGlobalPropertiesFromFile("Missing.bin"), CGUIException);
    ASSERT_FALSE(trace.texts.empty());
    // Counts from the end, so reports that other classes make earlier about the missing file do
    // not matter.
    EXPECT_EQ(trace.texts[trace.texts.size() - 2],
              "ERROR: CGUIProperties::ReadGlobalPropertiesFromFile: Could not open file Missing.bin.\n");
    EXPECT_EQ(trace.texts.back(), kCouldNotRead);

    // With the reader gone the file can be found but not decoded. The read must fail with the same
    // general exception, close the file and leave id 0 untouched.
    CGUIBinaryStreamReader::DeleteInstance();
    EXPECT_FALSE(Read(properties, PropertiesFile(1, 0, 1).IntRecord(7).bytes));
    EXPECT_EQ(properties.GetGlobalIntegerProperty(0), -1);
}

TEST_F(PropertiesTest, SettersAndGettersRefuseIdsAndTypes)
{
    CGUIProperties properties;
    struct Case {
        // Also the method name that the expected report contains, so it must match the method
        // called.
        const char* operation;
        std::function<void(int32_t)> call;
    };
    const CTextString text("x");
    const Case calls[] = {
        {"SetGlobalIntegerProperty", [&](int32_t id) { properties.SetGlobalIntegerProperty(id, 1); }},
        {"SetGlobalFloatProperty", [&](int32_t id) { properties.SetGlobalFloatProperty(id, 1.0f); }},
        {"SetGlobalTextProperty", [&](int32_t id) { properties.SetGlobalTextProperty(id, text); }},
        {"SetGlobalColorProperty", [&](int32_t id) { properties.SetGlobalColorProperty(id, 1); }},
        {"GetGlobalIntegerProperty", [&](int32_t id) { properties.GetGlobalIntegerProperty(id); }},
        {"GetGlobalFloatProperty", [&](int32_t id) { properties.GetGlobalFloatProperty(id); }},
        {"GetGlobalTextProperty", [&](int32_t id) { properties.GetGlobalTextProperty(id); }},
        {"GetGlobalColorProperty", [&](int32_t id) { properties.GetGlobalColorProperty(id); }},
    };
    for (const Case& c : calls) {
        // 5 and -30 lie directly outside the valid range of -29 to 4, and INT32_MIN is the lowest
        // value an id can take.
        for (int32_t id : {5, -30, INT32_MIN}) {
            SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(id));
            TraceRecorder trace;
            EXPECT_THROW(c.call(id), CGUIException);
            EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CGUIProperties::" + std::string(c.operation) +
                                                            ": Invalid property ID " + std::to_string(id) + ".\n"});
        }
    }

    // Setters replace the type of an entry without asking, while getters demand an exact match and
    // convert nothing. The type numbers are those of the file records.
    struct TypeCase {
        const char* name;
        std::function<void(CGUIProperties&)> set; // on id -5
        std::function<void(CGUIProperties&)> get;
        std::string report;
    };
    // An untouched entry has type 0, the same as a stored integer. That is why the integer getter
    // returns -1 for it while the float getter refuses it.
    const TypeCase types[] = {
        {"never set: the float getter sees type 0", [](CGUIProperties&) {},
         [](CGUIProperties& p) { p.GetGlobalFloatProperty(-5); },
         "ERROR: CGUIProperties::GetGlobalFloatProperty: Invalid property type 0.\n"},
        {"an integer over a text changes its type",
         [&](CGUIProperties& p) {
             p.SetGlobalTextProperty(-5, text);
             p.SetGlobalIntegerProperty(-5, 3);
         },
         [](CGUIProperties& p) { p.GetGlobalTextProperty(-5); },
         "ERROR: CGUIProperties::GetGlobalTextProperty: Invalid property type 0.\n"},
        {"a float read as integer", [](CGUIProperties& p) { p.SetGlobalFloatProperty(-5, 1.0f); },
         [](CGUIProperties& p) { p.GetGlobalIntegerProperty(-5); },
         "ERROR: CGUIProperties::GetGlobalIntegerProperty: Invalid property type 1.\n"},
        {"a text read as colour, with its capital P", [&](CGUIProperties& p) { p.SetGlobalTextProperty(-5, text); },
         [](CGUIProperties& p) { p.GetGlobalColorProperty(-5); },
         "ERROR: CGUIProperties::GetGlobalColorProperty: Invalid Property type 2.\n"},
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.name);
        CGUIProperties fresh;
        c.set(fresh);
        // Created after the setters have run, so the single expected report can come only from the
        // getter.
        TraceRecorder trace;
        EXPECT_THROW(c.get(fresh), CGUIException);
        EXPECT_EQ(trace.texts, std::vector<std::string>{c.report});
    }
}

TEST_F(PropertiesTest, EntriesStartAsMinusOneAndKeepLatin1Texts)
{
    CGUIProperties properties;
    EXPECT_EQ(properties.GetGlobalIntegerProperty(-29), -1);
    EXPECT_EQ(properties.GetGlobalIntegerProperty(4), -1);
    // The first character is U+00C4 and comes back as its two UTF-8 bytes C3 84. U+20AC does not
    // fit into Latin-1 and vanishes without a substitute, leaving the space and the exclamation
    // mark side by side.
    properties.SetGlobalTextProperty(1, CTextString(L"\u00c4 \u20ac!"));
    EXPECT_STREQ(properties.GetGlobalTextProperty(1).GetData(), "\xc3\x84 !") << "characters above U+00FF dropped";
    properties.SetGlobalTextProperty(1, CTextString("second"));
    EXPECT_STREQ(properties.GetGlobalTextProperty(1).GetData(), "second");

    CGUIProperties::CreateInstance();
    CGUIProperties* first = CGUIProperties::GetInstance();
    // A second creation keeps the existing object and is not counted: the one deletion below is
    // enough to leave no instance.
    CGUIProperties::CreateInstance();
    EXPECT_EQ(CGUIProperties::GetInstance(), first);
    CGUIProperties::DeleteInstance();
    EXPECT_EQ(CGUIProperties::GetInstance(), nullptr);
}

} // namespace
