#pragma once
// The framework factory of a screen that is not the design resolution: every framework
// object and text it loads has its geometry multiplied by the scale factors (16.16).
// Installed in place of the plain framework factory (InstallFactories).
#include <cstdint>

#include "extcomp/gui/core/gui_factory.h"

// The 16.16 product with a 64-bit intermediate, so large coordinates do not overflow.
inline int32_t ScaleFixed(int32_t value, int32_t scale)
{
    return static_cast<int32_t>((static_cast<int64_t>(value) * scale) >> 16);
}

class CGUIScaledFactory : public CGUIFactory {
public:
    CGUIScaledFactory(int32_t scaleX, int32_t scaleY) : m_scaleX(scaleX), m_scaleY(scaleY) {}

    CGUIText* LoadText() override;
    ~CGUIScaledFactory() override = default;
    CGUIObject* LoadControl(int32_t classId) override;

    int32_t GetScaleX() const { return m_scaleX; }
    int32_t GetScaleY() const { return m_scaleY; }

private:
    int32_t m_scaleX;
    int32_t m_scaleY;
};
