#ifndef BASE_TBXZIPCRYPT_H
#define BASE_TBXZIPCRYPT_H

// Traditional PKWARE encryption of zip entries: three keys stepped by CRC-32 and
// a 12-byte header whose last byte proves the password.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class TBXZipKeys
{
public:
    // Each password character counts by its low 8 bits.
    void init(const QString& password);
    quint8 encrypt(quint8 plain);
    quint8 decrypt(quint8 cipher);

    bool headerAccepted = false;

private:
    quint8 mask() const;
    void update(quint8 plain);

    quint32 m_keys[3] = {0, 0, 0};
};

class TBXZipEncryptEngine
{
public:
    // The 12-byte header: ten random bytes and the check value's top two bytes.
    QByteArray makeHeader(quint32 checkValue, const QString& password);
    void encrypt(char* data, qint64 n);

private:
    TBXZipKeys m_keys;
};

class TBXZipDecryptEngine
{
public:
    // True when the decrypted last byte matches the check value's top byte.
    bool checkHeader(const QByteArray& header, quint32 checkValue, const QString& password);
    void decrypt(char* data, qint64 n);

private:
    TBXZipKeys m_keys;
};

// Encrypts what is written to it into the target; writes the header on construction.
class TBXZipEncryptStream : public QIODevice
{
public:
    TBXZipEncryptStream(QIODevice* target, quint32 checkValue, const QString& password);
    ~TBXZipEncryptStream() override;

    qint64 size() const override;
    qint64 pos() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* m_target;
    TBXZipEncryptEngine m_engine;
    QByteArray m_buffer;
};

// Decrypts what is read from the source once verifyHeader accepted the header.
class TBXZipDecryptStream : public QIODevice
{
public:
    TBXZipDecryptStream(QIODevice* source, quint32 checkValue, const QString& password);
    ~TBXZipDecryptStream() override;

    // Reads the 12 header bytes; on failure the source steps back over them.
    bool verifyHeader();
    bool headerAccepted() const { return m_accepted; }

    qint64 size() const override;
    qint64 pos() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* m_source;
    quint32 m_checkValue;
    QString m_password;
    TBXZipDecryptEngine m_engine;
    bool m_accepted = false;
};

#endif
