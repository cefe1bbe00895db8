#pragma once

// The program with a small sales company behind it, written as plain rows: the
// code tables (VAT 22 %, the payment term "30/60" in two instalments, the
// shipped store 1 named, the sales price list), the item ART001 with its
// price and the customer Rossi Impianti; and the helpers of a user's hand.
#include "ProgramFixture.h"
#include "controls/cExplorerBar.h"

#include "Fixed.h"

#include <QRegularExpression>
#include <QStringList>

namespace program_test {

class SalesProgramTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* sql : {
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'IVA 22%', 'Aliquota ordinaria')",
                 "INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (2, '30/60', 'Bonifico a 30 e 60 giorni')",
                 "INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES "
                 "(2, 1, 30, 50, 'Prima rata', 0), (2, 2, 60, 50, 'Seconda rata', 0)",
                 "UPDATE MSTOR SET STEXT = 'Magazzino centrale' WHERE STOID = 1",
                 "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Listino vendita')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) "
                 "VALUES ('V1', 'S', 0, 'ART001', 10, 'PZ', 0)",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, LISTSD, IVASD, STORID) "
                 "VALUES ('ART001', 'Valvola a sfera', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'PZ', 'V1', '22', 1)",
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, ADDR1, CIVNR, ZIPCD, CITYN, PAYID, VALEN, BPDEF) "
                 "VALUES (1, 'C', 'Rossi Impianti Srl', 'Via Roma', '10', '20121', 'Milano', 2, 0, 0)",
             })
            DB().Exec(QString::fromUtf8(sql));
    }

    // Clicks the command of key in a window's command panel, as the user
    // does; false when the panel has no such command.
    static bool Command(cExplorerBar& panel, const QString& key, const QString& caption)
    {
        for (int b = 0; b < panel.BarCount(); ++b)
            if (cExplorerBar::Item* item = panel.BarAt(b)->ItemByKey(key)) {
                EXPECT_EQ(item->text(), caption);
                item->click();
                return true;
            }
        ADD_FAILURE() << "no command " << key.toStdString();
        return false;
    }

    // The rows of a statement, cells joined by "|", rows by "\n"; amounts
    // and quantities as plain decimals whatever the backend gives.
    QString Rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList rows;
        DB().ReadRows(sql, params, [&](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << Cell(v);
            rows << cells.join(u'|');
        });
        return rows.join(u'\n');
    }

private:
    // Decimals in the Italian plain form ("48,8"), whatever type the backend reads them as.
    static QString Cell(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<Quantity>())
            return v.value<Quantity>().ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<double>())
            return Quantity::FromDouble(v.toDouble()).ToPlainDisplay();
        if (v.metaType() == QMetaType::fromType<QDate>())
            return v.toDate().toString(Qt::ISODate);
        if (v.metaType() == QMetaType::fromType<QDateTime>())
            return v.toDateTime().date().toString(Qt::ISODate);
        const QString s = v.toString().trimmed();
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (decimal.match(s).hasMatch())
            return Quantity::Parse(s).value_or(Quantity()).ToPlainDisplay();
        return s;
    }
};

} // namespace program_test
