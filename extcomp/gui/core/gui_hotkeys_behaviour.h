#pragma once
// Maps keys to descendants of its dialog: a mapped key clicks the object, so a hardware key
// can press a button. Mappings are tried in order; one without "click always" applies only
// while its object is reachable.
#include <cstdint>
#include <vector>

#include "extcomp/gui/core/gui_behaviour.h"

class CGUIHotkeysBehaviour : public CGUIBehaviour {
public:
    struct Mapping {
        int32_t keyContent = 0; // compared with the first value of a key event
        int32_t objectId = 0;
        bool clickAlways = false;
    };

    explicit CGUIHotkeysBehaviour(CGUIObject* owner = nullptr) : CGUIBehaviour(owner) {}

    void ReadFromStream() override;
    // Key downs (and type 0) only; a broken mapping is reported and leaves the event unconsumed.
    bool DoUserEvent(CGUIEvent& event) override;
    // True when a mapping clicked its object; errors are reported and thrown.
    bool HandleHotKeyContent(int32_t keyContent);

    void AddMapping(int32_t keyContent, int32_t objectId, bool clickAlways)
    {
        m_mappings.push_back({keyContent, objectId, clickAlways});
    }
    const std::vector<Mapping>& GetMappings() const { return m_mappings; }

private:
    std::vector<Mapping> m_mappings;
};
