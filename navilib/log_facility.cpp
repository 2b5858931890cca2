/*
 * Keeps a driver's logbook: each trip entry goes as a tab-separated line into a text file beside
 * the export path and, when a log file is active, as a signed binary record into that log.
 * Positions arrive through OnPosition, which sums the distance and keeps the top speed until
 * WriteEntry turns them into an entry. StartTrip opens a trip at once or leaves a start pending
 * for OnPosition or OnGuidanceState; EndTrip turns the text into a workbook. Both files grow
 * through AppendDurably, whose marker RestoreFromBackup settles after a stop. Methods holding
 * lock_ call others that take it again, so it must be recursive.
 */
#include "navilib/log_facility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/geo.h"
#include "base/sha1.h"
#include "base/path_functions.h"
#include "base/services/app_functionality.h"
#include "base/services/command_factory.h"
#include "navilib/spreadsheet_export.h"
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// The fix class that counts as a usable position; any other value is treated as no fix and pauses
// a running trip.
constexpr int32_t kValidFix = 2;
// "The logbook entry could not be stored."
constexpr int32_t kTextEntryNotSaved = 664;
// Indexed by the entry kind passed to WriteEntry and written as the record's first byte, so the
// order must match the kind constants.
constexpr uint8_t kRecordKinds[] = {0, 1, 255};
constexpr double kMetresToKilometres = 0.001;
// The 32-bit float 0.6214 times 0.001, as a double.
constexpr double kMetresToMiles = 0.000621399998664856;
// Same factor as in kMetresToMiles, so that speeds and distances in miles agree.
constexpr float kKmhToMph = 0.6214f;
// Room beyond the texts. WriteEntry's fixed fields take 57 bytes (1 kind, 8 text sizes, 4 mileage,
// 12 times, 24 floats, 8 flag and zeros) and the padding at most 7, so 64 are needed; new fields
// must stay within this room, as RecordBuffer leaves out what does not fit.
constexpr size_t kFixedRecordCapacity = 329;
// A backup of 16 bytes marks an append: the magic, then the log's length before it. A copy
// of a log made by older versions is never 16 bytes long (a log item takes at least 76).
constexpr char kMarkerMagic[8] = {'O', 'R', 'V', 'L', 'G', 'B', 'A', 'K'};
constexpr size_t kMarkerSize = 16;
// The marker of this version: its magic, the length before the append, the length after it
// and the SHA-1 of the appended bytes, so that an append that reached the file whole is kept
// (a kill after the data and before the marker's removal) and any other is undone.
constexpr char kAppendMagic[8] = {'O', 'R', 'V', 'L', 'G', 'A', 'P', '2'};
// Offsets: 0 magic, 8 length before, 16 length after, 24 digest. RestoreFromBackup tells the
// marker forms apart by size first, so this total must differ from kMarkerSize.
constexpr size_t kAppendMarkerSize = 8 + 8 + 8 + Sha1::kDigestSize;

// Local wall-clock time in file time units of 100 ns, so 1 ms is 10000 units. It follows the local
// clock and can jump back, which SecondsSince allows for.
uint64_t LocalFileTime(plat::SystemTime& local)
{
    plat::GetLocalTime(local);
    const int64_t seconds = plat::SystemTimeToUnixTime(local);
    return plat::kFileTimeUnixEpoch + static_cast<uint64_t>(seconds) * plat::kFileTimeUnitsPerSecond +
           uint64_t{local.milliseconds} * 10000u;
}

// Whole seconds from an earlier file time; 0 when it is not set or lies ahead (the local
// clock was put back).
int64_t SecondsSince(uint64_t then, uint64_t now)
{
    // Without this test the unsigned subtraction would wrap to a huge duration.
    if (then == 0 || now <= then)
        return 0;
    return static_cast<int64_t>((now - then) / plat::kFileTimeUnitsPerSecond);
}

// Hours are not cut at 24: a 25-hour trip shows 25:00:00.
std::wstring FormatDuration(int64_t seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.2lld:%.2d:%.2d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return plat::CodePageToWide(text);
}

std::wstring Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return plat::CodePageToWide(text);
}

// Changes only the first point, which is enough for a single number: 12.50 becomes 12,50.
std::wstring DecimalComma(std::wstring text)
{
    const size_t point = text.find(L'.');
    if (point != std::wstring::npos)
        text[point] = L',';
    return text;
}

// A tab or line break inside a text would split its line or field in the text file.
std::wstring ForLine(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) {
        if (c == L'\t' || c == L'\n' || c == L'\r')
            c = L' ';
    }
    return out;
}

// Null gives an empty text; a longer one is cut at kMaxEntryText characters, which limits the size
// of the record.
std::wstring Bounded(const std::wstring* text)
{
    if (!text)
        return std::wstring();
    return text->substr(0, LogFacilityImpl::kMaxEntryText);
}

// Counts the 16-bit units the text takes in the record. Where wchar_t has 32 bits, a character
// above 0xFFFF becomes a surrogate pair and counts 2, so that WriteEntry's buffer is large enough.
size_t Utf16Units(const std::wstring& text)
{
    size_t units = 0;
    for (wchar_t c : text)
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

// Least significant byte first on any host: 1000 is written as E8 03 00 00.
void Put32(RecordBuffer& buffer, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    buffer.Write(bytes, 4);
}

// Copies the bits of the float rather than converting its value: 1.0 goes out as 00 00 80 3F.
void PutFloat(RecordBuffer& buffer, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Put32(buffer, bits);
}

// Reads what Put64 wrote: the loop runs from the highest byte down, so the first byte in memory
// ends up lowest.
uint64_t Get64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void Put64(uint8_t* bytes, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Digest(const uint8_t* data, size_t size, uint8_t out[Sha1::kDigestSize])
{
    Sha1 sha;
    sha.Update(data, static_cast<int64_t>(size));
    sha.Final(out);
}

// Made whole or not at all: written beside, flushed, then put in place.
bool WriteMarkerFile(const std::wstring& markerPath, const uint8_t* marker, size_t size)
{
    const std::wstring temporary = markerPath + L".new";
    {
        std::unique_ptr<plat::File> file =
            plat::File::Open(temporary, plat::Access::Write, plat::Disposition::CreateAlways);
        if (!file || file->Write(marker, size) != static_cast<int64_t>(size) || !file->Flush()) {
            file.reset();
            plat::DeleteFile(temporary);
            return false;
        }
    }
    // The block above has closed the file by now; an open handle can make a replacement fail on
    // some platforms.
    return plat::ReplaceFile(temporary, markerPath);
}

bool CutTo(plat::File& file, uint64_t length)
{
    // The new length is flushed at once, because the callers delete the marker right after a
    // successful cut.
    return file.Seek(static_cast<int64_t>(length), plat::SeekOrigin::Begin) >= 0 && file.Truncate() && file.Flush();
}

// Undoes an append whose marker was left behind, unless it reached the file whole; then the
// marker goes.
bool RestoreFromBackup(const std::wstring& logPath, const std::wstring& backupPath)
{
    std::unique_ptr<plat::File> backup =
        plat::File::Open(backupPath, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!backup)
        return false;
    uint8_t marker[kAppendMarkerSize];
    const int64_t size = backup->Size();
    // Three forms are told apart by size and magic. The size test comes first, so at most one Read
    // runs and it starts at the beginning of the file; whatever is neither marker is taken as a
    // full copy.
    const bool isOld = size == static_cast<int64_t>(kMarkerSize) &&
                       backup->Read(marker, kMarkerSize) == static_cast<int64_t>(kMarkerSize) &&
                       std::memcmp(marker, kMarkerMagic, sizeof kMarkerMagic) == 0;
    const bool isNew = !isOld && size == static_cast<int64_t>(kAppendMarkerSize) &&
                       backup->Read(marker, kAppendMarkerSize) == static_cast<int64_t>(kAppendMarkerSize) &&
                       std::memcmp(marker, kAppendMagic, sizeof kAppendMagic) == 0;
    backup.reset();
    if (!isOld && !isNew) // a whole copy of the log
        return plat::CopyFile(backupPath, logPath, false) && plat::DeleteFile(backupPath);
    const uint64_t before = Get64(marker + 8);
    std::unique_ptr<plat::File> log = plat::File::Open(logPath, plat::Access::ReadWrite, plat::Disposition::OpenAlways);
    if (!log)
        return false;
    const int64_t length = log->Size();
    if (length < 0)
        return false;
    // By default the file goes back to its old length; only a marker with a matching digest raises
    // this.
    uint64_t keep = before;
    if (isNew) {
        const uint64_t after = Get64(marker + 16);
        // The bounds keep a damaged marker from asking for a huge buffer: at most 16 MiB are read
        // back. Example: with before 1000 and after 1200, a file of 1100 bytes fails the length
        // test and is cut to 1000, while one of 1200 bytes with the right digest keeps them all.
        if (after > before && after - before <= (uint64_t{1} << 24) && static_cast<uint64_t>(length) >= after) {
            std::vector<uint8_t> appended(static_cast<size_t>(after - before));
            uint8_t digest[Sha1::kDigestSize];
            if (log->ReadAt(appended.data(), appended.size(), static_cast<int64_t>(before)) ==
                static_cast<int64_t>(appended.size())) {
                Digest(appended.data(), appended.size(), digest);
                if (std::memcmp(digest, marker + 24, Sha1::kDigestSize) == 0)
                    keep = after;
            }
        }
    }
    // A file no longer than keep is left alone. When the cut fails the marker stays, so that the
    // next call can try again.
    if (static_cast<uint64_t>(length) > keep && !CutTo(*log, keep))
        return false;
    log.reset();
    return plat::DeleteFile(backupPath);
}

// Appends so that a kill or a power cut at any byte leaves the file as it was before or
// with the whole append: the marker names both lengths and the data's digest, the data go in
// one write and are flushed before the marker is removed. A failed write is undone at once.
bool AppendDurably(const std::wstring& path, const std::wstring& markerPath, const uint8_t* data, size_t size)
{
    // A marker left over must be settled first: the new one would replace it and lose the length
    // to go back to.
    if (plat::FileExists(markerPath) && !RestoreFromBackup(path, markerPath))
        return false;
    std::unique_ptr<plat::File> file = plat::File::Open(path, plat::Access::ReadWrite, plat::Disposition::OpenAlways);
    if (!file)
        return false;
    const int64_t length = file->Size();
    if (length < 0)
        return false;
    uint8_t marker[kAppendMarkerSize];
    std::memcpy(marker, kAppendMagic, sizeof kAppendMagic);
    Put64(marker + 8, static_cast<uint64_t>(length));
    Put64(marker + 16, static_cast<uint64_t>(length) + size);
    Digest(data, size, marker + 24);
    // The marker must be in place before the first data byte, or a half-done append could not be
    // recognised later.
    if (!WriteMarkerFile(markerPath, marker, sizeof marker))
        return false;
    // The seek must land on the length named in the marker; otherwise nothing is written, as data
    // at another offset would not match it.
    const bool written = file->Seek(0, plat::SeekOrigin::End) == length &&
                         file->Write(data, size) == static_cast<int64_t>(size) && file->Flush();
    if (!written) {
        // A full disk: nothing of the append stays, and neither does its marker.
        if (CutTo(*file, static_cast<uint64_t>(length))) {
            file.reset();
            plat::DeleteFile(markerPath);
        }
        // If the cut failed too, the marker is still there and the next append to this file tries
        // the cut again.
        return false;
    }
    file.reset();
    // A marker that stays behind here still matches the data, so the next RestoreFromBackup keeps
    // the append.
    plat::DeleteFile(markerPath);
    return true;
}

bool AppendText(const std::wstring& path, const std::wstring& text)
{
    const std::string bytes = plat::WideToUtf8(text);
    return AppendDurably(path, LogFacilityImpl::BackupPath(path), reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size());
}

} // namespace

// Seconds since 1970 as read from the local clock, not UTC; out, when given, gets the same value
// cut to 32 bits.
int64_t GetCurrentTimeStamp(uint32_t* out)
{
    plat::SystemTime local;
    const uint64_t now = LocalFileTime(local);
    const int64_t seconds = (static_cast<int64_t>(now) - static_cast<int64_t>(plat::kFileTimeUnixEpoch)) /
                            static_cast<int64_t>(plat::kFileTimeUnitsPerSecond);
    if (out)
        *out = static_cast<uint32_t>(seconds);
    return seconds;
}

// The result points to one record per thread, so the next call on the same thread overwrites it;
// copy it to keep it. Null gives null.
const CalendarTime* SecondsToCalendar(const uint32_t* seconds)
{
    thread_local CalendarTime record;
    if (!seconds)
        return nullptr;
    plat::SystemTime time;
    plat::FileTimeToSystemTime(uint64_t{*seconds} * plat::kFileTimeUnitsPerSecond, time);
    record = CalendarTime();
    record.second = time.second;
    record.minute = time.minute;
    record.hour = time.hour;
    record.day = time.day;
    record.month = time.month;
    record.year = time.year;
    record.dayOfWeek = time.dayOfWeek;
    return &record;
}

// Takes the smaller from the larger, since an unsigned difference would wrap: 3 and 5 give 2 in
// either order.
double AbsoluteDifference(uint32_t a, uint32_t b)
{
    return a > b ? static_cast<double>(a - b) : static_cast<double>(b - a);
}

// A piece that does not fit is left out whole, yet position_ still moves on by its size, so it
// counts what was asked for, not what was stored.
void RecordBuffer::Write(const void* data, size_t count)
{
    if (count > 0 && position_ + count <= bytes_.size())
        std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
}

// Stored as UTF-16LE behind a 16-bit count of bytes, not characters: two ASCII letters give 04 00
// and then four bytes. Whatever lies beyond 65535 bytes is dropped.
void RecordBuffer::WriteText(const std::wstring& text)
{
    const std::vector<uint8_t> bytes = plat::EncodeUtf16LE(text);
    const uint16_t count = static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0xFFFF));
    const uint8_t size[2] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    Write(size, 2);
    Write(bytes.data(), count);
}

// The lists are created here and deleted in the destructor as pairs; a new event needs a line in
// both.
ILogFacility::ILogFacility()
{
    ListenerList::Create(fixStateChanged_);
    ListenerList::Create(tripStarted_);
    ListenerList::Create(tripEnded_);
    ListenerList::Create(startQuery_);
}

ILogFacility::~ILogFacility()
{
    ListenerList::Delete(fixStateChanged_);
    ListenerList::Delete(tripStarted_);
    ListenerList::Delete(tripEnded_);
    ListenerList::Delete(startQuery_);
}

LogFacilityImpl::LogFacilityImpl(const six::IntfPtr<IComponentContext>& context,
                                 std::shared_ptr<ILogRoutingSource> routing, const ModPowKey& key)
    : context_(context), routing_(std::move(routing)), key_(key)
{
    plat::DebugOutputA("Constructor LogFacilityImpl\n");
    GetColumnNames(titles_);
}

LogFacilityImpl::~LogFacilityImpl()
{
    // Ends incoming notifications before the members they would use are destroyed.
    DisconnectAll();
    plat::DebugOutputA("Destructor LogFacilityImpl\n");
}

// The order fixes the column numbers used in WriteEntry. Titles 1 to 3 are no columns of their
// own: they are the words put into column 0 for a start, an intermediate point and an end.
void LogFacilityImpl::GetColumnNames(std::vector<std::wstring>& titles)
{
    titles = {L"Points",
              L"Start",
              L"Intermediate point",
              L"End",
              L"Comments",
              L"Mileage",
              L"Purpose",
              L"City",
              L"Street",
              L"Date",
              L"Time",
              L"Duration (section)",
              L"Duration (total)",
              L"Distance (section)",
              L"Distance (total)",
              L"Average speed",
              L"Max. speed",
              L"Lon",
              L"Lat"};
}

// Leaves startMode_, lastGps_ and miles_ alone: StartTrip sets the mode itself, the start entry
// needs the last position, and WriteEntry reads the unit anew at each start.
void LogFacilityImpl::ResetTripState()
{
    previousLon_ = 0.0f;
    previousLat_ = 0.0f;
    totalDistance_ = 0.0;
    distanceAtLastEntry_ = 0.0;
    maxSpeed_ = 0;
    comment_.clear();
    mileage_ = 0;
    purpose_.clear();
    tripActive_ = false;
    paused_ = false;
    purposeCode_ = 0;
    tripStartTime_ = 0;
    lastEntryTime_ = 0;
    updateAtDestinations_ = true;
}

bool LogFacilityImpl::HasValidFix()
{
    MutexGuard guard(lock_);
    return lastGps_ && lastGps_->GetFixClass() == kValidFix;
}

// Asks the listeners before a trip starts. They agree by setting the bool behind the pointer; if
// none does, it stays false and the start is refused. The callers hold lock_, so listeners run
// under it.
bool LogFacilityImpl::QueryGuardedStart()
{
    bool answer = false;
    bool* answerPointer = &answer;
    NotifyListeners(startQuery_, answerPointer);
    if (!answer) {
        startMode_ = kAtOnce; // no deferred start follows a refusal
        return false;
    }
    // A failed entry leaves startMode_ as it is, so a start waiting for a fix is tried again at
    // the next one.
    tripActive_ = WriteEntry(comment_, mileage_, purpose_, kStartEntry, purposeCode_);
    return tripActive_;
}

// False need not mean a refusal: with kAtFirstFix or kAtGuidance the settings are stored and the
// start stays pending until OnPosition or OnGuidanceState begins the trip. Only kAtOnce demands a
// valid fix here, and no mode starts without an existing routing.
bool LogFacilityImpl::StartTrip(const std::wstring* exportPath, const std::wstring* comment, int32_t mileage,
                                const std::wstring* purpose, int32_t startMode, bool updateAtDestinations,
                                int32_t purposeCode)
{
    MutexGuard guard(lock_);
    if (tripActive_ || !exportPath || (startMode == kAtOnce && !HasValidFix()))
        return false;
    std::shared_ptr<ILogRouting> routing = routing_ ? routing_->GetExistingRouting() : nullptr;
    if (!routing)
        return false;
    // Must come before the settings are stored, as it clears the comment, mileage, purpose and
    // purpose code.
    ResetTripState();
    exportPath_ = *exportPath;
    CreateDirectoryPath(DirectoryOfPath(exportPath_).c_str());
    comment_ = Bounded(comment);
    purpose_ = Bounded(purpose);
    mileage_ = mileage;
    startMode_ = startMode;
    updateAtDestinations_ = updateAtDestinations;
    purposeCode_ = purposeCode;

    if (startMode == kAtOnce)
        tripActive_ = WriteEntry(comment_, mileage_, purpose_, kStartEntry, purposeCode_);
    else if (startMode == kAtFirstFix && HasValidFix())
        QueryGuardedStart();
    else if (startMode == kAtGuidance && routing->IsGuidanceActive())
        QueryGuardedStart();
    // True marks a new trip; OnPosition sends false when a paused one goes on.
    if (tripActive_)
        NotifyListeners(tripStarted_, true);
    return tripActive_;
}

// Adds an intermediate entry, but not during a pause. The given texts replace the stored ones, so
// null clears them, and later entries at destinations repeat them.
bool LogFacilityImpl::UpdateTrip(const std::wstring* comment, const std::wstring* purpose, int32_t purposeCode)
{
    MutexGuard guard(lock_);
    if (!tripActive_ || paused_)
        return false;
    comment_ = Bounded(comment);
    purpose_ = Bounded(purpose);
    purposeCode_ = purposeCode;
    return WriteEntry(comment_, mileage_, purpose_, kIntermediateEntry, purposeCode_);
}

bool LogFacilityImpl::EndTrip(const std::wstring* comment, const std::wstring* purpose)
{
    MutexGuard guard(lock_);
    if (!tripActive_)
        return false;
    // Cleared before anything can fail: the trip is over whatever the result, and no pending start
    // is left behind.
    tripActive_ = false;
    startMode_ = kNone;
    // Without its end line the trip text would export an unfinished trip over the workbook.
    const bool ended = WriteEntry(Bounded(comment), mileage_, Bounded(purpose), kEndEntry, -1);
    // The new workbook is written beside the old one and replaces it only when whole.
    const std::wstring textPath = exportPath_ + L".tmp";
    const std::wstring newPath = exportPath_ + L".new";
    plat::DeleteFile(newPath);
    // A line whose append could not be undone is never exported.
    const std::wstring textMarker = BackupPath(textPath);
    const bool settled = !plat::FileExists(textMarker) || RestoreFromBackup(textPath, textMarker);
    bool exported = ended && settled && spreadsheet::ExportSpreadsheet(textPath, newPath) &&
                    plat::ReplaceFile(newPath, exportPath_);
    // One message per failure: when the end line could not be appended, WriteEntry has posted its
    // own.
    if (!exported) {
        plat::DeleteFile(newPath);
        if (ended)
            PostUserMessage(kTextEntryNotSaved);
    }
    NotifyListeners(tripEnded_, true);
    return exported;
}

// Refused during a trip, because the title line is already in the text file. Missing titles become
// empty, which leaves their columns out, and the resize keeps WriteEntry's indexes in range.
bool LogFacilityImpl::SetExportSettings(const std::vector<std::wstring>& titles)
{
    MutexGuard guard(lock_);
    if (tripActive_)
        return false;
    titles_ = titles;
    titles_.resize(kColumnCount);
    return true;
}

// The mileage handed out includes the distance driven so far, whereas mileage_ stays at its value
// from the start.
bool LogFacilityImpl::GetTripInfo(std::wstring& comment, int32_t& mileage, std::wstring& purpose)
{
    MutexGuard guard(lock_);
    if (!tripActive_)
        return false;
    comment = comment_;
    mileage = CurrentMileage();
    purpose = purpose_;
    return true;
}

// Null only switches the log off and keeps the old path. With a path, leftovers are settled even
// when active is false.
void LogFacilityImpl::SetLogFile(bool active, const std::wstring* path)
{
    MutexGuard guard(lock_);
    if (!path) {
        logActive_ = false;
        return;
    }
    logPath_ = *path;
    CreateDirectoryPath(DirectoryOfPath(logPath_).c_str());
    // A restore from an older backup copies the log: a copy a kill stopped leaves its file.
    plat::RemoveStaleCopies(DirectoryOfPath(logPath_));
    // An append a stopped program left half done is settled now, not at the next entry, so
    // that the log reads whole in between.
    const std::wstring backup = BackupPath(logPath_);
    if (plat::FileExists(backup))
        RestoreFromBackup(logPath_, backup);
    logActive_ = active;
}

void LogFacilityImpl::OnPosition(six::IntfPtr<ILogPosition> position)
{
    MutexGuard guard(lock_);
    if (!position)
        return;
    const int32_t fixClass = position->GetFixClass();
    if (tripActive_) {
        if (fixClass == kValidFix) {
            // The first fix after a gap resumes the trip. The previous point is kept over the
            // pause, so the gap later counts as one straight step.
            if (paused_) {
                paused_ = false;
                NotifyListeners(tripStarted_, false);
            }
            const LogPositionSummary summary = position->GetGPSInfo();
            // Slower positions are left out of the distance, so that jitter at a standstill does
            // not add up.
            if (summary.speed >= 2) {
                // 0, 0 stands for no previous point yet: the first position only sets where
                // measuring begins.
                if (previousLon_ == 0.0f && previousLat_ == 0.0f) {
                    previousLon_ = summary.longitude;
                    previousLat_ = summary.latitude;
                } else if (summary.longitude != previousLon_ || summary.latitude != previousLat_) {
                    const double step = GeoDistance(previousLon_, previousLat_, summary.longitude, summary.latitude);
                    // Short steps add nothing, yet the previous point moves on all the same: a
                    // step of 1.2 m is lost, one of 12 m counts in full.
                    if (step > 1.5)
                        totalDistance_ += step;
                    previousLon_ = summary.longitude;
                    previousLat_ = summary.latitude;
                }
            }
            if (summary.speed > maxSpeed_)
                maxSpeed_ = summary.speed;
        } else if (!paused_) {
            // Set once per gap; tripEnded_ with false tells the listeners that the trip is paused,
            // not over.
            paused_ = true;
            NotifyListeners(tripEnded_, false);
        }
        lastGps_ = position;
    } else if (fixClass == kValidFix && startMode_ == kAtFirstFix) {
        // Stored first, because the start entry takes its position from lastGps_.
        lastGps_ = position;
        if (QueryGuardedStart())
            NotifyListeners(tripStarted_, true);
        else
            NotifyListeners(fixStateChanged_, true);
    } else {
        // With no trip running, listeners hear only of a change of class; before the first
        // position the class counts as 0.
        const int32_t lastClass = lastGps_ ? lastGps_->GetFixClass() : 0;
        if (fixClass != lastClass)
            NotifyListeners(fixStateChanged_, fixClass == kValidFix);
        lastGps_ = position;
    }
}

// Begins a trip left pending by StartTrip with kAtGuidance. Without a valid fix nothing changes,
// so a later call can still start it.
void LogFacilityImpl::OnGuidanceState(bool guidanceActive)
{
    MutexGuard guard(lock_);
    if (!tripActive_ && guidanceActive && startMode_ == kAtGuidance && HasValidFix() && QueryGuardedStart())
        NotifyListeners(tripStarted_, true);
}

// Repeats the stored texts as an intermediate entry; UpdateTrip refuses it when no trip runs or
// the trip is paused.
void LogFacilityImpl::OnDestinationReached()
{
    MutexGuard guard(lock_);
    if (!updateAtDestinations_)
        return;
    const std::wstring comment = comment_;
    const std::wstring purpose = purpose_;
    UpdateTrip(&comment, &purpose, purposeCode_);
}

double LogFacilityImpl::MetresToUnit() const
{
    return miles_ ? kMetresToMiles : kMetresToKilometres;
}

// The cast drops the fraction: 1000 km at the start plus 2500 m driven give 1002.
int32_t LogFacilityImpl::CurrentMileage() const
{
    return static_cast<int32_t>(mileage_ + totalDistance_ * MetresToUnit());
}

// Builds the same entry twice, as a text line and as a binary record, from lastGps_ and the
// counters that OnPosition keeps. The result speaks for the text line only: a failed log append
// posts a message but does not stop the trip.
bool LogFacilityImpl::WriteEntry(const std::wstring& comment, int32_t mileage, const std::wstring& purpose,
                                 int32_t kind, int32_t purposeCode)
{
    if (!lastGps_)
        return false;
    std::wstring line;
    if (kind == kStartEntry) {
        std::shared_ptr<IAppFunctionality> app = context_ ? context_->GetAppFunctionality() : nullptr;
        // Read only at the start, so that all entries of a trip use the same unit.
        miles_ = app && app->GetDistanceUnit() == 1;
        // The title line. Its test for skipped columns must stay the same as in the loop over the
        // values, or titles and values would shift against each other.
        for (size_t column = 0; column < kColumnCount; ++column) {
            if ((column >= 1 && column <= 3) || titles_[column].empty())
                continue;
            line += ForLine(titles_[column]);
            if (column != 18)
                line += L'\t';
        }
    }
    // The break comes before the entry: it ends the title line or the entry written before.
    line += L'\n';

    plat::SystemTime local;
    const uint64_t now = LocalFileTime(local);
    int64_t sectionSeconds = 0;
    int64_t totalSeconds = 0;
    double sectionDistance = 0.0;
    if (kind == kStartEntry) {
        tripStartTime_ = now;
        lastEntryTime_ = now;
        totalDistance_ = 0.0;
        distanceAtLastEntry_ = 0.0;
    } else {
        totalSeconds = SecondsSince(tripStartTime_, now);
        sectionSeconds = SecondsSince(lastEntryTime_, now);
        // A section runs from entry to entry: with 5000 m at the last one and 8000 m now, it is
        // 3000 m long.
        sectionDistance = totalDistance_ - distanceAtLastEntry_;
        distanceAtLastEntry_ = totalDistance_;
        lastEntryTime_ = now;
    }
    float averageKmh = 0.0f;
    // Example: 1500 m in 120 s give 1500 * 30 * 0.001 = 45 km/h. Without time or distance the
    // average stays 0, which also avoids a division by zero.
    if (sectionSeconds > 0 && sectionDistance > 0.0)
        averageKmh = static_cast<float>(sectionDistance * (3600.0 / static_cast<double>(sectionSeconds)) * 0.001);
    // The maximum is not shown below the whole part of the average: a top speed of 40 with an
    // average of 45 gives 45. The top speed then starts again at 0 for the next section.
    int32_t maxKmh = std::max(static_cast<int32_t>(averageKmh), maxSpeed_);
    maxSpeed_ = 0;
    const float average = miles_ ? averageKmh * kKmhToMph : averageKmh;
    const int32_t maxSpeed = miles_ ? static_cast<int32_t>(static_cast<float>(maxKmh) * kKmhToMph) : maxKmh;
    const double unit = MetresToUnit();
    const int32_t currentMileage = static_cast<int32_t>(mileage + totalDistance_ * unit);

    const LogPositionSummary summary = lastGps_->GetGPSInfo();
    const LogRoadNames road = lastGps_->GetRoadInfo();
    const std::wstring place = road.place.substr(0, kMaxEntryText);
    const std::wstring street = (road.street.empty() ? road.secondStreet : road.street).substr(0, kMaxEntryText);

    char text[64];
    std::wstring values[kColumnCount];
    values[0] = titles_[kind == kStartEntry ? 1 : kind == kIntermediateEntry ? 2 : 3];
    values[4] = comment;
    std::snprintf(text, sizeof text, "%d", currentMileage);
    values[5] = DecimalComma(plat::CodePageToWide(text));
    values[6] = purpose;
    values[7] = place;
    values[8] = street;
    std::snprintf(text, sizeof text, "%.2d.%.2d.%.4d", local.day, local.month, local.year);
    values[9] = plat::CodePageToWide(text);
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", local.hour, local.minute, local.second);
    values[10] = plat::CodePageToWide(text);
    values[11] = FormatDuration(sectionSeconds);
    values[12] = FormatDuration(totalSeconds);
    values[13] = DecimalComma(Format("%.2f", sectionDistance * unit));
    values[14] = DecimalComma(Format("%.2f", totalDistance_ * unit));
    values[15] = DecimalComma(Format("%.2f", average));
    std::snprintf(text, sizeof text, "%d", maxSpeed);
    values[16] = plat::CodePageToWide(text);
    // Coordinates keep their decimal point, while distances and the average speed get a comma.
    values[17] = Format("%.5f", summary.longitude);
    values[18] = Format("%.5f", summary.latitude);
    for (size_t column = 0; column < kColumnCount; ++column) {
        if ((column >= 1 && column <= 3) || titles_[column].empty())
            continue;
        line += ForLine(values[column]);
        if (column != 18)
            line += L'\t';
    }

    std::snprintf(text, sizeof text, "%d", purposeCode);
    const std::wstring purposeText = plat::CodePageToWide(text);
    const size_t textUnits = Utf16Units(comment) + Utf16Units(purposeText) + Utf16Units(place) + Utf16Units(street);
    // Each unit takes two bytes. The record holds the purpose as its code in decimal digits, not
    // as the purpose text of the line.
    RecordBuffer record(kFixedRecordCapacity + 2 * textUnits);
    record.Write(&kRecordKinds[kind], 1);
    record.WriteText(comment);
    Put32(record, static_cast<uint32_t>(currentMileage));
    record.WriteText(purposeText);
    record.WriteText(place);
    record.WriteText(street);
    uint32_t stamp = 0;
    GetCurrentTimeStamp(&stamp);
    Put32(record, stamp);
    // Capped so that a very long duration does not wrap in the 32-bit field.
    Put32(record, static_cast<uint32_t>(std::min<int64_t>(sectionSeconds, INT32_MAX)));
    Put32(record, static_cast<uint32_t>(std::min<int64_t>(totalSeconds, INT32_MAX)));
    PutFloat(record, static_cast<float>(sectionDistance * unit));
    PutFloat(record, static_cast<float>(totalDistance_ * unit));
    PutFloat(record, average);
    PutFloat(record, static_cast<float>(maxSpeed));
    PutFloat(record, summary.longitude);
    PutFloat(record, summary.latitude);
    const uint8_t milesFlag = miles_ ? 1 : 0;
    record.Write(&milesFlag, 1);
    const uint8_t zeros[8] = {};
    record.Write(zeros, 7);
    // Fills up to a multiple of 8: a record of 59 bytes gets 5 more zeros, one of 64 none.
    if (record.Size() % 8 != 0)
        record.Write(zeros, 8 - record.Size() % 8);
    bool logged = true;
    // SignFile takes a 16-bit length, which the cast would cut for a larger record.
    if (logActive_ && record.Size() <= 0xFFFF)
        logged = SignFile(logPath_, record.Data(), static_cast<uint16_t>(record.Size()));

    if (kind == kEndEntry)
        line += L'\n';
    const bool written = AppendText(exportPath_ + L".tmp", line);
    // A full card: the files keep what they held, and the driver must know the entry is not kept.
    if (!logged || !written)
        PostUserMessage(kTextEntryNotSaved);
    return written;
}

// Puts a signature block in front of the record and appends both. With an empty path or record, or
// when signing fails, the log is not touched.
bool LogFacilityImpl::SignFile(const std::wstring& logPath, uint8_t* record, uint16_t n)
{
    if (logPath.empty() || !record || n == 0)
        return false;
    uint8_t block[kSignatureBlockSize];
    if (!SignRecord(key_, record, n, block))
        return false;
    return AppendToLogFile(logPath, block, sizeof block, record, n);
}

// Where the append marker of a file lies: /logs/trip.dat gives /logs/trip.bak, and /logs.d/trip
// gives /logs.d/trip.bak. Files that differ only in their extension get the same marker path, so
// they must not be appended to side by side.
std::wstring LogFacilityImpl::BackupPath(const std::wstring& logPath)
{
    const size_t dot = logPath.find_last_of(L'.');
    const size_t separator = logPath.find_last_of(L"\\/");
    // A dot in a folder name is no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return logPath + L".bak";
    return logPath.substr(0, dot) + L".bak";
}

// Writes the 16-byte form without a digest, on which RestoreFromBackup cuts a longer log back to
// logLength whatever was appended.
bool LogFacilityImpl::WriteBackupMarker(const std::wstring& backupPath, uint64_t logLength)
{
    uint8_t marker[kMarkerSize];
    std::memcpy(marker, kMarkerMagic, sizeof kMarkerMagic);
    Put64(marker + 8, logLength);
    return WriteMarkerFile(backupPath, marker, sizeof marker);
}

bool LogFacilityImpl::AppendToLogFile(const std::wstring& logPath, const uint8_t* block, size_t blockSize,
                                      const uint8_t* record, size_t n)
{
    // Block and record in one write: the block names the record's length, so a reader knows a
    // cut record, and there is no moment with a block and no record after a kill.
    std::vector<uint8_t> item(block, block + blockSize);
    item.insert(item.end(), record, record + n);
    return AppendDurably(logPath, BackupPath(logPath), item.data(), item.size());
}
