#ifndef PLATFORM_DUILIB_SKINZIP_H
#define PLATFORM_DUILIB_SKINZIP_H

#include <QByteArray>
#include <QHash>
#include <QString>

namespace duilib {

// The files of a zip archive held in memory, by their names inside it.
class SkinZip
{
public:
    // Reads every entry; false when the bytes are no readable archive or an entry's stated
    // size is out of bounds or not what it inflates to.
    bool load(const QByteArray& archive);
    // The archive of a Qt resource, ":/<type>/<id>".
    bool loadResource(const QString& type, int id);
    QByteArray file(const QString& name) const;
    bool contains(const QString& name) const;

    // The largest entry an archive of that size can honestly hold, and never above kMaxEntry.
    static quint64 maxEntrySize(qint64 archiveSize);
    static constexpr quint64 kMaxEntry = 64 << 20;

private:
    QHash<QString, QByteArray> m_files;
};

}

#endif
