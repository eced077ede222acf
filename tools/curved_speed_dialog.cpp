// The curved timeline-speed dialog on its own, over an application without a main window: the
// screenshot script's picture of it, and a way to try it.
//
//     curved_speed_dialog [--preset N] [--grab out.png]
//
// --preset chooses item N (1..12) of the dialog's presets as the user would. With --grab the dialog is
// drawn off screen into the image and the program ends; without it the dialog stays open until it is
// closed, and the events it would insert are printed, one "tick offset, speed" line each.

#include "app/CTovalundApp.h"
#include "app/MessageBoxStyle.h"
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    int preset = 0;
    const char* grab = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--preset") == 0) {
            preset = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--grab") == 0) {
            grab = argv[i + 1];
        }
    }
    // Settings go to a folder of this run only.
    QTemporaryDir config;
    CTovalundApp::Options options;
    options.configBase = config.path().toStdString();
    options.showMainWindow = false;
    CTovalundApp app(std::move(options));
    if (!app.InitInstance()) {
        std::fprintf(stderr, "curved_speed_dialog: the application did not start\n");
        return 1;
    }

    CDialogInsertCurvedTimelineSpeedEvent dialog(app, nullptr);
    if (preset > 0) {
        QTimer::singleShot(0, &dialog, [&dialog, preset] {
            QComboBox* list = dialog.PresetList();
            list->setCurrentIndex(preset);
            emit list->activated(preset);
        });
    }
    if (grab != nullptr) {
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        QTimer::singleShot(200, &dialog, [&dialog, grab] {
            const bool ok = dialog.grab().save(QString::fromLocal8Bit(grab), "PNG");
            if (!ok) {
                std::fprintf(stderr, "curved_speed_dialog: cannot write %s\n", grab);
            }
            dialog.EndDialog(ok ? DialogResult::Cancel : DialogResult::Abort);
        });
        return dialog.DoModal() == DialogResult::Cancel ? 0 : 1;
    }
    if (dialog.DoModal() == DialogResult::Ok) {
        for (const auto& point : dialog.result) {
            std::printf("%d, %.6f\n", point.tickOffset, point.value);
        }
    }
    return 0;
}
