#pragma once

#include <QString>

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

inline QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

inline std::filesystem::path PathFromQString(const QString& text) {
    return std::filesystem::path(text.toStdString());
}
