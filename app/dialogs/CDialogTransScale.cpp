#include "app/dialogs/CDialogTransScale.h"

#include "base/NumberText.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"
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
    // A number beyond the float range reads as infinite, and an infinite factor would scale nothing.
    if (!(factor <= kMaximumFactor)) {
        const std::u16string largest = FormatFixedW(kMaximumFactor, 0);
        Warn(tov::FormatMessageText(shell_.GetResString(StringId::EnterAtMost), std::span(&largest, 1)));
        return false;
    }
    out = factor;
    return true;
}
