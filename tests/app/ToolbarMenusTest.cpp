// The tool bars as the user sees them in the running editor offscreen: every button's glyph stands out on
// the dark bar (the two Play buttons as much as the others), every list of the tool bars names them in
// one order, and a right click on the tool-bar area or a pane's caption gives the program's own menu of
// tool bars and panes with its customise command.

#include "app/ToolbarCustomizeDialog.h"
#include "resource/ControlIds.h"
#include "tests/app/AppFixture.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

double Luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a button's glyph stands out on what is behind it: the contrast that at least a dozen of the glyph's
// pixels reach against the button's own background (the bar, or the face of a checked button), so that a
// stray bright pixel does not count as a mark the user sees.
double GlyphContrast(const QImage& bar, const QRect& button, const QSize& iconSize) {
    const QRgb background = bar.pixel(button.left() + 1, button.top() + 1);
    const QRect glyph(button.center() - QPoint(iconSize.width() / 2, iconSize.height() / 2), iconSize);
    std::vector<double> contrasts;
    for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
        for (int x = glyph.left(); x <= glyph.right(); ++x) {
            contrasts.push_back(Contrast(bar.pixel(x, y), background));
        }
    }
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    return contrasts.size() > 12 ? contrasts[11] : 1.0;
}

class ToolbarMenusTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
        ASSERT_NE(ShowActiveView(), nullptr);
    }
    void TearDown() override {
        if (app) {
            Quit();
        }
    }
    QString Text(uint32_t id) { return ToQString(app->GetResString(id)); }
    // The open popup menu of the tool bars, null when none is open.
    static QMenu* OpenBarsMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->objectName() == QStringLiteral("barsMenu") ? menu : nullptr;
    }
    static QStringList Texts(const QList<QAction*>& actions) {
        QStringList texts;
        for (const QAction* action : actions) {
            texts.push_back(action->text());
        }
        return texts;
    }
};

// Each button of the four tool bars, enabled as the editor shows them on a chart, as its picture shows
// it: every glyph reaches the contrast of graphics the eye picks out (3:1), and the Play buttons at least
// the contrast of the least visible other glyph.
TEST_F(ToolbarMenusTest, EveryGlyphStandsOutOnTheBarAndThePlayButtonsAsMuchAsAnyOther) {
    Frame().UpdateCommandUI();
    Pump();
    std::map<int32_t, double> contrast;
    for (int32_t barId : {ToolbarId::Standard, ToolbarId::Edit, ToolbarId::Notes, ToolbarId::Playback}) {
        QToolBar* bar = Frame().Toolbar(barId);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        const QImage picture = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = picture.devicePixelRatio();
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (action->isSeparator() || button == nullptr || !button->isEnabled()) {
                continue;
            }
            const QRect place(button->geometry().topLeft() * scale, button->size() * scale);
            contrast[action->data().toInt()] = GlyphContrast(picture, place, bar->iconSize() * scale);
        }
    }
    ASSERT_GT(contrast.size(), 30u);
    double leastOther = 100.0;
    for (const auto& [command, value] : contrast) {
        SCOPED_TRACE(command);
        EXPECT_GE(value, 3.0);
        if (command != CommandId::PlayFromCursor && command != CommandId::PlayVariableRate) {
            leastOther = std::min(leastOther, value);
        }
    }
    for (int32_t play : {CommandId::PlayFromCursor, CommandId::PlayVariableRate}) {
        ASSERT_EQ(contrast.count(play), 1u) << play << " is not shown enabled";
        EXPECT_GE(contrast[play], leastOther) << play;
    }
}

// The View menu's list, the menu of the tool-bar area and the customisation dialog name the tool bars
// Standard, Edit, Notes, Variable-speed playback, in this order.
TEST_F(ToolbarMenusTest, EveryListOfTheToolBarsNamesThemInOneOrder) {
    const QStringList order = {Text(StringId::StandardBarCaption), Text(StringId::EditBarCaption),
                               Text(StringId::NotesBarCaption), Text(StringId::PlaybackBarCaption)};
    QMenu* view = Frame().MenuOf(8);
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    EXPECT_EQ(Texts(view->actions()).mid(0, 4), order) << "the View menu";
    std::unique_ptr<QMenu> area(Frame().createPopupMenu());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Texts(area->actions()).mid(0, 4), order) << "the tool-bar area";
    Frame().Action(CommandId::Customize)->trigger();
    ToolbarCustomizeDialog* dialog = Frame().CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    QStringList listed;
    for (int row = 0; row < dialog->Toolbars()->count(); ++row) {
        listed.push_back(dialog->Toolbars()->item(row)->text());
    }
    EXPECT_EQ(listed.mid(0, 4), order) << "the customisation dialog";
    dialog->close();
    Pump();
}

// A right click on a tool bar, on the empty end of a row of them, on the menu bar beside its menus and on
// a docked pane's caption opens the program's menu: the tool bars and panes to show or hide and, last,
// the customise command under the customise button's text, which opens the customisation dialog. (Here a
// floating pane's caption is the window system's; where the program draws it, under X, the layout tests
// right-click it.)
TEST_F(ToolbarMenusTest, ARightClickOnTheBarsOrAPaneCaptionGivesTheProgramsMenu) {
    QDockWidget* waveform = Frame().Pane(PaneId::Waveform);
    QDockWidget* noteKinds = Frame().Pane(PaneId::NoteFilter);
    waveform->show();
    noteKinds->show();
    Pump(6);
    ASSERT_FALSE(waveform->isFloating());
    ASSERT_TRUE(noteKinds->isFloating());
    QToolBar* standard = Frame().Toolbar(ToolbarId::Standard);
    QToolBar* playback = Frame().Toolbar(ToolbarId::Playback);
    QMenuBar* menus = Frame().menuBar();
    const QPoint rowEnd(playback->width() - 10, playback->height() / 2);
    const QPoint menuBarEnd(menus->width() - 10, menus->height() / 2);
    ASSERT_EQ(playback->actionAt(rowEnd), nullptr);
    ASSERT_EQ(menus->actionAt(menuBarEnd), nullptr);
    const struct {
        const char* where;
        QWidget* target;
        QPoint at;
    } clicks[] = {
        {"a tool bar's button", standard, standard->actionGeometry(standard->actions().front()).center()},
        {"the empty end of a row of tool bars", playback, rowEnd},
        {"the menu bar beside its menus", menus, menuBarEnd},
        {"a docked pane's caption", waveform, QPoint(20, 4)},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        // Delivered where the pointer is, as the window system does.
        QWidget* receiver =
            click.target->childAt(click.at) != nullptr ? click.target->childAt(click.at) : click.target;
        const QPoint local = receiver->mapFrom(click.target, click.at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, receiver->mapToGlobal(local));
        QApplication::sendEvent(receiver, &event);
        QMenu* menu = OpenBarsMenu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.front()->text(), Text(StringId::StandardBarCaption));
        EXPECT_TRUE(std::find(actions.begin(), actions.end(), noteKinds->toggleViewAction()) !=
                    actions.end());
        EXPECT_EQ(actions.back()->text().toStdString(), "ユーザー設定...");
        EXPECT_EQ(actions.back()->data().toInt(), CommandId::Customize);
        menu->close();
        Pump();
    }
    QContextMenuEvent onCaption(QContextMenuEvent::Mouse, QPoint(20, 4),
                                waveform->mapToGlobal(QPoint(20, 4)));
    QApplication::sendEvent(waveform, &onCaption);
    QMenu* menu = OpenBarsMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().back()->trigger();
    menu->close();
    Pump();
    EXPECT_NE(Frame().CustomizeDialog(), nullptr);
}

} // namespace
