/*
 * Asks the GUI localisation handler for the text on each call, so nothing is cached here.
 */
#include "navmgmt/frame/localised_text.h"

#include "extcomp/gui/core/gui_localisation_handler.h"

namespace navmgmt {

CTextString Localised(int32_t id)
{
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    return texts ? texts->GetText(id) : CTextString();
}

} // namespace navmgmt
