#pragma once

#include <QString>

class SqlDialect;

// The text of the script that replaces one item by another, for the user to
// read and run elsewhere: nothing is run here. Codes are written as literals
// of the connection's backend.
class cMatScript
{
public:
    struct Options
    {
        bool bom = false;   // the old item's bill positions take the new one; the old one records it
        bool state = false; // the old item's state
        bool stock = false; // the old item's stock merged into the new one's, key by key
    };
    enum class Refusal { None, MissingCodes, MissingState, SameCodes };

    // The statements of the ticked options, one a line (CR LF between them,
    // no terminator); a refusal leaves the script untouched.
    static Refusal Generate(const QString& newCode, const QString& oldCode, const QString& state, const Options& opt,
                            const SqlDialect& dialect, QString& script);
    // The message of a refusal; "" for none.
    static QString RefusalText(Refusal r);
    // Item codes compare as their columns do: case and trailing blanks aside.
    static bool SameCode(const QString& a, const QString& b);
};
