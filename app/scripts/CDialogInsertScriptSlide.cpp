#include "app/scripts/CDialogInsertScriptSlide.h"

#include "app/QtText.h"
#include "app/UiText.h"
#include "app/scripts/CSlidePreviewWnd.h"
#include "app/scripts/CTovalundScriptControlPanelWnd.h"
#include "editor/EditorServices.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The dialog's layout is given in dialog units of its 9-point font: 1.75 pixels across, 2 down.
QRect Dlu(int x, int y, int width, int height) {
    const auto across = [](int units) { return (units * 7 + 2) / 4; };
    return QRect(across(x), y * 2, across(width), height * 2);
}

} // namespace

CDialogInsertScriptSlide::CDialogInsertScriptSlide(QWidget* parent, const SlideScriptCatalogue& catalogue,
                                                   std::u16string initialKey, IAppShell& app,
                                                   const ScriptBudget& budget)
    : CTovalundDialog(parent), catalogue_(catalogue), app_(app), initialKey_(std::move(initialKey)),
      runner_(budget) {
    setWindowTitle(ToQString(UiText(StringId::DlgScriptSlideCaption)));
    setFixedSize(Dlu(0, 0, 463, 214).size());

    auto* scriptLabel = new QLabel(ToQString(UiText(StringId::DlgScriptSlideScript)), this);
    scriptLabel->setGeometry(Dlu(12, 6, 72, 8));
    list_ = new QComboBox(this);
    list_->setGeometry(Dlu(12, 18, 246, 12));
    scriptLabel->setBuddy(list_);
    panel_ = new CTovalundScriptControlPanelWnd(this);
    panel_->setGeometry(Dlu(12, 36, 246, 144));
    auto* previewLabel = new QLabel(ToQString(UiText(StringId::DlgScriptSlidePreview)), this);
    previewLabel->setGeometry(Dlu(270, 6, 42, 8));
    preview_ = new CSlidePreviewWnd(this);
    preview_->setGeometry(Dlu(270, 18, 180, 162));
    insert_ = new QPushButton(ToQString(UiText(StringId::DlgScriptSlideInsert)), this);
    insert_->setGeometry(Dlu(342, 192, 50, 14));
    insert_->setDefault(true);
    close_ = new QPushButton(ToQString(UiText(StringId::DlgScriptSlideClose)), this);
    close_->setGeometry(Dlu(402, 192, 50, 14));
    QObject::connect(insert_, &QPushButton::clicked, this, [this] {
        // Insert places the slide of the values the panel shows.
        RunPendingChange();
        accept();
    });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { reject(); });
}

CDialogInsertScriptSlide::~CDialogInsertScriptSlide() = default;

bool CDialogInsertScriptSlide::OnInitDialog() {
    if (catalogue_.empty()) {
        // Reported while the dialog is still hidden; it then ends as cancelled.
        app_.DoMessageBox(u"No scripts loaded", MessageBoxType::IconError);
        CTovalundDialog::OnInitDialog();
        QTimer::singleShot(0, this, [this] { reject(); });
        return true;
    }
    CTovalundDialog::OnInitDialog();

    // The scripts by key; the one asked for is selected, else the first.
    int selected = 0;
    for (const auto& [key, info] : catalogue_) {
        if (key == initialKey_) {
            selected = static_cast<int>(keys_.size());
        }
        list_->addItem(ToQString(info.title));
        keys_.push_back(key);
    }
    list_->setCurrentIndex(selected);
    currentKey_ = keys_[static_cast<size_t>(selected)];
    if (const ScriptInfo* script = CurrentScript()) {
        panel_->SetVariables(script->variables);
    }
    panel_->onChange = [this] { OnPanelChange(); };
    panel_->onDragEnd = [this] { OnDragEnd(); };
    QObject::connect(list_, &QComboBox::currentIndexChanged, this,
                     [this](int index) { OnScriptSelChange(index); });
    RunScript();
    return true;
}

const ScriptInfo* CDialogInsertScriptSlide::CurrentScript() const {
    const auto it = catalogue_.find(currentKey_);
    return it == catalogue_.end() ? nullptr : &it->second;
}

void CDialogInsertScriptSlide::OnScriptSelChange(int index) {
    if (index < 0 || static_cast<size_t>(index) >= keys_.size()) {
        return;
    }
    currentKey_ = keys_[static_cast<size_t>(index)];
    if (const ScriptInfo* script = CurrentScript()) {
        panel_->SetVariables(script->variables);
    }
    // The next run loads the newly chosen script into a fresh state; it takes any change still waiting.
    runner_.Close();
    changePending_ = false;
    RunScript();
}

void CDialogInsertScriptSlide::OnPanelChange() {
    changePending_ = true;
    ScheduleRun();
}

void CDialogInsertScriptSlide::OnDragEnd() {
    changePending_ = true;
    RunPendingChange();
}

void CDialogInsertScriptSlide::ScheduleRun() {
    if (runScheduled_) {
        return;
    }
    runScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        runScheduled_ = false;
        if (isVisible()) {
            RunPendingChange();
        }
    });
}

void CDialogInsertScriptSlide::RunPendingChange() {
    // Inside an error box's loop the change waits for the run that showed the box to end.
    if (!changePending_ || running_) {
        return;
    }
    changePending_ = false;
    RunScript();
}

void CDialogInsertScriptSlide::RunScript() {
    // An error box runs its own loop: a change made meanwhile is not run inside it, but after it.
    if (running_) {
        changePending_ = true;
        return;
    }
    running_ = true;
    elements.clear();
    const ScriptInfo* script = CurrentScript();
    runner_.Load(script);
    static const std::vector<ScriptVariable> kNoVariables;
    const auto& variables = script != nullptr ? script->variables : kNoVariables;
    const ScriptRunResult result = runner_.Run(panel_->Globals(variables), 0.0, elements);
    if (result.Ok()) {
        preview_->SetElements(elements);
        preview_->update();
    } else if (!panel_->Dragging()) {
        // Also a script that failed to load or whose top level failed: said here, on every run but those
        // of a drag, whose end runs again.
        app_.DoMessageBox(ScriptErrorText(result), MessageBoxType::IconError);
    }
    running_ = false;
    if (changePending_) {
        ScheduleRun();
    }
}
