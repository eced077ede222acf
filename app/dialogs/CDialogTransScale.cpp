/*
 * Sets up the time scale dialog on the shared value form and replaces its reading of the text. The
 * characters are checked first, then a lower bound and an upper bound on the factor; each failure
 * warns and keeps the dialog open.
 */
#include "app/dialogs/CDialogTransScale.h"

#include "base/NumberText.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <limits>

CDialogTransScale::CDialogTransScale(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgTransScaleCaption, StringId::DlgTransScaleLabel, -1024, 1024, true,
                             -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                        parent) {
    setObjectName(QStringLiteral("CDialogTransScale"));
    // A caller that does not write value gets 1.00 in the edit.
    value = 1.0f;
}

bool CDialogTransScale::ReadValue(const std::u16string& text, float& out) {
    if (!OnlyAcceptedCharacters(text)) {
        Warn(u"実数値を入力してください。");
        return false;
    }
    const float factor = LeadingValue(text);
    // The negated test refuses NaN as well as anything below 0.125.
    if (!(factor >= kMinimumFactor)) {
        Warn(u"0.125 以上の値を入力してください。");
        return false;
    }
    // A number beyond the float range reads as infinite, above every bound.
    const float bound = std::min(largest, kMaximumFactor);
    if (!(factor <= bound)) {
        // Taking the max with 0 keeps a negative largest from showing a negative bound.
        const std::u16string shown = FormatBoundW(std::max(bound, 0.0f), 2);
        Warn(tov::FormatMessageText(shell_.GetResString(StringId::EnterAtMost), std::span(&shown, 1)));
        return false;
    }
    out = factor;
    return true;
}
