#pragma once
// Errors of the map data set (component 11): the codes its parts raise and the report that
// raises them.
#include <cstdint>
#include <string_view>

enum MapDataErrorCode : int32_t {
    kMapErrorArchiveMount = 2,
    kMapErrorNoLevel = 3,
    kMapErrorTypeChildren = 10,   // ETypeP.fsr
    kMapErrorTypeTable = 11,      // ETypeI.fsr
    kMapErrorPostalCodes = 12,    // Cookie2Plz.fsr
    kMapErrorCountryCookies = 13, // Cookie2Country.fsr
    kMapErrorEntryPointsMissing = 18,
    kMapErrorHouseNumbersMissing = 19,
    kMapErrorSignpostsMissing = 20,
    kMapErrorPoiDescriptionsMissing = 21,
    kMapErrorLaneTableMissing = 29,
    kMapErrorLaneRecord = 30,
    kMapErrorTimeZonesMissing = 31,
    kMapErrorEntryPointsVersion = 32,
    kMapErrorHouseNumbersVersion = 33,
    kMapErrorSignpostsVersion = 34,
    kMapErrorPoiDescriptionsVersion = 35,
    kMapErrorLaneVersion = 36,
    kMapErrorTimeZonesVersion = 37,
    kMapErrorCountriesVersion = 38,
    kMapErrorFederalStatesVersion = 39,
    kMapErrorAdasVersion = 40,
    kMapErrorJunctionViewsMissing = 41,
    kMapErrorJunctionViewsVersion = 42,
    kMapErrorDamagedFile = 43, // a file differs from the data set's list of sizes and digests
    kMapErrorNoMemory = 9000,
};

// A component error of component 11 with the text given and no source file; line: the
// raising statement's.
void RaiseMapDataError(int32_t code, int32_t severity, std::wstring_view text, int32_t line);
