#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class clsDB;

// A data script: one SQL statement per line, run one after the other on the
// connection, each committing on its own. A refused statement is reported and
// passed over; those before and after it stay in effect. No widget here: the
// caller shows progress and refusals from the callbacks.
class cDataScript
{
public:
    struct Callbacks
    {
        // After every statement: its step number and the bytes of the file
        // consumed so far (the line and its end).
        std::function<void(int step, qint64 consumed, qint64 total)> progress;
        // A statement the database refused: its text as read and the
        // database's error text.
        std::function<void(int step, const QString& statement, const QString& error)> refused;
    };

    struct Result
    {
        int sent = 0;
        int refused = 0;
    };

    // The file's bytes as text lines: Windows-1252 (an Italian workstation's
    // ANSI code page), UTF-8 after a byte-order mark; lines end at CR LF, CR or
    // LF. A line blank once trimmed is neither counted nor sent.
    static Result Run(clsDB& db, const QByteArray& content, const Callbacks& cb = {});

    // "Avanzamento: 37,5% - Step 3"; the percentage of bytes consumed, one
    // decimal, capped at 100.
    static QString ProgressText(int step, qint64 consumed, qint64 total);
};
