#pragma once

#include "app/SliderButtonSettings.h"

#include <QPointer>
#include <QWidgetAction>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QSlider;
class QToolButton;

// The controls that stand on the tool bars: the snap and timeline boxes and the playback-rate slider.
// Each is one action; every tool bar it is placed on (the frame's, a user tool bar, the same bar twice)
// gets a copy of the control, and all copies show the same state: a choice made in one is shown by the
// others at once.

// A drop-down list on the tool bar. Items carry a number; the one chosen is reported once per choice.
class ToolbarComboAction : public QWidgetAction {
public:
    ToolbarComboAction(int32_t commandId, int width, QObject* parent);

    int32_t CommandId() const { return commandId_; }
    void AddItem(const QString& text, int data);
    // Greys an item out in every copy (it cannot be chosen).
    void SetItemEnabled(int data, bool enabled);
    // Shows, in every copy, the item whose number is `data`; the item numbered `fallback` when none is.
    // Nothing is reported.
    void SelectData(int data, int fallback = -1);
    int CurrentData() const;
    QString CurrentText() const;
    std::vector<QComboBox*> Copies() const;

    // A user's choice in any copy: the chosen item's number.
    std::function<void(int data)> onActivated;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    struct Item {
        QString text;
        int data;
        bool enabled;
    };
    void ShowCurrent(QComboBox* box) const;

    int32_t commandId_;
    int width_;
    std::vector<Item> items_;
    int current_ = -1;
};

class CDialogTovalundToolbarSliderButtonAdjust;

// A trackbar on the tool bar with a drop button beside it that opens a dialog to type the value. Its
// tooltip shows the value through the settings' format.
class ToolbarSliderAction : public QWidgetAction {
public:
    ToolbarSliderAction(int32_t commandId, SliderButtonSettings settings, QObject* parent);

    int32_t CommandId() const { return commandId_; }
    const SliderButtonSettings& Settings() const { return settings_; }
    // New settings for every copy (range, steps, format, position); nothing is reported.
    void SetSettings(const SliderButtonSettings& settings);
    // Moves every copy; nothing is reported.
    void SetPos(int32_t position);
    int32_t GetPos() const { return settings_.pos; }
    QString ValueText() const;
    // The caption of the adjust dialog: the command's tooltip text.
    void SetDisplayName(const QString& name) { displayName_ = name; }
    const QString& DisplayName() const { return displayName_; }
    // The captions of the adjust dialog's two buttons.
    void SetDialogButtonTexts(const QString& ok, const QString& cancel) {
        okText_ = ok;
        cancelText_ = cancel;
    }
    std::vector<QSlider*> Copies() const;
    // The copy the user moved last (null before the first move).
    QSlider* LastChanged() const { return lastChanged_; }
    // The drop button of a copy's control.
    QToolButton* DropButton(QSlider* copy) const;

    // Runs the adjust dialog for a copy, as its drop button does; on OK the position is set and reported
    // like a move of that copy.
    void OpenAdjustDialog(QSlider* copy);

    // A user's move of any copy, or an accepted adjust dialog: the new position, once per change.
    std::function<void(int32_t position)> onChanged;
    // When set, the adjust dialog goes here instead of being run modally; the answer is its result
    // (DialogResult::Ok to take its position).
    std::function<int(CDialogTovalundToolbarSliderButtonAdjust&)> adjustPresenter;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void OnCopyMoved(QSlider* copy, int value);
    void ApplyTo(QSlider* slider) const;

    int32_t commandId_;
    SliderButtonSettings settings_;
    QString displayName_;
    QString okText_ = QStringLiteral("OK");
    QString cancelText_ = QStringLiteral("Cancel");
    QPointer<QSlider> lastChanged_;
};
