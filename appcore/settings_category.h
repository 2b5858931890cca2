#pragma once
// A settings category: the options of one settings page, read from and written to the
// settings store. The settings dialog sees a category only as a list of option records
// (ReadSettingsCategory); the user's choices come back through TakeOptions and are written by
// Save. Categories are made by the factory the store reaches (settings_category_factory.h).
// Interface thread only: nothing here is locked; the store guards each single get and set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appcore/settings_option.h"
#include "appcore/settings_option_item.h"
#include "base/services/settings_category_interface.h"

class SettingsCategory : public ISettingsCategory {
public:
    SettingsCategory() = default;
    ~SettingsCategory() override = default;
    SettingsCategory(const SettingsCategory&) = delete;
    SettingsCategory& operator=(const SettingsCategory&) = delete;

    // Takes the choices of the options back into the items, option i to item i, as far as
    // both lists go; marks the category changed. True when any item took its option's choice.
    virtual bool TakeOptions(const CDialogPage& options);
    // Writes every item and saves the user settings; true without writing when nothing
    // changed, else true when the category has items.
    virtual bool Save();
    // Acts at once on the values just read into the options; nothing here.
    virtual bool ApplyLive(CDialogPage& options);
    // An action button of the page; nothing here.
    virtual bool HandleAction(int32_t actionId);
    virtual int32_t GetType() const { return 0; }
    // The store calls it after re-applying language and voice; ignored here.
    virtual void SetVoiceCommitted(bool committed);

    // The language text of the id as a wide string; empty without a localisation handler.
    // The handler's own failures (no language loaded, an id outside its table) pass on.
    std::wstring GetLocalisedText(int32_t textId) const;

    // The store's view.
    bool FillPage(CDialogPage* page) final { return page ? ApplyLive(*page) : false; }
    int32_t GetKind() const final { return GetType(); }
    void Finish(bool applied) final { SetVoiceCommitted(applied); }

    uint32_t GetItemCount() const { return static_cast<uint32_t>(m_items.size()); }
    // Null for an index at or beyond the count.
    SettingsOptionItemBase* GetItem(uint32_t index) const;
    bool IsChanged() const { return m_changed; }
    // Only a category's own Save clears it; otherwise a category is dropped and built anew.
    void SetChanged() { m_changed = true; }

protected:
    void ClearChanged() { m_changed = false; }
    // Appends an item in display order; the category owns it.
    void AddItem(std::unique_ptr<SettingsOptionItemBase> item);

private:
    bool m_changed = false;
    std::vector<std::unique_ptr<SettingsOptionItemBase>> m_items;
};

// The category without options (type 6).
class EmptySettingsCategory final : public SettingsCategory {
public:
    int32_t GetType() const override { return 6; }
};

// Empties the list, then appends one option per item. False at an item of an unknown values
// or text kind; the options before it stay.
bool ReadSettingsCategory(SettingsCategory& category, CDialogPage& options);

// After the store rebuilt the category for a new language: fits the dialog's options to the
// new items (the language, voice and speed advice options), gives every option fresh texts
// and takes the options back. False, changing nothing, when the list's length differs from
// the item count.
bool RefreshSettingsOptions(SettingsCategory& category, CDialogPage& options);

// Option ids the refresh knows.
constexpr int32_t kLanguageOptionId = 635;
constexpr int32_t kVoiceOptionId = 806;
constexpr int32_t kSpeedAdviceInsideOptionId = 229;
constexpr int32_t kSpeedAdviceOutsideOptionId = 230;
