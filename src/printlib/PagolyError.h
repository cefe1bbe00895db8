#pragma once

#include "PagolyExport.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type the library raises to its client: a number, a source and
// a description. The library's own errors carry the automation error base
// (hexadecimal 80040000) plus their number; platform-style failures (type
// mismatch, overflow, file errors) carry their plain number.
class PAGOLY_EXPORT PagolyError : public std::exception
{
public:
    static constexpr quint32 ErrorBase = 0x80040000u;

    PagolyError(qint32 number, QString source, QString description);

    // A numbered error of the library: base + number.
    static PagolyError Library(int number, const QString& source, const QString& description);

    // Platform-style errors with their usual numbers, described in Italian
    // as the rest of the program describes them; a detail, when given,
    // follows the description after a colon.
    static PagolyError Platform(int number, const QString& source, const QString& detail = {});
    // The description of a platform-style number; empty for one the library never raises.
    static QString PlatformText(int number);
    static PagolyError InvalidCall(const QString& source, const QString& detail = {}); // 5
    static PagolyError Overflow(const QString& source);           // 6
    static PagolyError SubscriptOutOfRange(const QString& source); // 9
    static PagolyError DivisionByZero(const QString& source);     // 11
    static PagolyError TypeMismatch(const QString& source);       // 13
    static PagolyError FileNotFound(const QString& source, const QString& path); // 53
    static PagolyError FileError(const QString& source, const QString& detail); // 75
    static PagolyError BadFileFormat(const QString& source, const QString& detail = {}); // 321
    static PagolyError InvalidPicture(const QString& source, const QString& detail = {}); // 481
    static PagolyError DuplicateKey(const QString& source);       // 457
    // The same error, its description followed by a detail (a file's name).
    PagolyError WithDetail(const QString& detail) const;

    // The number as the client sees it (signed 32 bits, as automation errors are).
    qint32 Number() const { return m_number; }
    // The library's own number (the value added to the base), or 0 for a platform error.
    int LibraryNumber() const;
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

namespace PagolyErrors {
// Texts of the library's numbered errors.
inline const QString NotFoundText = QStringLiteral("Index or Key not found in collection");
inline const QString NoRecentText = QStringLiteral("No recent Item of specified type found in collection");
PAGOLY_EXPORT PagolyError NotFound();    // 29101 "zColClass"
PAGOLY_EXPORT PagolyError NoRecent();    // 29102 "DocumentItems"
PAGOLY_EXPORT PagolyError NoTemplate(const QString& key); // 29996 "Pagoly"
} // namespace PagolyErrors
