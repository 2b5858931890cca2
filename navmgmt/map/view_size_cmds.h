#pragma once
// The commands through which the map screen's widgets report their screen areas: the main
// map, the two schematic views and the junction view. Each runs once and removes itself.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

namespace NavigationManagement {

// Left, top, right, bottom in pixels.
class CSetMapSizeCmd : public CNavCommand {
public:
    CSetMapSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }

protected:
    void Execute() override;

private:
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};

class CSetMainSchematicSizeCmd : public CNavCommand {
public:
    CSetMainSchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }

protected:
    void Execute() override;

private:
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};

class CSetSecondarySchematicSizeCmd : public CNavCommand {
public:
    CSetSecondarySchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }

protected:
    void Execute() override;

private:
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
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
