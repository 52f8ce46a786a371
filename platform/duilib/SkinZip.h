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
    // Reads every entry; false when the bytes are no readable archive.
    bool load(const QByteArray& archive);
    // The archive of a Qt resource, ":/<type>/<id>".
    bool loadResource(const QString& type, int id);
    QByteArray file(const QString& name) const;
    bool contains(const QString& name) const;

private:
    QHash<QString, QByteArray> m_files;
};

}

#endif
