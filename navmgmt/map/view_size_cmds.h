#pragma once
// The commands through which the map screen's widgets report their screen areas: the main
// map, the two schematic views and the junction view. Each runs once and removes itself.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

class CMapViewManager;

namespace NavigationManagement {

// A screen area handed to one of the map view manager's size setters; a refused area is traced
// under the command's name. Left, top, right, bottom in pixels.
class CSetViewAreaCmd : public CNavCommand {
protected:
    using Setter = bool (CMapViewManager::*)(int32_t left, int32_t top, int32_t right, int32_t bottom);

    CSetViewAreaCmd(Setter setter, const char* failureTrace, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_setter(setter), m_failureTrace(failureTrace), m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {}

    void Execute() override;

public:
    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }

private:
    Setter m_setter;
    const char* m_failureTrace;
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};

class CSetMapSizeCmd : public CSetViewAreaCmd {
public:
    CSetMapSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom);
};

class CSetMainSchematicSizeCmd : public CSetViewAreaCmd {
public:
    CSetMainSchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom);
};

class CSetSecondarySchematicSizeCmd : public CSetViewAreaCmd {
public:
    CSetSecondarySchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom);
};

// Sizes the junction view drawer for landscape and square screens only, stores whether junction
// views can be shown and hands the drawer the resolution's picture offsets.
class CSetJunctionViewSizeCmd : public CNavCommand {
public:
    CSetJunctionViewSizeCmd(int32_t width, int32_t height) : m_width(width), m_height(height) {}

protected:
    void Execute() override;

private:
    int32_t m_width;
    int32_t m_height;
};

} // namespace NavigationManagement
