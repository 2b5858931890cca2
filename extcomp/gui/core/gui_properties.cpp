/*
 * Keeps settings in a table with one slot per id and checks on reading that the stored type is the
 * one asked for. Setters replace a slot whole, so the last write decides its type.
 * ReadGlobalPropertiesFromFile opens the file and attaches it to the current stream reader, then
 * ReadRecords stores what it parses through the same public setters. The resource file handler and
 * the stream reader must exist before a load.
 */
#include "extcomp/gui/core/gui_properties.h"

#include <bit>
#include <memory>

#include "base/file_base.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIProperties* g_instance = nullptr;

constexpr int32_t kFileVersion = 1;

// Reports the text at once and returns the exception without throwing it, so callers write throw
// Fail(...).
CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Entry index of an id; the unsigned comparison refuses ids below -29 too.
bool IsValidId(int32_t id)
{
    // With the first id -29 and 34 slots, -29 gives 0 and 4 gives 33, both accepted; 5 gives 34
    // and -30 wraps to 4294967295, both refused.
    return static_cast<uint32_t>(id - CGUIProperties::kFirstId) < CGUIProperties::kCount;
}

} // namespace

void CGUIProperties::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUIProperties();
}

void CGUIProperties::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CGUIProperties* CGUIProperties::GetInstance()
{
    return g_instance;
}

CGUIProperties::Entry& CGUIProperties::Place(int32_t id, const char* operation)
{
    if (!IsValidId(id))
        throw Fail(CTextString(operation) + ": Invalid property ID " + CTextString(id) + ".\n");
    return m_entries[id - kFirstId];
}

const CGUIProperties::Entry& CGUIProperties::Find(int32_t id, int32_t type, const char* operation,
                                                  const char* typeText) const
{
    if (!IsValidId(id))
        throw Fail(CTextString(operation) + ": Invalid property ID " + CTextString(id) + ".\n");
    const Entry& entry = m_entries[id - kFirstId];
    // The message carries the type found in the slot, not the one asked for. A slot that was never
    // set counts as an integer, so the float, text and colour getters throw for it.
    if (entry.type != type)
        throw Fail(CTextString(operation) + typeText + CTextString(entry.type) + ".\n");
    return entry;
}

void CGUIProperties::SetGlobalIntegerProperty(int32_t id, int32_t value)
{
    Entry& entry = Place(id, "CGUIProperties::SetGlobalIntegerProperty");
    // The whole entry is replaced: a text kept here before is dropped, and getters of the former
    // type throw from now on.
    entry = Entry{id, kInteger, static_cast<uint32_t>(value), {}};
}

void CGUIProperties::SetGlobalFloatProperty(int32_t id, float value)
{
    Entry& entry = Place(id, "CGUIProperties::SetGlobalFloatProperty");
    entry = Entry{id, kFloat, std::bit_cast<uint32_t>(value), {}};
}

void CGUIProperties::SetGlobalTextProperty(int32_t id, const CTextString& value)
{
    Entry& entry = Place(id, "CGUIProperties::SetGlobalTextProperty");
    const std::unique_ptr<char[]> latin1(value.ToLatin1());
    entry = Entry{id, kText, 0, latin1.get()};
}

void CGUIProperties::SetGlobalColorProperty(int32_t id, uint32_t color)
{
    Entry& entry = Place(id, "CGUIProperties::SetGlobalColorProperty");
    entry = Entry{id, kColor, color, {}};
}

int32_t CGUIProperties::GetGlobalIntegerProperty(int32_t id) const
{
    return static_cast<int32_t>(
        Find(id, kInteger, "CGUIProperties::GetGlobalIntegerProperty", ": Invalid property type ").value);
}

float CGUIProperties::GetGlobalFloatProperty(int32_t id) const
{
    return std::bit_cast<float>(
        Find(id, kFloat, "CGUIProperties::GetGlobalFloatProperty", ": Invalid property type ").value);
}

CTextString CGUIProperties::GetGlobalTextProperty(int32_t id) const
{
    return CTextString(
        Find(id, kText, "CGUIProperties::GetGlobalTextProperty", ": Invalid property type ").text.c_str());
}

uint32_t CGUIProperties::GetGlobalColorProperty(int32_t id) const
{
    // The capital P is the system's own text.
    return Find(id, kColor, "CGUIProperties::GetGlobalColorProperty", ": Invalid Property type ").value;
}

void CGUIProperties::ReadRecords(const CTextString& name)
{
    CGUIStreamReader& reader = *CurrentStreamReader;
    // A read past the end gives 0: a cut file must not pass for one with zeros in it.
    auto checkEnd = [&] {
        if (reader.IsEndOfData())
            throw Fail("CGUIProperties::ReadGlobalPropertiesFromFile: Unexpected end of file " + name + ".\n");
    };
    reader.SkipTag("GUIProperties");
    const int32_t version = reader.ReadInt("Version");
    checkEnd();
    if (version != kFileVersion)
        throw Fail("CGUIProperties::ReadGlobalPropertiesFromFile: Invalid file version, got version " +
                   CTextString(version) + ", expected version " + CTextString(kFileVersion) + ".\n");
    const int32_t firstId = reader.ReadInt("FirstID");
    // The cast turns a negative count into a large one: -1 becomes 4294967295 and is cut to 34, so
    // it does not mean an empty table.
    uint32_t count = static_cast<uint32_t>(reader.ReadInt("Count"));
    checkEnd();
    if (count > kCount)
        count = kCount;
    for (uint32_t k = 0; k < count; ++k) {
        // Added as unsigned to avoid signed overflow; the setter then refuses an id outside the
        // table. With FirstID 0 and Count 34, ids 0 to 4 are stored and the record for 5 throws.
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(firstId) + k);
        reader.SkipTag("Property");
        const int32_t type = reader.ReadInt("Type");
        checkEnd();
        switch (type) {
        case kInteger: {
            const int32_t value = reader.ReadInt("Value");
            // The name is not kept, but it has to be read to move the stream on. The end check
            // comes before the store so that a record cut short leaves its slot alone.
            reader.ReadString("Name");
            checkEnd();
            SetGlobalIntegerProperty(id, value);
            break;
        }
        case kFloat: {
            const float value = reader.ReadFloat("Value");
            reader.ReadString("Name");
            checkEnd();
            SetGlobalFloatProperty(id, value);
            break;
        }
        case kText: {
            const CTextString value = reader.ReadString("Value");
            reader.ReadString("Name");
            checkEnd();
            SetGlobalTextProperty(id, value);
            break;
        }
        case kColor: {
            const uint32_t value = reader.ReadHex("Value");
            reader.ReadString("Name");
            checkEnd();
            SetGlobalColorProperty(id, value);
            break;
        }
        default:
            // The type decides which read call takes the value, so a record of unknown type cannot
            // be stepped over.
            throw Fail("CGUIProperties::ReadGlobalPropertiesFromFile: Invalid property value type " +
                       CTextString(type) + ".\n");
        }
        reader.SkipTag("Property");
    }
}

void CGUIProperties::ReadGlobalPropertiesFromFile(const CTextString& name)
{
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = files ? files->Open(name) : nullptr;
    bool attached = false;
    try {
        if (!file)
            throw Fail("CGUIProperties::ReadGlobalPropertiesFromFile: Could not open file " + name + ".\n");
        if (!CurrentStreamReader)
            throw CGUIException();
        CurrentStreamReader->AttachFile(file);
        attached = true;
        ReadRecords(name);
    } catch (CGUIStreamingException& streaming) {
        // The reader lets go first, since Close may delete the file.
        if (attached)
            CurrentStreamReader->DetachFile();
        if (file)
            files->Close(file);
        // A streaming error keeps its own text, completed with the file name and kind, instead of
        // the general one below.
        streaming.SetFileName(name);
        streaming.SetKind(CGUIStreamingException::kProperties);
        CTextString message;
        streaming.GetMessage(message);
        throw CGUIException(message);
    } catch (...) {
        if (attached)
            CurrentStreamReader->DetachFile();
        if (file)
            files->Close(file);
        // A failure raised in ReadRecords through Fail ends here too: its exact cause was reported
        // when it was thrown, and the caller gets this general text.
        throw Fail("CGUIProperties::ReadGlobalPropertiesFromFile: Could not read properties.\n");
    }
    CurrentStreamReader->DetachFile();
    files->Close(file);
}
