#pragma once

#include <QByteArray>
#include <QString>

// The local script ("update.csk") and the signed downloaded script ("version.csu").
namespace modScript {

// ReadScript's results; 4 is a script that is not authentic.
enum ReadResult { ReadOK = 0, ReadAdmin = 1, ReadInvalid = 2, ReadNoFiles = 3, ReadNotAuthentic = 4 };

// The public key that verifies the scripts, in the program folder.
QString PublicKeyPath();
constexpr qint64 kScriptCap = 1 << 20; // the script and the notice icon
constexpr qint64 kSignatureCap = 1 << 10;

enum class Verdict { Authentic, NoSignature, BadSignature, NoKey, TooLarge };
// The detached signature (base64 on one line) over the exact bytes.
Verdict VerifyScript(const QByteArray& script, const QByteArray* signatureText, const QByteArray* publicKeyText);
// The signature's address: the script's with ".sig" appended to its path.
QString SignatureUrl(const QString& scriptUrl);
// The whole text shown for a refusal.
QString RefusalText(Verdict v);

int ReadScript(const QString& path);
void InitPathTokens();
QString ExpandPathTokens(const QString& text);
void CompareVersions();
QString GetFileVersion(const QString& path);
bool IsValidVersion(const QString& text);
QString GetFileName(const QString& path);
void RegisterScriptType();

// The two addresses of the local script are stored scrambled.
QString Scramble(const QString& plain);
QString Unscramble(const QString& stored);
// Reads the local script's [Setup] into the run state (the wizard's load).
void ReadLocalScript(const QString& path);
// The local script in its fixed layout, as the wizard writes it at unload.
QByteArray LocalScriptText();
bool WriteLocalScript(const QString& path);

} // namespace modScript
