#pragma once
// Every file of a demo root that the program's start and a first drive open, with the reader
// that must take it. The check walks this list; a file the start comes to need joins it.

namespace demoroot {

enum class StartFileKind {
    Pack,     // the interface's resource pack
    Settings, // a settings document, loaded through the store with the others
    Ini,      // an INI file with at least one section
    Database, // a database folder: "kwa", "db" and "maps" beside each other
    Map,      // a map's level profile, opened as a data set
    Archive,  // an SFS archive, mounted and its members read
    Text,     // a plain file that must not be empty
    Folder,   // a voice folder with its lingware file
    Tmc,      // a TMC folder: version, location and event tables
    Rds,      // an RDS recording
    Nmea,     // an NMEA recording the positioning configuration's parser takes
};

struct StartFile {
    StartFileKind kind;
    const wchar_t* path; // device path in a root whose top is the program folder
};

inline constexpr StartFile kStartFiles[] = {
    {StartFileKind::Pack, L"\\QX6ResourcesBinary.res"},
    {StartFileKind::Settings, L"\\Settings\\ApplicationSettingsPathes.xml"},
    {StartFileKind::Settings, L"\\Settings\\ApplicationSettingsPathes.default"},
    {StartFileKind::Settings, L"\\Settings\\ApplicationSettings.xml"},
    {StartFileKind::Settings, L"\\Settings\\ApplicationSettings.default"},
    {StartFileKind::Settings, L"\\Settings\\UserSettings.xml"},
    {StartFileKind::Settings, L"\\Settings\\UserSettings.default"},
    {StartFileKind::Settings, L"\\Settings\\UserSettingsLanguage.xml"},
    {StartFileKind::Settings, L"\\Settings\\UserSettingsLanguage.default"},
    {StartFileKind::Settings, L"\\Settings\\UserSettingsOrientation.xml"},
    {StartFileKind::Settings, L"\\Settings\\UserSettingsOrientation.default"},
    {StartFileKind::Ini, L"\\Registry.txt"},
    {StartFileKind::Ini, L"\\Windows\\Drelk.ini"},
    {StartFileKind::Ini, L"\\NaviLib.ini"},
    {StartFileKind::Ini, L"\\spgps.ini"},
    {StartFileKind::Ini, L"\\Landmarks\\Landmarks.ini"},
    {StartFileKind::Database, L"\\Maps\\Town"},
    {StartFileKind::Map, L"\\Maps\\Town\\maps\\Town.lvl"},
    {StartFileKind::Tmc, L"\\Maps\\Town\\tmc"},
    {StartFileKind::Archive, L"\\ConfigFiles\\Advisor.SFS"},
    {StartFileKind::Archive, L"\\ConfigFiles\\Advisor_FSE.SFS"},
    {StartFileKind::Archive, L"\\ConfigFiles\\Advisor_FOOT.SFS"},
    {StartFileKind::Text, L"\\ConfigFiles\\encode.properties"},
    {StartFileKind::Archive, L"\\Sound\\english_sound.sfs"},
    {StartFileKind::Folder, L"\\Sound\\english_tts"},
    {StartFileKind::Folder, L"\\Sound\\standard_1_tts"},
    {StartFileKind::Rds, L"\\Demo\\Traffic.rds"},
    {StartFileKind::Nmea, L"\\Demo\\Parked.nmea"},
};

} // namespace demoroot
