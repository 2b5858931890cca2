#pragma once
// The constructors of the commands and fillers that the frame and the controls build. Those
// classes live in the libraries above this one (the dialog fillers, the GUI commands), so the
// frame reaches each through a typed builder that the program installs at start; tests
// install recording fakes. A builder hands back the command as the handler's, as the
// constructor would. An empty builder is reported and thrown. Interface thread only.
#include <cstdint>
#include <functional>
#include <utility>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_trace.h"

class CGUICommand;

template <class Signature>
class CBuilder;

template <class R, class... Args>
class CBuilder<R*(Args...)> {
public:
    using Function = std::function<R*(Args...)>;

    explicit CBuilder(const char* className) : m_className(className) {}
    CBuilder(const CBuilder&) = delete;
    CBuilder& operator=(const CBuilder&) = delete;

    // An empty function uninstalls.
    void Install(Function function) { m_function = std::move(function); }
    bool IsInstalled() const { return static_cast<bool>(m_function); }

    R* operator()(Args... args) const
    {
        if (!m_function)
            throw CGUITrace::ReportError("ERROR: ", CTextString(m_className) + ": no builder installed.\n");
        return m_function(args...);
    }

private:
    const char* m_className;
    Function m_function;
};

struct CAppBuilders {
    // (dialog number, parent object id, fade rectangle id, LoadKeyboard, follow-up command
    // taken over, SetPopupInvisible, StopWaitCursor, PopUpDiaIsParent)
    CBuilder<CGUICommand*(int32_t, int32_t, int32_t, bool, CGUICommand*, bool, bool, bool)> navLoadPopupCmd{
        "CNavLoadPopupCmd"};
    // (button, source dialog, fade rectangle, destroy keyboard, origin)
    CBuilder<CGUICommand*(int32_t, int32_t, int32_t, bool, int32_t)> navHandleSaveTargetPopupCmd{
        "CNavHandleSaveTargetPopupCmd"};
    // (button, mode, fade rectangle id, destroy keyboard)
    CBuilder<CGUICommand*(int32_t, int32_t, int32_t, bool)> navHandleStoreRoutePopupCmd{
        "CNavHandleStoreRoutePopupCmd"};
};

// The process's builders, empty until the program installs them.
CAppBuilders& GetAppBuilders();
