#pragma once
// The single keeper of the positioning configuration. Components exchange settings with it
// only through records: Get fills a record from the stored section, Set stores a record's
// valid values. Listeners registered for a section name and type are called on every Get and
// Set of a matching record, so a running component supplies its live values (OnGet) and takes
// over changed ones (OnSet).
//
// Every operation holds the manager's lock, listener calls and file access included. The lock
// is recursive, so a listener may call back into the manager on its own thread; it must not
// wait for another thread that uses the manager.
#include <cstdint>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "positioning/config_section.h"
#include "positioning/pos_config_record.h"

class ComponentError;

// Error codes of the manager (component kComponentPosConfigManager).
enum PosConfigError : int32_t {
    kPosConfigSuccess = 0,
    kPosConfigListenerNotPublished = 2, // also: RemoveListener on an empty listener list
    kPosConfigDuplicateListener = 5,
    kPosConfigBadPublish = 6,
    kPosConfigNoSections = 7,
    kPosConfigSectionNotFound = 8,
    kPosConfigMissingName = 9,
    kPosConfigNoSectionKind = 10, // also: a connection record of another kind than the section
    kPosConfigWriteFailed = 11,
};

// Implemented by the users of the configuration; the manager ignores the results.
class IPosConfigListener {
public:
    virtual ~IPosConfigListener() = default;
    // After Get filled the record; the listener may overwrite values in it.
    virtual bool OnGet(PosConfigRecord& record) = 0;
    // Before Set stores the record.
    virtual bool OnSet(const PosConfigRecord& record) = 0;
    // At the end of Load, for listeners registered with type Ini.
    virtual bool OnLoaded(const std::wstring& path, const std::wstring& section)
    {
        (void)path;
        (void)section;
        return true;
    }
};

class PosConfigManager : public IVersionInfo {
public:
    static constexpr wchar_t kVersion[] = L"6.1.0";

    PosConfigManager();
    ~PosConfigManager() override;
    PosConfigManager(const PosConfigManager&) = delete;
    PosConfigManager& operator=(const PosConfigManager&) = delete;

    const wchar_t* GetVersion() override { return kVersion; }
    const ComponentError* GetLastError() override;

    // True when the record was filled; a section not there yet is made with its defaults.
    bool Get(PosConfigRecord& record);
    // True when the record was stored; a section not there yet is made from the record.
    bool Set(const PosConfigRecord& record);
    // Replaces every section by those the root section names. A path beginning with
    // "spgps.ini" means that file in the program's folder. Missing names are recorded as
    // error 9; the result is always true.
    bool Load(const std::wstring& path, const std::wstring& root);
    // Writes the root keys and every section's valid and persistent values; removes nothing.
    // False when the manager holds no section or a key could not be written.
    bool Save(const std::wstring& path, const std::wstring& root);

    // The listener is called for Get and Set of records of the type and the name (an empty
    // name: every name of the type). With publish, the current values of the type's default
    // section are handed to the listeners at once (kind: the connection kind for type
    // Connection); without, the entry stays but the result is false with error 2.
    bool AddListener(const std::wstring& name, int32_t type, int32_t kind, IPosConfigListener* listener, bool publish);
    // For the section "Default Sensor Gps Serial".
    bool AddListener(int32_t type, int32_t kind, IPosConfigListener* listener, bool publish);
    // Removes the listener's entries that match the name and type, its entries registered with
    // an empty name included; other listeners' entries stay.
    bool RemoveListener(const std::wstring& name, int32_t type, IPosConfigListener* listener);
    // For the section "Default Sensor Gps Serial".
    bool RemoveListener(int32_t type, IPosConfigListener* listener);

    // Helpers of the operations above, usable on their own.
    bool CreateAndApply(const PosConfigRecord& record);
    bool CreateAndCopy(PosConfigRecord& record);
    bool LoadSensorParts(const std::wstring& parser, const std::wstring& connection, int32_t connectionType);
    bool LoadComponents(const std::wstring& path, const std::wstring& root);
    // The first section made with the record's name and type.
    bool Find(const PosConfigRecord& record);
    // Hands the stored values of the type's default section to its listeners.
    bool Publish(int32_t type, int32_t connectionKind);
    // As Get, without calling listeners.
    bool GetQuiet(PosConfigRecord& record);

    // The sections in the order they were made.
    std::vector<six::RefCntPtr<ConfigSection>> GetSections() const;

private:
    struct ListenerEntry {
        std::wstring name; // empty: every name
        int32_t type;
        IPosConfigListener* listener; // not owned
        bool Matches(const std::wstring& otherName, int32_t otherType) const
        {
            return type == otherType && (name.empty() || name == otherName);
        }
    };

    ConfigSection* FindSection(const PosConfigRecord& record);
    bool AppendSection(const six::RefCntPtr<ConfigSection>& section);
    // Calls run on a copy of the list; an entry removed meanwhile is skipped.
    template <class Call> void CallListeners(const std::wstring& name, int32_t type, Call call);
    bool IsRegistered(const ListenerEntry& entry) const;
    // The root key naming a section of the type; null for Sensor.
    static const wchar_t* RootKey(int32_t type);

    mutable CountedMutex lock_;                           // guards everything below
    std::vector<six::RefCntPtr<ConfigSection>> sections_; // in the order made
    std::vector<ListenerEntry> listeners_;                // in the order registered
};

six::RefCntPtr<PosConfigManager> CreatePosConfigManager();
