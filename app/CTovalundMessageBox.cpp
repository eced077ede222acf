#include "app/CTovalundMessageBox.h"

#include "app/CustomWindowFrame.h"

#include "app/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

// A static text that breaks its lines like an edit control.
class WrappedTextLabel : public QWidget {
public:
    WrappedTextLabel(const QString& text, const QFont& font, QWidget* parent) : QWidget(parent), text_(text) {
        setFont(font);
    }
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        double y = 0;
        for (const QString& paragraph : text_.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 8);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width());
                line.setPosition(QPointF(0, y));
                y += fm.lineSpacing();
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(0, 0));
        }
    }

private:
    QString text_;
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

QSize CTovalundMessageBox::MeasureWrappedText(const QFont& font, const QString& text, int maxWidth) {
    const QFontMetrics fm(font);
    double width = 0;
    int lines = 0;
    for (const QString& paragraph : StripCarriageReturns(text).split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 8);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            width = std::max(width, line.naturalTextWidth());
            ++lines;
        }
        layout.endLayout();
    }
    return QSize(static_cast<int>(std::ceil(width)), lines * fm.lineSpacing());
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
    QSize contentSize = content.isEmpty() ? QSize() : MeasureWrappedText(messageFont, content, W);
    if (!content.isEmpty()) {
        contentSize.setWidth(std::max(contentSize.width(), 30 * u));
    }
    const QSize instructionSize =
        instruction.isEmpty() ? QSize() : MeasureWrappedText(instructionFont, instruction, W);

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
    if (iconLabel_ != nullptr && instruction.isEmpty() && !content.isEmpty() &&
        contentSize.height() < iconHeight) {
        y = cy + (iconHeight - contentSize.height()) / 2;
    }
    if (!instruction.isEmpty()) {
        instructionLabel_ = new WrappedTextLabel(instruction, instructionFont, this);
        instructionLabel_->setGeometry(x0, y, instructionSize.width(), instructionSize.height());
        y += instructionSize.height() + cy;
    }
    if (!content.isEmpty()) {
        contentLabel_ = new WrappedTextLabel(StripCarriageReturns(content), messageFont, this);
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
        button->setAutoDefault(false);
        button->setDefault(defaultId != 0 && id == defaultId);
        connect(button, &QPushButton::clicked, this, [this, id] { EndWith(id); });
        buttons_.push_back(button);
        x += widths[i] + u;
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

    Qt::WindowFlags windowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (CanBeCancelled()) {
        windowFlags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(windowFlags | Qt::FramelessWindowHint);
    setWindowTitle(ToQString(caption_));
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
}

int32_t CTovalundMessageBox::ShowModal(QWidget* parent) {
    if (parent != nullptr && parent != parentWidget()) {
        setParent(parent, windowFlags());
    }
    BuildLayout();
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
