/*
 * Keeps an ordered list of configuration sections and a list of listeners under one lock, and
 * moves values between sections, records and an INI file. Get and Set look up the first section
 * that matches a record and make one when there is none; Get copies out before its listeners run,
 * Set calls them before it stores. Load first makes the sections the file names, then reads their
 * values and publishes them, and Save walks the same list back to the file. Publish runs through
 * GetQuiet and Set, so its listeners see OnSet. Public methods call each other while holding the
 * lock, which works only because it is recursive.
 */
#include "positioning/pos_config_manager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "base/system.h"

namespace {

void RaiseError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentPosConfigManager, code, severity, {}, {}, -1);
}

// Any path beginning with the bare file name stands for the file in the program's folder.
std::wstring ResolveConfigPath(const std::wstring& path)
{
    // Text after the name is dropped: "spgps.ini.old" gives the same file as "spgps.ini", while
    // "C:\data\spgps.ini" passes through unchanged because the name is not at its start.
    if (path.starts_with(PosNames::kIniFileName))
        return GetAbsolutePath(PosNames::kIniFileName);
    return path;
}

std::wstring SensorKey(int32_t n)
{
    return PosNames::kSensorKeyPrefix + std::to_wstring(n);
}

// The type's record under its default name; null for a type or connection kind without one.
std::unique_ptr<PosConfigRecord> MakeDefaultRecord(int32_t type, int32_t connectionKind)
{
    // Ini has no case here, and Connection with kind Undef reaches the inner default, so Publish
    // turns both down with error 6.
    switch (type) {
    case ConfigType::Positioner:
        return std::make_unique<PositionerConfig>();
    case ConfigType::MapMatcher:
        return std::make_unique<MapMatcherConfig>();
    case ConfigType::Simulation:
        return std::make_unique<SimulationConfig>();
    case ConfigType::Sensor:
        return std::make_unique<SensorConfig>();
    case ConfigType::Parser:
        return std::make_unique<ParserConfig>();
    case ConfigType::Connection:
        switch (connectionKind) {
        case ConnectionType::Serial:
            return std::make_unique<SerialConnectionConfig>();
        case ConnectionType::Can:
            return std::make_unique<CanConnectionConfig>();
        case ConnectionType::Most:
            return std::make_unique<MostConnectionConfig>();
        case ConnectionType::Gala:
            return std::make_unique<GalaConnectionConfig>();
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

} // namespace

PosConfigManager::PosConfigManager()
{
    RaiseError(kPosConfigSuccess, kSeverityWarning);
}

PosConfigManager::~PosConfigManager() = default;

const ComponentError* PosConfigManager::GetLastError()
{
    return GetLastComponentError();
}

const wchar_t* PosConfigManager::RootKey(int32_t type)
{
    // Sensor falls to the default because its root keys are numbered and come from SensorKey
    // instead.
    switch (type) {
    case ConfigType::Ini:
        return PosNames::kIni;
    case ConfigType::Positioner:
        return PosNames::kPositioner;
    case ConfigType::MapMatcher:
        return PosNames::kMapMatcher;
    case ConfigType::Simulation:
        return PosNames::kSimulation;
    case ConfigType::Parser:
        return PosNames::kParser;
    case ConfigType::Connection:
        return PosNames::kConnectionType;
    default:
        return nullptr;
    }
}

bool PosConfigManager::Get(PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    // Name and type are taken before any listener runs, since OnGet may write to the record and
    // the choice of listeners must not change halfway through the walk.
    const std::wstring name = record.GetName();
    const int32_t type = record.GetType();
    const bool filled = GetQuiet(record);
    // Listeners are called even when no stored values could be copied; the result tells only about
    // the copy.
    CallListeners(name, type, [&record](IPosConfigListener* listener) { listener->OnGet(record); });
    return filled;
}

bool PosConfigManager::Set(const PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    CallListeners(record.GetName(), record.GetType(),
                  [&record](IPosConfigListener* listener) { listener->OnSet(record); });
    // The lookup comes after the listener calls because a listener may call back and change the
    // section list, which could leave an earlier pointer dangling.
    if (ConfigSection* section = FindSection(record)) {
        if (section->Apply(record))
            return true;
        RaiseError(kPosConfigNoSectionKind, kSeverityError);
        return false;
    }
    // FindSection has already recorded warning 8 by now, so a Set that makes its section can
    // return true with that code raised on the way.
    return CreateAndApply(record);
}

bool PosConfigManager::GetQuiet(PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    if (ConfigSection* section = FindSection(record)) {
        if (section->CopyTo(record))
            return true;
        RaiseError(kPosConfigNoSectionKind, kSeverityError);
        return false;
    }
    return CreateAndCopy(record);
}

bool PosConfigManager::Find(const PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    return FindSection(record) != nullptr;
}

// The caller must hold the lock. The pointer carries no reference of its own and is good only
// while sections_ keeps the section. With several matches the first one made wins.
ConfigSection* PosConfigManager::FindSection(const PosConfigRecord& record)
{
    for (const auto& section : sections_) {
        if (section->Matches(record))
            return section.Get();
    }
    RaiseError(kPosConfigSectionNotFound, kSeverityWarning);
    return nullptr;
}

bool PosConfigManager::AppendSection(const six::RefCntPtr<ConfigSection>& section)
{
    try {
        sections_.push_back(section);
        return true;
    } catch (const std::bad_alloc&) {
        // When memory runs out the list stays as it was and no error code is recorded; callers see
        // only the false result.
        return false;
    }
}

// Does not look for an existing section. Called directly for a name already present, it appends a
// second section that FindSection does not reach, because the earlier match is found first.
bool PosConfigManager::CreateAndCopy(PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    const six::RefCntPtr<ConfigSection> section = CreateConfigSection(record);
    if (!section) {
        RaiseError(kPosConfigNoSectionKind, kSeverityError);
        return false;
    }
    // The copy happens before the append, so the record can be filled even when the result is
    // false for lack of memory.
    section->CopyTo(record);
    return AppendSection(section);
}

bool PosConfigManager::CreateAndApply(const PosConfigRecord& record)
{
    MutexGuard guard(lock_);
    const six::RefCntPtr<ConfigSection> section = CreateConfigSection(record);
    if (!section) {
        RaiseError(kPosConfigNoSectionKind, kSeverityError);
        return false;
    }
    section->Apply(record);
    return AppendSection(section);
}

bool PosConfigManager::Load(const std::wstring& path, const std::wstring& root)
{
    MutexGuard guard(lock_);
    // Only the sections go; listeners stay registered and are called for the newly loaded ones.
    sections_.clear();
    const std::wstring file = ResolveConfigPath(path);
    LoadComponents(file, root);

    // Sensors count from 1 up to the first missing or empty key; later keys are never seen.
    for (int32_t n = 1;; ++n) {
        std::wstring sensor;
        IniGetString(sensor, root, SensorKey(n), file, PosNames::kEmpty);
        if (sensor.empty())
            break;
        std::wstring parser;
        std::wstring connection;
        IniGetString(parser, sensor, PosNames::kParser, file, PosNames::kEmpty);
        IniGetString(connection, sensor, PosNames::kConnection, file, PosNames::kEmpty);
        // A connection without a ConnectionType key counts as Serial. With an empty connection
        // name the kind has no effect, as LoadSensorParts then makes no connection section.
        const int32_t kind = IniGetInt(connection, PosNames::kConnectionType, file, ConnectionType::Serial);
        LoadSensorParts(parser, connection, kind);
    }

    // By index and through a held reference: a listener called by Publish may add sections.
    for (size_t i = 0; i < sections_.size(); ++i) {
        const six::RefCntPtr<ConfigSection> section = sections_[i];
        section->Read(file);
        Publish(section->GetType(), ConnectionType::Undef);
    }
    // Reaches listeners of type Ini registered under this root name or under an empty name, and
    // hands them the resolved path rather than the one passed in.
    CallListeners(root, ConfigType::Ini, [&](IPosConfigListener* listener) { listener->OnLoaded(file, root); });
    return true;
}

bool PosConfigManager::LoadComponents(const std::wstring& path, const std::wstring& root)
{
    MutexGuard guard(lock_);
    bool made = false;
    // Relies on the kinds Ini to Simulation being numbered 1 to 4 without a gap. A missing name
    // skips just that kind.
    for (int32_t type = ConfigType::Ini; type <= ConfigType::Simulation; ++type) {
        made = false;
        std::wstring name;
        IniGetString(name, root, RootKey(type), path, PosNames::kEmpty);
        if (name.empty()) {
            RaiseError(kPosConfigMissingName, kSeverityWarning);
            continue;
        }
        const six::RefCntPtr<ConfigSection> section = CreateConfigSection(name, type);
        if (section && AppendSection(section)) {
            made = true;
            Publish(type, ConnectionType::Undef);
        }
    }
    return made;
}

// Parser and connection are handled independently: an empty parser name does not stop the
// connection from being made, but the result is true only when both were. Names are not checked
// for repeats, so two sensors sharing a parser append two sections for it.
bool PosConfigManager::LoadSensorParts(const std::wstring& parser, const std::wstring& connection,
                                       int32_t connectionType)
{
    MutexGuard guard(lock_);
    bool parserMade = false;
    if (parser.empty()) {
        RaiseError(kPosConfigMissingName, kSeverityWarning);
    } else {
        const six::RefCntPtr<ConfigSection> section = CreateConfigSection(parser, ConfigType::Parser);
        if (section && AppendSection(section)) {
            parserMade = true;
            Publish(ConfigType::Parser, ConnectionType::Undef);
        }
    }
    bool connectionMade = false;
    const six::RefCntPtr<ConfigSection> section =
        connection.empty() ? six::RefCntPtr<ConfigSection>() : CreateConnectionSection(connection, connectionType);
    // An empty connection name and a connection for which no section could be made both end here
    // with error 9.
    if (!section) {
        RaiseError(kPosConfigMissingName, kSeverityWarning);
    } else if (AppendSection(section)) {
        connectionMade = true;
        Publish(ConfigType::Connection, connectionType);
    }
    return parserMade && connectionMade;
}

bool PosConfigManager::Save(const std::wstring& path, const std::wstring& root)
{
    MutexGuard guard(lock_);
    if (sections_.empty()) {
        RaiseError(kPosConfigNoSections, kSeverityWarning);
        return false;
    }
    const std::wstring file = ResolveConfigPath(path);
    std::vector<std::wstring> sensorNames{std::wstring()}; // an empty name is never written
    std::vector<int32_t> namedTypes;
    int32_t sensorNumber = 1;
    bool written = true;
    for (size_t i = 0; i < sections_.size(); ++i) {
        // The held reference keeps the section alive, and with it the name bound by reference
        // below.
        const six::RefCntPtr<ConfigSection> section = sections_[i];
        const int32_t type = section->GetType();
        const std::wstring& name = section->Name();
        // RootKey also knows Parser and Connection, so the comparison with Simulation is what
        // keeps those two out of the root section.
        if (type <= ConfigType::Simulation && RootKey(type)) {
            // The first section of a kind is the one the file's root key named (Load makes it
            // before any default section), so the user's choice is kept.
            if (std::find(namedTypes.begin(), namedTypes.end(), type) == namedTypes.end()) {
                namedTypes.push_back(type);
                written &= IniSetString(root, RootKey(type), name, file);
            }
        } else if (type == ConfigType::Sensor) {
            if (std::find(sensorNames.begin(), sensorNames.end(), name) == sensorNames.end()) {
                // Numbers are given without gaps in list order: sensor sections named A, B, A
                // write Sensor1=A and Sensor2=B. Load depends on this, as it stops at the first
                // empty key.
                written &= IniSetString(root, SensorKey(sensorNumber++), name, file);
                sensorNames.push_back(name);
            }
        }
        // The &= does not short-circuit, so after one failed write the remaining sections are
        // still written and the failure is kept for the end.
        written &= section->Write(file);
    }
    if (!written) {
        RaiseError(kPosConfigWriteFailed, kSeverityError);
        return false;
    }
    RaiseError(kPosConfigSuccess, kSeverityWarning);
    return true;
}

// The record carries the type's default name, so listeners registered only for another name are
// not called. If the default section does not exist yet, GetQuiet makes it. Once a record could be
// made the result is true, whatever the copy and the store returned.
bool PosConfigManager::Publish(int32_t type, int32_t connectionKind)
{
    MutexGuard guard(lock_);
    std::unique_ptr<PosConfigRecord> record;
    try {
        record = MakeDefaultRecord(type, connectionKind);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!record) {
        RaiseError(kPosConfigBadPublish, kSeverityWarning);
        return false;
    }
    // The listeners receive the stored values; the section takes them back unchanged.
    GetQuiet(*record);
    Set(*record);
    return true;
}

bool PosConfigManager::AddListener(const std::wstring& name, int32_t type, int32_t kind, IPosConfigListener* listener,
                                   bool publish)
{
    MutexGuard guard(lock_);
    for (const ListenerEntry& entry : listeners_) {
        // An entry of the same listener with an empty name counts as a duplicate of any name of
        // that type. The other way round it does not: after "X", an empty name is accepted, and
        // the listener is then called twice for records named "X".
        if (entry.listener == listener && entry.Matches(name, type)) {
            RaiseError(kPosConfigDuplicateListener, kSeverityWarning);
            return false;
        }
    }
    if (!listener)
        return false;
    try {
        listeners_.push_back(ListenerEntry{name, type, listener});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The entry is already in the list, so the new listener gets these values too, and it stays
    // registered even if Publish returns false.
    if (publish)
        return Publish(type, kind);
    RaiseError(kPosConfigListenerNotPublished, kSeverityError);
    return false;
}

bool PosConfigManager::AddListener(int32_t type, int32_t kind, IPosConfigListener* listener, bool publish)
{
    return AddListener(PosNames::kDefaultConnection, type, kind, listener, publish);
}

// An empty name here removes only entries registered with an empty name, not every entry of the
// type. On a non-empty list the result is true even when nothing matched.
bool PosConfigManager::RemoveListener(const std::wstring& name, int32_t type, IPosConfigListener* listener)
{
    MutexGuard guard(lock_);
    if (listeners_.empty()) {
        RaiseError(kPosConfigListenerNotPublished, kSeverityError);
        return false;
    }
    // Only the caller's own entries: another component's listener stays registered.
    std::erase_if(listeners_,
                  [&](const ListenerEntry& entry) { return entry.listener == listener && entry.Matches(name, type); });
    return true;
}

bool PosConfigManager::RemoveListener(int32_t type, IPosConfigListener* listener)
{
    return RemoveListener(PosNames::kDefaultConnection, type, listener);
}

bool PosConfigManager::IsRegistered(const ListenerEntry& entry) const
{
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const ListenerEntry& other) {
        // Names are compared exactly rather than through Matches, so a removed "X" entry is not
        // taken as present because of an empty-name one. The listener pointer is only compared,
        // never followed.
        return other.listener == entry.listener && other.type == entry.type && other.name == entry.name;
    });
}

// The caller must hold the lock. Entries added during the walk are not in the copy and are first
// called by the next operation.
template <class Call> void PosConfigManager::CallListeners(const std::wstring& name, int32_t type, Call call)
{
    // A listener may add or remove entries on this thread while the list is walked.
    const std::vector<ListenerEntry> entries = listeners_;
    for (const ListenerEntry& entry : entries) {
        if (entry.Matches(name, type) && IsRegistered(entry))
            call(entry.listener);
    }
}

std::vector<six::RefCntPtr<ConfigSection>> PosConfigManager::GetSections() const
{
    MutexGuard guard(lock_);
    // The returned list is a copy, but its elements refer to the same sections the manager uses.
    // They stay alive through their references even after a later Load clears the manager's list.
    return sections_;
}

six::RefCntPtr<PosConfigManager> CreatePosConfigManager()
{
    try {
        return six::RefCntPtr<PosConfigManager>(new PosConfigManager);
    } catch (const std::bad_alloc&) {
        // Running out of memory gives an empty pointer instead of an exception, so the caller has
        // to test the result.
        return {};
    }
}
