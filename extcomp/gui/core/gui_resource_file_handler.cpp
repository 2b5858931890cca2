/*
 * Opens files by name from a resource pack, on disk or in memory, or as loose files under a prefix
 * folder, and counts how often each is open. SetResourceData checks the pack and builds a sorted
 * directory; Open tries pack and disk in the order of searchOrder and records the file in a list
 * that Close looks up. Files and buffers belong to the handler, so callers return them through
 * Close. UnloadResourceFile must come before another pack is set. SetResourceData takes no lock,
 * so it has to finish before other threads open files.
 */
#include "extcomp/gui/core/gui_resource_file_handler.h"

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "base/disk_file.h"
#include "base/memory_file.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/debug.h"
#include "platform/text.h"

namespace {

CGUIResourceFileHandler* g_instance = nullptr;

// Version at 0, directory size at 4 and entry count at 8; the last four bytes are not interpreted
// here.
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kSmallestEntry = 12; // a name field of 4 bytes, size and offset

void Report(const CTextString& text)
{
    CGUITrace::ReportError("ERROR: ", text);
}

// The device path in the platform's code page; empty when a character has no place there.
std::string ToCodePage(const CTextString& path)
{
    const std::wstring wide = ToWString(path);
    std::string out = plat::WideToCodePage(wide);
    // A character the code page replaced does not come back as itself, so the comparison keeps a
    // similar name from opening a different file.
    return plat::CodePageToWide(out) == wide ? out : std::string();
}

// A loose file must stay inside the prefix folder: no absolute path, drive or "..".
bool ClimbsOutOfPrefix(const CTextString& name)
{
    const std::string text = name.GetData();
    // A colon is refused anywhere, which covers drives as well as NTFS stream names.
    if (text[0] == '\\' || text[0] == '/' || text.find(':') != std::string::npos)
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of("\\/", start);
        // Whole parts between separators are compared: "a/../b" is refused at its second part,
        // while "a..b" passes.
        if (text.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

std::unique_ptr<CDiskFile> OpenDiskFile(const CTextString& path)
{
    const std::string codePage = ToCodePage(path);
    return std::make_unique<CDiskFile>(codePage.empty() ? nullptr : codePage.c_str(), CFileBase::kModeRead);
}

CTextString Number(uint32_t value)
{
    return CTextString(value);
}

} // namespace

void CGUIResourceFileHandler::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUIResourceFileHandler();
}

void CGUIResourceFileHandler::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CGUIResourceFileHandler* CGUIResourceFileHandler::GetInstance()
{
    return g_instance;
}

CGUIResourceFileHandler::CGUIResourceFileHandler() = default;

CGUIResourceFileHandler::~CGUIResourceFileHandler()
{
    try {
        UnloadResourceFile();
    } catch (...) {
        // Only the lock can fail here, and nobody else holds it any more.
    }
}

CTextString CGUIResourceFileHandler::ModeText() const
{
    return ". Mode: " + CTextString(static_cast<int32_t>(m_state)) + ".\n";
}

void CGUIResourceFileHandler::SetResourceData(const CTextString& name)
{
    static const char* const kWhere = "CGUIResourceFileHandler::SetResourceData: ";
    if (m_state != kNoPack) {
        // Reported but not thrown: the pack already set stays in use.
        Report(CTextString(kWhere) +
               "ResouceFileData already set. Call UnloadResourceFile() first to set new ResourceData.\n");
        return;
    }
    m_packPath = prefix + name;
    // Set before the file is checked. After a throw below the handler counts as having a pack with
    // no members, and UnloadResourceFile must run before the next attempt.
    m_state = kPackOnDisk;
    const CTextString readError = CTextString(kWhere) + "Resource file '" + name + "' read error.\n";

    std::unique_ptr<CDiskFile> file = OpenDiskFile(m_packPath);
    if (!file->IsOpen())
        throw CGUITrace::ReportError("ERROR: ", CTextString(kWhere) + "Could not open resource file '" + m_packPath +
                                                    "' from disk.\n");
    uint32_t version = 0;
    if (file->Read32(&version, 1) != 4)
        throw CGUITrace::ReportError("ERROR: ", readError);
    if (version != kHandlerVersion)
        throw CGUITrace::ReportError("ERROR: ", CTextString(kWhere) + "HandlerVersion (" + Number(kHandlerVersion) +
                                                    ") != ResourceFileVersion (" + Number(version) + ").\n");
    uint32_t directorySize = 0;
    if (file->Read32(&directorySize, 1) != 4)
        throw CGUITrace::ReportError("ERROR: ", readError);
    // The loaded block must hold the header and may not reach past the file: a damaged
    // size would otherwise ask for any amount of memory.
    const uint32_t fileSize = file->GetSize();
    if (directorySize < kHeaderSize || directorySize > fileSize)
        throw CGUITrace::ReportError("ERROR: ", readError);
    std::vector<uint8_t> data(directorySize);
    // The block is read again from the start, because the positions used by BuildDirectory include
    // the eight bytes already consumed.
    if (!file->Rewind() || file->Read(data.data(), directorySize) != directorySize)
        throw CGUITrace::ReportError("ERROR: ", readError);
    if (!BuildDirectory(data.data(), directorySize, fileSize))
        throw CGUITrace::ReportError("ERROR: ", readError);
    m_packData = std::move(data);
    m_pack = std::move(file);
}

void CGUIResourceFileHandler::SetResourceData(const uint8_t* image, uint32_t size)
{
    static const char* const kWhere = "CGUIResourceFileHandler::SetResourceData: ";
    if (m_state != kNoPack) {
        Report(CTextString(kWhere) +
               "ResouceFileData already set. Call UnloadResourceFile() first to set new ResourceData.\n");
        return;
    }
    m_state = kPackInMemory;
    const CTextString readError = CTextString(kWhere) + "Resource data in memory read error.\n";
    if (!image || size < kHeaderSize)
        throw CGUITrace::ReportError("ERROR: ", readError);
    const uint32_t version = byteorder::ReadLE32(image);
    if (version != kHandlerVersion)
        throw CGUITrace::ReportError("ERROR: ", CTextString(kWhere) + "HandlerVersion (" + Number(kHandlerVersion) +
                                                    ") != ResourceFileVersion (" + Number(version) + ").\n");
    const uint32_t directorySize = byteorder::ReadLE32(image + 4);
    if (directorySize < kHeaderSize || directorySize > size || !BuildDirectory(image, directorySize, size))
        throw CGUITrace::ReportError("ERROR: ", readError);
    // Only the address is kept, so the image must stay valid until UnloadResourceFile has run.
    m_packImage = image;
}

bool CGUIResourceFileHandler::BuildDirectory(const uint8_t* data, uint32_t loadedSize, uint64_t packSize)
{
    // Entries follow the header one after another: a zero-terminated name padded to a multiple of
    // 4, then size and offset. Both callers have made sure that the header is there.
    const uint32_t count = byteorder::ReadLE32(data + 8);
    // Bounds the count before memory is reserved for it: a block of 40 bytes has room for (40 -
    // 16) / 12 = 2 entries at most.
    if (count > (loadedSize - kHeaderSize) / kSmallestEntry)
        return false;
    std::vector<DirectoryEntry> directory;
    directory.reserve(count);
    uint32_t position = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        const void* end = std::memchr(data + position, 0, loadedSize - position);
        if (!end)
            return false;
        const auto length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (data + position));
        // The field has room for the terminator in every case: a name of 3 bytes takes 4, one of 4
        // takes 8. For a name of 8 bytes at position 16 the size is at 28 and the next entry at
        // 36.
        const uint64_t sizeField = uint64_t{position} + 4 * (length / 4) + 4;
        if (sizeField + 8 > loadedSize)
            return false;
        const uint32_t size = byteorder::ReadLE32(data + sizeField);
        const uint32_t offset = byteorder::ReadLE32(data + sizeField + 4);
        // Added in 64 bits, since offset 4294967295 with size 2 would wrap to 1 and pass.
        if (uint64_t{offset} + size > packSize)
            return false;
        DirectoryEntry entry{CTextString(reinterpret_cast<const char*>(data + position), 0, CTextString::kLatin1), size,
                             offset};
        // Lookup is a binary search: names must rise strictly in byte order.
        if (!directory.empty() && std::strcmp(directory.back().name.GetData(), entry.name.GetData()) >= 0)
            return false;
        directory.push_back(entry);
        position = static_cast<uint32_t>(sizeField + 8);
    }
    // Replaced only once every entry has passed, so a failure leaves the member untouched.
    m_directory = std::move(directory);
    return true;
}

int32_t CGUIResourceFileHandler::FindMember(const CTextString& name) const
{
    // Names match byte for byte, so case and the kind of slash count. An empty directory gives
    // high = -1 and skips the loop.
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(m_directory.size()) - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int c = std::strcmp(m_directory[middle].name.GetData(), name.GetData());
        if (c == 0)
            return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

CFileBase* CGUIResourceFileHandler::Open(const CTextString& name)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (name.GetByteLength() == 0) {
        Report("CGUIResourceFileHandler::Open: Could not open file from disk. Uninitialized path.\n");
        return nullptr;
    }
    CFileBase* file = nullptr;
    int32_t memberIndex = -1;
    uint8_t* buffer = nullptr;
    if (searchOrder == kPackFirst) {
        // A name missing from the pack is not reported by itself; the disk attempt that follows
        // makes the report.
        if (m_state != kNoPack)
            file = OpenFromPack(name, memberIndex, buffer);
        if (!file)
            file = OpenFromDisk(name);
    } else if (searchOrder == kDiskFirst) {
        // A loose file only overrides the pack's member: its absence is an error only when the
        // pack cannot serve the name either, and otherwise goes to the debug output.
        CTextString diskFailure;
        file = OpenFromDisk(name, &diskFailure);
        // A loose file keeps memberIndex at -1 and no buffer, so OpenFromPack does not mistake it
        // for a member.
        if (!file && m_state != kNoPack)
            file = OpenFromPack(name, memberIndex, buffer);
        if (diskFailure.GetByteLength() != 0) {
            if (file)
                plat::DebugOutputA(std::string("ERROR: ") + diskFailure.GetData());
            else
                Report(diskFailure);
        }
    }
    if (!file)
        return nullptr;
    // A member opened again shares the file object of its first opening.
    for (CGUIListIterator<OpenFile> it = m_openFiles.GetFirst(); it.IsValid(); ++it) {
        if (it->file == file) {
            // Both openers share one object and its read position, and each owes a Close.
            ++it->opens;
            return file;
        }
    }
    // The list takes over the file and the buffer; both are freed by the last Close or by
    // UnloadResourceFile.
    m_openFiles.PushFront(OpenFile{file, buffer, memberIndex, 1});
    return file;
}

CFileBase* CGUIResourceFileHandler::OpenFromDisk(const CTextString& name, CTextString* failure)
{
    const CTextString path = prefix + name;
    std::unique_ptr<CDiskFile> file;
    // Stands when the name is refused and the disk is not asked.
    uint32_t error = CFileBase::kErrorNotOpen;
    if (!ClimbsOutOfPrefix(name)) {
        std::string key = path.GetData();
        const auto missing = m_missing.find(key);
        if (missing != m_missing.end()) {
            // A remembered failure is answered without the disk, so a file created later is not
            // seen until UnloadResourceFile clears the table.
            error = missing->second;
        } else {
            file = OpenDiskFile(path);
            if (file->IsOpen())
                return file.release();
            error = file->GetLastError();
            // Past the limit, new failures are not remembered and the disk is asked each time.
            if (m_missing.size() < kMissingFilesKept)
                m_missing.emplace(std::move(key), error);
        }
    }
    const CTextString text = "CGUIResourceFileHandler::Open: Could not open file '" + path +
                             "' from disk. Reason: " + Number(error) + ModeText();
    if (failure)
        *failure = text;
    else
        Report(text);
    return nullptr;
}

CFileBase* CGUIResourceFileHandler::OpenFromPack(const CTextString& name, int32_t& memberIndex, uint8_t*& buffer)
{
    const int32_t index = FindMember(name);
    if (index < 0)
        return nullptr;
    // The out parameters stay untouched for a member already open: its list record has them.
    for (CGUIListIterator<OpenFile> it = m_openFiles.GetFirst(); it.IsValid(); ++it)
        if (it->memberIndex == index)
            return it->file;
    const DirectoryEntry& entry = m_directory[index];

    if (m_state == kPackInMemory) {
        // The memory file only reads; the image stays the caller's.
        auto file = std::make_unique<CMemoryFile>(const_cast<uint8_t*>(m_packImage + entry.offset), entry.size,
                                                  CFileBase::kModeRead);
        if (!file->IsOpen()) {
            Report("CGUIResourceFileHandler::Open: Could not open memory file " + name +
                   ". Reason: " + Number(file->GetLastError()) + ModeText());
            return nullptr;
        }
        // The buffer stays null, as the file reads straight from the image and there is nothing to
        // free.
        memberIndex = index;
        return file.release();
    }

    // Opened again only after a failure, which may have left it anywhere.
    if (!m_pack) {
        std::unique_ptr<CDiskFile> pack = OpenDiskFile(m_packPath);
        if (!pack->IsOpen()) {
            Report("CGUIResourceFileHandler::Open: Could not open resource file '" + m_packPath +
                   "' from disk. Reason: " + Number(pack->GetLastError()) + ModeText());
            return nullptr;
        }
        m_pack = std::move(pack);
    }
    std::unique_ptr<uint8_t[]> data(new uint8_t[entry.size ? entry.size : 1]);
    // The pack may have changed since its directory was read.
    if (entry.offset > INT32_MAX || !m_pack->Seek(static_cast<int32_t>(entry.offset), 0) ||
        m_pack->Read(data.get(), entry.size) != entry.size) {
        // Also reached for an offset above 2147483647, which the signed argument of Seek cannot
        // hold.
        m_pack.reset();
        Report("CGUIResourceFileHandler::Open: Could not read from resource file '" + m_packPath + "'" + ModeText());
        return nullptr;
    }
    // Until the release below, data owns the buffer and frees it when the memory file cannot be
    // opened.
    auto file = std::make_unique<CMemoryFile>(data.get(), entry.size, CFileBase::kModeRead);
    if (!file->IsOpen()) {
        Report("CGUIResourceFileHandler::Open: Could not create memory file '" + m_packPath +
               "'. Reason: " + Number(file->GetLastError()) + ModeText());
        return nullptr;
    }
    memberIndex = index;
    buffer = data.release();
    return file.release();
}

bool CGUIResourceFileHandler::Close(CFileBase* file)
{
    if (!file)
        return false;
    const std::lock_guard<std::mutex> guard(m_lock);
    for (CGUIListSafeIterator<OpenFile> it(m_openFiles); it.IsValid(); ++it) {
        if (!it.GetNode() || it->file != file)
            continue;
        if (--it->opens == 0) {
            // The file goes first because it may still point into the buffer.
            delete it->file;
            delete[] it->buffer;
            m_openFiles.EraseAt(it);
        }
        return true;
    }
    return false;
}

void CGUIResourceFileHandler::UnloadResourceFile()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    // Files still open are deleted whatever their count, so pointers handed out by Open are dead
    // after this.
    for (CGUIListIterator<OpenFile> it = m_openFiles.GetFirst(); it.IsValid(); ++it) {
        delete it->file;
        delete[] it->buffer;
    }
    m_openFiles.Clear();
    m_directory.clear();
    m_packData.clear();
    m_packData.shrink_to_fit();
    m_packImage = nullptr;
    m_packPath.Clear();
    m_pack.reset();
    // Names that failed before get a new try from here on.
    m_missing.clear();
    m_state = kNoPack;
}
