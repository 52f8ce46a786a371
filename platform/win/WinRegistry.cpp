/*
 * Keeps a registry in two ini files, one for the machine and one for the user, and answers the Reg
 * and SH calls from them. A handle stores only a hive and a path; each call takes the one lock,
 * checks the handle, opens the files it needs through a Session, and looks the path up afresh.
 * Writers flush before they report success. The classes root has no file: it is a view of
 * Software\Classes in both hives, the user's first. The lock is not recursive, so a function that
 * takes it must not call another that does.
 */
#include "WinRegistry.h"

#include <QDir>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Classes is a view rather than a file; placesOf turns it into User and Machine before a file is
// opened.
enum class Hive { Machine, User, Classes };

// Group names in the file are the key names with '%' and '/' escaped; QSettings
// escapes the rest. A key's group holds the entry "." so that empty keys exist.
// Values: "@" is the default value, and a value literally named "@" or "." is
// escaped so it cannot collide.
const QString existsMarker = QStringLiteral(".");
const QString defaultValueEntry = QStringLiteral("@");

// "/" would split a name into two groups, and "%" must be escaped itself so that unescapeName can
// reverse the result: "a/b%" becomes "a%2Fb%25". A backslash can only come from a value name,
// since splitPath cuts key paths there.
QString escapeName(const QString& name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            escaped += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            escaped += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            escaped += QLatin1String("%5C");
        else
            escaped += c;
    }
    return escaped;
}

// Decodes any "%" followed by two hex digits, including the "%40" and "%2E" that valueEntry makes.
// A "%" without them stays as it is.
QString unescapeName(const QString& escaped)
{
    QString name;
    name.reserve(escaped.size());
    for (int i = 0; i < escaped.size(); ++i) {
        if (escaped.at(i) == QLatin1Char('%') && i + 2 < escaped.size()) {
            bool ok = false;
            const int code = escaped.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                name += QChar(code);
                i += 2;
                continue;
            }
        }
        name += escaped.at(i);
    }
    return name;
}

// Used only to name a new entry; an existing one is found by findValue, which compares the decoded
// names.
QString valueEntry(const QString& name)
{
    if (name.isEmpty())
        return defaultValueEntry;
    if (name == defaultValueEntry)
        return QStringLiteral("%40");
    if (name == existsMarker)
        return QStringLiteral("%2E");
    return escapeName(name);
}

// Tests for the default entry before decoding: "@" gives the empty name, while "%40" gives a value
// really named "@".
QString valueNameOfEntry(const QString& entry)
{
    return entry == defaultValueEntry ? QString() : unescapeName(entry);
}

// Registry names ignore case but keep the spelling they were stored with.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Null and empty both give an empty list, which means the key itself. Leading, trailing and
// doubled backslashes disappear: "\A\\B\" gives A and B.
QStringList splitPath(LPCWSTR subKey)
{
    if (!subKey)
        return {};
    return QString::fromWCharArray(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString fileOf(Hive hive)
{
    const char* name = hive == Hive::Machine ? "HKEY_LOCAL_MACHINE.ini" : "HKEY_CURRENT_USER.ini";
    return win::registryFolder() + QLatin1Char('/') + QLatin1String(name);
}

// A stored value: its type and its bytes as the calls hand them out.
struct Value {
    DWORD type = REG_NONE;
    QByteArray bytes;
};

// The size includes the terminating null, as registry callers expect of texts: "ab" takes three
// wide characters, 12 bytes where wchar_t has four.
QByteArray wideBytes(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    return QByteArray(reinterpret_cast<const char*>(wide.c_str()), int((wide.size() + 1) * sizeof(wchar_t)));
}

// Stops at the first null or at the end of the data, so a text passed without its terminator works
// too. Bytes that do not fill a whole character are ignored: 13 bytes hold three characters of
// four bytes.
QString textOfBytes(const BYTE* data, DWORD size)
{
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(data);
    DWORD count = size / sizeof(wchar_t);
    DWORD length = 0;
    while (length < count && chars[length])
        ++length;
    return QString::fromWCharArray(chars, int(length));
}

// Writes the type as a prefix that decodeValue reads back: "sz:text", "dword:10". Other types, and
// a REG_DWORD of unusual size, keep their type number and raw bytes in the hex form. The caller
// has already refused null data with a size.
QString encodeValue(DWORD type, const BYTE* data, DWORD size)
{
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && (size == 0 || data)) {
        const QString text = size ? textOfBytes(data, size) : QString();
        return QLatin1String(type == REG_SZ ? "sz:" : "expand_sz:") + text;
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        // Copied rather than cast, because the caller's bytes need not be aligned for a DWORD.
        DWORD v;
        std::memcpy(&v, data, sizeof v);
        return QStringLiteral("dword:") + QString::number(v);
    }
    const QByteArray raw = size ? QByteArray(reinterpret_cast<const char*>(data), int(size)) : QByteArray();
    return QStringLiteral("hex(%1):").arg(type) + QString::fromLatin1(raw.toHex());
}

// Splits at the first colon only, so "sz:C:\x" keeps the colon in its text. Texts come back with a
// terminator even if they were set without one. On false the value is left untouched.
bool decodeValue(const QString& stored, Value* value)
{
    const int colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString kind = stored.left(colon);
    const QString payload = stored.mid(colon + 1);
    if (kind == QLatin1String("sz") || kind == QLatin1String("expand_sz")) {
        value->type = kind == QLatin1String("sz") ? REG_SZ : REG_EXPAND_SZ;
        value->bytes = wideBytes(payload);
        return true;
    }
    if (kind == QLatin1String("dword")) {
        const DWORD v = payload.toUInt();
        value->type = REG_DWORD;
        value->bytes = QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
        return true;
    }
    if (kind.startsWith(QLatin1String("hex(")) && kind.endsWith(QLatin1Char(')'))) {
        // Cuts the number out from between "hex(" and ")": "hex(11)" has 7 characters, so 2 are
        // taken from position 4.
        value->type = kind.mid(4, kind.size() - 5).toUInt();
        value->bytes = QByteArray::fromHex(payload.toLatin1());
        return true;
    }
    return false;
}

// One hive file, opened for the length of one call.
class HiveFile
{
public:
    explicit HiveFile(Hive hive) : m_settings(fileOf(hive), QSettings::IniFormat) {}

    bool writable() { return m_settings.isWritable(); }

    // The stored group of a key, found without regard to case; the root is "".
    bool find(const QStringList& path, QString* group)
    {
        // Goes down one level at a time, because the stored spelling of each level may differ from
        // the one asked for. The group is set only when the whole path exists.
        QString current;
        for (const QString& name : path) {
            QString next;
            if (!findChild(current, name, &next))
                return false;
            current = next;
        }
        *group = current;
        return true;
    }

    // The deepest part of the path that exists, as a count of names.
    int existingDepth(const QStringList& path)
    {
        QString current;
        int depth = 0;
        for (const QString& name : path) {
            QString next;
            if (!findChild(current, name, &next))
                break;
            current = next;
            ++depth;
        }
        return depth;
    }

    // Levels that exist keep their stored spelling; each new one gets the marker entry, without
    // which an ini file could not show an empty key. Created becomes true if at least one level
    // was added. The caller must flush.
    QString create(const QStringList& path, bool* created)
    {
        QString current;
        *created = false;
        for (const QString& name : path) {
            QString next;
            if (!findChild(current, name, &next)) {
                next = join(current, escapeName(name));
                m_settings.setValue(join(next, existsMarker), QString());
                *created = true;
            }
            current = next;
        }
        return current;
    }

    // The beginGroup and endGroup calls must stay paired, since the other methods pass full paths
    // that count from the root.
    QStringList childGroups(const QString& group)
    {
        m_settings.beginGroup(group);
        const QStringList groups = m_settings.childGroups();
        m_settings.endGroup();
        return groups;
    }

    // The marker is left out, so callers see real values only.
    QStringList childEntries(const QString& group)
    {
        m_settings.beginGroup(group);
        QStringList entries = m_settings.childKeys();
        m_settings.endGroup();
        entries.removeAll(existsMarker);
        return entries;
    }

    // Gives the entry as it is stored, ready for reading, overwriting or removing.
    bool findValue(const QString& group, const QString& name, QString* entry)
    {
        for (const QString& candidate : childEntries(group)) {
            if (sameName(valueNameOfEntry(candidate), name)) {
                *entry = candidate;
                return true;
            }
        }
        return false;
    }

    // False both for a missing value and for a stored text that decodeValue cannot read.
    bool readValue(const QString& group, const QString& name, Value* value)
    {
        QString entry;
        if (!findValue(group, name, &entry))
            return false;
        return decodeValue(m_settings.value(join(group, entry)).toString(), value);
    }

    // Reuses the stored entry if there is one: setting "PATH" over "Path" changes the data and
    // keeps the name "Path", so no two entries differ only in case.
    void writeValue(const QString& group, const QString& name, const QString& encoded)
    {
        QString entry;
        if (!findValue(group, name, &entry))
            entry = valueEntry(name);
        m_settings.setValue(join(group, entry), encoded);
    }

    void removeEntry(const QString& group, const QString& entry) { m_settings.remove(join(group, entry)); }
    // Takes everything below the group too. An empty group would mean the whole file, which is why
    // deleteKey sends an empty subpath to removeContents.
    void removeGroup(const QString& group) { m_settings.remove(group); }

    // The marker entry is not in childEntries and so survives, which keeps the emptied key in
    // existence.
    void removeContents(const QString& group)
    {
        for (const QString& child : childGroups(group))
            removeGroup(join(group, child));
        for (const QString& entry : childEntries(group))
            removeEntry(group, entry);
    }

    // Forces the write now, so that a failure can still be returned to the caller.
    bool flush()
    {
        m_settings.sync();
        return m_settings.status() == QSettings::NoError;
    }

    QString stored(const QString& group, const QString& entry) { return m_settings.value(join(group, entry)).toString(); }

    // The root is the empty group, and a path below it must not start with a slash.
    static QString join(const QString& group, const QString& name)
    {
        return group.isEmpty() ? name : group + QLatin1Char('/') + name;
    }

private:
    bool findChild(const QString& group, const QString& name, QString* child)
    {
        for (const QString& candidate : childGroups(group)) {
            if (sameName(unescapeName(candidate), name)) {
                *child = join(group, candidate);
                return true;
            }
        }
        return false;
    }

    QSettings m_settings;
};

// Put before a classes path to get its real place: ".txt" lies at Software\Classes\.txt. Its
// length of two also serves as the threshold in creationPlace.
const QStringList classesPrefix = {QStringLiteral("Software"), QStringLiteral("Classes")};

}

// What a handle points to. It names the key without holding it, so a key deleted through another
// handle is noticed at the next call.
struct HKEY__ {
    Hive hive;
    QStringList path;
};

namespace {

// A standard mutex, which thread checkers see, where Qt's own would hide the order.
std::mutex registryLock;
// The handles given out and not yet closed, which this set owns; registryLock guards it.
QSet<HKEY__*> openKeys;
// These three stand for the predefined handles. They are not in openKeys, so RegCloseKey never
// deletes them, and their empty path marks a root.
HKEY__ classesRootKey{Hive::Classes, {}};
HKEY__ currentUserKey{Hive::User, {}};
HKEY__ localMachineKey{Hive::Machine, {}};

// Looks an unknown handle up by its address without reading through it, so a closed one gives
// null. The caller must hold registryLock for as long as it uses the result, since RegCloseKey
// deletes the object.
HKEY__* keyOf(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return &classesRootKey;
    if (key == HKEY_CURRENT_USER)
        return &currentUserKey;
    if (key == HKEY_LOCAL_MACHINE)
        return &localMachineKey;
    return openKeys.contains(key) ? key : nullptr;
}

// One physical place of a key: a hive file and the path inside it.
struct Place {
    Hive hive;
    QStringList path;
};

// The places that can hold a key, in the order reads prefer them.
QList<Place> placesOf(Hive hive, const QStringList& path)
{
    if (hive != Hive::Classes)
        return {{hive, path}};
    // The user's place comes first, so a user's value hides the machine's value of the same name.
    return {{Hive::User, classesPrefix + path}, {Hive::Machine, classesPrefix + path}};
}

// Opens the hive files of one call lazily, each once.
class Session
{
public:
    // Looking up and then writing share one HiveFile this way. A call on the user or machine hive
    // never opens the other file.
    HiveFile& file(Hive hive)
    {
        auto& slot = hive == Hive::Machine ? m_machine : m_user;
        if (!slot)
            slot.reset(new HiveFile(hive));
        return *slot;
    }

    // The first place where the key exists.
    bool locate(Hive hive, const QStringList& path, Place* place, QString* group)
    {
        for (const Place& candidate : placesOf(hive, path)) {
            if (file(candidate.hive).find(candidate.path, group)) {
                *place = candidate;
                return true;
            }
        }
        return false;
    }

    // Where a key is created: where it exists, else beside the deepest existing
    // parent (the machine's classes when neither hive has one).
    Place creationPlace(Hive hive, const QStringList& path)
    {
        // Depths include the two names of the prefix, so only more than two means that a class key
        // exists. For .txt\Shell with .txt in the user's hive alone, the depths are 3 and 2 and
        // the user's place is chosen; with .txt in neither they are 2 and 2 at most, and the
        // machine's is. An equal depth above two goes to the user.
        const QList<Place> places = placesOf(hive, path);
        if (places.size() == 1)
            return places.first();
        const int userDepth = file(Hive::User).existingDepth(places[0].path);
        const int machineDepth = file(Hive::Machine).existingDepth(places[1].path);
        if (userDepth > classesPrefix.size() && userDepth >= machineDepth)
            return places[0];
        return places[1];
    }

private:
    std::unique_ptr<HiveFile> m_machine;
    std::unique_ptr<HiveFile> m_user;
};

// Serves the usual two calls: without a buffer it gives the size needed, with one it copies. If 12
// bytes are needed and 8 offered, dataSize becomes 12, the buffer stays untouched and the result
// is ERROR_MORE_DATA. With neither buffer nor size the call merely tells that the value exists.
LSTATUS copyOut(const QByteArray& bytes, BYTE* data, DWORD* dataSize)
{
    const DWORD needed = DWORD(bytes.size());
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!data) {
        *dataSize = needed;
        return ERROR_SUCCESS;
    }
    const DWORD room = *dataSize;
    *dataSize = needed;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.constData(), needed);
    return ERROR_SUCCESS;
}

// Lengths count characters: going in with room for the terminator, coming out without it. "abc"
// needs a length of at least 4 and returns 3. When the room is too small, length is left as it
// was, unlike in copyOut.
LSTATUS copyName(const QString& name, LPWSTR out, DWORD* length)
{
    if (!out || !length)
        return ERROR_INVALID_PARAMETER;
    const std::wstring wide = name.toStdWString();
    if (*length <= wide.size())
        return ERROR_MORE_DATA;
    std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    *length = DWORD(wide.size());
    return ERROR_SUCCESS;
}

// Called with registryLock held; the handle lives until RegCloseKey.
HKEY newHandle(Hive hive, const QStringList& path)
{
    auto* key = new HKEY__{hive, path};
    openKeys.insert(key);
    return key;
}

// Result is cleared first, so a later failure leaves a null handle. Disposition is written on
// success only.
LSTATUS openKey(HKEY key, LPCWSTR subKey, bool create, PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* parent = keyOf(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    // Joined as the caller spelled it; find matches each level without regard to case.
    const QStringList path = parent->path + splitPath(subKey);
    Session session;
    Place place;
    QString group;
    bool created = false;
    if (!session.locate(parent->hive, path, &place, &group)) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        place = session.creationPlace(parent->hive, path);
        HiveFile& file = session.file(place.hive);
        file.create(place.path, &created);
        // Flushed before a handle is made, so a key that could not be written yields none.
        if (!file.flush())
            return ERROR_CANTWRITE;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(parent->hive, path);
    return ERROR_SUCCESS;
}

// Goes on to the next place when a key exists but lacks the value, so a classes key in the user's
// hive does not hide values that only the machine has. The caller holds registryLock.
LSTATUS queryValue(HKEY__* key, const QStringList& subPath, LPCWSTR valueName, Value* value)
{
    Session session;
    const QString name = valueName ? QString::fromWCharArray(valueName) : QString();
    bool keyFound = false;
    for (const Place& place : placesOf(key->hive, key->path + subPath)) {
        HiveFile& file = session.file(place.hive);
        QString group;
        if (!file.find(place.path, &group))
            continue;
        keyFound = true;
        if (file.readValue(group, name, value))
            return ERROR_SUCCESS;
    }
    // The handle's own key gone is a deleted key; a missing subkey is just missing.
    return keyFound || !subPath.isEmpty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

bool typeAllowed(DWORD type, DWORD flags)
{
    switch (type) {
    case REG_NONE: return flags & RRF_RT_REG_NONE;
    case REG_SZ: return flags & RRF_RT_REG_SZ;
    case REG_EXPAND_SZ: return flags & RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY: return flags & RRF_RT_REG_BINARY;
    case REG_DWORD: return flags & RRF_RT_REG_DWORD;
    case REG_MULTI_SZ: return flags & RRF_RT_REG_MULTI_SZ;
    case REG_QWORD: return flags & RRF_RT_REG_QWORD;
    // A type without a flag of its own passes only when the caller accepts every type.
    default: return (flags & RRF_RT_ANY) == RRF_RT_ANY;
    }
}

LSTATUS readValue(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, DWORD* type, void* data,
                  DWORD* dataSize)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    Value value;
    const LSTATUS status = queryValue(k, splitPath(subKey), valueName, &value);
    if (status != ERROR_SUCCESS)
        return status;
    // Checked before anything is written, so a refused type leaves type, data and dataSize alone.
    // A buffer that is too small, by contrast, still gets the type reported.
    if (!typeAllowed(value.type, flags))
        return ERROR_UNSUPPORTED_TYPE;
    if (type)
        *type = value.type;
    return copyOut(value.bytes, static_cast<BYTE*>(data), dataSize);
}

// Writes to the first place that has the key, so a classes key present in both hives is changed in
// the user's. With createSubKey false a missing key counts as deleted. The caller holds
// registryLock.
LSTATUS setValue(HKEY__* key, const QStringList& subPath, bool createSubKey, LPCWSTR valueName, DWORD type,
                 const void* data, DWORD dataSize)
{
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    Session session;
    const QStringList path = key->path + subPath;
    Place place;
    QString group;
    if (!session.locate(key->hive, path, &place, &group)) {
        // A root has an empty path and cannot have been deleted, so it is created where needed.
        if (!createSubKey && !path.isEmpty())
            return ERROR_KEY_DELETED;
        place = session.creationPlace(key->hive, path);
        bool created;
        group = session.file(place.hive).create(place.path, &created);
    }
    HiveFile& file = session.file(place.hive);
    file.writeValue(group, valueName ? QString::fromWCharArray(valueName) : QString(),
                    encodeValue(type, static_cast<const BYTE*>(data), dataSize));
    return file.flush() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Deletes in the first place only: of a classes key in both hives the user's copy goes, and the
// machine's shows from then on.
LSTATUS deleteKey(HKEY key, LPCWSTR subKey, bool withSubkeys)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* parent = keyOf(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    const QStringList subPath = splitPath(subKey);
    // An empty subkey names the handle's own key, which may be emptied as a tree but not deleted.
    if (subPath.isEmpty() && !withSubkeys)
        return ERROR_INVALID_PARAMETER;
    Session session;
    Place place;
    QString group;
    if (!session.locate(parent->hive, parent->path + subPath, &place, &group))
        return ERROR_FILE_NOT_FOUND;
    HiveFile& file = session.file(place.hive);
    if (subPath.isEmpty()) {
        file.removeContents(group);
    } else {
        if (!withSubkeys && !file.childGroups(group).isEmpty())
            return ERROR_ACCESS_DENIED;
        file.removeGroup(group);
    }
    return file.flush() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}

// A relative XDG_CONFIG_HOME is ignored like an unset one, and .config in the home folder is used.
QString win::registryFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/winreg");
}

// Class, options, access rights and security attributes have no counterpart in the files and are
// ignored.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                        DWORD* disposition)
{
    return openKey(key, subKey, true, result, disposition);
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    return openKey(key, subKey, false, result, nullptr);
}

// Closing a predefined handle succeeds and does nothing. Closing another handle twice gives
// ERROR_INVALID_HANDLE, as the first close took it out of openKeys.
LSTATUS RegCloseKey(HKEY key)
{
    std::lock_guard<std::mutex> locker(registryLock);
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    if (!openKeys.remove(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    return readValue(key, nullptr, valueName, RRF_RT_ANY, type, data, dataSize);
}

// Does not recreate the handle's key if that was deleted, unlike RegSetKeyValueW with its subkey.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    return setValue(k, {}, false, valueName, type, data, dataSize);
}

LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, DWORD* type, void* data,
                     DWORD* dataSize)
{
    const LSTATUS status = readValue(key, subKey, valueName, flags, type, data, dataSize);
    // queryValue reports a deleted key only when the split subpath is empty, so this matters for a
    // subKey made of backslashes alone.
    return status == ERROR_KEY_DELETED && subKey && *subKey ? ERROR_FILE_NOT_FOUND : status;
}

// Creates the subkey, with any missing parents, when it does not exist.
LSTATUS RegSetKeyValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const void* data,
                        DWORD dataSize)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    return setValue(k, splitPath(subKey), true, valueName, type, data, dataSize);
}

// Removes the value from the first place that has the key; a value of that name only in the other
// hive is not found here.
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    const QString name = valueName ? QString::fromWCharArray(valueName) : QString();
    Session session;
    Place place;
    QString group;
    if (!session.locate(k->hive, k->path, &place, &group))
        return ERROR_KEY_DELETED;
    HiveFile& file = session.file(place.hive);
    QString entry;
    if (!file.findValue(group, name, &entry))
        return ERROR_FILE_NOT_FOUND;
    file.removeEntry(group, entry);
    return file.flush() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    return deleteKey(key, subKey, false);
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    return deleteKey(key, subKey, true);
}

// Merges the subkeys of both places of a classes key, with names that differ only in case listed
// once: .a and .b beside .B and .c make three. The list is built anew at each call, so deleting a
// subkey between calls shifts the later indices.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, LPWSTR keyClass,
                      DWORD* classLength, FILETIME* lastWriteTime)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    Session session;
    QStringList names;
    bool keyFound = false;
    for (const Place& place : placesOf(k->hive, k->path)) {
        HiveFile& file = session.file(place.hive);
        QString group;
        if (!file.find(place.path, &group))
            continue;
        keyFound = true;
        for (const QString& child : file.childGroups(group)) {
            const QString childName = unescapeName(child);
            const bool seen = std::any_of(names.cbegin(), names.cend(),
                                          [&](const QString& n) { return sameName(n, childName); });
            if (!seen)
                names += childName;
        }
    }
    if (!keyFound && !k->path.isEmpty())
        return ERROR_KEY_DELETED;
    if (index >= DWORD(names.size()))
        return ERROR_NO_MORE_ITEMS;
    // No class names or write times are stored, so both come back empty or zero.
    if (keyClass && classLength && *classLength)
        keyClass[0] = 0;
    if (classLength)
        *classLength = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return copyName(names.at(int(index)), name, nameLength);
}

// Lists the values of the first place that has the key, without merging as RegEnumKeyExW does.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize)
{
    std::lock_guard<std::mutex> locker(registryLock);
    HKEY__* k = keyOf(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    Session session;
    Place place;
    QString group;
    if (!session.locate(k->hive, k->path, &place, &group))
        return k->path.isEmpty() ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    HiveFile& file = session.file(place.hive);
    const QStringList entries = file.childEntries(group);
    if (index >= DWORD(entries.size()))
        return ERROR_NO_MORE_ITEMS;
    const QString entry = entries.at(int(index));
    Value value;
    // A stored text that cannot be decoded is still listed, as REG_NONE without data, so the
    // indices do not depend on it.
    decodeValue(file.stored(group, entry), &value);
    const LSTATUS status = copyName(valueNameOfEntry(entry), name, nameLength);
    // Returns before type and data are touched if the name does not fit.
    if (status != ERROR_SUCCESS)
        return status;
    if (type)
        *type = value.type;
    return copyOut(value.bytes, data, dataSize);
}

LSTATUS SHGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD* type, void* data, DWORD* dataSize)
{
    return readValue(key, subKey, valueName, RRF_RT_ANY, type, data, dataSize);
}

LSTATUS SHSetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const void* data, DWORD dataSize)
{
    return RegSetKeyValueW(key, subKey, valueName, type, data, dataSize);
}

LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    // RegDeleteTreeW would take an empty subkey as an order to empty the key itself.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    return RegDeleteTreeW(key, subKey);
}
