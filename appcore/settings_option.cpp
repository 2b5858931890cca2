/*
 * Replaces an option's shared value and text objects; an empty pointer is refused, so whatever was
 * set stays available to the dialog.
 */
#include "appcore/settings_option.h"

bool CSettingsOption::SetValues(const six::RefCntPtr<OptionValues>& values)
{
    if (!values)
        return false;
    if (values.Get() != m_values.Get())
        m_values = values;
    return true;
}

bool CSettingsOption::SetTexts(const six::RefCntPtr<OptionTexts>& texts)
{
    if (!texts)
        return false;
    if (texts.Get() != m_texts.Get())
        m_texts = texts;
    return true;
}
