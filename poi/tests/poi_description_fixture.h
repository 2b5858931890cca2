/*
 * Builds in memory the two XML texts and the member list of a description archive. The template
 * refers to texts, pictures and sounds by number, and the data text holds elements with the same
 * numbers under each POI, so an ID changed in one has to change in the other. Each builder takes
 * the piece below it as a default argument, so a test can swap one piece and leave the rest as it
 * is.
 */
#pragma once
// A description archive: "PoiInfo.xml" with two template pages,
// "PoiData.xml" with POI 42 (template pages and an own page 3) and POI 43 (template pages
// only), and the pictures they name.
#include <string>

#include "poi/tests/poi_overmap_fixture.h"

// Each flag leaves out exactly one element, for tests of an incomplete header. The language list
// goes in as finished XML behind the Default element, so an empty string gives a list with no
// Language entries.
inline std::string PoiGeneral(const std::string& languages, bool withStringMode = true, bool withVersion = true,
                              bool withDefault = true)
{
    std::string text = "<General>";
    if (withVersion)
        text += "<Version>1.5</Version>";
    text += "<Languages>";
    if (withDefault)
        text += "<Default>1</Default>";
    text += languages + "</Languages>";
    if (withStringMode)
        text += "<StringMode>Table</StringMode>";
    return text + "</General>";
}

inline std::string
PoiTemplateXml(const std::string& general = PoiGeneral("<Language>1</Language><Language>2</Language>"))
{
    return "<?xml version=\"1.0\" ?>\r\n<PoiOvermap>" + general +
           "<Head><Text>7</Text></Head>"
           "<Page ID=\"1\"><Title>10</Title><Sound><File>intro.wav</File></Sound>"
           "<Block>"
           "<POIBitmap><ID>3</ID><Position>Top</Position></POIBitmap>"
           "<POIBitmap><ID>4</ID></POIBitmap>"
           "<POIText>11</POIText>"
           "</Block>"
           "<Block><Text>2</Text></Block>"
           "</Page>"
           "<Page ID=\"2\"><POISound><ID>5</ID></POISound>"
           "<Block><Bitmap><File>pics\\front.png</File><Position>Right</Position></Bitmap>"
           "<Text><Language ID=\"1\">[b]Opening hours[b]</Language></Text></Block>"
           "</Page>"
           "</PoiOvermap>";
}

inline std::string PoiDataXml(
    const std::string& general = PoiGeneral("<Language>1</Language><Language>2</Language><Language>5</Language>"))
{
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of "es" is one. POI 43 has no POISound 5, although template page 2 refers to it.
    return "<PoiOvermap>" + general +
           "<POI ID=\"42\">"
           "<POIText ID=\"10\"><Language ID=\"1\">Grand Hotel</Language><Language ID=\"2\">Gro\xDF"
           "es Hotel</Language></POIText>"
           "<POIText ID=\"11\">3</POIText>"
           "<POIBitmap ID=\"3\">pics\\side.png</POIBitmap>"
           "<POIBitmap ID=\"4\">pics\\lobby.png</POIBitmap>"
           "<POISound ID=\"5\"><File LC=\"1\">hours_en.wav</File><File LC=\"2\">hours_de.wav</File></POISound>"
           "<POIRoute><File>arrival.rte</File><File>parking.rte</File></POIRoute>"
           "<Page ID=\"3\"><Title><Language ID=\"1\">Rooms</Language></Title><Sound><File>rooms.wav</File></Sound>"
           "<Block><Bitmap><File>pics\\room.png</File><Position>Bottom</Position></Bitmap>"
           "<Text><Language ID=\"1\">[i]Quiet[i]</Language></Text></Block>"
           "</Page>"
           "</POI>"
           "<POI ID=\"43\">"
           "<POIText ID=\"10\"><Language ID=\"1\">Museum</Language></POIText>"
           "<POIText ID=\"11\">99</POIText>"
           "<POIBitmap ID=\"3\">pics\\missing.png</POIBitmap>"
           "<POIBitmap ID=\"4\">pics\\lobby.png</POIBitmap>"
           "</POI>"
           "</PoiOvermap>";
}

// The names match the paths in the XML, except pics\missing.png of POI 43, which is left out here.
// The four pictures differ in size, so a test can tell them apart.
inline std::vector<sfswriter::Member> PoiArchiveMembers(const std::string& templateXml = PoiTemplateXml(),
                                                        const std::string& dataXml = PoiDataXml())
{
    return {{L"PoiInfo.xml", Bytes(templateXml)},   {L"PoiData.xml", Bytes(dataXml)},
            {L"pics\\front.png", TestPng(4, 3, 1)}, {L"pics\\side.png", TestPng(2, 2, 2)},
            {L"pics\\lobby.png", TestPng(2, 3, 4)}, {L"pics\\room.png", TestPng(3, 3, 3)}};
}
