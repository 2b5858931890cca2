#pragma once
// The framework's global settings that controls read when they are built or drawn (fonts,
// sizes and colours of the standard controls, a few application values): 34 typed entries
// for the ids -29 to 4, filled from a properties file of the resource pack and set singly by
// commands. Interface thread only; no lock.
#include <cstdint>
#include <string>

#include "base/text_string.h"

class CGUIProperties {
public:
    static constexpr int32_t kFirstId = -29;
    static constexpr uint32_t kCount = 34;
    enum Type : int32_t { kInteger = 0, kFloat = 1, kText = 2, kColor = 3 };

    // The single table; CreateInstance does nothing when it exists.
    static void CreateInstance();
    static void DeleteInstance();
    static CGUIProperties* GetInstance();

    CGUIProperties() = default;
    CGUIProperties(const CGUIProperties&) = delete;
    CGUIProperties& operator=(const CGUIProperties&) = delete;

    // Fills the table from a properties file opened through the resource file handler and
    // read through the current stream reader. Any failure is reported and thrown as
    // "Could not read properties"; records stored before the failing one keep their values.
    void ReadGlobalPropertiesFromFile(const CTextString& name);

    // Each setter refuses an id outside -29 to 4 (reported and thrown).
    void SetGlobalIntegerProperty(int32_t id, int32_t value);
    void SetGlobalFloatProperty(int32_t id, float value);
    // Keeps a Latin-1 copy: characters above U+00FF are dropped.
    void SetGlobalTextProperty(int32_t id, const CTextString& value);
    void SetGlobalColorProperty(int32_t id, uint32_t color);

    // Each getter refuses an id outside -29 to 4 and then an entry of another type. An
    // entry never set is the integer -1.
    int32_t GetGlobalIntegerProperty(int32_t id) const;
    float GetGlobalFloatProperty(int32_t id) const;
    CTextString GetGlobalTextProperty(int32_t id) const;
    uint32_t GetGlobalColorProperty(int32_t id) const;

private:
    struct Entry {
        int32_t id = 0;
        int32_t type = kInteger;
        uint32_t value = 0xFFFFFFFFu; // integer, float bits or colour
        std::string text;             // Latin-1, for type kText
    };

    // The entry of the id, or a thrown report "<operation>: Invalid property ID <id>.\n".
    Entry& Place(int32_t id, const char* operation);
    const Entry& Find(int32_t id, int32_t type, const char* operation, const char* typeText) const;
    void ReadRecords(const CTextString& name);

    Entry m_entries[kCount];
};
