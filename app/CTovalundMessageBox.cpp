#include "app/CTovalundMessageBox.h"

#include "app/CustomWindowFrame.h"

#include "app/QtText.h"
#include "app/ToolbarIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A text broken into lines as an edit control breaks it: a paragraph at every line feed, each wrapped at
// word boundaries (or anywhere in a word longer than a line) within the width, tabs expanded. The same
// lines are measured and drawn, so what is measured is what is drawn. Each line takes at least the
// font's line spacing, more when a glyph of another font (the Japanese one beside a Latin font) stands
// taller.
class WrappedText {
public:
    WrappedText(const QString& text, const QFont& font, int maxWidth) {
        const QFontMetrics fm(font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 8);
        double width = 0;
        double y = 0;
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            auto layout = std::make_unique<QTextLayout>(paragraph, font);
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLeadingIncluded(true);
                line.setLineWidth(maxWidth);
                line.setPosition(QPointF(0, y));
                width = std::max(width, line.naturalTextWidth());
                y += std::max<double>(fm.lineSpacing(), std::ceil(line.height()));
            }
            layout->endLayout();
            paragraphs_.push_back(std::move(layout));
        }
        size_ = QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(y)));
    }
    QSize Size() const { return size_; }
    void Draw(QPainter& painter) const {
        for (const auto& layout : paragraphs_) {
            layout->draw(&painter, QPointF(0, 0));
        }
    }

private:
    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    QSize size_;
};

// A static text that breaks its lines like an edit control, drawn as it was measured.
class WrappedTextLabel : public QWidget {
public:
    WrappedTextLabel(const QString& text, const QFont& font, int maxWidth, QWidget* parent)
        : QWidget(parent), text_(text, font, maxWidth) {
        setFont(font);
    }
    QSize TextSize() const { return text_.Size(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        text_.Draw(painter);
    }

private:
    WrappedText text_;
};

namespace {
QString StripCarriageReturns(QString text) {
    text.remove(QLatin1Char('\r'));
    return text;
}

// The caption as it takes room: an ampersand marks the access key and is not drawn ("&&" is one).
QString WithoutAccessMarks(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        out += caption[i];
    }
    return out;
}

QStyle::StandardPixmap IconPixmap(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageBoxIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageBoxIcon::Warning:
    case MessageBoxIcon::None:
        break;
    }
    return QStyle::SP_MessageBoxWarning;
}
} // namespace

CTovalundMessageBox::CTovalundMessageBox(std::u16string content, std::u16string instruction,
                                         std::u16string caption, uint32_t commonButtons, uint32_t flags,
                                         QWidget* parent)
    : CTovalundDialog(parent), content_(std::move(content)), instruction_(std::move(instruction)),
      caption_(std::move(caption)), commonButtons_(commonButtons), flags_(flags) {

    // The box lays out its caption area itself, once its own layout is done.
    SetCustomFrame(false);
}

CTovalundMessageBox::~CTovalundMessageBox() = default;

void CTovalundMessageBox::AddButton(int32_t commandId, std::u16string caption) {
    customButtons_.push_back({commandId, std::move(caption)});
}

QWidget* CTovalundMessageBox::ContentControl() const {
    if (contentArea_ != nullptr) {
        return contentArea_;
    }
    return contentLabel_;
}

QWidget* CTovalundMessageBox::InstructionControl() const {
    return instructionLabel_;
}

QPushButton* CTovalundMessageBox::FindButton(int32_t id) const {
    for (QPushButton* button : buttons_) {
        if (button->property("commandId").toInt() == id) {
            return button;
        }
    }
    return nullptr;
}

void CTovalundMessageBox::BuildLayout() {
    if (built_) {
        return;
    }
    built_ = true;

    const QFont messageFont = QApplication::font();
    QFont instructionFont = messageFont;
    const int pixels = QFontInfo(messageFont).pixelSize();
    instructionFont.setPixelSize(pixels + pixels / 4);
    const QFontMetrics fm(messageFont);

    // 1. Units from the message font.
    const int cx =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int cy = fm.height();
    const int u = (cx / 26 + 1) / 2;
    const int W = 60 * u;
    const int m = 3 * u;
    const int h = cy + cy / 4 + cy / 2;
    metrics_ = {u, cy, W, m, h, 0, false};

    // 2. Content and 5. main instruction, broken into lines no wider than W.
    const QString content = ToQString(content_);
    const QString instruction = ToQString(instruction_);
    if (!instruction.isEmpty()) {
        instructionLabel_ = new WrappedTextLabel(StripCarriageReturns(instruction), instructionFont, W, this);
    }
    if (!content.isEmpty()) {
        contentLabel_ = new WrappedTextLabel(StripCarriageReturns(content), messageFont, W, this);
    }
    QSize contentSize = contentLabel_ != nullptr ? contentLabel_->TextSize() : QSize();
    if (contentLabel_ != nullptr) {
        contentSize.setWidth(std::max(contentSize.width(), 30 * u));
    }
    const QSize instructionSize = instructionLabel_ != nullptr ? instructionLabel_->TextSize() : QSize();

    // 3. Buttons: common ones first, then the custom ones.
    std::vector<Button> all;
    for (int32_t id : CommonButtonIds(commonButtons_)) {
        all.push_back({id, captionLookup ? captionLookup(CommonButtonCaptionId(id)) : std::u16string()});
    }
    all.insert(all.end(), customButtons_.begin(), customButtons_.end());
    std::vector<int> widths;
    int B = 0;
    for (const Button& b : all) {
        const int w = std::max(fm.horizontalAdvance(WithoutAccessMarks(ToQString(b.caption))), 14 * u);
        widths.push_back(w);
        B += w;
    }
    if (!all.empty()) {
        B += u * static_cast<int>(all.size() - 1);
    }

    // 4. Check box.
    const bool hasCheck = !checkBoxText.empty();
    if (hasCheck) {
        checkBox_ = new QCheckBox(ToQString(checkBoxText), this);
        checkBox_->setProperty("commandId", kCheckBoxId);
        checkBox_->setChecked(false);
    }
    const int c = hasCheck ? fm.horizontalAdvance(WithoutAccessMarks(checkBox_->text())) + 4 * u : 0;

    // 6. Icon.
    int x0 = m;
    int y = cy;
    int iconHeight = 0;
    if (icon != MessageBoxIcon::None) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        const QIcon image = style()->standardIcon(IconPixmap(icon), nullptr, this);
        if (!image.isNull() && size > 0) {
            iconLabel_ = new QLabel(this);
            iconLabel_->setPixmap(image.pixmap(size, size));
            iconLabel_->setGeometry(m, cy, size, size);
            iconHeight = size;
            x0 = m + size + cy;
            QApplication::beep();
        }
    }
    metrics_.textLeft = x0;

    // 7. Texts.
    if (iconLabel_ != nullptr && instructionLabel_ == nullptr && contentLabel_ != nullptr &&
        contentSize.height() < iconHeight) {
        y = cy + (iconHeight - contentSize.height()) / 2;
    }
    if (instructionLabel_ != nullptr) {
        instructionLabel_->setGeometry(x0, y, instructionSize.width(), instructionSize.height());
        y += instructionSize.height() + cy;
    }
    if (contentLabel_ != nullptr) {
        contentLabel_->setGeometry(x0, y, contentSize.width(), contentSize.height());
        y += contentSize.height() + cy;
    }

    // 8. Text width, 9. where the check box goes.
    int T = std::max(contentSize.width(), instructionSize.width());
    bool checkOnRow = false;
    if (hasCheck) {
        if (B + 2 * u + c < x0 - m + W) {
            checkOnRow = true;
            T = std::max(T, B + 5 * u + c - x0);
        } else if (T - 2 * u - B >= c) {
            checkOnRow = true;
        }
    }
    metrics_.checkBoxOnButtonRow = checkOnRow;

    // 10. The button row.
    const int rowTop = y + cy;
    int x = B < T ? x0 + T - B : x0;
    // A box's only button is its default even when none is named, so Enter ends an OK box.
    const int32_t defaultId = all.size() == 1 && defaultButton == 0 ? all[0].id : defaultButton;
    for (size_t i = 0; i < all.size(); ++i) {
        auto* button = new QPushButton(ToQString(all[i].caption), this);
        const int32_t id = all[i].id;
        button->setProperty("commandId", id);
        button->setGeometry(x, rowTop, widths[i], h);
        // Enter presses the focused button and the default look goes with the focus (the dialog base);
        // with the focus on the check box, only the named default takes Enter, so Qt may not make one
        // of its own.
        button->setAutoDefault(false);
        button->setDefault(defaultId != 0 && id == defaultId);
        connect(button, &QPushButton::clicked, this, [this, id] { EndWith(id); });
        buttons_.push_back(button);
        x += widths[i] + u;
    }

    // Tab goes along the button row, then to the check box; the box opens with the focus on its default
    // button, else on its first, so that Enter answers at once.
    QWidget* previous = nullptr;
    for (QPushButton* button : buttons_) {
        if (previous != nullptr) {
            setTabOrder(previous, button);
        }
        previous = button;
    }
    if (checkBox_ != nullptr && previous != nullptr) {
        setTabOrder(previous, checkBox_);
    }
    QPushButton* focused = defaultId != 0 ? FindButton(defaultId) : nullptr;
    if (focused == nullptr && !buttons_.empty()) {
        focused = buttons_.front();
    }
    if (focused != nullptr) {
        focused->setFocus();
    }

    // 11. The check box, 12. the size of the box.
    int clientHeight = rowTop + h + cy;
    if (hasCheck) {
        const int checkHeight = checkBox_->sizeHint().height();
        if (checkOnRow) {
            const int offset = (h - checkHeight) / 2;
            checkBox_->setGeometry(m, rowTop + offset, c, checkHeight);
            clientHeight += offset;
        } else {
            const int top = rowTop + h + cy;
            checkBox_->setGeometry(m, top, c, checkHeight);
            clientHeight = top + checkHeight + cy;
        }
    }
    const int clientWidth = std::max(x0 + T, x0 + B) + m;
    setFixedSize(clientWidth, clientHeight);

    // The hints name what the caption shows; the window asks the window system for no frame, like every
    // window of the program. Together with the frameless hint, and without the customising one, Qt keeps
    // the hints as they are (it adds a close button to a box with a title otherwise, and drops the
    // frameless hint beside the customising one and a close button).
    Qt::WindowFlags windowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::FramelessWindowHint;
    if (CanBeCancelled()) {
        windowFlags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(windowFlags);
    setWindowTitle(ToQString(caption_));
    // The program's icon in the caption, also on a box that stands over no window.
    setWindowIcon(ProgramIcon());
    // The caption on the finished layout: the controls move below it, the box grows by the frame, and
    // further when the caption needs more room for its title; the buttons then keep to the right edge.
    Frame()->OnInitDialog();
    const QMargins frame = Frame()->FrameMargins();
    const int wider = width() - (clientWidth + frame.left() + frame.right());
    if (wider > 0) {
        for (QPushButton* button : buttons_) {
            button->move(button->x() + wider, button->y());
        }
    }
    FitIntoScreen();
}

void CTovalundMessageBox::FitIntoScreen() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen* shown = owner->screen();
    if (shown == nullptr || contentLabel_ == nullptr) {
        return;
    }
    const int excess = height() - shown->availableGeometry().height();
    if (excess <= 0) {
        return;
    }
    // The content scrolls in the room that is left; at least three of its lines show.
    const QRect text = contentLabel_->geometry();
    const int visible = std::max(text.height() - excess, 3 * metrics_.cy);
    const int cut = text.height() - visible;
    if (cut <= 0) {
        return;
    }
    contentArea_ = new QScrollArea(this);
    contentArea_->setFrameShape(QFrame::NoFrame);
    contentArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    contentArea_->viewport()->setBackgroundRole(QPalette::Window);
    contentArea_->setWidget(contentLabel_);
    const int bar = contentArea_->verticalScrollBar()->sizeHint().width();
    contentArea_->setGeometry(text.x(), text.y(), text.width() + bar, visible);
    // What stood below the text moves up with the box's bottom; the buttons keep to its right edge.
    for (QPushButton* button : buttons_) {
        button->move(button->x() + bar, button->y() - cut);
    }
    if (checkBox_ != nullptr) {
        checkBox_->move(checkBox_->x(), checkBox_->y() - cut);
    }
    setFixedSize(width() + bar, height() - cut);
}

void CTovalundMessageBox::SetOwner(QWidget* owner) {
    if (owner != parentWidget()) {
        setParent(owner, windowFlags());
    }
}

int32_t CTovalundMessageBox::ShowModal(QWidget* parent) {
    if (parent != nullptr) {
        SetOwner(parent);
    }
    BuildLayout();
    CentreOnOwner();
    result_ = DialogResult::Cancel;
    exec();
    return result_;
}

void CTovalundMessageBox::EndWith(int32_t id) {
    checked = checkBox_ != nullptr && checkBox_->isChecked();
    result_ = id;
    EndDialog(id);
}

void CTovalundMessageBox::OnCancel() {
    // Escape and the close button end every box with IDCANCEL, also boxes without a Cancel button.
    EndWith(DialogResult::Cancel);
}

bool CTovalundMessageBox::PressAccessLetter(int key) {
    if (key <= 0 || key >= Qt::Key_Escape || !QChar::isLetterOrNumber(static_cast<char32_t>(key))) {
        return false;
    }
    const QKeySequence letter(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    std::vector<QAbstractButton*> matching;
    std::vector<QAbstractButton*> controls(buttons_.begin(), buttons_.end());
    if (checkBox_ != nullptr) {
        controls.push_back(checkBox_);
    }
    for (QAbstractButton* control : controls) {
        if (control->isVisible() && control->isEnabled() &&
            QKeySequence::mnemonic(control->text()) == letter) {
            matching.push_back(control);
        }
    }
    if (matching.empty()) {
        return false;
    }
    if (matching.size() == 1) {
        matching.front()->click();
        return true;
    }
    // Several share the letter: each press moves the focus on to the next of them, as with Alt.
    auto next = std::find(matching.begin(), matching.end(), focusWidget());
    next = next == matching.end() || next + 1 == matching.end() ? matching.begin() : next + 1;
    setAttribute(Qt::WA_KeyboardFocusChange);
    (*next)->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void CTovalundMessageBox::keyPressEvent(QKeyEvent* event) {
    // Shift changes no letter's meaning; any other modifier leaves the key to the dialog (Alt+letter
    // reaches the button through its own shortcut before this).
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers == Qt::NoModifier) {
        int key = event->key();
        if ((key == 0 || key == Qt::Key_unknown) && event->text().size() == 1) {
            key = event->text().at(0).toUpper().unicode();
        }
        if (PressAccessLetter(key)) {
            event->accept();
            return;
        }
    }
    CTovalundDialog::keyPressEvent(event);
}
