/*
 * Seals short texts with libsodium's secretbox under a key kept in a file, and opens them again.
 * Seal and Open both fetch the key through LoadOrCreateKey on each call, so the first of them to
 * need it creates the file. Put and Get add only the passage to and from a cSetting object. Values
 * sealed under one key file cannot be opened with another.
 */
#include "cSecretStore.h"

#include "TorvikError.h"
#include "cSetting.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>

namespace cSecretStore {

namespace {

constexpr const char* Prefix = "sb1:"; // marks a sealed value and its format

void EnsureSodium()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw TorvikError(5, QStringLiteral("cSecretStore"), QStringLiteral("Libreria di cifratura non disponibile"));
}

QByteArray LoadOrCreateKey()
{
    EnsureSodium();
    const QString path = KeyFilePath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        // Closed before QSaveFile puts a new file in its place, since Windows does not replace a
        // file that is still open.
        f.close();
    }
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QSaveFile out(path);
    // The file is private before the key goes into it.
    if (!out.open(QIODevice::WriteOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(key) != key.size() || !out.commit())
        throw TorvikError(75, QStringLiteral("cSecretStore"),
                          QStringLiteral("Impossibile creare il file della chiave ") + path);
    return key;
}

} // namespace

QString KeyFilePath() { return QDir(modEnvironment::UserDataFolder()).filePath(QStringLiteral("secret.key")); }

QString Seal(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    const QByteArray key = LoadOrCreateKey();
    const QByteArray msg = plain.toUtf8();
    // The layout is nonce, authentication tag, ciphertext. "abc" takes 24 + 16 + 3 = 43 bytes,
    // which is 60 characters of base64 after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not be used twice with the same key. A new random one for each call also makes
    // the same text seal to a different value every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          quint64(msg.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return QLatin1String(Prefix) + QString::fromLatin1(out.toBase64());
}

QString Open(const QString& sealed)
{
    if (!sealed.startsWith(QLatin1String(Prefix)))
        return {};
    const QByteArray box = QByteArray::fromBase64(sealed.mid(int(qstrlen(Prefix))).toLatin1());
    // A shorter value has no room for nonce and tag, and the message length worked out below would
    // be negative. Exactly 40 bytes is an empty message.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const QByteArray key = LoadOrCreateKey();
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherLen = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray msg(cipherLen - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // The tag is checked before anything is decrypted, so a wrong key or an altered value ends
    // here and not in garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(cipherLen), nonce, reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        return {};
    const QString plain = QString::fromUtf8(msg);
    // fromUtf8 has made its own copy, so clearing the buffer leaves the result intact.
    sodium_memzero(msg.data(), size_t(msg.size()));
    return plain;
}

// Changes the settings in memory only; the caller must still call Save.
void Put(cSetting& setting, const QString& key, const QString& section, const QString& plain)
{
    setting.SetElement(key, section, Seal(plain));
}

// A missing key is created with an empty text by GetElement, and Open returns that as empty.
QString Get(cSetting& setting, const QString& key, const QString& section)
{
    return Open(setting.GetElement(key, section, QString()));
}

} // namespace cSecretStore
