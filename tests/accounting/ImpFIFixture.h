/*
 * Builds the input of an import test twice over: as sheets in memory and as database rows that the
 * import looks up. The row helpers turn short argument lists into cells keyed by column, Sheet
 * sets those below a heading row, and the result goes straight to ReadSheets or through WriteXlsx
 * into a file in the test's own folder. ImportTest supplies the database side, partners and
 * payment conditions, which a test inserts before it reads its sheets.
 */
#pragma once

#include "AccountingFixture.h"

#include "ListWorkbook.h"
#include "WorkbookReader.h"
#include "cImpFI.h"
#include "modPartners.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <utility>

namespace imptest {

using Cells = std::map<int, QVariant>; // column from 1 -> value

// A first worksheet as the reader gives it: a heading row, then the rows.
inline WorkbookSheet Sheet(const std::vector<Cells>& rows)
{
    WorkbookSheet s;
    // One row more than given: row 0 stays empty in the heading's place, so data row r lands at r
    // + 1.
    s.rows.resize(rows.size() + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto& [col, v] : rows[r]) {
            auto& cells = s.rows[r + 1];
            // Columns count from 1, so a key must be 1 or more. An Office row with keys 6, 7, 9
            // and 10 ends with ten cells, of which indexes 5, 6, 8 and 9 are filled and the others
            // hold null.
            if (cells.size() < size_t(col))
                cells.resize(size_t(col));
            cells[size_t(col - 1)].value = v;
        }
    return s;
}

// A stored amount as the rows give it (a driver's text or number, or our type).
inline Currency Cur(const QVariant& v)
{
    if (v.isNull())
        return Currency();
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    // Text that does not parse gives the same default Currency as a null, so a comparison with it
    // cannot tell the two apart.
    return Currency::Parse(v.toString()).value_or(Currency());
}

inline QVariant T(const char* text) { return QString::fromUtf8(text); }

// A ledger line: account, document text, reference, column 15, column 16, supplier.
inline Cells Led(const char* account, const char* docnum, const char* ref, QVariant a15, QVariant a16,
                 const char* supplier)
{
    // The arguments do not follow the column order: the reference goes to column 12 and the
    // document text to column 14.
    return {{2, T("G")}, {3, T(account)}, {4, T("Conto")}, {12, T(ref)}, {14, T(docnum)},
            {15, a15},   {16, a16},       {19, T(supplier)}};
}
inline Cells VatRow(const char* docnum, QVariant amount) { return {{1, T("V")}, {2, T("1")}, {11, T(docnum)}, {16, amount}}; }
inline Cells Office(const char* code, const char* name, const char* piva, const char* cf)
{
    return {{6, T(code)}, {7, T(name)}, {9, T(piva)}, {10, T(cf)}};
}

// The sheet written as an .xlsx by the landed writer, cells typed as given.
inline void WriteXlsx(const WorkbookSheet& s, const QString& path)
{
    ListWorkbook::Sheet out;
    out.name = QStringLiteral("Foglio1");
    int width = 0;
    for (const auto& r : s.rows)
        width = std::max(width, int(r.size()));
    for (int c = 0; c < width; ++c)
        out.headers << QStringLiteral("C%1").arg(c + 1);
    // Row 0 is skipped because the made-up headers C1, C2 and so on, as many as the widest row has
    // cells, become the heading.
    for (size_t r = 1; r < s.rows.size(); ++r) {
        std::vector<ListWorkbook::Cell> row;
        for (const auto& cell : s.rows[r])
            row.push_back({cell.value, QString()});
        out.rows.push_back(std::move(row));
    }
    ListWorkbook::WriteBook({out}, path);
}

// An import over a company with suppliers and payment conditions.
class ImportTest : public acctest::AccountingTest
{
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        // A fatal failure or skip in the base SetUp returns from that function alone; without this
        // check Attach would run on a setup that stopped halfway.
        if (HasFatalFailure() || IsSkipped())
            return;
        modPartners::Attach(*app);
        ASSERT_TRUE(dir.isValid());
    }

    void Partner(qint64 id, const char* type, const char* name, const char* piva = nullptr, const char* cf = nullptr,
                 const char* zip2 = nullptr, QVariant payid = QVariant())
    {
        // A null pointer becomes SQL NULL, while "" is stored as an empty text.
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, IVACD, FISCD, ZIPC2, PAYID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {id, QString::fromUtf8(type), QString::fromUtf8(name), v(piva), v(cf), v(zip2), payid});
    }
    // A payment condition with its instalments: days, share, end of month.
    void Condition(qint64 id, std::initializer_list<std::tuple<int, const char*, bool>> rows)
    {
        DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (?, ?, ?)"),
                  {id, QStringLiteral("C%1").arg(id), QStringLiteral("Condizione %1").arg(id)});
        // Instalments are numbered from 1 in the order listed. The share must be readable by
        // ParseDisplay, since its result is dereferenced unchecked, and the shares are not
        // required here to add up to 100.
        int n = 0;
        for (const auto& [days, share, eom] : rows)
            DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, EMONT) VALUES (?, ?, ?, ?, ?)"),
                      {id, ++n, days, QVariant::fromValue(*Rate::ParseDisplay(QString::fromUtf8(share))), eom ? 1 : 0});
    }

    cImportLists Read(const WorkbookSheet& ledger, const WorkbookSheet& vat, const WorkbookSheet& office)
    {
        return modImpFI::ReadSheets(DB(), ImpMode::ThreeBooks, ledger, &vat, &office);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    static QString Fixture(const char* name)
    {
        // The macro has to be a string literal, as it is joined with "/" at compile time.
        return QStringLiteral(TORVIK_IMPFI_FIXTURES "/") + QString::fromUtf8(name);
    }

    // A new fixture object is made for each test, so tests do not see one another's files; the
    // folder goes when the object does.
    QTemporaryDir dir;
};

} // namespace imptest
