/*
 * Adapts the QGuiApplication clipboard to IClipboard. offersChart_ is set at construction and
 * again by OnChanged on each dataChanged signal, so HasData answers for the chart type from it.
 * Other types are asked live. Outside a GUI application SystemClipboard is null: reads then report
 * nothing and SetData fails.
 */
#include "app/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
QString Mime(std::string_view type) {
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
}

// qobject_cast yields null for a QCoreApplication-only program or when no application exists, so
// no clipboard is returned.
QClipboard* SystemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}
} // namespace

QtClipboard::QtClipboard(QObject* parent) : QObject(parent) {
    if (QClipboard* clipboard = SystemClipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &QtClipboard::OnChanged);
        const QMimeData* data = clipboard->mimeData();
        offersChart_ = data != nullptr && data->hasFormat(Mime(kChartClipboardMimeType));
    }
}

void QtClipboard::OnChanged() {
    ++changes_;
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    offersChart_ = data != nullptr && data->hasFormat(Mime(kChartClipboardMimeType));
}

bool QtClipboard::HasData(std::string_view mimeType) {
    if (mimeType == kChartClipboardMimeType) {
        return offersChart_;
    }
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return data != nullptr && data->hasFormat(Mime(mimeType));
}

bool QtClipboard::SetData(std::string_view mimeType, const std::string& bytes) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // The new QMimeData holds only this one format, so setting it replaces everything the
    // clipboard held before.
    auto* data = new QMimeData;
    data->setData(Mime(mimeType), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}

bool QtClipboard::GetData(std::string_view mimeType, std::string& bytes) {
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasFormat(Mime(mimeType))) {
        return false;
    }
    const QByteArray content = data->data(Mime(mimeType));
    // The size limit applies to every type: content above kMaxChartClipboardBytes returns false
    // and leaves bytes untouched.
    if (static_cast<size_t>(content.size()) > kMaxChartClipboardBytes) {
        return false;
    }
    bytes.assign(content.constData(), static_cast<size_t>(content.size()));
    return true;
}
