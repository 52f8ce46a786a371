#ifndef TESTS_SMALLFILESYSTEM_H
#define TESTS_SMALLFILESYSTEM_H

#include <QString>

// A memory file system of its own mounted over a folder (what the folder held is
// hidden until it goes); it needs root, and a test skips without it. Unmounted when
// destroyed.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // Why it could not be mounted.
    QString error() const { return m_error; }
    // Takes all the space but about the bytes given with a file named filler.
    bool fill(qint64 leave = 0);
    // Mounted again read-only: even root can write nothing in it.
    bool makeReadOnly();
    // What is free, in bytes.
    qint64 available() const;

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

#endif
