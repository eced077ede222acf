// Enter in the editor's dialogs: the push button that has the focus takes it, whichever button the dialog
// made its default, and looks like the default while it has the focus; with the focus elsewhere the
// dialog's own default takes it. Keys go to what has the focus, as the window system delivers them.

#include "app/CTovalundDialog.h"
#include "app/dialogs/CSpinEdit.h"
#include "app/dialogs/CValueEventDialog.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace {

// Presses Tab in the window until `target` has the focus (at most a round of the window's controls).
bool TabTo(QWidget& window, QWidget* target) {
    for (int i = 0; i < 12 && window.focusWidget() != target; ++i) {
        QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, Qt::Key_Tab);
    }
    return window.focusWidget() == target;
}

void PressEnter(QWidget& window) {
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, Qt::Key_Return);
}

// The push buttons of the window that look like the default.
std::vector<QPushButton*> LookingDefault(QWidget& window) {
    std::vector<QPushButton*> found;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() == &window && button->isDefault()) {
            found.push_back(button);
        }
    }
    return found;
}

// An editing dialog's form: an edit, a button that does something in the dialog (as a colour or a file
// chooser does) and the OK and Cancel row, OK the default.
class FormDialog : public CTovalundDialog {
public:
    FormDialog() {
        setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        chooser = new QPushButton(QStringLiteral("Choose..."), this);
        chooser->setAutoDefault(false);
        connect(chooser, &QPushButton::clicked, this, [this] { ++chosen; });
        layout->addWidget(chooser);
        const DialogButtonRow row =
            MakeDialogButtonRow(*this, DialogUnits(*this), QStringLiteral("OK"), QStringLiteral("Cancel"));
        ok = row.ok;
        cancel = row.cancel;
        layout->addLayout(row.row);
    }
    QLineEdit* edit = nullptr;
    QPushButton* chooser = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    int chosen = 0;
};

class DialogEnterTest : public ::testing::Test {
protected:
    DialogEnterTest() { EnsureApplication(); }
};

TEST_F(DialogEnterTest, EnterPressesTheFocusedButtonElseTheDialogsDefault) {
    enum class Target { Edit, Chooser, Ok, Cancel, EditAfterCancel };
    const struct {
        const char* name;
        Target target;
        int32_t result; // how the dialog ends; 0: it stays (the chooser ran), then Escape
        Target looksDefault;
    } cases[] = {
        {"in the edit", Target::Edit, DialogResult::Ok, Target::Ok},
        {"on the chooser", Target::Chooser, 0, Target::Chooser},
        {"on OK", Target::Ok, DialogResult::Ok, Target::Ok},
        {"on Cancel", Target::Cancel, DialogResult::Cancel, Target::Cancel},
        {"back in the edit from Cancel", Target::EditAfterCancel, DialogResult::Ok, Target::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormDialog dialog;
        const auto widget = [&dialog](Target target) -> QWidget* {
            switch (target) {
            case Target::Chooser:
                return dialog.chooser;
            case Target::Ok:
                return dialog.ok;
            case Target::Cancel:
                return dialog.cancel;
            default:
                return dialog.edit;
            }
        };
        std::vector<QPushButton*> looked;
        bool stayed = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
            dialog.edit->setFocus(Qt::OtherFocusReason);
            if (c.target == Target::EditAfterCancel) {
                EXPECT_TRUE(TabTo(dialog, dialog.cancel));
            }
            EXPECT_TRUE(TabTo(dialog, widget(c.target)));
            looked = LookingDefault(dialog);
            PressEnter(dialog);
            if (dialog.isVisible()) {
                stayed = true;
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
            }
        });
        const ModalWatchdog watchdog;
        const int32_t result = dialog.DoModal();
        EXPECT_EQ(stayed, c.result == 0);
        EXPECT_EQ(result, c.result == 0 ? DialogResult::Cancel : c.result);
        EXPECT_EQ(dialog.chosen, c.target == Target::Chooser ? 1 : 0);
        EXPECT_EQ(looked, std::vector<QPushButton*>{static_cast<QPushButton*>(widget(c.looksDefault))});
    }
}

// The value dialogs of the editor, run through its value-dialog interface: Enter on Cancel answers
// nothing, Enter in the edit or on OK answers the value typed.
using ValueDialogEnterTest = AppFixture;

TEST_F(ValueDialogEnterTest, EnterOnCancelAnswersNothing) {
    ASSERT_TRUE(Start());
    const struct {
        const char* name;
        bool onCancel;
        bool onOk;
        std::optional<float> answer;
    } cases[] = {
        {"in the edit", false, false, 150.0f},
        {"on OK", false, true, 150.0f},
        {"on Cancel", true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        WhenModal<CValueEventDialog>([&](CValueEventDialog& dialog) {
            asked = true;
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
            QLineEdit* edit = dialog.ValueEdit()->Edit();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral("150"));
            if (c.onCancel) {
                EXPECT_TRUE(TabTo(dialog, dialog.CancelButton()));
            } else if (c.onOk) {
                EXPECT_TRUE(TabTo(dialog, dialog.OkButton()));
            }
            PressEnter(dialog);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "Enter left the dialog open";
                dialog.EndDialog(DialogResult::Cancel);
            }
        });
        const ModalWatchdog watchdog;
        const std::optional<float> answer = Doc().Services().valueDialogs->AskBpm(120.0f);
        EXPECT_TRUE(asked) << "the dialog did not come up";
        EXPECT_EQ(answer, c.answer);
    }
    Quit();
}

} // namespace
