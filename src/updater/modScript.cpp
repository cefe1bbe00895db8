#include "modScript.h"

#include "cReg.h"
#include "modGlobal.h"
#include "modUpdate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QUrl>

#include <sodium.h>

#include <limits>
#include <optional>

namespace modScript {

using namespace modGlobal;

namespace {
// Obfuscation only: the scripts' signature is the protection.
const QByteArray kScrambleKey = QByteArrayLiteral("Tv7#kQ");

struct Token { QString name; QString folder; };
std::vector<Token> g_tokens;

// A run-time error of the reader: the script is invalid.
struct ScriptError {};

bool ParseBool(const QString& v)
{
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok)
        throw ScriptError{};
    return n != 0;
}

bool Bool(const cIniText& ini, const QString& section, const QString& key, const QString& def)
{
    return ParseBool(ini.Value(section, key, def));
}

qint64 WholeNumber(const QString& v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < 0)
        throw ScriptError{};
    return n;
}

QByteArray ReadCapped(const QString& path, qint64 cap, bool& present)
{
    QFile f(path);
    present = f.open(QIODevice::ReadOnly);
    return present ? f.read(cap + 1) : QByteArray();
}

// The four parts as whole 32-bit numbers; a part out of range is an error.
std::array<qint64, 4> VersionParts(const QString& v)
{
    const QStringList parts = v.split(QLatin1Char('.'));
    if (parts.size() != 4)
        throw ScriptError{};
    std::array<qint64, 4> out{};
    for (int j = 0; j < 4; ++j) {
        bool ok = false;
        out[static_cast<size_t>(j)] = parts[j].toLongLong(&ok);
        if (!ok || out[static_cast<size_t>(j)] > std::numeric_limits<qint32>::max() || out[static_cast<size_t>(j)] < 0)
            throw ScriptError{};
    }
    return out;
}

bool IsComponentOrProgram(const QString& ext)
{
    return ext == QLatin1String("EXE") || ext == QLatin1String("OCX") || ext == QLatin1String("DLL");
}

QString FormatLastChecked(const QString& text)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = it.toDate(text, QStringLiteral("dd MMM yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? it.toString(d, QStringLiteral("dd MMM yyyy")) : text;
}
} // namespace

QString PublicKeyPath() { return AppFolder() + QStringLiteral("/update.pub"); }

Verdict VerifyScript(const QByteArray& script, const QByteArray* signatureText, const QByteArray* publicKeyText)
{
    if (sodium_init() < 0 || !publicKeyText)
        return Verdict::NoKey;
    const auto key = QByteArray::fromBase64Encoding(publicKeyText->trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return Verdict::NoKey;
    if (!signatureText)
        return Verdict::NoSignature;
    const auto sig = QByteArray::fromBase64Encoding(signatureText->trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || sig.decoded.size() != crypto_sign_BYTES || script.isEmpty())
        return Verdict::BadSignature;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.decoded.constData()),
                                    reinterpret_cast<const unsigned char*>(script.constData()),
                                    static_cast<unsigned long long>(script.size()),
                                    reinterpret_cast<const unsigned char*>(key.decoded.constData()))
        != 0)
        return Verdict::BadSignature;
    return Verdict::Authentic;
}

QString SignatureUrl(const QString& scriptUrl)
{
    QUrl url(scriptUrl);
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url.toString();
}

QString RefusalText(Verdict v)
{
    QString reason;
    switch (v) {
    case Verdict::Authentic: return QString();
    case Verdict::NoSignature: reason = QStringLiteral("Lo script di aggiornamento non è firmato."); break;
    case Verdict::BadSignature:
        reason = QStringLiteral("La firma dello script di aggiornamento non è valida: lo script è danneggiato, "
                                "incompleto o è stato modificato.");
        break;
    case Verdict::NoKey:
        reason = QStringLiteral("Manca la chiave pubblica con cui verificare gli aggiornamenti, oppure non è leggibile.");
        break;
    case Verdict::TooLarge:
        reason = QStringLiteral("Lo script di aggiornamento è troppo grande: supera il limite di %1 MiB.")
                     .arg(kScriptCap >> 20);
        break;
    }
    return reason + QStringLiteral("\n\nPer sicurezza l'aggiornamento è stato rifiutato e nessun file è stato installato."
                                   "\n\nSe il problema persiste, contattare il fornitore del programma.");
}

int ReadScript(const QString& path)
{
    tRunState& r = Run();
    r.ScriptRefusal.clear();
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return ReadInvalid;
    const QString sigPath = path + QStringLiteral(".sig");
    auto finish = [&](int result) {
        QFile::remove(path);
        QFile::remove(sigPath);
        return result;
    };

    // Read once, verify, and parse these same bytes.
    bool present = false, sigPresent = false, keyPresent = false;
    const QByteArray bytes = ReadCapped(path, kScriptCap, present);
    const QByteArray sig = ReadCapped(sigPath, kSignatureCap, sigPresent);
    const QByteArray key = ReadCapped(PublicKeyPath(), kSignatureCap, keyPresent);
    // Only the first bytes were read: no signature can be checked over a script beyond the cap.
    Verdict v = bytes.size() > kScriptCap ? Verdict::TooLarge
                                          : VerifyScript(bytes, sigPresent ? &sig : nullptr, keyPresent ? &key : nullptr);
    if (v == Verdict::Authentic && (!present || sig.size() > kSignatureCap))
        v = Verdict::BadSignature;
    if (v != Verdict::Authentic) {
        r.ScriptRefusal = RefusalText(v);
        return finish(ReadNotAuthentic);
    }

    int result = ReadOK;
    try {
        const cIniText ini(QString::fromUtf8(bytes));
        const QString S = QStringLiteral("Setup");
        InitPathTokens();
        tScriptSetup& s = r.ScriptSetup;
        s.AdminRequired = Bool(ini, S, QStringLiteral("AdminRequired"), QStringLiteral("0"));
        s.ForceReboots = Bool(ini, S, QStringLiteral("ForceReboots"), QStringLiteral("0"));
        s.ScriptURLPrim = ini.Value(S, QStringLiteral("ScriptURLPrim"), r.Defaults.ScriptURLPrim);
        s.ScriptURLAlt = ini.Value(S, QStringLiteral("ScriptURLAlt"), r.Defaults.ScriptURLAlt);
        s.AppShortName = ini.Value(S, QStringLiteral("AppShortName"), r.Defaults.AppShortName);
        s.AppLongName = ini.Value(S, QStringLiteral("AppLongName"), r.Defaults.AppLongName);
        s.NotifyIcon = ini.Value(S, QStringLiteral("NotifyIcon"), QString());
        s.UpdateAppTitle = ini.Value(S, QStringLiteral("UpdateAppTitle"), QString());
        s.UpdateAppClass = ini.Value(S, QStringLiteral("UpdateAppClass"), QString());
        s.UpdateAppKill = Bool(ini, S, QStringLiteral("UpdateAppKill"), QStringLiteral("False"));
        s.LaunchIfKilled = ExpandPathTokens(ini.Value(S, QStringLiteral("LaunchIfKilled"), QString()));
        if (!modUpdate::IsValidPath(s.LaunchIfKilled) || !modUpdate::NoLinkOnTheWay(s.LaunchIfKilled))
            s.LaunchIfKilled.clear();
        s.ShowFileIcons = Bool(ini, S, QStringLiteral("ShowFileIcons"), QStringLiteral("True"));
        s.RegCSKFiles = Bool(ini, S, QStringLiteral("RegCSKFiles"), QStringLiteral("False"));
        s.HideAbsentFiles = Bool(ini, S, QStringLiteral("HideAbsentFiles"), QStringLiteral("False"));

        r.ScriptFiles.clear();
        bool component = false;
        for (int i = 1;; ++i) {
            const QString sec = QStringLiteral("File ") + QString::number(i).rightJustified(2, QLatin1Char('0'));
            const QString description = ini.Value(sec, QStringLiteral("Description"), QString());
            if (description.isEmpty())
                break;
            tScriptFile f;
            f.Description = description;
            f.UpdateVersion = ini.Value(sec, QStringLiteral("UpdateVersion"), QStringLiteral("0.0.0.0"));
            f.DownloadURL = ini.Value(sec, QStringLiteral("DownloadURL"), QString());
            f.InstallPath = ExpandPathTokens(ini.Value(sec, QStringLiteral("InstallPath"), QString()));
            f.FileName = GetFileName(f.InstallPath);
            f.FileSize = WholeNumber(ini.Value(sec, QStringLiteral("FileSize"), QStringLiteral("0")));
            f.SignedSize = f.FileSize;
            const QString sha = ini.Value(sec, QStringLiteral("SHA256"), QString());
            const QByteArray shaBytes = QByteArray::fromHex(sha.toLatin1());
            if (sha.size() != 64 || shaBytes.size() != 32 || shaBytes.toHex() != sha.toLower().toLatin1())
                throw ScriptError{};
            f.SignedSha256 = shaBytes;
            f.MustExist = Bool(ini, sec, QStringLiteral("MustExist"), QStringLiteral("False"));
            f.MustUpdate = Bool(ini, sec, QStringLiteral("MustUpdate"), QStringLiteral("False"));
            f.Executable = Bool(ini, sec, QStringLiteral("Executable"), QStringLiteral("False"));
            f.UpdateMessage = ini.Value(sec, QStringLiteral("UpdateMessage"), QString()).trimmed();
            // The number keeps two files of the same name apart.
            if (!r.WorkFolder.isEmpty() && !f.FileName.isEmpty())
                f.DownloadPath = r.WorkFolder + QLatin1Char('/') + QString::number(i) + QLatin1Char('_') + f.FileName;
            const QString ext = modUpdate::GetFileExtension(f.InstallPath);
            if (ext == QLatin1String("OCX") || ext == QLatin1String("DLL"))
                component = true;
            r.ScriptFiles.push_back(f);
            if (!IsValidVersion(f.UpdateVersion) || (f.MustUpdate && !modUpdate::IsValidPath(f.InstallPath))) {
                result = ReadInvalid;
                break;
            }
            if (f.MustExist && (f.InstallPath.isEmpty() || !QFileInfo::exists(f.InstallPath)))
                r.ScriptFiles.back().Status = 11;
        }
        if (result == ReadOK && r.ScriptFiles.empty())
            result = ReadNoFiles;
        if (result == ReadOK) {
            r.ListOverflow = FileCount() > (s.ShowFileIcons ? 10 : 12);
            if ((s.AdminRequired || component) && !r.UserIsAdmin) {
                result = ReadAdmin;
            } else {
                if (r.UserIsAdmin && s.RegCSKFiles)
                    RegisterScriptType();
                CompareVersions();
            }
        }
    } catch (...) {
        result = ReadInvalid;
    }
    return finish(result);
}

void InitPathTokens()
{
    QString sp = Run().ScriptSetup.ScriptPath;
    sp = sp.left(qMax<qsizetype>(0, sp.lastIndexOf(QLatin1Char('/'))));
    g_tokens = {{QStringLiteral("<sp>"), sp},
                {QStringLiteral("<ap>"), AppFolder()},
                {QStringLiteral("<sys>"), GetSpecialFolder(37)},
                {QStringLiteral("<win>"), GetSpecialFolder(36)},
                {QStringLiteral("<temp>"), QString()}, // no Windows folder, so no Temp below it
                {QStringLiteral("<userdesktop>"), GetSpecialFolder(16)},
                {QStringLiteral("<userstartmenu>"), GetSpecialFolder(11)},
                {QStringLiteral("<pf>"), GetSpecialFolder(38)},
                {QStringLiteral("<cf>"), GetSpecialFolder(43)}};
}

QString ExpandPathTokens(const QString& text)
{
    if (g_tokens.empty())
        InitPathTokens();
    // Only a path below a folder we know: a value without a token is refused.
    for (const Token& t : g_tokens) {
        if (!text.contains(t.name, Qt::CaseInsensitive))
            continue;
        if (t.folder.isEmpty())
            return QString();
        QString out = text;
        out.replace(t.name, t.folder, Qt::CaseInsensitive);
        if (out.contains(QLatin1Char('<')) || out.contains(QLatin1Char('>')))
            return QString();
        return out;
    }
    return QString();
}

void CompareVersions()
{
    // The local script is read once, and only when a file needs its version.
    std::optional<cIniText> local;
    for (tScriptFile& f : Run().ScriptFiles) {
        const QString ext = modUpdate::GetFileExtension(f.InstallPath);
        const bool exists = !f.InstallPath.isEmpty() && QFileInfo::exists(f.InstallPath);
        if (IsComponentOrProgram(ext))
            f.InstalledVersion = GetFileVersion(f.InstallPath);
        else
            f.InstalledVersion = QStringLiteral("0.0.0.0");
        if (exists && f.InstalledVersion == QLatin1String("0.0.0.0")) {
            if (!local)
                local = ReadIniFile(Run().ScriptSetup.ScriptPath);
            f.InstalledVersion = local->Value(QStringLiteral("Files"), f.Description, QStringLiteral("0.0.0.0"));
        }
        if (f.Status == 11)
            continue;
        // In order of weight: the first part that differs decides, so an
        // older script never rolls the installation back.
        const auto offered = VersionParts(f.UpdateVersion);
        const auto installed = VersionParts(f.InstalledVersion);
        for (size_t j = 0; j < 4; ++j) {
            if (offered[j] > installed[j]) {
                f.Status = 1;
                break;
            }
            if (offered[j] < installed[j])
                break;
        }
    }
}

QString GetFileVersion(const QString&) { return QStringLiteral("0.0.0.0"); }

bool IsValidVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        if (p.isEmpty())
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

QString GetFileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

void RegisterScriptType()
{
    const QString exe = QCoreApplication::applicationFilePath();
    if (!QFileInfo(exe).isFile())
        return;
    try {
        cReg reg;
        reg.SetClassKey(cReg::HKEY_CLASSES_ROOT);
        reg.SetValueType(cReg::REG_SZ);
        reg.SetValueKey(QString());
        const QString cls = QStringLiteral("Caskel.Initialization.Script");
        const std::pair<QString, QString> values[] = {
            {QStringLiteral(".csk"), cls},
            {cls, QStringLiteral("Caskel Novalink Initialization Script")},
            {cls + QStringLiteral("\\shell\\open\\command"), QLatin1Char('"') + exe + QStringLiteral("\" \"%1\"")}};
        for (const auto& [key, value] : values) {
            reg.SetSectionKey(key);
            reg.SetValue(value);
            reg.CreateKey();
        }
    } catch (...) {
        // registering the file type is a convenience: it stops silently
    }
}

QString Scramble(const QString& plain)
{
    const QByteArray in = plain.toLatin1();
    QByteArray out(in.size(), '\0');
    for (qsizetype q = 0; q < in.size(); ++q) // character p = q + 1 takes key character (p mod 6) + 1
        out[q] = static_cast<char>((static_cast<uchar>(in[q]) + static_cast<uchar>(kScrambleKey[(q + 1) % 6])) & 0xFF);
    return QString::fromLatin1(out);
}

QString Unscramble(const QString& stored)
{
    const QByteArray in = stored.toLatin1();
    QByteArray out(in.size(), '\0');
    for (qsizetype q = 0; q < in.size(); ++q)
        out[q] = static_cast<char>((static_cast<uchar>(in[q]) - static_cast<uchar>(kScrambleKey[(q + 1) % 6]) + 256) & 0xFF);
    return QString::fromLatin1(out);
}

void ReadLocalScript(const QString& path)
{
    tRunState& r = Run();
    tScriptSetup& s = r.ScriptSetup;
    QFile f(path);
    const cIniText ini(f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(kScriptCap)) : QString());
    const QString S = QStringLiteral("Setup");
    s.ScriptPath = path;
    s.AppShortName = ini.Value(S, QStringLiteral("AppShortName"), r.Defaults.AppShortName).left(15);
    s.AppLongName = ini.Value(S, QStringLiteral("AppLongName"), r.Defaults.AppLongName);
    s.NotifyIcon = ini.Value(S, QStringLiteral("NotifyIcon"), QString());
    s.ScriptURLPrim = Unscramble(ini.Value(S, QStringLiteral("ScriptURLPrim"), QString()));
    if (s.ScriptURLPrim.isEmpty())
        s.ScriptURLPrim = r.Defaults.ScriptURLPrim;
    s.ScriptURLAlt = Unscramble(ini.Value(S, QStringLiteral("ScriptURLAlt"), QString()));
    if (s.ScriptURLAlt.isEmpty())
        s.ScriptURLAlt = r.Defaults.ScriptURLAlt;
    s.LastChecked = ini.Value(S, QStringLiteral("LastChecked"), QStringLiteral("Unknown"));
}

QByteArray LocalScriptText()
{
    const tScriptSetup& s = Run().ScriptSetup;
    const QString dashes(80, QLatin1Char('-'));
    const QString warning = QStringLiteral("***WARNING: MODIFYING THIS SCRIPT MAY CAUSE NOVALINK TO FUNCTION IMPROPERLY***");
    QStringList lines{QString(),
                      s.AppShortName + QStringLiteral(" Caskel Initialization Script"),
                      QString(),
                      dashes,
                      warning,
                      QString(),
                      QStringLiteral("[Setup]"),
                      QStringLiteral("AppShortName=") + s.AppShortName,
                      QStringLiteral("AppLongName=") + s.AppLongName,
                      QStringLiteral("ScriptURLPrim=") + Scramble(s.ScriptURLPrim),
                      QStringLiteral("ScriptURLAlt=") + Scramble(s.ScriptURLAlt),
                      QStringLiteral("LastChecked=") + FormatLastChecked(s.LastChecked),
                      QString(),
                      QStringLiteral("[Files]")};
    for (const tScriptFile& f : Run().ScriptFiles)
        if (!IsComponentOrProgram(modUpdate::GetFileExtension(f.InstallPath)))
            lines << f.Description + QLatin1Char('=') + (f.Status == 8 ? f.UpdateVersion : f.InstalledVersion);
    lines << QString() << warning << dashes;
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

bool WriteLocalScript(const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = LocalScriptText();
    return f.write(text) == text.size() && f.commit();
}

} // namespace modScript
