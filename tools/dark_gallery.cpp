// A window with every dark control of the editor in its states: the screenshot script's gallery.
//
//     dark_gallery [--grab out.png]
//
// With --grab the window is drawn off screen into the image (also without a display) and the program ends;
// without it the window stays open until it is closed.

#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"
#include "app/ToolbarIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace {

// Draws a control as if the pointer were over it.
template <typename T>
T* Hot(T* widget) {
    // The style paints the hover look from this attribute, not from the pointer's real position.
    // Qt updates it on enter and leave events, so in the open window a pointer crossing the
    // control can clear it.
    widget->setAttribute(Qt::WA_UnderMouse, true);
    return widget;
}

// Returns the same pointer with its own type, so the call can sit inside addWidget or be followed
// by setters of the concrete class, as Checks does with setChecked.
template <typename T>
T* Disabled(T* widget) {
    widget->setEnabled(false);
    return widget;
}

// setLayout hands the layout, and the widgets already in it, to the new box, which becomes their
// parent.
QGroupBox* Group(const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

QGroupBox* Buttons() {
    auto* grid = new QGridLayout;
    grid->addWidget(new QPushButton(QStringLiteral("Normal")), 0, 0);
    auto* byDefault = new QPushButton(QStringLiteral("Default"));
    byDefault->setDefault(true);
    grid->addWidget(byDefault, 0, 1);
    grid->addWidget(Hot(new QPushButton(QStringLiteral("Hot"))), 0, 2);
    auto* pressed = new QPushButton(QStringLiteral("Pressed"));
    // setDown only paints the sunken look. No mouse release ever comes, so the button keeps
    // showing it.
    pressed->setDown(true);
    grid->addWidget(pressed, 1, 0);
    auto* checked = new QPushButton(QStringLiteral("Checked"));
    // setChecked does nothing on a button that is not checkable, so this order is needed.
    checked->setCheckable(true);
    checked->setChecked(true);
    grid->addWidget(checked, 1, 1);
    grid->addWidget(Disabled(new QPushButton(QStringLiteral("Disabled"))), 1, 2);
    return Group(QStringLiteral("Buttons"), grid);
}

QGroupBox* Checks() {
    auto* grid = new QGridLayout;
    auto* on = new QCheckBox(QStringLiteral("Checked"));
    on->setChecked(true);
    grid->addWidget(on, 0, 0);
    grid->addWidget(new QCheckBox(QStringLiteral("Unchecked")), 0, 1);
    auto* partly = new QCheckBox(QStringLiteral("Partly"));
    // The box is made tristate first, so that the partly checked state set next is one of its
    // states.
    partly->setTristate(true);
    partly->setCheckState(Qt::PartiallyChecked);
    grid->addWidget(partly, 0, 2);
    auto* disabledOn = Disabled(new QCheckBox(QStringLiteral("Disabled, checked")));
    // A disabled box can still be checked from code. Only the pointer and keyboard cannot change
    // it.
    disabledOn->setChecked(true);
    grid->addWidget(disabledOn, 1, 0);
    grid->addWidget(Disabled(new QCheckBox(QStringLiteral("Disabled"))), 1, 1);
    auto* radio = new QRadioButton(QStringLiteral("Radio on"));
    radio->setChecked(true);
    grid->addWidget(radio, 2, 0);
    grid->addWidget(new QRadioButton(QStringLiteral("Radio off")), 2, 1);
    auto* radioDisabled = Disabled(new QRadioButton(QStringLiteral("Disabled")));
    // All three radio buttons share the group box as parent, so they are auto-exclusive. Without
    // this line, checking this one would uncheck "Radio on", and the gallery could not show a
    // checked radio and a disabled checked radio side by side.
    radioDisabled->setAutoExclusive(false);
    radioDisabled->setChecked(true);
    grid->addWidget(radioDisabled, 2, 2);
    return Group(QStringLiteral("Check boxes and radio buttons"), grid);
}

// The first item's text names the state shown. The two extra items give the drop-down list rows
// when it is opened.
QComboBox* Combo(const QString& text) {
    auto* combo = new QComboBox;
    combo->addItems({text, QStringLiteral("Second"), QStringLiteral("Third")});
    return combo;
}

QGroupBox* Fields() {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Combo")), 0, 0);
    grid->addWidget(Combo(QStringLiteral("Normal")), 0, 1);
    grid->addWidget(Hot(Combo(QStringLiteral("Hot"))), 0, 2);
    grid->addWidget(Disabled(Combo(QStringLiteral("Disabled"))), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Spin")), 1, 0);
    auto* spin = new QSpinBox;
    // 42 lies inside QSpinBox's default range of 0 to 99. A value outside it would be clamped.
    spin->setValue(42);
    grid->addWidget(spin, 1, 1);
    auto* readOnlySpin = new QSpinBox;
    readOnlySpin->setValue(7);
    // Typing and the arrows no longer change the value, and the style draws the read-only look.
    readOnlySpin->setReadOnly(true);
    grid->addWidget(readOnlySpin, 1, 2);
    grid->addWidget(Disabled(new QSpinBox), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Edit")), 2, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("Editable")), 2, 1);
    auto* readOnly = new QLineEdit(QStringLiteral("Read-only"));
    readOnly->setReadOnly(true);
    grid->addWidget(readOnly, 2, 2);
    grid->addWidget(Disabled(new QLineEdit(QStringLiteral("Disabled"))), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Static")), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Enabled text")), 3, 1);
    grid->addWidget(Disabled(new QLabel(QStringLiteral("Disabled text"))), 3, 2);
    auto* framed = new QLabel(QStringLiteral("Framed"));
    framed->setFrameShape(QFrame::Box);
    grid->addWidget(framed, 3, 3);
    return Group(QStringLiteral("Fields"), grid);
}

QGroupBox* Lists() {
    // Five rows by three columns, filled by the loop below. For example, row 2 becomes "Chorus",
    // level 12, notes 360 (120 × 3), checked.
    auto* model = new QStandardItemModel(5, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Level"), QStringLiteral("Notes")});
    const char* names[] = {"Opening", "Verse", "Chorus", "Bridge", "Ending"};
    for (int row = 0; row < 5; ++row) {
        auto* name = new QStandardItem(QString::fromLatin1(names[row]));
        name->setCheckable(true);
        // Even rows are checked, so Opening, Chorus and Ending show ticks and the other two show
        // empty boxes.
        name->setCheckState(row % 2 == 0 ? Qt::Checked : Qt::Unchecked);
        model->setItem(row, 0, name);
        model->setItem(row, 1, new QStandardItem(QString::number(10 + row)));
        model->setItem(row, 2, new QStandardItem(QString::number(120 * (row + 1))));
    }
    auto* table = new QTableView;
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    // With whole-row, single selection this highlights the full Chorus row, which shows the
    // selection colour across all three columns.
    table->selectRow(2);
    table->setMinimumHeight(150);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Findings")});
    // An item built with the tree as parent becomes a top-level row. One built with an item as
    // parent becomes that item's child.
    auto* open = new QTreeWidgetItem(tree, {QStringLiteral("Expanded"), QStringLiteral("2")});
    new QTreeWidgetItem(open, {QStringLiteral("Child"), QStringLiteral("1")});
    auto* closed = new QTreeWidgetItem(tree, {QStringLiteral("Collapsed"), QStringLiteral("3")});
    new QTreeWidgetItem(closed, {QStringLiteral("Child"), QStringLiteral("3")});
    // Only the first branch is expanded, so the tree shows both the open and the closed arrow.
    open->setExpanded(true);
    auto* layout = new QHBoxLayout;
    // The table takes three parts of the width and the tree two.
    layout->addWidget(table, 3);
    layout->addWidget(tree, 2);
    return Group(QStringLiteral("List, header and tree"), layout);
}

QGroupBox* SlidersAndTabs() {
    auto* layout = new QVBoxLayout;
    auto* slider = new QSlider(Qt::Horizontal);
    // The value 100 sits in the middle of the range. An interval of 25 gives five ticks: 50, 75,
    // 100, 125 and 150.
    slider->setRange(50, 150);
    slider->setValue(100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(25);
    layout->addWidget(slider);
    auto* disabled = Disabled(new QSlider(Qt::Horizontal));
    disabled->setRange(0, 10);
    disabled->setValue(3);
    layout->addWidget(disabled);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("  First page")), QStringLiteral("First"));
    tabs->addTab(new QLabel(QStringLiteral("  The selected page")), QStringLiteral("Selected"));
    tabs->addTab(new QLabel(QStringLiteral("  Third page")), QStringLiteral("Third"));
    // Index 1 selects the middle tab, so the selected tab has an unselected neighbour on each
    // side.
    tabs->setCurrentIndex(1);
    tabs->setMinimumHeight(90);
    layout->addWidget(tabs);
    auto* text = new QPlainTextEdit(QStringLiteral("A text box with\nseveral lines."));
    text->setMaximumHeight(70);
    layout->addWidget(text);
    return Group(QStringLiteral("Slider, tabs and text"), layout);
}

// Called twice with the window as parent: once for the real menu bar and once for the picture.
// Each call makes a separate menu.
QMenu* SampleMenu(QWidget* parent) {
    auto* menu = new QMenu(QStringLiteral("&Menu"), parent);
    menu->addAction(QStringLiteral("&Normal item"));
    // The text after the tab is drawn in the menu's shortcut column.
    QAction* highlighted = menu->addAction(QStringLiteral("&Highlighted item\tCtrl+H"));
    auto* disabled = menu->addAction(QStringLiteral("&Disabled item"));
    disabled->setEnabled(false);
    menu->addSeparator();
    auto* checked = menu->addAction(QStringLiteral("&Checked item"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu->addMenu(QStringLiteral("&Submenu"))->addAction(QStringLiteral("Inside"));
    // Highlights the item without a pointer, so the open-menu picture shows the highlight colour.
    menu->setActiveAction(highlighted);
    return menu;
}

// The menu as it looks open, drawn into a label.
QLabel* MenuPicture(QWidget* parent) {
    // This menu is never shown. ensurePolished applies the style and palette, adjustSize fits it
    // to its items, and grab renders it into a pixmap. The open look can then appear in a still
    // window and in the screenshot.
    QMenu* menu = SampleMenu(parent);
    menu->ensurePolished();
    menu->adjustSize();
    auto* label = new QLabel;
    label->setPixmap(menu->grab());
    return label;
}

QMainWindow* MakeGallery() {
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Tovalund: dark controls"));
    window->setWindowIcon(ProgramIcon());
    // The program's own caption, as the editor's windows have it.
    (new CustomWindowFrame(window))->ReserveFrameArea();
    window->menuBar()->addMenu(SampleMenu(window));
    window->menuBar()->addMenu(QStringLiteral("&View"))->addAction(QStringLiteral("Item"));
    // Disabling the menu greys its title in the menu bar.
    window->menuBar()->addMenu(QStringLiteral("&Help"))->setEnabled(false);

    auto* bar = window->addToolBar(QStringLiteral("Tools"));
    bar->addAction(QStringLiteral("Normal"));
    auto* checked = bar->addAction(QStringLiteral("Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    bar->addAction(QStringLiteral("Disabled"))->setEnabled(false);
    bar->addSeparator();
    // A combo box placed in the toolbar shows the combo's toolbar look, with non-ASCII text.
    bar->addWidget(Combo(QStringLiteral("8 分")));

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->addWidget(Buttons(), 0, 0);
    grid->addWidget(Checks(), 0, 1);
    // Fields spans both left columns of row 1. The menu group below takes column 2 across all
    // three rows.
    grid->addWidget(Fields(), 1, 0, 1, 2);
    grid->addWidget(Lists(), 2, 0);
    grid->addWidget(SlidersAndTabs(), 2, 1);
    auto* menuBox = new QVBoxLayout;
    menuBox->addWidget(MenuPicture(window));
    // The stretch keeps the menu picture at the top of its tall group.
    menuBox->addStretch();
    grid->addWidget(Group(QStringLiteral("Menu"), menuBox), 0, 2, 3, 1);
    window->setCentralWidget(central);

    auto* pane = new QDockWidget(QStringLiteral("Focused pane"), window);
    auto* inPane = new QLineEdit(QStringLiteral("focus is here"));
    pane->setWidget(inPane);
    window->addDockWidget(Qt::BottomDockWidgetArea, pane);
    auto* other = new QDockWidget(QStringLiteral("Other pane"), window);
    other->setWidget(new QLabel(QStringLiteral("  no focus")));
    window->addDockWidget(Qt::BottomDockWidgetArea, other);
    window->statusBar()->showMessage(QStringLiteral("Status bar"));
    window->resize(1100, 780);
    // Runs on the event loop's first pass, after main has shown and activated the window, so the
    // line edit gets focus once the window exists. With inPane as context, the call is dropped if
    // the edit has been destroyed.
    QTimer::singleShot(0, inPane, [inPane] { inPane->setFocus(); });
    return window;
}

} // namespace

int main(int argc, char** argv) {
    // Only exactly two arguments with "--grab" first select grab mode. For example, "dark_gallery
    // --grab out.png" gives argc 3. Any other arguments open the window.
    const bool grab = argc == 3 && std::strcmp(argv[1], "--grab") == 0;
    // Drawn off screen, the picture needs no display: Qt's offscreen platform, unless one is asked for.
    if (grab && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // This must happen before QApplication is constructed, because the platform plugin is
        // chosen in its constructor.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Applied before MakeGallery, so every widget is built and polished under the dark palette.
    ApplyDarkPalette(app);
    QMainWindow* window = MakeGallery();
    if (grab) {
        // show still runs layout and polish, but the window is not mapped on any screen.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        // Makes the window active, so focus and the active palette colours paint as in a focused
        // window.
        QApplication::setActiveWindow(window);
        // The 200 ms delay lets queued work, including the zero-delay focus call, run before the
        // grab. The reference capture of window and argv stays valid because main's frame outlives
        // exec.
        QTimer::singleShot(200, &app, [&] {
            const bool ok = window->grab().save(QString::fromLocal8Bit(argv[2]), "PNG");
            if (!ok) {
                std::fprintf(stderr, "dark_gallery: cannot write %s\n", argv[2]);
            }
            // exec returns this code: 0 if the PNG was written, 1 if saving failed.
            QApplication::exit(ok ? 0 : 1);
        });
        const int result = QApplication::exec();
        // The window has no parent, so it is deleted here after the loop ends. That in turn
        // deletes its children.
        delete window;
        return result;
    }
    window->show();
    window->activateWindow(); // also without a window manager, so that the pane's focus shows
    const int result = QApplication::exec();
    delete window;
    return result;
}
