// Tovalund, the chart editor.

#include "app/CTovalundApp.h"
#include "app/CommandLine.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovalund"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    // Writes past the file-size limit fail as on a full disk instead of ending the editor with the chart
    // unsaved (the editor's own saves hold the signal back themselves; this covers Qt's writers too).
    std::signal(SIGXFSZ, SIG_IGN);

    CTovalundApp::Options options;
    // From argv (which Qt has left without its own options), not from Qt's decoded copy, which turns
    // bytes that are not UTF-8 into U+FFFD.
    options.arguments = ParametersFromArgv(argc, argv);
    CTovalundApp app(std::move(options));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    app.Run();
    return app.ExitInstance();
}
