#pragma once
// What every road number sign of a traffic message shares: the sign colours of a country and
// road class, the sign pictures, the imperial distance rule of traffic and blocking
// distances, and the avoid or ignore state a dialog shows for a message.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/services/tmc_manager.h"
#include "navmgmt/frame/distance_text.h"

struct SignPostColours {
    uint32_t background = 0;
    uint32_t foreground = 0xFFFFFF;
};

// From "/Settings/SignPostInfo/Country@ID='<country>'/<Highway|MainRoad|Basic>/FG" and "/BG"
// of ApplicationSettings.xml, each the plain hexadecimal value written (no reordering of the
// channels). White text on black when either is missing or no number, or for another class.
SignPostColours GetSignPostColours(int32_t countryId, int32_t roadClass);

// Below 1609 m whole yards, above 10000 m whole miles, else miles with one decimal.
PreciseDistanceValue ImperialPlainDistance(int32_t metres);

constexpr int kSignPictureSlots = 4;

// Text kind of a message that has only its free text.
constexpr int32_t kFreeTextOnly = 2;

// The picture ids of the first four sign pictures found under the base folder's
// "tmc\Signs\", in list order; names without a picture are skipped, the remaining slots 0.
// The names come from the TMC tables, yet a name that could leave that folder (a separator
// or "..") is refused all the same.
void LoadSignPictures(const std::vector<std::wstring>& names, uint32_t (&pictures)[kSignPictureSlots]);

// The state the TMC dialogs show in manual mode (recalculation mode 2): 1 no choice shown,
// 2 ignored, 3 avoided; the user's exception reverses the message's default decision.
int32_t ManualDecisionState(int32_t decision, bool excepted);

constexpr int32_t kTmcManualRecalculation = 2;

namespace navmgmt {
// The TMC manager, made when missing; empty without an open core.
std::shared_ptr<ITmcManager> TmcManager();
} // namespace navmgmt
