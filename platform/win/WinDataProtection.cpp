/*
 * Seals short texts with AES-256-GCM through OpenSSL and opens them again. Both directions fetch
 * the same 32-byte key from a file on each call, so nothing is cached between calls. What one
 * direction writes, the other cuts apart by fixed lengths: marker, then base64 of the IV, the
 * sealed bytes and the tag. Failures are reported only as an empty text.
 */
#include "WinDataProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace win {

namespace {

const QString marker = QStringLiteral("DPAPI1:");
constexpr int keySize = 32, ivSize = 12, tagSize = 16;

QString keyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/STKT/dataprotection.key");
}

// The user's key, made on first use; empty when it can be neither read nor made.
QByteArray userKey()
{
    // A key file of any other length than 32 bytes counts as no key, and a new key is then written
    // over it.
    QFile file(keyFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == keySize)
            return key;
        file.close();
    }
    QByteArray key(keySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keySize) != 1)
        return QByteArray();
    QDir().mkpath(QFileInfo(file).path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QByteArray();
    // Comes before the write, so that the permissions are narrowed while the file is still empty.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(key) != keySize || !file.flush())
        return QByteArray();
    // Handed out only after the flush succeeded: a text sealed under a key that never reached the
    // file could not be opened later.
    return key;
}

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}

// Looks at the prefix alone; whether the rest opens shows only in unprotectText.
bool isProtectedText(const QString& text)
{
    return text.startsWith(marker);
}

QString protectText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray key = userKey();
    if (key.isEmpty())
        return QString();  // never the clear text
    const QByteArray plain = text.toUtf8();
    // GCM must not see the same IV twice under one key, so each call draws a new one. The same
    // text therefore gives a different form every time, and two forms cannot be compared for
    // equality.
    QByteArray iv(ivSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), ivSize) != 1)
        return QString();
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM adds no padding, so the sealed bytes are as many as the plain ones.
    QByteArray sealed(plain.size(), '\0');
    QByteArray tag(tagSize, '\0');
    int n = 0, m = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(iv.constData())) != 1
        || EVP_EncryptUpdate(ctx.get(), u(sealed), &n, reinterpret_cast<const unsigned char*>(plain.constData()),
                             plain.size()) != 1
        || EVP_EncryptFinal_ex(ctx.get(), u(sealed) + n, &m) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) != 1)
        return QString();
    // For "abc" this is 12 + 3 + 16 = 31 bytes, 44 characters of base64, and 51 with the marker.
    return marker + QString::fromLatin1((iv + sealed + tag).toBase64());
}

QString unprotectText(const QString& text)
{
    if (!isProtectedText(text))
        return text;
    const QByteArray data = QByteArray::fromBase64(text.mid(marker.size()).toLatin1());
    const QByteArray key = userKey();
    // Anything under 28 bytes cannot hold an IV and a tag, and the length computed for the sealed
    // part would turn negative.
    if (key.isEmpty() || data.size() < ivSize + tagSize)
        return QString();
    const QByteArray iv = data.left(ivSize);
    QByteArray tag = data.right(tagSize);
    const QByteArray sealed = data.mid(ivSize, data.size() - ivSize - tagSize);
    QByteArray plain(sealed.size(), '\0');
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, m = 0;
    // The tag has to be set before the final step, which checks it. Until that step succeeds the
    // decrypted bytes are unverified, so a failure drops them.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(iv.constData())) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n,
                             reinterpret_cast<const unsigned char*>(sealed.constData()), sealed.size()) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &m) != 1)
        return QString();
    plain.resize(n + m);
    return QString::fromUtf8(plain);
}

}
