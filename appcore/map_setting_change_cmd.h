#pragma once
// The commands that apply two settings outside their pages: the answer to the question
// whether the POI warner shall be used, and the switch to the map the settings name. Each runs
// once on the interface thread and then leaves the command handler.
#include <cstdint>

#include "base/ref_cnt_ptr.h"
#include "base/services/settings_category_interface.h"
#include "extcomp/gui/core/gui_command.h"

class CPoiWarnerAnswerCmd : public CGUICommand {
public:
    explicit CPoiWarnerAnswerCmd(bool accept) : CGUICommand(0), m_accept(accept) {}
    // Declined: the warner stays off (0 stored, so the question is not asked again).
    // Accepted: the POI packages are deleted and the warner and the POI visibility re-applied.
    void Do() override;

private:
    uint8_t m_accept;
};

class CMapSettingChangeCmd : public CGUICommand {
public:
    // step 0 checks whether the map may be switched now, step 1 switches; item is the map
    // page being applied.
    CMapSettingChangeCmd(int32_t step, const six::RefCntPtr<ISettingsCategory>& item)
        : CGUICommand(0), m_step(step), m_item(item)
    {}
    void Do() override;

private:
    void Switch();

    int32_t m_step;
    six::RefCntPtr<ISettingsCategory> m_item;
};
