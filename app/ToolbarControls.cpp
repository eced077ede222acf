/*
 * Implements two tool-bar actions that each keep their state once, in the action, and mirror it
 * into every widget Qt creates for them. The combo action holds its items and the chosen index.
 * Its setters update that record, then push it into each QComboBox found among createdWidgets().
 * The slider action holds a SliderButtonSettings, and each created widget is a container with a
 * QSlider and a drop button. ApplyTo writes the settings into one slider with its signals blocked.
 * A user's move of one copy goes through OnCopyMoved, which updates pos, re-applies the settings
 * to the other copies and calls onChanged. An accepted adjust dialog is fed through that same
 * path.
 */
#include "app/ToolbarControls.h"

#include "app/CDialogTovalundToolbarSliderButtonAdjust.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>

// ---- Combo box ----

ToolbarComboAction::ToolbarComboAction(int32_t commandId, int width, QObject* parent)
    : QWidgetAction(parent), commandId_(commandId), width_(width) {
    setData(commandId);
}

void ToolbarComboAction::AddItem(const QString& text, int data) {
    // Every existing copy gets the item appended too, so row i of each box always matches
    // items_[i]; SetItemEnabled and ShowCurrent rely on that when they address rows by index.
    items_.push_back({text, data, true});
    for (QComboBox* box : Copies()) {
        box->addItem(text, data);
    }
    // Only the first item added becomes current; for example, after AddItem("A", 5) CurrentData()
    // gives 5 instead of -1.
    if (current_ < 0) {
        current_ = 0;
    }
}

void ToolbarComboAction::SetItemEnabled(int data, bool enabled) {
    // No break: every item carrying this number is changed, not only the first.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].data != data) {
            continue;
        }
        items_[i].enabled = enabled;
        for (QComboBox* box : Copies()) {
            // The flag is set through QComboBox's default standard model; a box whose model is of
            // another kind is left unchanged.
            if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
                if (QStandardItem* item = model->item(static_cast<int>(i))) {
                    item->setEnabled(enabled);
                }
            }
        }
    }
}

void ToolbarComboAction::SelectData(int data, int fallback) {
    int index = -1;
    int fallbackIndex = -1;
    // When numbers repeat, the first match wins. For example, with items numbered 3, 7, 3,
    // SelectData(3) picks index 0, and SelectData(9, 7) finds no 9 and falls back to index 1.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].data == data && index < 0) {
            index = static_cast<int>(i);
        }
        if (items_[i].data == fallback && fallbackIndex < 0) {
            fallbackIndex = static_cast<int>(i);
        }
    }
    if (index < 0) {
        index = fallbackIndex;
    }
    if (index < 0) {
        return; // nothing carries that number: the boxes stay as they are
    }
    current_ = index;
    for (QComboBox* box : Copies()) {
        ShowCurrent(box);
    }
}

// Gives -1 while nothing is chosen, which is the case until the first AddItem.
int ToolbarComboAction::CurrentData() const {
    return current_ >= 0 && current_ < static_cast<int>(items_.size())
               ? items_[static_cast<size_t>(current_)].data
               : -1;
}

QString ToolbarComboAction::CurrentText() const {
    return current_ >= 0 && current_ < static_cast<int>(items_.size())
               ? items_[static_cast<size_t>(current_)].text
               : QString();
}

std::vector<QComboBox*> ToolbarComboAction::Copies() const {
    std::vector<QComboBox*> copies;
    // The copies are collected afresh on each call from the widgets this action created.
    for (QWidget* widget : createdWidgets()) {
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            copies.push_back(box);
        }
    }
    return copies;
}

void ToolbarComboAction::ShowCurrent(QComboBox* box) const {
    // The blocker keeps the box from emitting currentIndexChanged for a change the user did not
    // make.
    const QSignalBlocker block(box);
    box->setCurrentIndex(current_);
}

// Qt calls this once for each tool bar the action is placed on. The new box is filled from items_,
// so a box made late shows the same items, enabled flags and choice as the older ones.
QWidget* ToolbarComboAction::createWidget(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("combo%1").arg(commandId_));
    box->setToolTip(toolTip());
    box->setMinimumWidth(width_);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Item& item : items_) {
        box->addItem(item.text, item.data);
    }
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (QStandardItem* entry = model->item(static_cast<int>(i))) {
                entry->setEnabled(items_[i].enabled);
            }
        }
    }
    ShowCurrent(box);
    // activated fires only for a user's choice. The box that fired already shows the new index, so
    // only the others are updated; the item's number is then reported once.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        if (index < 0 || index >= static_cast<int>(items_.size())) {
            return;
        }
        current_ = index;
        for (QComboBox* other : Copies()) {
            if (other != box) {
                ShowCurrent(other);
            }
        }
        if (onActivated) {
            onActivated(items_[static_cast<size_t>(index)].data);
        }
    });
    return box;
}

// ---- Slider ----

ToolbarSliderAction::ToolbarSliderAction(int32_t commandId, SliderButtonSettings settings, QObject* parent)
    : QWidgetAction(parent), commandId_(commandId), settings_(std::move(settings)) {
    setData(commandId);
    // A position outside the given range is pulled in at once, so GetPos reports a value the
    // sliders can show.
    settings_.pos = settings_.Clamp(settings_.pos);
}

void ToolbarSliderAction::SetSettings(const SliderButtonSettings& settings) {
    settings_ = settings;
    // The position is clamped against the new range. For example, pos 150 with a new range of
    // 0..100 becomes 100.
    settings_.pos = settings_.Clamp(settings_.pos);
    for (QSlider* slider : Copies()) {
        ApplyTo(slider);
    }
}

void ToolbarSliderAction::SetPos(int32_t position) {
    settings_.pos = settings_.Clamp(position);
    for (QSlider* slider : Copies()) {
        ApplyTo(slider);
    }
}

QString ToolbarSliderAction::ValueText() const {
    return ToQString(settings_.ValueText(settings_.pos));
}

std::vector<QSlider*> ToolbarSliderAction::Copies() const {
    std::vector<QSlider*> copies;
    for (QWidget* widget : createdWidgets()) {
        // Each created widget is the container built by createWidget; its QSlider child is the
        // copy.
        if (auto* slider = widget->findChild<QSlider*>()) {
            copies.push_back(slider);
        }
    }
    return copies;
}

QToolButton* ToolbarSliderAction::DropButton(QSlider* copy) const {
    // Gives null for a null copy or for a slider without a parent container.
    return copy != nullptr && copy->parentWidget() != nullptr
               ? copy->parentWidget()->findChild<QToolButton*>()
               : nullptr;
}

void ToolbarSliderAction::ApplyTo(QSlider* slider) const {
    // Without the blocker, setRange or setValue could emit valueChanged and run OnCopyMoved,
    // reporting a move no user made.
    const QSignalBlocker block(slider);
    // The range is set before the value because QSlider clamps a value to its current range. For
    // example, if the old range is 0..10, the new one 0..100 and pos is 50, setting the value
    // first would leave 10.
    slider->setRange(settings_.rangeMin, settings_.rangeMax);
    slider->setValue(settings_.pos);
    slider->setTickInterval(settings_.ticFreq);
    slider->setTickPosition(settings_.ticFreq > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    slider->setPageStep(settings_.pageSize);
    slider->setSingleStep(settings_.lineSize);
    if (slider->orientation() == Qt::Horizontal) {
        slider->setMinimumHeight(0);
        slider->setMaximumHeight(QWIDGETSIZE_MAX);
        slider->setFixedWidth(settings_.width);
    } else {
        // On a vertical tool bar the control's length runs down the bar.
        slider->setMinimumWidth(0);
        slider->setMaximumWidth(QWIDGETSIZE_MAX);
        slider->setFixedHeight(settings_.width);
    }
    slider->setToolTip(ValueText());
}

// By this point the moved copy already shows the value. The others are re-applied under their
// blockers, so they do not echo the change back here, and only the moved copy's tooltip is
// refreshed.
void ToolbarSliderAction::OnCopyMoved(QSlider* copy, int value) {
    settings_.pos = settings_.Clamp(value);
    lastChanged_ = copy;
    for (QSlider* other : Copies()) {
        if (other != copy) {
            ApplyTo(other);
        }
    }
    copy->setToolTip(ValueText());
    if (onChanged) {
        onChanged(settings_.pos);
    }
}

void ToolbarSliderAction::OpenAdjustDialog(QSlider* copy) {
    // The dialog edits a copy of the settings; the action's own settings change only through the
    // OK path below.
    SliderButtonSettings now = settings_;
    CDialogTovalundToolbarSliderButtonAdjust dialog(now, displayName_, okText_, cancelText_,
                                                    copy != nullptr ? copy->window() : nullptr);
    const int result = adjustPresenter ? adjustPresenter(dialog) : dialog.DoModal();
    // On cancel, or when there is no copy, nothing changes. A null copy still gets a dialog, just
    // without a parent window.
    if (result != DialogResult::Ok || copy == nullptr) {
        return;
    }
    {
        // The value is set with signals blocked, then OnCopyMoved is called directly with the
        // slider's clamped value. This reports the change exactly once, even when the position is
        // unchanged and valueChanged would not fire.
        const QSignalBlocker block(copy);
        copy->setValue(dialog.Position());
    }
    OnCopyMoved(copy, copy->value());
}

QWidget* ToolbarSliderAction::createWidget(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("slider%1").arg(commandId_));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* slider = new QSlider(Qt::Horizontal, box);
    ApplyTo(slider);
    auto* drop = new QToolButton(box);
    drop->setArrowType(Qt::DownArrow);
    drop->setAutoRaise(true);
    drop->setFixedWidth(20);
    drop->setToolTip(displayName_);
    layout->addWidget(slider);
    layout->addWidget(drop);
    connect(slider, &QSlider::valueChanged, this, [this, slider](int value) { OnCopyMoved(slider, value); });
    // Only a QToolBar parent makes the control follow the bar's orientation; under any other
    // parent it stays horizontal.
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        // Flips the layout direction, the slider's orientation and the size policy so that the
        // fixed side follows the bar, then lets ApplyTo move the settings' length onto the right
        // dimension.
        auto orient = [this, box, layout, slider](Qt::Orientation orientation) {
            const bool vertical = orientation == Qt::Vertical;
            layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            slider->setOrientation(orientation);
            box->setSizePolicy(vertical ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                               vertical ? QSizePolicy::Fixed : QSizePolicy::Preferred);
            ApplyTo(slider);
        };
        orient(bar->orientation());
        // The box is the connection's context, so the connection ends when the box is destroyed.
        connect(bar, &QToolBar::orientationChanged, box, orient);
    }
    connect(drop, &QToolButton::clicked, this, [this, slider] { OpenAdjustDialog(slider); });
    return box;
}
