#pragma once
// One option of a settings category: the values it may take with their texts, which of them
// are chosen, and the settings key and document that store the choice. Seven families differ
// in the value type, in what an entry shows and in how entries are chosen (one entry, several
// entries, or a bar lit from entry 0 up to the chosen one). Interface thread only.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "appcore/settings_option.h"
#include "poi/result_item.h"

// What an entry shows: a text, a text with a picture, or (a bar's cell) the picture id that
// fits the entry's state, given in pictureId.
struct OptionText {
    std::wstring text;
    int32_t pictureId = 0;
};

struct PictureText {
    std::wstring text;
    int32_t pictureId = 0;
};

// A bar cell: the picture id while lit and while dark.
struct SwitchPictures {
    int32_t onId = 0;
    int32_t offId = 0;
};

template <class V, class L> struct OptionEntry {
    V value{};
    L label{};
    bool selected = false;
};

// Binds an item to the settings store and to the option records.
class OptionBinder {
public:
    virtual ~OptionBinder() = default;
    virtual bool ClearSelection() = 0;
    // False for an index at or beyond the entry count; nothing changes then.
    virtual bool Select(uint32_t index) = 0;
    virtual bool IsSelected(uint32_t index) const = 0;
    // Takes the choice of a value object; false for a missing object or one of the wrong kind.
    virtual bool SetFromValues(const OptionValues* values) = 0;
    // Selects by the stored value; entry 0 when it is missing or matches no entry.
    virtual bool Load() = 0;
    // Selects by the stored target text(s): candidates hold one result item per entry.
    virtual bool LoadMatching(const std::vector<ResultItemPtr>& candidates) = 0;
    // Selects the entry whose text names the voice in use; its index, or 0 when none does.
    virtual int32_t LoadCurrentVoice() = 0;
    virtual bool Save() = 0;
    virtual int32_t GetValuesKind() const = 0;
};

// What every family offers; the category holds its items through this.
class SettingsOptionItemBase {
public:
    SettingsOptionItemBase(int32_t id, int32_t textKind, int32_t document, const wchar_t* key, int32_t titleTextId)
        : m_id(id), m_textKind(textKind), m_document(document), m_key(key), m_titleTextId(titleTextId)
    {}
    virtual ~SettingsOptionItemBase() = default;
    SettingsOptionItemBase(const SettingsOptionItemBase&) = delete;
    SettingsOptionItemBase& operator=(const SettingsOptionItemBase&) = delete;

    int32_t GetTextKind() const { return m_textKind; }
    // The entry's own flag (a bar's cells each have one).
    virtual bool SetSelected(uint32_t index, bool flag) = 0;
    virtual bool IsSelected(uint32_t index) const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual OptionBinder& GetBinder() = 0;
    const OptionBinder& GetBinder() const { return const_cast<SettingsOptionItemBase*>(this)->GetBinder(); }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    int32_t GetTitleTextId() const { return m_titleTextId; }
    int32_t GetDocument() const { return m_document; }
    const wchar_t* GetKey() const { return m_key; }
    virtual bool GetText(uint32_t index, OptionText& out) const = 0;
    int32_t GetValuesKind() const { return GetBinder().GetValuesKind(); }
    // The first entry whose number value equals the value, or -1 (also for families whose
    // values are no numbers).
    virtual int32_t IndexOfValue(int32_t value) const = 0;

private:
    int32_t m_id;
    int32_t m_textKind;
    int32_t m_document;
    const wchar_t* m_key; // a constant path; not owned
    int32_t m_titleTextId;
};

// The store and navigation core calls of the binders, kept out of the template.
namespace option_store {
bool Read(int32_t document, const wchar_t* key, int32_t& value);
bool Read(int32_t document, const wchar_t* key, bool& value);
bool Read(int32_t document, const wchar_t* key, std::wstring& value);
bool Write(int32_t document, const wchar_t* key, int32_t value);
bool Write(int32_t document, const wchar_t* key, bool value);
bool Write(int32_t document, const wchar_t* key, const std::wstring& value);
bool ReadList(int32_t document, const wchar_t* key, std::vector<std::wstring>& values);
bool WriteList(int32_t document, const wchar_t* key, const std::vector<std::wstring>& values);
// The result item a stored target text stands for (resolved); empty when no target can be
// made or (with mustParse) the text does not parse.
ResultItemPtr ItemOfTargetText(const std::wstring& text, bool mustParse);
// The result items the texts stand for, through one target; empty items are left out.
std::vector<ResultItemPtr> ItemsOfTargetTexts(const std::vector<std::wstring>& texts);
// The name the voice list shows for the voice in use ("Standard" for an unnamed voice,
// " (TTS)" added for a text-to-speech voice); false without a speech output.
bool CurrentVoiceName(std::wstring& name);
} // namespace option_store

enum class OptionSelection { kSingle, kMultiple, kBar };

// The seven families.
struct IntOption {
    using Value = int32_t;
    using Label = std::wstring;
    static constexpr OptionSelection kSelection = OptionSelection::kSingle;
};
struct BoolOption {
    using Value = bool;
    using Label = std::wstring;
    static constexpr OptionSelection kSelection = OptionSelection::kSingle;
};
// The stored list names the entries that are not chosen (hidden POI categories).
struct HiddenListOption {
    using Value = std::wstring;
    using Label = PictureText;
    static constexpr OptionSelection kSelection = OptionSelection::kMultiple;
};
struct PictureStringOption {
    using Value = std::wstring;
    using Label = PictureText;
    static constexpr OptionSelection kSelection = OptionSelection::kSingle;
};
struct PictureIntOption {
    using Value = int32_t;
    using Label = PictureText;
    static constexpr OptionSelection kSelection = OptionSelection::kSingle;
};
struct LevelBarOption {
    using Value = int32_t;
    using Label = SwitchPictures;
    static constexpr OptionSelection kSelection = OptionSelection::kBar;
};
struct StringOption {
    using Value = std::wstring;
    using Label = std::wstring;
    static constexpr OptionSelection kSelection = OptionSelection::kSingle;
};

template <class Family> class SettingsOptionItem final : public SettingsOptionItemBase {
public:
    using Value = typename Family::Value;
    using Label = typename Family::Label;
    using Entry = OptionEntry<Value, Label>;
    static constexpr OptionSelection kSelection = Family::kSelection;

    SettingsOptionItem(int32_t id, int32_t textKind, int32_t document, const wchar_t* key, int32_t titleTextId)
        : SettingsOptionItemBase(id, textKind, document, key, titleTextId), m_binder(*this)
    {}

    bool SetSelected(uint32_t index, bool flag) override
    {
        if (index >= GetCount())
            return false;
        m_entries[index].selected = flag;
        return true;
    }
    bool IsSelected(uint32_t index) const override { return index < GetCount() && m_entries[index].selected; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_entries.size()); }
    OptionBinder& GetBinder() override { return m_binder; }
    using SettingsOptionItemBase::GetBinder;
    bool GetText(uint32_t index, OptionText& out) const override
    {
        if (index >= GetCount())
            return false;
        out = Show(m_entries[index]);
        return true;
    }
    int32_t IndexOfValue(int32_t value) const override
    {
        if constexpr (std::is_same_v<Value, int32_t>) {
            for (uint32_t i = 0; i < GetCount(); ++i)
                if (m_entries[i].value == value)
                    return static_cast<int32_t>(i);
        }
        (void)value;
        return -1;
    }
    bool GetEntry(uint32_t index, Entry& out) const
    {
        if (index >= GetCount())
            return false;
        out = m_entries[index];
        return true;
    }
    void AddEntry(const Entry& entry) { m_entries.push_back(entry); }
    // An unselected entry.
    void AddEntry(const Value& value, const Label& label) { m_entries.push_back(Entry{value, label, false}); }
    bool SetEntry(uint32_t index, const Entry& entry)
    {
        if (index >= GetCount())
            return false;
        m_entries[index] = entry;
        return true;
    }

private:
    static OptionText Show(const OptionEntry<Value, std::wstring>& entry) { return OptionText{entry.label, 0}; }
    static OptionText Show(const OptionEntry<Value, PictureText>& entry)
    {
        return OptionText{entry.label.text, entry.label.pictureId};
    }
    static OptionText Show(const OptionEntry<Value, SwitchPictures>& entry)
    {
        return OptionText{std::wstring(), entry.selected ? entry.label.onId : entry.label.offId};
    }

    class Binder final : public OptionBinder {
    public:
        explicit Binder(SettingsOptionItem& item) : m_item(item) {}

        bool ClearSelection() override
        {
            for (Entry& entry : m_item.m_entries)
                entry.selected = false;
            return true;
        }
        bool Select(uint32_t index) override
        {
            if (index >= m_item.GetCount())
                return false;
            if constexpr (kSelection == OptionSelection::kBar) {
                for (uint32_t i = 0; i <= index; ++i)
                    m_item.m_entries[i].selected = true;
            } else {
                m_item.m_entries[index].selected = true;
            }
            return true;
        }
        // A bar answers for its top only.
        bool IsSelected(uint32_t index) const override
        {
            const auto& entries = m_item.m_entries;
            if (index >= entries.size() || !entries[index].selected)
                return false;
            if constexpr (kSelection == OptionSelection::kBar)
                return index + 1 == entries.size() || !entries[index + 1].selected;
            return true;
        }
        bool SetFromValues(const OptionValues* values) override
        {
            if constexpr (kSelection == OptionSelection::kMultiple) {
                if (!values || values->GetKind() != kOptionMultiValue)
                    return false;
                ClearSelection();
                bool allMatched = true;
                bool any = false;
                for (uint32_t index : static_cast<const MultiOptionValue*>(values)->GetIndices()) {
                    if (Select(index))
                        any = true;
                    else
                        allMatched = false;
                }
                return allMatched && any;
            } else {
                if (!values || values->GetKind() != kOptionSingleValue)
                    return false;
                ClearSelection();
                return Select(static_cast<const SingleOptionValue*>(values)->GetIndex());
            }
        }
        bool Load() override
        {
            if constexpr (kSelection == OptionSelection::kMultiple) {
                return false;
            } else {
                Value stored{};
                ClearSelection();
                if (m_item.GetKey() && option_store::Read(m_item.GetDocument(), m_item.GetKey(), stored)) {
                    for (uint32_t i = 0; i < m_item.GetCount(); ++i)
                        if (m_item.m_entries[i].value == stored)
                            return Select(i);
                }
                return Select(0);
            }
        }
        bool LoadMatching(const std::vector<ResultItemPtr>& candidates) override
        {
            const uint32_t count = std::min<uint32_t>(m_item.GetCount(), static_cast<uint32_t>(candidates.size()));
            if constexpr (kSelection == OptionSelection::kMultiple) {
                std::vector<std::wstring> stored;
                if (m_item.GetKey())
                    option_store::ReadList(m_item.GetDocument(), m_item.GetKey(), stored);
                const std::vector<ResultItemPtr> hidden = option_store::ItemsOfTargetTexts(stored);
                ClearSelection();
                // Entries without a candidate match nothing stored, so they are shown.
                for (uint32_t i = 0; i < m_item.GetCount(); ++i) {
                    bool isHidden = false;
                    if (i < count && candidates[i]) {
                        for (const ResultItemPtr& item : hidden)
                            if (candidates[i]->IsSameAs(item)) {
                                isHidden = true;
                                break;
                            }
                    }
                    if (!isHidden)
                        Select(i);
                }
                return false;
            } else {
                std::wstring text;
                ClearSelection();
                if (m_item.GetKey() && option_store::Read(m_item.GetDocument(), m_item.GetKey(), text)) {
                    if (ResultItemPtr stored = option_store::ItemOfTargetText(text, true)) {
                        for (uint32_t i = 0; i < count; ++i)
                            if (candidates[i] && candidates[i]->IsSameAs(stored))
                                return Select(i);
                    }
                }
                return Select(0);
            }
        }
        int32_t LoadCurrentVoice() override
        {
            if constexpr (kSelection == OptionSelection::kMultiple) {
                return 0;
            } else {
                std::wstring name;
                if (m_item.GetTextKind() != kOptionTextList || !option_store::CurrentVoiceName(name))
                    return 0;
                for (uint32_t i = 0; i < m_item.GetCount(); ++i) {
                    OptionText text;
                    if (m_item.GetText(i, text) && text.text == name) {
                        ClearSelection();
                        Select(i);
                        return static_cast<int32_t>(i);
                    }
                }
                return 0;
            }
        }
        bool Save() override
        {
            if (!m_item.GetKey())
                return false;
            if constexpr (kSelection == OptionSelection::kMultiple) {
                std::vector<std::wstring> hidden;
                for (const Entry& entry : m_item.m_entries)
                    if (!entry.selected)
                        hidden.push_back(entry.value);
                return option_store::WriteList(m_item.GetDocument(), m_item.GetKey(), hidden);
            } else {
                // A bar's value is its highest lit cell. Nothing chosen: nothing is written.
                for (auto it = m_item.m_entries.rbegin(); it != m_item.m_entries.rend(); ++it)
                    if (it->selected)
                        return option_store::Write(m_item.GetDocument(), m_item.GetKey(), it->value);
                return false;
            }
        }
        int32_t GetValuesKind() const override
        {
            return kSelection == OptionSelection::kMultiple ? kOptionMultiValue : kOptionSingleValue;
        }

    private:
        SettingsOptionItem& m_item;
    };

    std::vector<Entry> m_entries; // in the order added; the index is the entry's number everywhere
    Binder m_binder;
};

using IntOptionItem = SettingsOptionItem<IntOption>;
using BoolOptionItem = SettingsOptionItem<BoolOption>;
using HiddenListOptionItem = SettingsOptionItem<HiddenListOption>;
using PictureStringOptionItem = SettingsOptionItem<PictureStringOption>;
using PictureIntOptionItem = SettingsOptionItem<PictureIntOption>;
using LevelBarOptionItem = SettingsOptionItem<LevelBarOption>;
using StringOptionItem = SettingsOptionItem<StringOption>;
