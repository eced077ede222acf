#include "platform/QtSettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <charconv>

namespace tov {
namespace {
QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QString KeyPath(std::u16string_view section, std::u16string_view key) {
    return ToQString(section) + QLatin1Char('/') + ToQString(key);
}

// A whole decimal 32-bit number with optional blanks around it and an optional sign.
std::optional<int32_t> ParseInt(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+') {
        ++first;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}
} // namespace

QtSettingsStore::QtSettingsStore(const std::filesystem::path& iniFile)
    : path_(iniFile),
      settings_(std::make_unique<QSettings>(QString::fromStdString(iniFile.string()), QSettings::IniFormat)) {
}

QtSettingsStore::~QtSettingsStore() = default;

std::optional<int32_t> QtSettingsStore::ReadInt(std::u16string_view section, std::u16string_view key) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::QString:
        return ParseInt(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> QtSettingsStore::ReadString(std::u16string_view section,
                                                          std::u16string_view key) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return FromQString(value.toString());
}

std::optional<std::vector<uint8_t>> QtSettingsStore::ReadBinary(std::u16string_view section,
                                                                std::u16string_view key) const {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
}

void QtSettingsStore::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    settings_->setValue(KeyPath(section, key), value);
}

void QtSettingsStore::WriteString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view value) {
    settings_->setValue(KeyPath(section, key), ToQString(value));
}

void QtSettingsStore::WriteBinary(std::u16string_view section, std::u16string_view key,
                                  const std::vector<uint8_t>& value) {
    settings_->setValue(KeyPath(section, key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                          static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::Remove(std::u16string_view section, std::u16string_view key) {
    settings_->remove(KeyPath(section, key));
}

bool QtSettingsStore::Flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace tov
