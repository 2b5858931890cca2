#pragma once
// Navigation management's requesters (its message, question and list popups) and the frame's
// wait-for-GPS box, served by the GUI commands' requesters.
#include <memory>

#include "navmgmt/frame/interface_services.h"

// The message box for ShowMessage and ShowQuestion (flags: fade, scrollable, one-shot) and the
// list box for ShowList.
class CRequesterService : public INavRequesters {
public:
    void ShowMessage(const CTextString& message, int32_t icon, const CTextString& label, CGUICommand* command,
                     Flags flags) override;
    void ShowQuestion(const CTextString& message, int32_t icon, const CTextString& labelA, CGUICommand* commandA,
                      const CTextString& labelB, CGUICommand* commandB, Flags flags) override;
    // The answer must be a list choice and the formatter a list formatter; otherwise the error
    // is reported, the answer removed and nothing shown.
    void ShowList(const CTextString& title, const CTextString& button, const CTextString& third, CGUICommand* answer,
                  std::unique_ptr<CNavFormatter> formatter, std::unique_ptr<CSearchResultModel> model) override;
};
