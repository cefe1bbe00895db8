#pragma once

#include "ProductionFixture.h"
#include "cCycleStore.h"

namespace production_test {

// Work cycles written directly, and read back as "number:text" lines.
class CycleTest : public ProductionTest
{
protected:
    void CycleHeader(const QString& item, const QString& text = QString())
    {
        DB().Exec(QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES (?, '00', ?)"),
                  {item, text.isEmpty() ? QStringLiteral("Ciclo ") + item : text});
    }
    void Phase(const QString& item, int nr, const QString& text = QString(), const char* time = "1,5")
    {
        DB().Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC3, UMTC3, PCIC3, PTEXT) "
                                 "VALUES (?, ?, '00', 'OP1', 'CDL1', ?, 'H', ?, ?)"),
                  {item, nr, QVariant::fromValue(*Quantity::ParseDisplay(QString::fromLatin1(time))),
                   QVariant::fromValue(Q("2.5")), text.isEmpty() ? QStringLiteral("F%1").arg(nr) : text});
    }
    void Cycle(const QString& item, std::initializer_list<int> numbers)
    {
        CycleHeader(item);
        for (int n : numbers)
            Phase(item, n);
    }
    // The stored phases as "POSNR:PTEXT", by number.
    QStringList Phases(const QString& item)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT POSNR, PTEXT FROM MCIC2 WHERE MATID = ? ORDER BY POSNR"), {item},
                      [&](const QVariantList& r) { out << r[0].toString() + u':' + r[1].toString(); });
        return out;
    }
    // The stored cycle as its window reads it (an empty header when it has none).
    cCycleStore::Loaded Image(const QString& item, clsDB* db = nullptr)
    {
        cCycleStore store(db ? *db : DB());
        return {store.ReadHeader(item).value_or(cCycleStore::Header{item, QStringLiteral("00"), QString(), QString()}),
                store.ReadPhases(item)};
    }
    static cCycleStore::Header CycleHead(const QString& item, const QString& text = QStringLiteral("Testata"))
    {
        return {item, QStringLiteral("00"), text, QString()};
    }
    // A phase row as the document keeps it: flag, loaded number (0: none), number, text.
    static cCycleStore::Phase Row(const char* state, int loaded, int nr, const QString& text = QString())
    {
        cCycleStore::Phase p;
        p.state = QString::fromLatin1(state);
        if (loaded)
            p.loadedNr = loaded;
        p.posNr = nr;
        p.type = QStringLiteral("00");
        p.operId = QStringLiteral("OP1");
        p.pText = text.isEmpty() ? QStringLiteral("N%1").arg(nr) : text;
        return p;
    }
};

} // namespace production_test
