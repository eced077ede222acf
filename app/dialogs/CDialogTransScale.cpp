#include "app/dialogs/CDialogTransScale.h"

#include "resource/StringIds.h"

#include <limits>

CDialogTransScale::CDialogTransScale(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgTransScaleCaption, StringId::DlgTransScaleLabel, -1024, 1024, true,
                             -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                        parent) {
    setObjectName(QStringLiteral("CDialogTransScale"));
    value = 1.0f;
}

bool CDialogTransScale::ReadValue(const std::u16string& text, float& out) {
    if (!OnlyAcceptedCharacters(text)) {
        Warn(u"実数値を入力してください。");
        return false;
    }
    const float factor = LeadingValue(text);
    if (!(factor >= kMinimumFactor)) {
        Warn(u"0.125 以上の値を入力してください。");
        return false;
    }
    out = factor;
    return true;
}
