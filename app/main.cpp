// Tovalund, the chart editor.

#include "app/CTovalundApp.h"
#include "app/QtText.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovalund"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    CTovalundApp::Options options;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        options.arguments.push_back(FromQString(arguments[i]));
    }
    CTovalundApp app(std::move(options));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    app.Run();
    return app.ExitInstance();
}
