/*
 * Carries settings between a category's items and the option records a dialog edits.
 * ReadSettingsCategory builds one option per item, TakeOptions hands each option's values back to
 * the item's binder, and Save lets the binders write before the store persists the user settings.
 * Options and items are paired by position alone, so both lists must keep the same order.
 * RefreshSettingsOptions is the way back in for an option list that outlives its items: it fits
 * the old options to the new items, then takes them back. The option_store functions reach the
 * store and the navigation core afresh on each call and fail quietly when either is absent.
 */
#include "appcore/settings_category.h"

#include "base/services/navilib_core.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/target.h"

// --- the store and core calls of the option binders ---

namespace option_store {

namespace {

// The type of the value picks the getter at compile time; whatever is neither int32_t nor bool
// goes to the string getter. Without a store or a key the value keeps what the caller put in, so a
// default set beforehand survives.
template <class T> bool ReadValue(int32_t document, const wchar_t* key, T& value)
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    if (!store || !key)
        return false;
    if constexpr (std::is_same_v<T, int32_t>)
        return store->GetInt(document, key, value);
    else if constexpr (std::is_same_v<T, bool>)
        return store->GetBool(document, key, value);
    else
        return store->GetString(document, key, value);
}

// Counterpart of ReadValue with the same choice by type. It changes the store's value only; Save
// asks the store separately to save the user settings.
template <class T> bool WriteValue(int32_t document, const wchar_t* key, const T& value)
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    if (!store || !key)
        return false;
    if constexpr (std::is_same_v<T, int32_t>)
        return store->SetInt(document, key, value);
    else if constexpr (std::is_same_v<T, bool>)
        return store->SetBool(document, key, value);
    else
        return store->SetString(document, key, value);
}

// A target of the navigation core (made on demand); null when there is no core.
std::shared_ptr<ITarget> NewTarget()
{
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    return core ? core->CreateTarget() : nullptr;
}

} // namespace

bool Read(int32_t document, const wchar_t* key, int32_t& value)
{
    return ReadValue(document, key, value);
}
bool Read(int32_t document, const wchar_t* key, bool& value)
{
    return ReadValue(document, key, value);
}
bool Read(int32_t document, const wchar_t* key, std::wstring& value)
{
    return ReadValue(document, key, value);
}
bool Write(int32_t document, const wchar_t* key, int32_t value)
{
    return WriteValue(document, key, value);
}
bool Write(int32_t document, const wchar_t* key, bool value)
{
    return WriteValue(document, key, value);
}
// The value must already be a std::wstring: a bare wide literal would choose the bool overload,
// because pointer to bool is a built-in conversion and ranks above building a string.
bool Write(int32_t document, const wchar_t* key, const std::wstring& value)
{
    return WriteValue(document, key, value);
}

bool ReadList(int32_t document, const wchar_t* key, std::vector<std::wstring>& values)
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    // The chain stops at the first missing part, so the store is not touched without a key.
    return store && key && store->GetStringList(document, key, values);
}

bool WriteList(int32_t document, const wchar_t* key, const std::vector<std::wstring>& values)
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    return store && key && store->SetStringList(document, key, values);
}

// With mustParse false a text that fails to parse still yields the chain of whatever the target
// then holds; with true it yields an empty pointer.
ResultItemPtr ItemOfTargetText(const std::wstring& text, bool mustParse)
{
    std::shared_ptr<ITarget> target = NewTarget();
    if (!target)
        return ResultItemPtr();
    // FromText has to stand first in the condition: with the operands swapped, mustParse false
    // would skip the parse altogether.
    if (!target->FromText(text) && mustParse)
        return ResultItemPtr();
    return target->GetResultChain(true);
}

// One target is reused for the texts, so each result is fetched before the next parse. Texts that
// give no item are left out, and the result can be shorter than the input: its indices need not
// match those of the texts.
std::vector<ResultItemPtr> ItemsOfTargetTexts(const std::vector<std::wstring>& texts)
{
    std::vector<ResultItemPtr> items;
    if (texts.empty())
        return items;
    std::shared_ptr<ITarget> target = NewTarget();
    if (!target)
        return items;
    for (const std::wstring& text : texts) {
        // Whatever the parse answers, the target stands for what it read.
        target->FromText(text);
        if (ResultItemPtr item = target->GetResultChain(true))
            items.push_back(item);
    }
    return items;
}

// Builds a display name from the speech output's present state, not from the store. An empty
// family with output type 0 gives "Standard"; a family "Anna" with type 1 gives "Anna (TTS)". On
// false the name is unchanged.
bool CurrentVoiceName(std::wstring& name)
{
    std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
    std::shared_ptr<IAppFunctionality> speech = core ? core->GetAppFunctionality() : nullptr;
    if (!speech)
        return false;
    // The speech output keeps the voice's name as its family and the kind as its output type.
    LanguageSettings voice;
    speech->GetLanguageSettings(voice);
    name = voice.voiceFamily.empty() ? L"Standard" : voice.voiceFamily;
    if (voice.speechOutputType != 0)
        name += L" (TTS)";
    return true;
}

} // namespace option_store

// --- the category ---

bool SettingsCategory::TakeOptions(const CDialogPage& options)
{
    // Set before any choice is looked at, so a later Save writes even if no binder accepted a
    // value.
    m_changed = true;
    bool taken = false;
    // Three options against five items reach items 0 to 2; items 3 and 4 keep their state.
    const size_t count = std::min(options.options.size(), m_items.size());
    for (size_t i = 0; i < count; ++i) {
        const CSettingsOption* option = options.options[i].Get();
        // An empty slot or an option without a value object is passed on as null, so SetFromValues
        // has to cope with null.
        if (m_items[i]->GetBinder().SetFromValues(option ? option->GetValue() : nullptr))
            taken = true;
    }
    return taken;
}

bool SettingsCategory::Save()
{
    if (!m_changed)
        return true;
    // The binders write first, since SaveUserSettings can only persist what has already reached
    // the store.
    for (const auto& item : m_items)
        item->GetBinder().Save();
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->SaveUserSettings();
    // The changed mark stays set here, so another Save on the same category writes everything
    // again.
    return !m_items.empty();
}

bool SettingsCategory::ApplyLive(CDialogPage&)
{
    return false;
}

bool SettingsCategory::HandleAction(int32_t)
{
    return false;
}

void SettingsCategory::SetVoiceCommitted(bool) {}

std::wstring SettingsCategory::GetLocalisedText(int32_t textId) const
{
    CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
    if (!handler)
        return std::wstring();
    return ToWString(handler->GetText(textId));
}

SettingsOptionItemBase* SettingsCategory::GetItem(uint32_t index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

void SettingsCategory::AddItem(std::unique_ptr<SettingsOptionItemBase> item)
{
    // Dropping an empty pointer keeps the list free of nulls, which lets the loops here
    // dereference items unchecked.
    if (item)
        m_items.push_back(std::move(item));
}

// --- option records ---

namespace {

// The first entry the binder calls chosen (a bar's top); 0 when none is, also for an item
// without entries.
six::RefCntPtr<OptionValues> SingleValueOf(const SettingsOptionItemBase& item)
{
    uint32_t index = 0;
    for (uint32_t i = 0; i < item.GetCount(); ++i)
        if (item.GetBinder().IsSelected(i)) {
            index = i;
            break;
        }
    return six::RefCntPtr<OptionValues>(new SingleOptionValue(index));
}

// An unknown kind gives an empty pointer, which makes ReadSettingsCategory stop. For several
// values the ascending loop fixes the order: entries 0 and 2 chosen out of four give {0, 2}.
six::RefCntPtr<OptionValues> ValuesOf(const SettingsOptionItemBase& item)
{
    switch (item.GetValuesKind()) {
    case kOptionSingleValue:
        return SingleValueOf(item);
    case kOptionMultiValue: {
        auto* values = new MultiOptionValue;
        // The counted pointer takes the object over at once; the raw one stays for GetIndices,
        // which the base type lacks.
        six::RefCntPtr<OptionValues> held(values);
        for (uint32_t i = 0; i < item.GetCount(); ++i)
            if (item.GetBinder().IsSelected(i))
                values->GetIndices().push_back(i);
        return held;
    }
    default:
        return six::RefCntPtr<OptionValues>();
    }
}

// A bar's lit and dark picture: from the first lit and the first dark cell. A bar with no
// cell lit (or all lit) borrows entry 0 in the missing state for a moment, as the cell's id
// follows its state. Without entries both ids are 0.
six::RefCntPtr<OptionTexts> SwitchTextsOf(SettingsOptionItemBase& item)
{
    const uint32_t count = item.GetCount();
    int32_t onId = 0;
    int32_t offId = 0;
    bool haveOn = false;
    bool haveOff = false;
    OptionText text;
    // With cells 0 to 2 lit out of eight, cell 0 gives the lit id, 1 and 2 are skipped, cell 3
    // gives the dark id and the loop ends.
    for (uint32_t i = 0; i < count && !(haveOn && haveOff); ++i) {
        const bool lit = item.IsSelected(i);
        if ((lit && haveOn) || (!lit && haveOff) || !item.GetText(i, text))
            continue;
        (lit ? onId : offId) = text.pictureId;
        (lit ? haveOn : haveOff) = true;
    }
    if (count > 0 && !haveOn) {
        item.SetSelected(0, true);
        if (item.GetText(0, text))
            onId = text.pictureId;
        item.SetSelected(0, false);
    } else if (count > 0 && !haveOff) {
        item.SetSelected(0, false);
        if (item.GetText(0, text))
            offId = text.pictureId;
        item.SetSelected(0, true);
    }
    return six::RefCntPtr<OptionTexts>(new OptionSwitchTexts(onId, offId, count));
}

// The two list kinds stop at the first entry whose text cannot be had, so a list may be shorter
// than the item's count. The item is not const because reading a bar can switch a cell briefly.
six::RefCntPtr<OptionTexts> TextsOf(SettingsOptionItemBase& item)
{
    OptionText text;
    switch (item.GetTextKind()) {
    case kOptionTextList: {
        auto* texts = new OptionTextList;
        six::RefCntPtr<OptionTexts> held(texts);
        for (uint32_t i = 0; i < item.GetCount() && item.GetText(i, text); ++i)
            texts->GetTexts().PushBack(CTextString(text.text.c_str()));
        return held;
    }
    case kOptionPictureTextList: {
        auto* texts = new OptionPictureTextList;
        six::RefCntPtr<OptionTexts> held(texts);
        // Text and picture are appended in the same pass, so index i means the same entry in both
        // lists.
        for (uint32_t i = 0; i < item.GetCount() && item.GetText(i, text); ++i) {
            texts->GetTexts().PushBack(CTextString(text.text.c_str()));
            texts->GetPictureIds().push_back(text.pictureId);
        }
        return held;
    }
    case kOptionSwitchTexts:
        return SwitchTextsOf(item);
    default:
        return six::RefCntPtr<OptionTexts>();
    }
}

// The kind is checked before the cast, as a static_cast to the wrong class would be undefined
// behaviour. Null covers both no value and several values.
SingleOptionValue* SingleValueIn(const CSettingsOption& option)
{
    OptionValues* values = option.GetValue();
    return values && values->GetKind() == kOptionSingleValue ? static_cast<SingleOptionValue*>(values) : nullptr;
}

} // namespace

bool ReadSettingsCategory(SettingsCategory& category, CDialogPage& options)
{
    // Only this list's references go; an option held elsewhere lives on with its values and texts.
    options.options.clear();
    for (uint32_t i = 0; i < category.GetItemCount(); ++i) {
        SettingsOptionItemBase& item = *category.GetItem(i);
        six::RefCntPtr<CSettingsOption> option(new CSettingsOption(item.GetId(), item.GetTitleTextId()));
        six::RefCntPtr<OptionValues> values = ValuesOf(item);
        if (!values)
            return false;
        six::RefCntPtr<OptionTexts> texts = TextsOf(item);
        if (!texts)
            return false;
        option->SetValues(values);
        option->SetTexts(texts);
        options.options.push_back(option);
    }
    return true;
}

bool RefreshSettingsOptions(SettingsCategory& category, CDialogPage& options)
{
    // Checked before anything is altered, because pairing by position makes no sense for lists of
    // different length.
    if (options.options.size() != category.GetItemCount())
        return false;
    for (uint32_t i = 0; i < category.GetItemCount(); ++i) {
        SettingsOptionItemBase& item = *category.GetItem(i);
        CSettingsOption* option = options.options[i].Get();
        if (!option)
            continue;
        // The id decides how the value is fitted, while the item still comes from the position.
        switch (option->GetId()) {
        case kLanguageOptionId: {
            std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
            std::shared_ptr<IAppFunctionality> speech = core ? core->GetAppFunctionality() : nullptr;
            if (!speech)
                break;
            item.GetBinder().ClearSelection();
            // A language no entry offers keeps the option's index, which the take-back below
            // selects again.
            const int32_t index = item.IndexOfValue(speech->GetLanguage());
            if (index >= 0) {
                item.GetBinder().Select(static_cast<uint32_t>(index));
                // An existing value object is changed in place, so other holders of it see the new
                // index too; a new object is made only when there is none of the single kind.
                if (SingleOptionValue* value = SingleValueIn(*option))
                    value->SetIndex(static_cast<uint32_t>(index));
                else
                    option->SetValues(
                        six::RefCntPtr<OptionValues>(new SingleOptionValue(static_cast<uint32_t>(index))));
            }
            break;
        }
        case kVoiceOptionId:
            // The selection comes from the new item, because an old index could name a different
            // voice in the rebuilt list.
            option->SetValues(SingleValueOf(item));
            break;
        // Index 5 against a new item with four entries becomes 3. The count is unsigned, so for an
        // empty item count minus one would wrap to a huge number.
        case kSpeedAdviceInsideOptionId:
        case kSpeedAdviceOutsideOptionId:
            // Without entries there is no index to lower to: the option keeps its own.
            if (SingleOptionValue* value = SingleValueIn(*option); value && item.GetCount() > 0)
                value->SetIndex(std::min(value->GetIndex(), item.GetCount() - 1));
            break;
        default:
            break;
        }
        // Done for the untouched options as well, since their texts depend on the language.
        // SetTexts refuses an empty pointer, so an unknown text kind leaves the old texts.
        option->SetTexts(TextsOf(item));
    }
    // Must follow the loop: the items take whatever index the options hold now, including the ones
    // just fitted.
    category.TakeOptions(options);
    // TakeOptions is virtual, so the mark is set here too and does not hang on what an override
    // does.
    category.SetChanged();
    return true;
}
