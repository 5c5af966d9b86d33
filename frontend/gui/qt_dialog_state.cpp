// QtDialogStateGuard: what the file dialog's settings were before, and
// putting it back. On Windows the registry keys, with the values of the
// "FileDialog" key; elsewhere the bytes of Qt's settings file.
#include "qt_dialog_state.h"

#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#endif

#ifdef _WIN32

namespace {

// From the outside in: the keys that Qt creates on the way to the values.
const wchar_t* const kKeys[] = {
    L"Software\\QtProject",
    L"Software\\QtProject\\OrganizationDefaults",
    L"Software\\QtProject\\OrganizationDefaults\\FileDialog",
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr std::size_t kFileDialogKey = kKeyCount - 1;

struct Value {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

bool KeyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// Every value of the key; its subkeys are not Qt's file dialog's and stay as they are.
std::vector<Value> ReadValues(const wchar_t* path)
{
    std::vector<Value> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    DWORD count = 0, longest_name = 0, longest_data = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest_name,
                           &longest_data, nullptr, nullptr) == ERROR_SUCCESS) {
        std::vector<wchar_t> name(longest_name + 1);
        for (DWORD index = 0; index < count; ++index) {
            Value value;
            value.data.resize(longest_data);
            DWORD name_length = static_cast<DWORD>(name.size());
            DWORD data_length = static_cast<DWORD>(value.data.size());
            if (::RegEnumValueW(key, index, name.data(), &name_length, nullptr, &value.type, value.data.data(),
                                &data_length) != ERROR_SUCCESS)
                continue;
            value.name.assign(name.data(), name_length);  // name_length < name.size()
            value.data.resize(data_length);               // data_length <= longest_data
            values.push_back(std::move(value));
        }
    }
    ::RegCloseKey(key);
    return values;
}

void WriteValues(const wchar_t* path, const std::vector<Value>& values)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    for (const Value& now : ReadValues(path))
        ::RegDeleteValueW(key, now.name.c_str());
    for (const Value& value : values)
        ::RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()));
    ::RegCloseKey(key);
}

}  // namespace

struct QtDialogStateGuard::Saved {
    bool existed[kKeyCount] = {};
    std::vector<Value> values;  // of the FileDialog key, when it existed
};

QtDialogStateGuard::QtDialogStateGuard() : saved_(std::make_unique<Saved>())
{
    for (std::size_t i = 0; i < kKeyCount; ++i)
        saved_->existed[i] = KeyExists(kKeys[i]);
    if (saved_->existed[kFileDialogKey])
        saved_->values = ReadValues(kKeys[kFileDialogKey]);
}

QtDialogStateGuard::~QtDialogStateGuard()
{
    if (saved_->existed[kFileDialogKey])
        WriteValues(kKeys[kFileDialogKey], saved_->values);
    // The keys that were not there go again, innermost first; a key that
    // something else filled meanwhile is not Qt's dialog's and stays.
    for (std::size_t i = kKeyCount; i-- > 0;) {
        if (saved_->existed[i])
            break;
        if (i == kFileDialogKey)
            ::RegDeleteTreeW(HKEY_CURRENT_USER, kKeys[i]);
        else
            ::RegDeleteKeyW(HKEY_CURRENT_USER, kKeys[i]);  // only when empty
    }
}

#else

struct QtDialogStateGuard::Saved {
    QString file;
    std::optional<QByteArray> bytes;  // none: there was no file
};

QtDialogStateGuard::QtDialogStateGuard() : saved_(std::make_unique<Saved>())
{
    saved_->file = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QFile file(saved_->file);
    if (file.open(QIODevice::ReadOnly))
        saved_->bytes = file.readAll();
}

QtDialogStateGuard::~QtDialogStateGuard()
{
    if (!saved_->bytes) {
        QFile::remove(saved_->file);
        return;
    }
    QFile now(saved_->file);
    if (now.open(QIODevice::ReadOnly) && now.readAll() == *saved_->bytes)
        return;
    now.close();
    QSaveFile file(saved_->file);
    if (file.open(QIODevice::WriteOnly) && file.write(*saved_->bytes) == saved_->bytes->size())
        file.commit();
}

#endif
