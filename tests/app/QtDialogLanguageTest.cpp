// Qt's own dialogs (file and colour choosers) inside the editor speak its interface language: their
// buttons read in Japanese under the Japanese interface and in English under the English one, also when
// the two run one after the other in one process.

#include "tests/app/AppFixture.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include <fstream>

namespace {

// Whether a text holds kana or kanji.
bool ReadsJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
               (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
    });
}

TEST_F(AppFixture, QtsOwnDialogsSpeakTheInterfaceLanguage) {
    InstallEnglishModule();
    const struct {
        const char* language;
        bool japanese;
    } cases[] = {{"ja_JP", true}, {"en_US", false}, {"ja_JP", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << c.language << "\n";
        ASSERT_TRUE(Start());
        // Owned by the test, not by the main window that goes with `Quit`.
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptOpen);
        auto* fileButtons = files.findChild<QDialogButtonBox*>();
        ASSERT_NE(fileButtons, nullptr);
        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        auto* colourButtons = colours.findChild<QDialogButtonBox*>();
        ASSERT_NE(colourButtons, nullptr);
        const QPushButton* shown[] = {
            fileButtons->button(QDialogButtonBox::Open), fileButtons->button(QDialogButtonBox::Cancel),
            colourButtons->button(QDialogButtonBox::Cancel)}; // "OK" reads the same in both
        for (const QPushButton* button : shown) {
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(ReadsJapanese(button->text()), c.japanese) << button->text().toStdString();
        }
        if (!c.japanese) {
            EXPECT_EQ(fileButtons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Open"));
        }
        Quit();
    }
}

} // namespace
