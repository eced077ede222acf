// The application's script-slide dialog.

#include "app/CTovalundApp.h"

#include "app/CMainFrame.h"
#include "app/MessageBoxStyle.h"
#include "app/scripts/CDialogInsertScriptSlide.h"

// Runs the dialog through RunDialog; any result other than Ok gives nullopt, otherwise the
// dialog's elements are moved out to the caller.
std::optional<std::vector<SlideElement>> CTovalundApp::AskScriptSlide(const std::u16string& initialKey) {
    CDialogInsertScriptSlide dialog(frame_, slideScripts_, initialKey, *this, options_.scriptBudget);
    if (RunDialog(dialog) != DialogResult::Ok) {
        return std::nullopt;
    }
    return std::move(dialog.elements);
}
