#include "cMatScript.h"

#include "SqlDialect.h"

#include <QStringList>

namespace {

// Item codes compare as their columns do: without regard to case or trailing blanks.
QString CodeKey(const QString& code)
{
    QString s = code;
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s.toCaseFolded();
}

const QStringList StockKinds = {QStringLiteral("FREQY"), QStringLiteral("LOCQY"), QStringLiteral("NAVQY"),
                                QStringLiteral("CLIQY"), QStringLiteral("CLEQY")};

// The old code's row of the same store, lot and partner as the row being written.
QString SameKeyOld(const QString& oldLit, const QString& outer)
{
    return QStringLiteral("o.MATID = %1 and o.STOID = %2.STOID and o.LOTID = %2.LOTID and o.BPSID = %2.BPSID")
        .arg(oldLit, outer);
}

} // namespace

bool cMatScript::SameCode(const QString& a, const QString& b) { return CodeKey(a) == CodeKey(b); }

QString cMatScript::RefusalText(Refusal r)
{
    switch (r) {
    case Refusal::MissingCodes:
        return QStringLiteral("indicare entrambi i materiali");
    case Refusal::MissingState:
        return QStringLiteral("indicare lo stato materiale");
    case Refusal::SameCodes:
        return QStringLiteral("i due materiali devono essere diversi");
    case Refusal::None:
        break;
    }
    return QString();
}

cMatScript::Refusal cMatScript::Generate(const QString& newCode, const QString& oldCode, const QString& state,
                                         const Options& opt, const SqlDialect& dialect, QString& script)
{
    if (newCode.isEmpty() || oldCode.isEmpty())
        return Refusal::MissingCodes;
    // Run with one code twice, the stock merge would delete the item's stock.
    if (SameCode(newCode, oldCode))
        return Refusal::SameCodes;
    if (opt.state && state.isEmpty())
        return Refusal::MissingState;

    const QString n = dialect.Literal(newCode);
    const QString o = dialect.Literal(oldCode);
    QStringList lines;
    if (opt.bom) {
        lines << QStringLiteral("update MDISB2 set MATSE = %1 where MATSE = %2").arg(n, o)
              << QStringLiteral("update MMAT1 set MATSOS = %1 where MATID = %2").arg(n, o);
    }
    if (opt.state)
        lines << QStringLiteral("update MMAT1 set STATE = %1 where MATID = %2").arg(dialect.Literal(state), o);
    if (opt.stock) {
        // Every quantity of the old code's row is added to the new code's row
        // of the same key; old rows so merged go; the rest take the new code.
        QStringList sets;
        for (const QString& k : StockKinds)
            sets << QStringLiteral("%1 = %1 + COALESCE((select o.%1 from STOCK o where %2), 0)")
                        .arg(k, SameKeyOld(o, QStringLiteral("STOCK")));
        lines << QStringLiteral("update STOCK set %1 where MATID = %2").arg(sets.join(QStringLiteral(", ")), n)
              << QStringLiteral("delete from STOCK where MATID = %1 and exists (select 1 from STOCK n where "
                                "n.MATID = %2 and n.STOID = STOCK.STOID and n.LOTID = STOCK.LOTID and "
                                "n.BPSID = STOCK.BPSID)")
                     .arg(o, n)
              << QStringLiteral("update STOCK set MATID = %1 where MATID = %2").arg(n, o);
    }
    script = lines.join(QStringLiteral("\r\n"));
    return Refusal::None;
}
