// Data is drawn as it is, captions keep their access letters: an "&" in a bookmark's name, a file's name,
// a combo box's item, a header's section or a pane's title is an ampersand the dark style draws, while in
// the caption of a button, a check box, a label or a page's tab it marks the access letter (drawn as the
// underlined letter, "&&" as one "&"), and Alt with the letter still works. Pictures of the real widgets on
// the offscreen platform, in the running application's style.

#include "app/dialogs/CDialogEditBookmarks.h"
#include "resource/CommandIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace {

// Where one text was drawn: a picture and the text's place in it (in the widget's logical pixels).
struct Drawn {
    QImage picture;
    QRect where;
};

Drawn Grab(QWidget* widget, const QRect& where) {
    return {widget->grab().toImage().convertToFormat(QImage::Format_RGB32), where};
}

// How wide the text drawn at a place is: from the first to the last column that holds a pixel with every
// channel above 0x90. Text and glyphs are that bright; every face, edge, ring, highlight and the accent of
// the dark style are darker. The place's outer 3 pixels are left out (a row's dotted focus ring).
int InkWidth(const Drawn& drawn) {
    const qreal ratio = drawn.picture.devicePixelRatio();
    const QRect r = QRectF(QRectF(drawn.where).adjusted(3, 3, -3, -3).topLeft() * ratio,
                           QRectF(drawn.where).adjusted(3, 3, -3, -3).size() * ratio)
                        .toAlignedRect() &
                    drawn.picture.rect();
    int left = -1;
    int right = -1;
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb c = drawn.picture.pixel(x, y);
            if (qRed(c) > 0x90 && qGreen(c) > 0x90 && qBlue(c) > 0x90) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return left < 0 ? 0 : static_cast<int>((right - left + 1) / ratio);
}

// The two texts of a case drawn by the same widget (or two widgets alike): `with` holds `ampersands` "&",
// `without` is the same text without them.
struct Pair {
    Drawn with;
    Drawn without;
    QFont font;
    int ampersands = 1;
};

class TextAsItIsTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Frame().resize(1000, 800);
        Frame().show();
        Pump();
    }
    void TearDown() override {
        answers = {DialogResult::No};
        Quit();
    }

    // Edit Bookmarks on bookmarks named "R&B" and "RB": their name cells.
    Pair BookmarkList() {
        ChuniChartBookmark amp;
        amp.id[15] = 1;
        amp.tick = 0;
        amp.caption = u"R&B";
        ChuniChartBookmark plain = amp;
        plain.id[15] = 2;
        plain.tick = 1920;
        plain.caption = u"RB";
        Doc().chart->bookmarks = {amp, plain};
        Pair pair;
        ModalWatchdog watchdog;
        WhenModal<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
            QTreeView* view = list.List();
            EXPECT_EQ(list.Model()->index(0, 1).data().toString(), QStringLiteral("R&B"));
            const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            pair = {{picture, view->visualRect(list.Model()->index(0, 1))},
                    {picture, view->visualRect(list.Model()->index(1, 1))},
                    view->font()};
            list.reject();
        });
        CDialogEditBookmarks list(*app, &Doc(), &View());
        list.DoModal();
        return pair;
    }

    // Qt's file dialog of File > Open on a folder with "a&b.tvxc" and "ab.tvxc": their rows in the view
    // it shows.
    Pair FileDialogList() {
        const std::filesystem::path folder = dir / "charts";
        std::filesystem::create_directories(folder);
        for (const char* name : {"a&b.tvxc", "ab.tvxc"}) {
            std::filesystem::copy_file(SourcePath("data/sample.tvxc"), folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        app->fileDialogPresenter = nullptr;
        Pair pair;
        ModalWatchdog watchdog;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            dialog.setDirectory(PathToQString(folder));
            QAbstractItemView* view = nullptr;
            for (auto* candidate : dialog.findChildren<QAbstractItemView*>()) {
                const QString name = candidate->objectName();
                if ((name == QStringLiteral("listView") || name == QStringLiteral("treeView")) &&
                    candidate->isVisible()) {
                    view = candidate;
                }
            }
            ASSERT_NE(view, nullptr);
            QModelIndex amp;
            QModelIndex plain;
            const bool listed = QTest::qWaitFor(
                [&] {
                    const QAbstractItemModel* model = view->model();
                    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                        const QModelIndex index = model->index(row, 0, view->rootIndex());
                        const QString text = index.data().toString();
                        if (text == QStringLiteral("a&b.tvxc")) {
                            amp = index;
                        } else if (text == QStringLiteral("ab.tvxc")) {
                            plain = index;
                        }
                    }
                    return amp.isValid() && plain.isValid();
                },
                5000);
            ASSERT_TRUE(listed) << "the folder was not listed";
            view->doItemsLayout();
            QApplication::processEvents();
            const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            pair = {{picture, view->visualRect(amp)}, {picture, view->visualRect(plain)}, view->font()};
            dialog.reject();
        });
        Frame().Action(CommandId::FileOpen)->trigger();
        return pair;
    }
};

// A combo box holding "R&B" and "RB": the box showing each.
Pair ComboBox() {
    QComboBox combo;
    combo.addItems({QStringLiteral("R&B"), QStringLiteral("RB")});
    combo.resize(200, combo.sizeHint().height());
    combo.show();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    Pair pair;
    pair.with = Grab(&combo, field);
    combo.setCurrentIndex(1);
    pair.without = Grab(&combo, field);
    pair.font = combo.font();
    return pair;
}

// A list whose header has the sections "R&B" and "RB".
Pair HeaderSections() {
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("R&B"), QStringLiteral("RB")});
    QTreeView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.header()->resizeSection(0, 150);
    view.show();
    QHeaderView* header = view.header();
    const auto section = [header](int i) {
        return QRect(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height());
    };
    return {Grab(header->viewport(), section(0)), Grab(header->viewport(), section(1)), header->font()};
}

// Two docked panes titled with and without ampersands: their captions side by side, then their tabs once
// they share one place.
struct Panes {
    QMainWindow window;
    QDockWidget* amp = nullptr;
    QDockWidget* plain = nullptr;

    Panes(const QString& with, const QString& without) {
        window.setCentralWidget(new QWidget);
        amp = new QDockWidget(with, &window);
        plain = new QDockWidget(without, &window);
        for (QDockWidget* pane : {amp, plain}) {
            pane->setWidget(new QWidget);
            window.addDockWidget(Qt::BottomDockWidgetArea, pane);
        }
        window.splitDockWidget(amp, plain, Qt::Horizontal);
        window.resize(800, 500);
        window.show();
        QApplication::processEvents();
    }
};

Pair PaneTitles() {
    Panes panes(QStringLiteral("R&B"), QStringLiteral("RB"));
    // The caption's text area: the left part of the strip above the pane's widget (its buttons on the
    // right are as bright as text).
    const auto caption = [](QDockWidget* pane) {
        return QRect(0, 0, pane->width() / 2, pane->widget()->geometry().top());
    };
    return {Grab(panes.amp, caption(panes.amp)), Grab(panes.plain, caption(panes.plain)), panes.amp->font()};
}

// Three: the tab bar sizes a tab for its text as a caption, with room to spare for one.
Pair PaneTabs() {
    Panes panes(QStringLiteral("R&&&B"), QStringLiteral("RB"));
    panes.window.tabifyDockWidget(panes.amp, panes.plain);
    QApplication::processEvents();
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : panes.window.findChildren<QTabBar*>()) {
        if (bar->isVisible() && bar->count() == 2) {
            tabs = bar;
        }
    }
    if (tabs == nullptr) {
        ADD_FAILURE() << "the panes share no tab bar";
        return {};
    }
    const int ampTab = tabs->tabText(0) == QStringLiteral("R&&&B") ? 0 : 1;
    return {Grab(tabs, tabs->tabRect(ampTab)), Grab(tabs, tabs->tabRect(1 - ampTab)), tabs->font(), 3};
}

// In every list, header, combo box, pane caption and pane tab, the text with an "&" is drawn wider than
// the one without by about the ampersand's width: the "&" is there, neither hidden nor taken for the
// mark of an underlined letter.
TEST_F(TextAsItIsTest, AnAmpersandInDataIsDrawn) {
    const struct {
        const char* name;
        std::function<Pair()> draw;
    } cases[] = {
        {"Edit Bookmarks", [this] { return BookmarkList(); }},
        {"the file dialog's list", [this] { return FileDialogList(); }},
        {"a combo box", ComboBox},
        {"a header's section", HeaderSections},
        {"a pane's caption", PaneTitles},
        {"a pane's tab", PaneTabs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair pair = c.draw();
        ASSERT_FALSE(pair.with.picture.isNull());
        const QFontMetrics metrics(pair.font);
        ASSERT_TRUE(metrics.inFont(QLatin1Char('&')));
        const int ampersand = metrics.horizontalAdvance(QLatin1Char('&'));
        const int without = InkWidth(pair.without);
        EXPECT_GT(without, 0) << "no text drawn";
        EXPECT_GE(InkWidth(pair.with), without + pair.ampersands * ampersand - 2)
            << "the \"&\" is missing: " << InkWidth(pair.with) << " against " << without;
        // The row of "R&B" is not the row of "RB".
        EXPECT_NE(pair.with.picture.copy(pair.with.where), pair.without.picture.copy(pair.without.where));
    }
}

// A caption's "&" marks its access letter: "&Open" takes the room of "Open" and, once the keyboard is in
// use, underlines the "O"; "R&&B" draws one "&"; Alt+O reaches the control.
TEST_F(TextAsItIsTest, CaptionsKeepTheirAccessLetters) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* buddy = new QLineEdit;
    // One control of each kind for each caption, side by side in a row of its own.
    struct Kind {
        const char* name;
        std::function<QWidget*(const QString&)> make;
        // What Alt+O did to the control made for "&Open".
        std::function<bool(QWidget*)> reached;
    };
    int clicks = 0;
    const Kind kinds[] = {
        {"push button",
         [&](const QString& text) {
             auto* button = new QPushButton(text);
             QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
             return button;
         },
         [&](QWidget*) { return clicks == 1; }},
        {"check box", [](const QString& text) { return new QCheckBox(text); },
         [](QWidget* w) { return static_cast<QCheckBox*>(w)->isChecked(); }},
        {"label",
         [&](const QString& text) {
             auto* label = new QLabel(text);
             label->setBuddy(buddy);
             return label;
         },
         [&](QWidget*) { return buddy->hasFocus(); }},
        {"page tab",
         [](const QString& text) {
             auto* tabs = new QTabWidget;
             tabs->addTab(new QWidget, QStringLiteral("First"));
             tabs->addTab(new QWidget, text);
             return tabs;
         },
         [](QWidget* w) { return static_cast<QTabWidget*>(w)->currentIndex() == 1; }},
    };
    const QString captions[] = {QStringLiteral("&Open"), QStringLiteral("Open"), QStringLiteral("R&&B"),
                                QStringLiteral("RB")};
    struct Row {
        QWidget* made[4] = {};
    };
    std::vector<Row> rows;
    for (const Kind& kind : kinds) {
        auto* line = new QHBoxLayout;
        Row row;
        for (int i = 0; i < 4; ++i) {
            row.made[i] = kind.make(captions[i]);
            row.made[i]->setFixedSize(140, 60);
            line->addWidget(row.made[i]);
        }
        layout->addLayout(line);
        rows.push_back(row);
    }
    layout->addWidget(buddy);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));

    // Where a control draws its caption: a tab's rectangle, else the whole control.
    const auto place = [](QWidget* w) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            return std::pair<QWidget*, QRect>(tabs->tabBar(), tabs->tabBar()->tabRect(1));
        }
        return std::pair<QWidget*, QRect>(w, w->rect());
    };
    const auto draw = [&](QWidget* w) {
        const auto [widget, where] = place(w);
        return Grab(widget, where);
    };
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].name);
        const Row& row = rows[k];
        const QFontMetrics metrics(row.made[0]->font());
        buddy->setFocus();
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        const Drawn open = draw(row.made[0]);
        const Drawn plainOpen = draw(row.made[1]);
        EXPECT_GT(InkWidth(plainOpen), 0);
        EXPECT_NEAR(InkWidth(open), InkWidth(plainOpen), 1) << "the \"&\" of \"&Open\" is drawn";
        const int doubled = InkWidth(draw(row.made[2]));
        const int plain = InkWidth(draw(row.made[3]));
        EXPECT_GE(doubled, plain + metrics.horizontalAdvance(QLatin1Char('&')) - 2)
            << "\"&&\" draws no \"&\"";
        EXPECT_LT(doubled, plain + 2 * metrics.horizontalAdvance(QLatin1Char('&')) - 2) << "\"&&\" draws two";
        // With the keyboard in use the letter is underlined: the pictures differ, the width stays.
        window.setAttribute(Qt::WA_KeyboardFocusChange, true);
        const Drawn cued = draw(row.made[0]);
        EXPECT_NE(cued.picture.copy(cued.where), draw(row.made[1]).picture.copy(cued.where))
            << "no underlined letter";
        // (The line spans the letter's advance, a pixel or two beyond its ink.)
        EXPECT_NEAR(InkWidth(cued), InkWidth(plainOpen), 2);
    }
    // Alt+O, with the focus elsewhere in the window: each kind in a window of its own, so that the letter
    // is no other control's.
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].name);
        QDialog alone;
        auto* line = new QVBoxLayout(&alone);
        auto* other = new QLineEdit;
        QWidget* control = kinds[k].make(QStringLiteral("&Open"));
        line->addWidget(control);
        line->addWidget(other);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            auto* target = new QLineEdit;
            line->addWidget(target);
            label->setBuddy(target);
            alone.show();
            alone.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&alone, 5000));
            other->setFocus();
            QTest::keyClick(other, Qt::Key_O, Qt::AltModifier);
            EXPECT_TRUE(target->hasFocus());
            continue;
        }
        alone.show();
        alone.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&alone, 5000));
        other->setFocus();
        clicks = 0;
        QTest::keyClick(other, Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return kinds[k].reached(control); }, 2000));
    }
}

} // namespace
