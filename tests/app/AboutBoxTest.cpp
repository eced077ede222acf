// The about box in the running application, opened by its command.

#include "app/sheets/CDialogAbout.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"

#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(AppFixture, TheAboutBoxShowsTheVersionAndEndsEveryWay) {
    ASSERT_TRUE(Start());
    Pump();
    ASSERT_TRUE(Frame().Action(CommandId::AppAbout)->isEnabled());
    // Taken before the dialog opens, so that the check at the end shows that no way of closing it
    // changed the stored settings.
    const AppSettings settings = app->State().StoredSettings;
    // Each entry ends the dialog one way. The loop runs the whole open, check and close sequence
    // once per entry, with the entry's name added to any failure through SCOPED_TRACE.
    const struct {
        const char* name;
        void (*end)(CDialogAbout&);
    } ways[] = {
        {"OK", [](CDialogAbout& about) { QTest::mouseClick(about.OkButton(), Qt::LeftButton); }},
        {"Enter", [](CDialogAbout& about) { QTest::keyClick(&about, Qt::Key_Return); }},
        {"Esc", [](CDialogAbout& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"close box", [](CDialogAbout& about) { ClickCloseBox(about); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ModalWatchdog watchdog;
        bool shown = false;
        WhenModal<CDialogAbout>([&](CDialogAbout& about) {
            shown = true;
            EXPECT_EQ(about.VersionLabel()->text(), QStringLiteral("Version: 1.8.0-23b6ce2"));
            EXPECT_EQ(about.windowTitle(), QStringLiteral("Tovalund について"));
            EXPECT_EQ(about.parentWidget(), &Frame());
            way.end(about);
        });
        app->OnCommand(CommandId::AppAbout);
        // Proves that the handler really ran for this way, so that its expectations were checked
        // at all.
        EXPECT_TRUE(shown);
        // No modal widget may remain after a way ends, or the next pass would start with a dialog
        // still open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(app->State().StoredSettings, settings);
    // Showing and closing the about box must not mark the document as changed.
    EXPECT_FALSE(Doc().IsModified());
}

} // namespace
