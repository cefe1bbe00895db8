#pragma once

#include <QString>
#include <exception>

// The one error type of the system: number, source and description, as every
// failure is reported ("Errore N (description) nella procedura place").
class TorvikError : public std::exception
{
public:
    TorvikError(long number, QString source, QString description);
    // With what a library or the database said in its own words: kept for the
    // detail log (TorvikLog), never shown in a box.
    TorvikError(long number, QString source, QString description, QString detail);

    long Number() const { return m_number; }
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }
    const QString& Detail() const { return m_detail; }

    const char* what() const noexcept override { return m_what.constData(); }

    // The failure being handled right now, whatever was thrown: lets a handler
    // report a standard exception the same way as our own.
    static TorvikError FromCurrent();

    // A save refused because another workstation changed, since the window
    // read it, what the save would write over. Nothing was written; the
    // report is the refusal's own text, as a warning, not the error box.
    static constexpr long ChangedElsewhere = 3806;
    // A value beyond what its field takes (a receipt of 0, a time below 0, a
    // number too large for its column), refused by the unit that writes it:
    // nothing was written; reported as ChangedElsewhere is, by its own text.
    static constexpr long OutOfBounds = 3807;

private:
    long m_number;
    QString m_source;
    QString m_description;
    QString m_detail;
    QByteArray m_what;
};
