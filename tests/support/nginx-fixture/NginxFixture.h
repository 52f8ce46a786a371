#ifndef TESTS_SUPPORT_NGINXFIXTURE_H
#define TESTS_SUPPORT_NGINXFIXTURE_H

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The shared nginx fixture script, started in a temporary folder of its own.
class NginxFixture
{
public:
    NginxFixture();
    ~NginxFixture();

    // False, with the reason in error(), when nginx cannot run here.
    bool start();
    void stop();

    int port() const { return m_port; }
    QString folder() const;       // the fixture's folder
    QString root() const;         // the served folder, "www"
    QString accessLog() const;
    QString url(const QString& path) const;  // "http://127.0.0.1:PORT" + path
    QString error() const { return m_error; }
    // True when start() failed because no nginx is installed here.
    bool missing() const { return m_missing; }

    // Writes a file under the served folder, making its folders.
    bool writeFile(const QString& path, const QByteArray& bytes) const;

    static QString scriptPath();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    QString m_error;
    bool m_missing = false;
};

#endif
