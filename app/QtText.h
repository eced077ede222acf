#pragma once

#include "base/TextHelpers.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <string>
#include <string_view>

// Conversions between the editor's UTF-16 text and Qt's.
inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// A path as text to show (and to suggest in Qt's file dialogs): readable, a byte that is not UTF-8 shown
// as U+FFFD. Qt holds file names as decoded text and cannot carry such a byte.
inline QString PathToQString(const std::filesystem::path& path) {
    return ToQString(PathDisplayText(path));
}

// A path Qt gives (a dialog's answer, a folder Qt knows): the name of its text.
inline std::filesystem::path PathFromQString(const QString& text) {
    return WideToPath(FromQString(text));
}

// The local file a URL names (a drop), byte for byte: the URL keeps a byte that is not UTF-8
// percent-encoded, which `QUrl::toLocalFile` would turn into U+FFFD. Empty for a URL of no local file.
inline std::filesystem::path PathFromLocalFileUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return std::filesystem::path(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}
