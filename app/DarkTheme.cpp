/*
 * Computes the program-wide line unit from a DPI, and maps a control's kind and flags to a colour
 * state and then to colours. DeviceDpi turns logical DPI and pixel ratio into a device DPI that
 * DarkThemeUnitForDpi can take. DarkCtlStateFor picks a state that DarkCtlColorsOf turns into a
 * text background, a text colour and a brush.
 */
#include "app/DarkTheme.h"

#include <cmath>

int DarkThemeUnit = 1;

int DarkThemeUnitForDpi(int deviceDpi) {
    // Rounds up per 96 DPI: 96 gives 1, while 97, 144 and 192 give 2. Zero or negative gives 1.
    return deviceDpi <= 0 ? 1 : (deviceDpi + 95) / 96;
}

int DeviceDpi(double logicalDpi, double devicePixelRatio) {
    const double dpi = logicalDpi * devicePixelRatio;
    // NaN, zero, negative values and anything above a million fall back to 96, which keeps lround
    // and the int conversion in range.
    if (!(dpi > 0) || dpi > 1e6) {
        return 96;
    }
    return static_cast<int>(std::lround(dpi));
}

DarkCtlState DarkCtlStateFor(CtlColorKind kind, bool enabled, bool readOnly) {
    switch (kind) {
    case CtlColorKind::Dialog:
        return DarkCtlState::Background;
    case CtlColorKind::Static:
        return enabled ? DarkCtlState::Background : DarkCtlState::DisabledStatic;
    case CtlColorKind::Edit:
        // Only an edit that is both enabled and read-only gets ReadOnlyEdit. A disabled read-only
        // edit falls through to Disabled.
        if (enabled && readOnly) {
            return DarkCtlState::ReadOnlyEdit;
        }
        break;
    case CtlColorKind::MessageBox:
    case CtlColorKind::ListBox:
    case CtlColorKind::Button:
    case CtlColorKind::ScrollBar:
        break;
    }
    return enabled ? DarkCtlState::Enabled : DarkCtlState::Disabled;
}

DarkCtlColors DarkCtlColorsOf(DarkCtlState state) {
    switch (state) {
    case DarkCtlState::Enabled:
        return {DarkColorFace, DarkColorText, DarkBrushRole::Face, DarkColorFace};
    case DarkCtlState::Disabled:
        return {DarkColorBack, DarkColorTextDisabled, DarkBrushRole::DisabledOrReadOnly, DarkColorBack};
    case DarkCtlState::ReadOnlyEdit:
        return {DarkColorBack, DarkColorText, DarkBrushRole::DisabledOrReadOnly, DarkColorBack};
    case DarkCtlState::Background:
        return {DarkColorBack, DarkColorText, DarkBrushRole::Background, DarkColorBack};
    case DarkCtlState::DisabledStatic:
        return {DarkColorBack, DarkColorTextDisabled, DarkBrushRole::Background, DarkColorBack};
    }
    // Reached only for a value outside the enum, and returns the struct's default background
    // colours.
    return {};
}
