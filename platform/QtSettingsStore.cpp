#include "platform/QtSettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "base/FileIO.h"

#include <charconv>
#include <system_error>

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

// A profile that may be handed to QSettings: none yet, or a regular file of a sensible size.
bool IsUsableProfile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    if (error || !IsRegularFile(path)) {
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= QtSettingsStore::kMaxProfileBytes;
}
} // namespace

QtSettingsStore::QtSettingsStore(const std::filesystem::path& iniFile) : path_(iniFile) {
    if (IsUsableProfile(iniFile)) {
        settings_ =
            std::make_unique<QSettings>(QString::fromStdString(iniFile.string()), QSettings::IniFormat);
    } else {
        memory_ = std::make_unique<MemorySettingsStore>();
    }
}

QtSettingsStore::~QtSettingsStore() = default;

std::optional<int32_t> QtSettingsStore::ReadInt(std::u16string_view section, std::u16string_view key) const {
    if (memory_) {
        return memory_->ReadInt(section, key);
    }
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
    if (memory_) {
        return memory_->ReadString(section, key);
    }
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return FromQString(value.toString());
}

std::optional<std::vector<uint8_t>> QtSettingsStore::ReadBinary(std::u16string_view section,
                                                                std::u16string_view key) const {
    if (memory_) {
        return memory_->ReadBinary(section, key);
    }
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value.toByteArray();
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
}

void QtSettingsStore::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    if (memory_) {
        memory_->WriteInt(section, key, value);
        return;
    }
    settings_->setValue(KeyPath(section, key), value);
}

void QtSettingsStore::WriteString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view value) {
    if (memory_) {
        memory_->WriteString(section, key, value);
        return;
    }
    settings_->setValue(KeyPath(section, key), ToQString(value));
}

void QtSettingsStore::WriteBinary(std::u16string_view section, std::u16string_view key,
                                  const std::vector<uint8_t>& value) {
    if (memory_) {
        memory_->WriteBinary(section, key, value);
        return;
    }
    settings_->setValue(KeyPath(section, key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                          static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::Remove(std::u16string_view section, std::u16string_view key) {
    if (memory_) {
        memory_->Remove(section, key);
        return;
    }
    settings_->remove(KeyPath(section, key));
}

bool QtSettingsStore::Flush() {
    if (memory_) {
        return false; // the refused file is left as it was
    }
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace tov
