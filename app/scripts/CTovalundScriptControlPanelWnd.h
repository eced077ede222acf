#pragma once

#include "script/ScriptControlPanelModel.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QWheelEvent;

// One row of the variable panel: the controls of one declared variable, over its row of the model.
class ITovalundScriptControlPanelUI {
public:
    virtual ~ITovalundScriptControlPanelUI() = default;
    // Makes the controls in `parent` at (x, y), `width` wide; the row's height.
    virtual int32_t Create(int32_t x, int32_t y, int32_t width, QWidget* parent) = 0;
    // What the script receives.
    int32_t GetValue() const { return row_->Value(); }
    const ScriptVariable* GetVariable() const { return row_->variable; }
    // Whether the user drags a control of the row (a slider's thumb) now.
    virtual bool Dragging() const { return false; }
    // Called with every change the user makes in the row, and when a drag ends.
    std::function<void()> onChange;
    std::function<void()> onDragEnd;

protected:
    explicit ITovalundScriptControlPanelUI(ScriptControlRow& row) : row_(&row) {}
    void Changed() {
        if (onChange) {
            onChange();
        }
    }
    void DragEnded() {
        if (onDragEnd) {
            onDragEnd();
        }
    }
    ScriptControlRow* row_;
};

// A slider with its label and the value it hands the script.
class UITrack final : public ITovalundScriptControlPanelUI {
public:
    explicit UITrack(ScriptControlRow& row) : ITovalundScriptControlPanelUI(row) {}
    int32_t Create(int32_t x, int32_t y, int32_t width, QWidget* parent) override;
    bool Dragging() const override;
    QSlider* Slider() const { return slider_; }
    QLabel* ValueLabel() const { return value_; }

private:
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
};

// A check box.
class UICheck final : public ITovalundScriptControlPanelUI {
public:
    explicit UICheck(ScriptControlRow& row) : ITovalundScriptControlPanelUI(row) {}
    int32_t Create(int32_t x, int32_t y, int32_t width, QWidget* parent) override;
    QCheckBox* CheckBox() const { return check_; }

private:
    QCheckBox* check_ = nullptr;
};

// A length: measures, then numerator / division of a measure.
class UIBeat final : public ITovalundScriptControlPanelUI {
public:
    explicit UIBeat(ScriptControlRow& row) : ITovalundScriptControlPanelUI(row) {}
    int32_t Create(int32_t x, int32_t y, int32_t width, QWidget* parent) override;
    QSpinBox* Measures() const { return measures_; }
    QSpinBox* Numerator() const { return numerator_; }
    QComboBox* Division() const { return division_; }

private:
    QSpinBox* measures_ = nullptr;
    QSpinBox* numerator_ = nullptr;
    QComboBox* division_ = nullptr;
};

// The row for a model row: a slider, a check box or a length row by the variable's kind.
std::unique_ptr<ITovalundScriptControlPanelUI> CreateScriptControlPanelUI(ScriptControlRow& row);

// The scrolling panel of the script-slide dialog with one row of controls per declared variable of the
// selected script. Every change in a row is reported through `onChange`, so that the dialog runs the
// script again with the new values; the end of a slider's drag through `onDragEnd`.
class CTovalundScriptControlPanelWnd : public QScrollArea {
public:
    explicit CTovalundScriptControlPanelWnd(QWidget* parent = nullptr);
    ~CTovalundScriptControlPanelWnd() override;

    // Replaces all rows by those of the variables (which must outlive them).
    void SetVariables(const std::vector<ScriptVariable>& variables);
    const ScriptControlPanelModel& Model() const { return model_; }
    // The row made for a variable name, or null.
    ITovalundScriptControlPanelUI* RowFor(std::string_view name) const;
    // The globals of a run for these variables, from the rows' values.
    std::vector<ScriptGlobal> Globals(const std::vector<ScriptVariable>& variables) const {
        return model_.Globals(variables);
    }
    // Whether the rows are taller than the window, so that the panel scrolls.
    bool Scrolls() const;
    // Whether the user drags a slider's thumb now.
    bool Dragging() const;

    std::function<void()> onChange;
    std::function<void()> onDragEnd;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    ScriptControlPanelModel model_;
    std::vector<std::unique_ptr<ITovalundScriptControlPanelUI>> rows_;
    QWidget* content_ = nullptr;
};
