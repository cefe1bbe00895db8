/*
 * Makes and checks password hashes with libsodium. CostFrom or MinimumCost supplies the effort for
 * Hash, while Verify needs none because the hash string carries it. Hash and Verify both
 * initialise the library first and hold the password bytes in a Secret, which wipes them on every
 * way out.
 */
#include "modPassword.h"

#include "TorvikError.h"
#include "cSetting.h"

#include <QByteArray>
#include <sodium.h>

#include <algorithm>

namespace modPassword {

namespace {

const QString kSecurity = QStringLiteral("Security");
const QString kSource = QStringLiteral("modPassword");

void EnsureSodium()
{
    // sodium_init may be called again and then returns 1; only a negative result is a failure.
    if (sodium_init() < 0)
        throw TorvikError(5, kSource, QStringLiteral("Libreria di cifratura non disponibile"));
}

// The UTF-8 bytes of a password, wiped when they go.
class Secret
{
public:
    explicit Secret(const QString& plain) : m_bytes(plain.toUtf8()) {}
    ~Secret() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // A copied QByteArray shares its buffer, and data() would detach it before the wipe, leaving
    // the other's bytes in memory.
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const char* Data() const { return m_bytes.constData(); }
    unsigned long long Size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

Cost MinimumCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

Cost CostFrom(cSetting& setting)
{
    const long ops = setting.GetLong(QStringLiteral("PwdOpsLimit"), kSecurity, long(crypto_pwhash_OPSLIMIT_INTERACTIVE));
    const long kib = setting.GetLong(QStringLiteral("PwdMemLimit"), kSecurity, long(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024));
    Cost c;
    // Zero and negative settings become 0 and are raised to the minimum, so they never wrap to a
    // huge unsigned number.
    c.ops = std::clamp<unsigned long long>(ops > 0 ? static_cast<unsigned long long>(ops) : 0, crypto_pwhash_OPSLIMIT_MIN,
                                           crypto_pwhash_OPSLIMIT_SENSITIVE);
    // The setting is in KiB and the library takes bytes: 4 becomes 4096 and is raised to the
    // minimum of 8192.
    c.memBytes = std::clamp<std::size_t>(kib > 0 ? std::size_t(kib) * 1024 : 0, crypto_pwhash_MEMLIMIT_MIN,
                                         crypto_pwhash_MEMLIMIT_SENSITIVE);
    return c;
}

QString Hash(const QString& plain, const Cost& cost)
{
    EnsureSodium();
    const Secret secret(plain);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.Data(), secret.Size(), cost.ops, cost.memBytes) != 0)
        throw TorvikError(7, kSource, QStringLiteral("Memoria insufficiente per calcolare l'impronta della password"));
    return QString::fromLatin1(out);
}

bool Verify(const QString& hash, const QString& plain)
{
    const QByteArray h = hash.trimmed().toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero, so a valid hash is shorter than that.
    if (h.isEmpty() || h.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    EnsureSodium();
    const Secret secret(plain);
    return crypto_pwhash_str_verify(h.constData(), secret.Data(), secret.Size()) == 0;
}

} // namespace modPassword
