// Opens the editor on a chart and runs the File menu's convert-to-image command at once, for the
// screenshot script's picture of the image dialog; the program ends when the dialog is closed.
//
//     show_image_dialog <chart> [<program folder>]
//
// The program folder holds data/ and i18n/ as beside the editor (default: this program's folder).

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/QtText.h"
#include "resource/CommandIds.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovalund"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: show_image_dialog <chart> [<program folder>]\n");
        return 2;
    }

    CTovalundApp::Options options;
    options.arguments.push_back(FromQString(arguments[1]));
    if (arguments.size() > 2) {
        options.programFolder = PathFromQString(arguments[2]);
    }
    CTovalundApp app(std::move(options));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    QTimer::singleShot(0, &app, [&app] {
        app.OnCommand(CommandId::ConvertToImage);
        if (app.MainFrame() != nullptr) {
            app.MainFrame()->close();
        }
    });
    app.Run();
    return app.ExitInstance();
}
