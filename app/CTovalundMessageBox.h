#pragma once

#include "app/CTovalundDialog.h"
#include "app/MessageBoxStyle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class WrappedTextLabel;

// The program's message box: an optional icon, a main instruction in a larger font, the content, a row
// of buttons and an optional "do not show again" check box. It needs no dialog template: `BuildLayout`
// measures the texts in the message font and places everything itself in client coordinates, then has
// its caption initialised on the finished layout (the controls move below the caption, the box grows by
// the frame). A box that can be cancelled has a system menu and a close button.
class CTovalundMessageBox : public CTovalundDialog {
public:
    enum Flags : uint32_t { CanCancel = 8 };
    // Control id of the check box.
    static constexpr int32_t kCheckBoxId = 0xA000;

    struct Button {
        int32_t id = 0;
        std::u16string caption;
    };

    // The lengths the layout was made with, in pixels.
    struct Metrics {
        int u = 0;  // dialog unit: half the average character width, rounded
        int cy = 0; // height of a line of the message font
        int maxTextWidth = 0;
        int margin = 0;
        int buttonHeight = 0;
        int textLeft = 0;
        bool checkBoxOnButtonRow = false;
    };

    CTovalundMessageBox(std::u16string content, std::u16string instruction, std::u16string caption,
                        uint32_t commonButtons, uint32_t flags, QWidget* parent = nullptr);
    ~CTovalundMessageBox() override;

    // Appends a button after the common ones.
    void AddButton(int32_t commandId, std::u16string caption);

    // Captions of the common buttons come from here (by string-table id); empty when none is set.
    std::function<std::u16string(uint32_t)> captionLookup;

    MessageBoxIcon icon = MessageBoxIcon::None;
    std::u16string checkBoxText;
    bool checked = false;
    int32_t defaultButton = 0;

    // Makes the controls and sizes the box; run once, before the box is shown.
    void BuildLayout();
    // The window the box stands over; null for none (the box then stands in the middle of its screen).
    void SetOwner(QWidget* owner);
    // Lays the box out, runs it modally with this parent, centred on it, and returns the id of the button
    // that ended it (IDCANCEL for Escape or the close button).
    int32_t ShowModal(QWidget* parent);
    // Where the layout's client coordinates start in the box (below the caption, inside the border).
    QPoint ClientOrigin() const { return contentsRect().topLeft(); }
    int32_t Result() const { return result_; }

    // The parts, for those who inspect a box (all null before `BuildLayout`).
    const Metrics& LayoutMetrics() const { return metrics_; }
    QPushButton* FindButton(int32_t id) const;
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }
    QCheckBox* CheckBox() const { return checkBox_; }
    // The content: its text, or the area it scrolls in when the box would not fit on its screen.
    QWidget* ContentControl() const;
    QWidget* InstructionControl() const;
    QLabel* IconControl() const { return iconLabel_; }
    const std::u16string& Content() const { return content_; }
    const std::u16string& Instruction() const { return instruction_; }
    uint32_t CommonButtons() const { return commonButtons_; }
    const std::vector<Button>& CustomButtons() const { return customButtons_; }
    bool CanBeCancelled() const { return (flags_ & CanCancel) != 0; }

protected:
    // Escape and the close button.
    void OnCancel() override;
    // A button's access letter pressed alone presses the button, as it does with Alt: a box holds no
    // edit, so a letter means nothing else there.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndWith(int32_t id);
    // Presses the one button (or check box) whose access letter is `key`; with several, moves the focus
    // to the next of them. False when no control of the box has that letter.
    bool PressAccessLetter(int key);
    // A box taller than its screen's available height lets its content scroll in the room left.
    void FitIntoScreen();

    std::u16string content_;
    std::u16string instruction_;
    std::u16string caption_;
    uint32_t commonButtons_ = 0;
    uint32_t flags_ = 0;
    std::vector<Button> customButtons_;
    int32_t result_ = 0;
    bool built_ = false;
    Metrics metrics_;

    WrappedTextLabel* contentLabel_ = nullptr;
    QScrollArea* contentArea_ = nullptr;
    WrappedTextLabel* instructionLabel_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    std::vector<QPushButton*> buttons_;
};
