#pragma once
// One option of a settings page as the settings dialog sees it: its id, its title text, an
// object with the chosen value or values and an object with the texts that show them. The
// value and text objects are counted and shared, so an option keeps them alive after the
// category that made them is dropped (the store rebuilds categories while the dialog still
// shows the old option list).
#include <cstdint>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "extcomp/gui/core/gui_text.h"

// Values kinds.
constexpr int32_t kOptionSingleValue = 0;
constexpr int32_t kOptionMultiValue = 1;
// Text kinds.
constexpr int32_t kOptionTextList = 0;
constexpr int32_t kOptionPictureTextList = 1;
constexpr int32_t kOptionSwitchTexts = 2;

class OptionValues {
public:
    virtual ~OptionValues() = default;
    virtual int32_t GetKind() const = 0;
};

// The index of the chosen entry.
class SingleOptionValue final : public OptionValues {
public:
    explicit SingleOptionValue(uint32_t index = 0) : m_index(index) {}
    int32_t GetKind() const override { return kOptionSingleValue; }
    uint32_t GetIndex() const { return m_index; }
    void SetIndex(uint32_t index) { m_index = index; }

private:
    uint32_t m_index;
};

// The indices of the chosen entries, ascending as the category reader gives them.
class MultiOptionValue final : public OptionValues {
public:
    int32_t GetKind() const override { return kOptionMultiValue; }
    std::vector<uint32_t>& GetIndices() { return m_indices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

private:
    std::vector<uint32_t> m_indices;
};

class OptionTexts {
public:
    virtual ~OptionTexts() = default;
    virtual int32_t GetKind() const = 0;
};

// One text per entry, in entry order.
class OptionTextList final : public OptionTexts {
public:
    int32_t GetKind() const override { return kOptionTextList; }
    CGUIStringList& GetTexts() { return m_texts; }
    const CGUIStringList& GetTexts() const { return m_texts; }

private:
    CGUIStringList m_texts;
};

// One text and one picture id per entry, both in entry order.
class OptionPictureTextList final : public OptionTexts {
public:
    int32_t GetKind() const override { return kOptionPictureTextList; }
    CGUIStringList& GetTexts() { return m_texts; }
    const CGUIStringList& GetTexts() const { return m_texts; }
    std::vector<int32_t>& GetPictureIds() { return m_pictureIds; }
    const std::vector<int32_t>& GetPictureIds() const { return m_pictureIds; }

private:
    CGUIStringList m_texts;
    std::vector<int32_t> m_pictureIds;
};

// A row of on/off cells: the picture id of a lit cell, of a dark cell, and how many cells.
class OptionSwitchTexts final : public OptionTexts {
public:
    OptionSwitchTexts(int32_t onId, int32_t offId, uint32_t count) : m_onId(onId), m_offId(offId), m_count(count) {}
    int32_t GetKind() const override { return kOptionSwitchTexts; }
    int32_t GetOnId() const { return m_onId; }
    int32_t GetOffId() const { return m_offId; }
    uint32_t GetCount() const { return m_count; }

private:
    int32_t m_onId;
    int32_t m_offId;
    uint32_t m_count;
};

class CSettingsOption {
public:
    // Without value and text objects, flag 0. The second id is the option's title text (also
    // the text its information button shows); 0 when it has none.
    CSettingsOption(int32_t id, int32_t infoTextId) : m_id(id), m_infoTextId(infoTextId) {}
    virtual ~CSettingsOption() = default;

    // False for an empty pointer, and the option keeps what it held.
    bool SetValues(const six::RefCntPtr<OptionValues>& values);
    // Null when none; valid while the option holds it.
    OptionValues* GetValue() const { return m_values.Get(); }
    bool SetTexts(const six::RefCntPtr<OptionTexts>& texts);
    OptionTexts* GetTexts() const { return m_texts.Get(); }
    int32_t GetId() const { return m_id; }
    int32_t GetInfoTextId() const { return m_infoTextId; }
    // One byte that greys the option's control out when not 0: the categories set it to
    // disable an option and the settings filler hands it to the control as its grayed state.
    // It is no changed flag: editing a value leaves it alone.
    uint8_t GetFlag() const { return m_flag; }
    void SetFlag(uint8_t flag) { m_flag = flag; }

private:
    six::RefCntPtr<OptionValues> m_values;
    six::RefCntPtr<OptionTexts> m_texts;
    int32_t m_id;
    int32_t m_infoTextId;
    uint8_t m_flag = 0;
};

// A page of the settings dialog: its options in display order. The settings store knows it
// only by name.
class CDialogPage {
public:
    std::vector<six::RefCntPtr<CSettingsOption>> options;
};
