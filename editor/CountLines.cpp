/*
 * Builds a box's text from counts: one line per nonzero count, with the count put into its
 * string's %1.
 */
#include "editor/CountLines.h"

#include "base/NumberText.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"

std::u16string CountLines(IAppShell& app, std::initializer_list<CountLine> lines) {
    std::u16string text;
    for (const CountLine& line : lines) {
        if (line.count == 0) {
            continue;
        }
        const std::u16string arguments[] = {FormatIntW(static_cast<int64_t>(line.count))};
        // The separator goes only between lines, so the text neither starts nor ends with CR LF.
        if (!text.empty()) {
            text += u"\r\n";
        }
        text += tov::FormatMessageText(app.GetResString(line.stringId), arguments);
    }
    return text;
}
