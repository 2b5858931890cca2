#include "appcore/screenshot_service.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "base/settings_manager.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "mapstyle/bitmap_context.h"
#include "platform/file.h"
#include "platform/window.h"

namespace {

constexpr wchar_t kFolderName[] = L"NaviShots";
constexpr wchar_t kCounterName[] = L"ShotIndex.bin";
constexpr wchar_t kPrefix[] = L"NaviShot";
constexpr uint32_t kFileHeaderSize = 14;
// "The screenshot could not be stored."
constexpr int32_t kTextScreenshotNotSaved = ui::TXT_SCREENSHOT_NOT_SAVED;

std::wstring ShotFolder()
{
    std::wstring base = CSettingsManager::GetInstance()->GetBasePath();
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/'))
        base.pop_back();
    return base + L"\\" + kFolderName;
}

void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

bool WriteAll(plat::File& file, const void* data, size_t size)
{
    return file.Write(data, size) == static_cast<int64_t>(size);
}

// Written as a new file, then put in place: a failed write leaves the previous file.
bool WriteReplacing(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    const std::wstring temporary = path + L".new";
    std::unique_ptr<plat::File> file =
        plat::File::Open(temporary, plat::Access::Write, plat::Disposition::CreateAlways);
    if (!file)
        return false;
    const bool written = WriteAll(*file, bytes.data(), bytes.size()) && file->Flush();
    file.reset();
    if (written && plat::ReplaceFile(temporary, path))
        return true;
    plat::DeleteFile(temporary);
    return false;
}

// The number after the highest screenshot in the folder (0 without one): a counter file that
// is cut, emptied or damaged must not restart the numbering over the user's pictures.
int32_t AfterHighestShot(const std::wstring& folder)
{
    const std::wstring prefix = kPrefix;
    const std::wstring suffix = L".bmp";
    int64_t highest = 0;
    for (const plat::FindEntry& entry : plat::FindFiles(folder + L"\\" + prefix + L"*" + suffix)) {
        if (entry.name.size() <= prefix.size() + suffix.size())
            continue;
        const std::wstring digits = entry.name.substr(prefix.size(), entry.name.size() - prefix.size() - suffix.size());
        int64_t value = 0;
        bool number = digits.size() <= 10;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9') {
                number = false;
                break;
            }
            value = value * 10 + (c - L'0');
        }
        if (number && value > highest)
            highest = value;
    }
    return static_cast<int32_t>(std::min<int64_t>(highest + 1, INT32_MAX));
}

} // namespace

ScreenshotService& ScreenshotService::Instance()
{
    static ScreenshotService service;
    return service;
}

void ScreenshotService::SetTrigger(int32_t settingValue)
{
    plat::eHardwareKey key = plat::HK_ZOOMOUT;
    switch (settingValue) {
    case 2:
        key = plat::HK_ZOOMIN;
        break;
    case 3:
        key = plat::HK_BACK;
        break;
    case 4:
        key = plat::HK_HOME;
        break;
    case 5:
        key = plat::HK_INFO;
        break;
    case 6:
        key = plat::HK_SETTINGS;
        break;
    case 7:
        key = plat::HK_RETURN;
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> guard(lock_);
    key_ = key;
}

plat::eHardwareKey ScreenshotService::GetTrigger() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return key_;
}

void ScreenshotService::SetWindow(const plat::Window* window)
{
    std::lock_guard<std::mutex> guard(lock_);
    window_ = window;
}

void ScreenshotService::OnHardwareKey(const plat::eHardwareKey& key)
{
    if (key == GetTrigger())
        TakeScreenshot();
}

size_t ScreenshotService::RemoveUnfinishedShots()
{
    std::lock_guard<std::mutex> guard(lock_);
    const std::wstring folder = ShotFolder();
    size_t removed = 0;
    for (const plat::FindEntry& entry : plat::FindFiles(folder + L"\\*.new"))
        if ((entry.attributes & plat::kAttrDirectory) == 0 && plat::DeleteFile(folder + L"\\" + entry.name))
            ++removed;
    return removed;
}

bool ScreenshotService::TakeScreenshot()
{
    // The draw lock first: the resolution change replaces the window under it and then
    // tells this service, so a capture never meets a window on its way out.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    std::lock_guard<std::mutex> guard(lock_);
    if (window_ == nullptr)
        return false;
    std::vector<uint16_t> frame;
    int32_t width = 0;
    int32_t height = 0;
    window_->CaptureFrame(frame, width, height);

    // A 16-bit bitfields file of the 5-6-5 frame; rows bottom-up, each padded to 4 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(width) * 16 + 31) / 32) * 4;
    const uint32_t offset = kFileHeaderSize + kBitfieldsInfoSize;
    std::vector<uint8_t> bytes;
    bytes.reserve(offset + static_cast<size_t>(stride) * static_cast<size_t>(height));
    bytes.push_back('B');
    bytes.push_back('M');
    PutU32(bytes, offset + stride * static_cast<uint32_t>(height));
    PutU32(bytes, 0); // two reserved words
    PutU32(bytes, offset);
    AppendBitfieldsInfo(bytes, width, height);
    for (int32_t row = height - 1; row >= 0; --row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x)
            PutU16(bytes, frame[at + static_cast<size_t>(x)]);
        for (uint32_t pad = static_cast<uint32_t>(width) * 2; pad < stride; ++pad)
            bytes.push_back(0);
    }

    // A larger stored number wins; a short file says nothing. The number stops at the top of
    // its range rather than wrapping.
    const std::wstring folder = ShotFolder();
    const std::wstring counterPath = folder + L"\\" + kCounterName;
    if (std::unique_ptr<plat::File> file =
            plat::File::Open(counterPath, plat::Access::Read, plat::Disposition::OpenExisting)) {
        uint8_t stored[4];
        if (file->Read(stored, sizeof stored) == static_cast<int64_t>(sizeof stored)) {
            const auto value = static_cast<int32_t>(stored[0] | stored[1] << 8 | stored[2] << 16 |
                                                    static_cast<uint32_t>(stored[3]) << 24);
            if (value > counter_)
                counter_ = value;
        }
    } else {
        plat::CreateFolder(folder);
    }
    const int32_t free = AfterHighestShot(folder);
    if (free > counter_)
        counter_ = free;

    wchar_t number[16];
    std::swprintf(number, sizeof number / sizeof number[0], L"%03d", counter_);
    const std::wstring path = folder + L"\\" + kPrefix + number + L".bmp";
    // The number is used up whether or not the picture can be written.
    if (counter_ < INT32_MAX)
        ++counter_;
    std::vector<uint8_t> next;
    PutU32(next, static_cast<uint32_t>(counter_));
    const bool counted = WriteReplacing(counterPath, next);
    const bool written = WriteReplacing(path, bytes);
    // A full card: the key press must not pass for a picture taken.
    if (!counted || !written)
        PostUserMessage(kTextScreenshotNotSaved);
    return written;
}

void StorageCardListener::OnCardEvent()
{
    if (std::shared_ptr<IFatalExit> exit = ServiceSlot<IFatalExit>::Get())
        exit->FatalExit(kExitCode);
}
