#pragma once
// The user factory of the application: its own controls (class ids 0 to 56) on top of the
// commands and behaviours of CUserFactory, and the variant for scaled screens. Each control
// class joins the class table of my_factory.cpp with its constructor as it is built; a valid
// id whose class has no constructor yet is reported and thrown, naming the class.
// Interface thread only.
#include <cstdint>

#include "app/user_factory.h"

class CGUIObject;

// One entry of the control class table.
struct CMyControlClass {
    const char* name = nullptr;      // none for an invalid id
    CGUIObject* (*make)() = nullptr; // the default constructor, once the class is built
    // The scaled factory leaves the height of the stream (CNavInfo).
    bool keepsHeightWhenScaled = false;
    // Run by the scaled factory after the scaling, for a control whose parts depend on its
    // size (CNavSearchInputField places them again).
    void (*afterScaling)(CGUIObject* control) = nullptr;
};

class CMyFactory : public CUserFactory {
public:
    ~CMyFactory() override = default;
    // A new control that has read its record; an invalid id or a class not built is reported
    // and thrown.
    CGUIObject* LoadControl(int32_t classId) override;

    // The table entry of a valid id; none for an invalid one.
    static CMyControlClass* FindControlClass(int32_t classId);
};

// Multiplies the geometry of every loaded control by the scale factors (16.16).
class CMyScaledFactory : public CMyFactory {
public:
    CMyScaledFactory(int32_t scaleX, int32_t scaleY) : m_scaleX(scaleX), m_scaleY(scaleY) {}
    ~CMyScaledFactory() override = default;
    CGUIObject* LoadControl(int32_t classId) override;

    int32_t GetScaleX() const { return m_scaleX; }
    int32_t GetScaleY() const { return m_scaleY; }

private:
    int32_t m_scaleX;
    int32_t m_scaleY;
};

// Installs the framework factory and the user factory for the scale factors (16.16): the
// plain ones when both are exactly 1.0, the scaled ones otherwise. Each is installed only
// when no factory of its kind is installed yet; false when either was refused.
bool InstallFactories(int32_t scaleX, int32_t scaleY);
// Installs the user factory and takes it over; refused, and the factory deleted, when one
// is installed already.
bool InstallUserFactory(CGUIFactory* factory);
// The shutdown's order: the user factory, then the framework factory.
void DeleteFactories();
