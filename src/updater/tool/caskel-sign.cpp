// Signs the update scripts of a release and prepares an installation's local
// script. Never shipped: the secret key stays with whoever makes releases.
//
//   caskel-sign keygen <secret key file> <public key file>
//   caskel-sign hash <file>...                  FileSize and SHA256 lines
//   caskel-sign sign <secret key file> <script>   writes <script>.sig
//   caskel-sign verify <public key file> <script>
//   caskel-sign local <update.csk> <short name> <long name> <primary address> [<alternate address>]
#include "modGlobal.h"
#include "modScript.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Prints one message to stderr and returns 1, so a caller can report an error and give the exit
// status in a single return; main passes that value on unchanged.
int Fail(const QString& text)
{
    std::fprintf(stderr, "caskel-sign: %s\n", qPrintable(text));
    return 1;
}

int Usage()
{
    return Fail(QStringLiteral("uso: keygen <segreta> <pubblica> | hash <file>... | sign <segreta> <script> | "
                               "verify <pubblica> <script> | local <update.csk> <nome breve> <nome lungo> "
                               "<indirizzo> [<indirizzo alternativo>]"));
}

// Asks for one byte more than the cap, so an oversized file shows itself without being read whole:
// with a cap of 1024, a file of 1024 bytes passes and one of 1025 is refused. An empty file passes
// too, so Sign tests for that itself.
bool ReadAll(const QString& path, QByteArray& out, qint64 cap)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.read(cap + 1);
    return out.size() <= cap;
}

// The secret key is created readable by its owner only, and never overwritten.
int WriteSecret(const QString& path, const QByteArray& text)
{
    // O_EXCL makes the open fail when the name exists, even as a link, and the mode is given at
    // creation, so the key is at no moment readable by others.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return Fail(QStringLiteral("impossibile creare %1 (esiste già?)").arg(path));
    // A short write counts as a failure, and success is reported only once the data has been
    // synced.
    const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok ? 0 : Fail(QStringLiteral("scrittura non riuscita: %1").arg(path));
}

int WriteText(const QString& path, const QByteArray& text)
{
    // QSaveFile replaces an existing file only on commit; returning before that leaves the old
    // content in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        return Fail(QStringLiteral("scrittura non riuscita: %1").arg(path));
    return 0;
}

int KeyGen(const QString& secretPath, const QString& publicPath)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray secret = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64() + '\n';
    // Wiped before the returns below, since only the base64 text is still needed.
    sodium_memzero(sk, sizeof sk);
    // The secret file goes first: if its name is taken, the public file is not touched, and an
    // existing pair stays matched.
    if (const int rc = WriteSecret(secretPath, secret))
        return rc;
    return WriteText(publicPath, QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64() + '\n');
}

int Sign(const QString& secretPath, const QString& scriptPath)
{
    QByteArray secretText, script;
    if (!ReadAll(secretPath, secretText, 1024))
        return Fail(QStringLiteral("chiave segreta non leggibile: %1").arg(secretPath));
    // trimmed() takes off the newline KeyGen appends, which strict decoding would reject.
    const auto sk = QByteArray::fromBase64Encoding(secretText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The signing call takes no key length and reads a fixed number of bytes, so the size must be
    // exact.
    if (!sk || sk.decoded.size() != crypto_sign_SECRETKEYBYTES)
        return Fail(QStringLiteral("chiave segreta non valida"));
    if (!ReadAll(scriptPath, script, modScript::kScriptCap) || script.isEmpty())
        return Fail(QStringLiteral("script mancante, vuoto o più grande di 1 MiB: %1").arg(scriptPath));
    unsigned char sig[crypto_sign_BYTES];
    // The signature covers the script's exact bytes: even a changed line ending afterwards calls
    // for signing again.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(script.constData()),
                         static_cast<unsigned long long>(script.size()),
                         reinterpret_cast<const unsigned char*>(sk.decoded.constData()));
    return WriteText(scriptPath + QStringLiteral(".sig"),
                     QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64() + '\n');
}

int Verify(const QString& publicPath, const QString& scriptPath)
{
    QByteArray key, script, sig;
    // An unreadable or oversized key or signature does not end the command here: it reaches
    // VerifyScript as a null pointer, and the verdict decides the message.
    const bool hasKey = ReadAll(publicPath, key, 1024);
    const bool hasSig = ReadAll(scriptPath + QStringLiteral(".sig"), sig, modScript::kSignatureCap);
    if (!ReadAll(scriptPath, script, modScript::kScriptCap))
        return Fail(QStringLiteral("script mancante o più grande di 1 MiB: %1").arg(scriptPath));
    const auto v = modScript::VerifyScript(script, hasSig ? &sig : nullptr, hasKey ? &key : nullptr);
    if (v != modScript::Verdict::Authentic)
        return Fail(modScript::RefusalText(v).section(QLatin1Char('\n'), 0, 0));
    std::printf("firma valida\n");
    return 0;
}

int Hash(const QStringList& files)
{
    for (const QString& path : files) {
        QFile f(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The first unreadable file ends the run with 1, but the lines of the files before it are
        // already printed.
        if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
            return Fail(QStringLiteral("file non leggibile: %1").arg(path));
        std::printf("; %s\nFileSize=%lld\nSHA256=%s\n", qPrintable(path), static_cast<long long>(f.size()),
                    hash.result().toHex().constData());
    }
    return 0;
}

int Local(const QStringList& a)
{
    // The values go into the shared run state, because WriteLocalScript is handed only the output
    // path, a[0].
    auto& s = modGlobal::Run().ScriptSetup;
    s.AppShortName = a.value(1);
    s.AppLongName = a.value(2);
    s.ScriptURLPrim = a.value(3);
    // Without a fifth argument value() gives an empty string, which the character test below lets
    // through.
    s.ScriptURLAlt = a.value(4);
    s.LastChecked = QStringLiteral("Unknown");
    // A name of 15 UTF-16 units passes, one of 16 does not.
    if (s.AppShortName.isEmpty() || s.AppShortName.size() > 15 || s.ScriptURLPrim.isEmpty())
        return Fail(QStringLiteral("servono un nome breve di al massimo 15 caratteri e l'indirizzo dello script"));
    for (const QString& url : {s.ScriptURLPrim, s.ScriptURLAlt})
        for (QChar c : url)
            if (c.unicode() < 32 || c.unicode() > 126)
                return Fail(QStringLiteral("gli indirizzi possono contenere solo caratteri ASCII stampabili"));
    return modScript::WriteLocalScript(a.value(0)) ? 0 : Fail(QStringLiteral("scrittura non riuscita: %1").arg(a.value(0)));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A repeated initialisation returns 1, so only a negative value is a failure.
    if (sodium_init() < 0)
        return Fail(QStringLiteral("libsodium non disponibile"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.value(0);
    // From here the indexes count the command's own arguments: for sign, args[0] is the key file
    // and args[1] the script.
    args.removeFirst();
    if (command == QLatin1String("keygen") && args.size() == 2)
        return KeyGen(args[0], args[1]);
    if (command == QLatin1String("hash") && !args.isEmpty())
        return Hash(args);
    if (command == QLatin1String("sign") && args.size() == 2)
        return Sign(args[0], args[1]);
    if (command == QLatin1String("verify") && args.size() == 2)
        return Verify(args[0], args[1]);
    if (command == QLatin1String("local") && (args.size() == 4 || args.size() == 5))
        return Local(args);
    // A known command with the wrong number of arguments ends here as well.
    return Usage();
}
