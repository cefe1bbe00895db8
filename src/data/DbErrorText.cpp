/*
 * Turns a database engine's error number and message into one Italian sentence. Italian picks the
 * translator by DbKind: MariaDB decides by number and uses the text just for names, while SQLite
 * tries the number's low byte first and then searches the text. Named and LastBackquoted cut a
 * name out of the message, and small builders put it into a sentence, or choose a nameless one
 * when nothing was found. Unknown errors end as Refused, and the engine's own text comes back
 * unchanged just for trigger messages, 1644 and 1811. Nothing is kept between calls.
 */
#include "DbErrorText.h"

#include <QRegularExpression>

namespace DbErrorText {

namespace {

const QString Refused = QStringLiteral("Il database ha rifiutato l'operazione");

// The name the database's text quotes after the given words: 'x', `x` or "x"
// (a "schema.table" name by its last part when lastPart), else the bare word
// that follows them.
QString Named(const QString& native, const QString& after, bool lastPart = false)
{
    // The words are escaped so that they match literally, and the pattern is rebuilt on each call
    // because it depends on them. The bare-word branch stands last, or it would take a quoted name
    // together with its quotes; it stops at blanks and punctuation, so "failed: t.a, t.b" gives
    // "t.a".
    const QRegularExpression quoted(QRegularExpression::escape(after)
                                    + QStringLiteral("\\s*(?:'([^']*)'|`([^`]*)`|\"([^\"]*)\"|([^\\s,;:()]+))"),
                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = quoted.match(native);
    if (!m.hasMatch())
        return QString();
    QString name;
    // One group at most takes part in a match and the others read as empty, so the first non-empty
    // one is the name. An empty pair of quotes leaves the result empty, which callers treat as no
    // name.
    for (int i = 1; i <= 4 && name.isEmpty(); ++i)
        name = m.captured(i);
    // With lastPart, 'shop.orders' becomes "orders"; a name without a dot stays whole.
    if (lastPart && name.contains(u'.'))
        name = name.section(u'.', -1);
    return name;
}

// The last `x` of a text that names a column as `schema`.`table`.`column`.
QString LastBackquoted(const QString& native)
{
    static const QRegularExpression ticked(QStringLiteral("`([^`]*)`"));
    QString name;
    // Each match overwrites the one before, so `shop`.`orders`.`qty` leaves "qty"; a text without
    // backquotes gives an empty string.
    for (const QRegularExpressionMatch& m : ticked.globalMatch(native))
        name = m.captured(1);
    return name;
}

// The pattern must contain %1. An empty name selects the other sentence, so no gap is left where
// the name would stand.
QString With(const QString& pattern, const QString& name, const QString& without)
{
    return name.isEmpty() ? without : pattern.arg(name);
}

QString Duplicate(const QString& key)
{
    return With(QStringLiteral("Il valore è già presente e la chiave %1 non ammette duplicati"), key,
                QStringLiteral("Il valore è già presente e la chiave non ammette duplicati"));
}
QString MissingTable(const QString& t) { return With(QStringLiteral("La tabella %1 non esiste"), t, QStringLiteral("La tabella indicata non esiste")); }
QString MissingColumn(const QString& c) { return With(QStringLiteral("La colonna %1 non esiste"), c, QStringLiteral("La colonna indicata non esiste")); }
QString Empty(const QString& c) { return With(QStringLiteral("Il campo %1 non può essere vuoto"), c, QStringLiteral("Un campo obbligatorio è vuoto")); }
// Both arguments are filled in one pass, so a %1 or %2 inside a name stays as it is. With an empty
// name two blanks meet, and simplified() reduces them to one: "La tabella esiste già".
QString Exists(const QString& what, const QString& name) { return QStringLiteral("%1 %2 esiste già").arg(what, name).simplified(); }
QString Unfit(const QString& c)
{
    return With(QStringLiteral("Il valore del campo %1 non è adatto alla colonna"), c,
                QStringLiteral("Un valore non è adatto alla sua colonna"));
}
QString Rule(const QString& name)
{
    return With(QStringLiteral("Il valore non rispetta il vincolo %1"), name, QStringLiteral("Un valore non rispetta un vincolo della tabella"));
}
const QString Syntax = QStringLiteral("L'istruzione SQL non è scritta correttamente");
const QString InUse = QStringLiteral("La riga è collegata ad altri dati e non può essere modificata o cancellata");
const QString NoParent = QStringLiteral("Il valore non corrisponde a nessuna riga della tabella collegata");
const QString NoServer = QStringLiteral("Il server del database non risponde");
const QString Overflow = QStringLiteral("Un numero calcolato supera il valore massimo ammesso dal database");

QString MariaDB(long number, const QString& native)
{
    switch (number) {
    case 1062:
    // The duplicated value is quoted earlier in the message, so the search starts after "for key":
    // "Duplicate entry '7' for key 'orders.PRIMARY'" gives "PRIMARY".
    case 1586: return Duplicate(Named(native, QStringLiteral("for key"), true));
    case 1146: return MissingTable(Named(native, QStringLiteral("Table"), true));
    case 1054: return MissingColumn(Named(native, QStringLiteral("Unknown column"), true));
    case 1064:
    case 1149: return Syntax;
    case 1048: return Empty(Named(native, QStringLiteral("Column")));
    case 1364: return Empty(Named(native, QStringLiteral("Field")));
    case 1050: return Exists(QStringLiteral("La tabella"), Named(native, QStringLiteral("Table"), true));
    case 1060: return Exists(QStringLiteral("La colonna"), Named(native, QStringLiteral("column name")));
    case 1061: return Exists(QStringLiteral("L'indice"), Named(native, QStringLiteral("key name")));
    case 1091: return QStringLiteral("L'oggetto da eliminare non esiste");
    case 1049: return With(QStringLiteral("Il database %1 non esiste sul server"), Named(native, QStringLiteral("database")),
                           QStringLiteral("Il database indicato non esiste sul server"));
    case 1451: return InUse;
    case 1452: return NoParent;
    case 1265: return Unfit(Named(native, QStringLiteral("for column")));
    case 1292:
    case 1366:
    case 1411: {
        // Named would stop at the first part of `shop`.`orders`.`qty` and report "shop", so the
        // last backquoted part is tried first. Messages that write the column as 'qty' have no
        // backquotes and fall back to Named; if that finds nothing either, Unfit omits the name.
        const QString column = LastBackquoted(native);
        return Unfit(column.isEmpty() ? Named(native, QStringLiteral("for column")) : column);
    }
    case 3819:
    // The match ignores case, so this also finds "CONSTRAINT `chk_qty` failed for
    // `shop`.`orders`". LastBackquoted would return the table here.
    case 4025: return Rule(Named(native, QStringLiteral("constraint")));
    case 1045: return QStringLiteral("Nome utente o password errati");
    case 1044:
    case 1142:
    case 1143:
    case 1227:
    case 1370: return QStringLiteral("L'utente del database non ha il permesso per questa operazione");
    case 1418:
    case 1419: return QStringLiteral("Il server del database scrive il log binario: l'utente del database deve avere il "
                                     "permesso di creare trigger e funzioni");
    case 1040:
    case 1203: return QStringLiteral("Il server del database non accetta altre connessioni");
    case 1129:
    case 1130: return QStringLiteral("Il server del database non accetta connessioni da questo computer");
    case 1153: return QStringLiteral("I dati inviati superano la dimensione ammessa dal server del database");
    case 2002:
    case 2003: return NoServer;
    case 2005: return QStringLiteral("Il server del database indicato non è stato trovato");
    case 2006:
    case 2013:
    case 2055: return QStringLiteral("La connessione al database si è interrotta");
    case 2026: return QStringLiteral("La connessione cifrata al server del database non è riuscita");
    case 1690: return Overflow;
    case 1644: return native; // a trigger's own message
    default: return Refused;
    }
}

QString SQLite(long number, const QString& native)
{
    auto says = [&native](const char* words) { return native.contains(QLatin1StringView(words), Qt::CaseInsensitive); };
    // This must come before the mask below: 1811 & 0xFF is 19, the general constraint code, and
    // the trigger's own message would be lost.
    if (number == 1811) // a trigger's RAISE: its own message
        return native;
    // Extended result codes keep the primary code in their low byte: 778 is 3 * 256 + 10 and lands
    // on case 10. Constraint failures such as 2067 reduce to 19, which has no case, so the text
    // decides below.
    switch (number & 0xFF) {
    case 8: return QStringLiteral("Il file del database è di sola lettura");
    case 10: return QStringLiteral("Errore di lettura o scrittura del file del database");
    case 11: return QStringLiteral("Il file del database è danneggiato");
    case 13: return QStringLiteral("Il disco del database è pieno");
    case 14: return QStringLiteral("Impossibile aprire il file del database");
    case 26: return QStringLiteral("Il file non è un database");
    case 18: return QStringLiteral("I dati superano la dimensione ammessa dal database");
    case 7: return QStringLiteral("Memoria esaurita");
    case 6: return QStringLiteral("Il database è bloccato da un'altra operazione");
    default: break;
    }
    // From here the result depends on SQLite's English wording; a message that matches no test
    // ends as Refused.
    if (says("UNIQUE constraint failed"))
        return Duplicate(Named(native, QStringLiteral("failed:")));
    if (says("NOT NULL constraint failed"))
        return Empty(Named(native, QStringLiteral("failed:")));
    if (says("FOREIGN KEY constraint failed"))
        return InUse;
    if (says("CHECK constraint failed"))
        return Rule(Named(native, QStringLiteral("failed:")));
    if (says("no such table"))
        return MissingTable(Named(native, QStringLiteral("table:")));
    if (says("no such column"))
        return MissingColumn(Named(native, QStringLiteral("column:")));
    if (says("syntax error") || says("incomplete input") || says("unrecognized token"))
        return Syntax;
    // The kind of object is read from the text too, and the word that identifies it is also the
    // one its name follows: "table orders already exists" gives "orders".
    if (says("already exists")) {
        if (says("index"))
            return Exists(QStringLiteral("L'indice"), Named(native, QStringLiteral("index")));
        if (says("trigger"))
            return Exists(QStringLiteral("Il trigger"), Named(native, QStringLiteral("trigger")));
        return Exists(says("view") ? QStringLiteral("La vista") : QStringLiteral("La tabella"),
                      Named(native, says("view") ? QStringLiteral("view") : QStringLiteral("table")));
    }
    if (says("duplicate column name"))
        return Exists(QStringLiteral("La colonna"), Named(native, QStringLiteral("name:")));
    if (says("integer overflow"))
        return Overflow;
    if (says("no such collation sequence"))
        return QStringLiteral("Il confronto dei testi del programma non è disponibile su questa connessione");
    return Refused;
}

} // namespace

QString Italian(DbKind kind, long number, const QString& native)
{
    switch (kind) {
    case DbKind::MariaDB: return MariaDB(number, native);
    case DbKind::SQLite: return SQLite(number, native);
    case DbKind::SQLServer:
        // The empty key makes Duplicate use its nameless sentence; the native text is not read for
        // this engine.
        if (number == 2627 || number == 2601 || number == 1062)
            return Duplicate(QString());
        return Refused;
    case DbKind::None: break;
    }
    // Reached for DbKind::None and for a value outside the enum. The switch has no default, so a
    // compiler that checks enum switches can report a newly added kind.
    return Refused;
}

QString Clause(const QString& text)
{
    // The empty test must come first, because front() requires at least one character. Only that
    // character changes, so names later in the sentence keep their case.
    return text.isEmpty() ? text : text.front().toLower() + text.mid(1);
}

} // namespace DbErrorText
