// The ODBC browse of modDBMain: which servers and databases the SQL Server
// driver can see, over the unixODBC driver manager.
#include "modDBMain.h"

#include "DataError.h"
#include "TorvikError.h"
#include "clsDB.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>

namespace {

const QString Source = QStringLiteral("ODBC");

// A connection-string value that cannot change the string around it: values
// with separators or braces go in braces, a closing brace doubled.
QString OdbcValue(const QString& v)
{
    static const QString special = QStringLiteral(";{}=");
    // Blanks at either end also call for braces, as they could be lost from a bare value.
    bool quote = v != v.trimmed();
    for (QChar c : v)
        quote = quote || special.contains(c);
    if (!quote)
        return v;
    QString inner = v;
    // For example a;b} becomes {a;b}}}: the doubled brace stands for one, and the last one closes
    // the value.
    inner.replace(u'}', QStringLiteral("}}"));
    return u'{' + inner + u'}';
}

// Owns the handles of one browse and releases them however Browse ends, by return or by throw.
struct Handles
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool browsing = false;
    ~Handles()
    {
        // ODBC does not free a connection handle still in use, so the disconnect comes first, then
        // the connection, then the environment it was allocated from.
        if (browsing)
            SQLDisconnect(dbc); // ends a browse left half way
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

struct Diagnostic
{
    QString state;
    long native = 0;
    QString text;
};

Diagnostic DiagnosticOf(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    // Room for the five characters of an SQLSTATE and the closing zero.
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT len = 0;
    // Only the first record is read. Without one the state stays empty and native stays 0, which
    // BrowseRefusal and Browse allow for.
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, SQLSMALLINT(sizeof text), &len))) {
        d.state = QString::fromLatin1(reinterpret_cast<const char*>(state));
        d.native = native;
        d.text = QString::fromUtf8(reinterpret_cast<const char*>(text));
    }
    return d;
}

// The driver manager's and the driver's words go to the log; the box says by
// the state what went wrong.
QString BrowseRefusal(const QString& state)
{
    if (state == u"IM002" || state == u"IM003")
        return QStringLiteral("Il driver ODBC per SQL Server non è installato o non può essere caricato");
    if (state.startsWith(u"08"))
        return QStringLiteral("Il server indicato non risponde");
    if (state == u"HYT00" || state == u"HYT01")
        return QStringLiteral("Il server indicato non ha risposto in tempo");
    return QStringLiteral("Ricerca ODBC non riuscita (stato %1)").arg(state.isEmpty() ? QStringLiteral("sconosciuto") : state);
}

// One browse step: the driver's answer, or nullopt when the login was refused.
std::optional<QString> Browse(const QString& request)
{
    Handles h;
    // The order matters: ODBC wants the version set on the environment before a connection is
    // allocated from it. The chain stops at the first failure, and h frees what was obtained.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env))
        || !SQL_SUCCEEDED(SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
        || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc)))
        DataError::Throw(-1, Source, QStringLiteral("Impossibile inizializzare il gestore ODBC"));
    QByteArray in = request.toUtf8();
    QByteArray out(8192, '\0');
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLBrowseConnect(h.dbc, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                          reinterpret_cast<SQLCHAR*>(out.data()), SQLSMALLINT(out.size()), &outLen);
    // SQL_NEED_DATA means the driver wants more attributes and has listed them, with their
    // choices, in out. Success means the request was enough to connect, so the connection is
    // closed here and browsing stays false, which keeps the destructor from disconnecting again.
    if (rc == SQL_NEED_DATA || SQL_SUCCEEDED(rc)) {
        h.browsing = rc == SQL_NEED_DATA;
        if (rc != SQL_NEED_DATA)
            SQLDisconnect(h.dbc);
        // outLen is the full length of the answer even when it was cut to fit, so it is capped at
        // the 8191 bytes the buffer can hold before its closing zero.
        return QString::fromUtf8(out.constData(), qMin<qsizetype>(outLen, out.size() - 1));
    }
    const Diagnostic d = DiagnosticOf(SQL_HANDLE_DBC, h.dbc);
    if (d.state == u"28000") // invalid authorization
        return std::nullopt;
    throw TorvikError(d.native != 0 ? d.native : -1, Source, BrowseRefusal(d.state), d.text);
}

} // namespace

namespace modDBMain {

// With key Server, the answer "SERVER:Server={alfa, beta,};UID:Login ID=?" gives alfa and beta:
// blanks are trimmed and empty parts dropped. A list that is absent or has no closing brace gives
// an empty result.
QStringList ParseBrowseList(const QString& answer, const QString& key)
{
    const QString open = key + QStringLiteral("={");
    const qsizetype start = answer.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = answer.indexOf(u'}', from);
    if (end < 0)
        return {};
    QStringList items;
    for (const QString& part : answer.mid(from, end - from).split(u','))
        if (!part.trimmed().isEmpty())
            items << part.trimmed();
    return items;
}

QStringList OdbcBrowseServers()
{
    // Naming the driver alone makes it ask for the server next, and its answer carries the list.
    const auto answer = Browse(QStringLiteral("DRIVER={%1}").arg(clsDB::OdbcDriver()));
    return answer ? ParseBrowseList(*answer, QStringLiteral("Server")) : QStringList();
}

QStringList OdbcBrowseDatabases(const QString& server, const QString& user, const QString& pwd)
{
    // Both values go through one arg call, so a %1 or %2 inside a server name is not taken for a
    // placeholder; the login below does the same.
    QString request = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(clsDB::OdbcDriver(), OdbcValue(server));
    if (user.isEmpty())
        request += QStringLiteral("Trusted_Connection=yes;");
    else
        request += QStringLiteral("UID=%1;PWD=%2;").arg(OdbcValue(user), OdbcValue(pwd));
    const auto answer = Browse(request);
    return answer ? ParseBrowseList(*answer, QStringLiteral("Database")) : QStringList();
}

} // namespace modDBMain
