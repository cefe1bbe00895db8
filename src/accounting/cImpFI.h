#pragma once

#include "Fixed.h"
#include "TorvikError.h"
#include "WorkbookReader.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class clsDB;

// The purchase-invoice import from the accounting office's workbooks: the
// work lists, the reading of the sheets with the supplier match, and the
// save into accounting documents. No widgets: the import windows and the
// tests drive it over one connection.

// Three workbooks (ledger, VAT, customers/suppliers) or the ledger alone, whose
// document text then also gives the reference.
enum class ImpMode { ThreeBooks, LedgerOnly };

// A workbook the reading refuses before it writes anything.
class cImportRefusal : public TorvikError
{
public:
    cImportRefusal(const QString& role, const QString& fileName, const QString& reason);
    const QString& Role() const { return m_role; }
    const QString& Reason() const { return m_reason; }
    // "Impossibile importare il file mastrino 'x.xlsx':" + line break + reason
    QString Message() const;

private:
    QString m_role, m_fileName, m_reason;
};

// One partner of the office's list, or a supplier name met only in the ledger.
struct cImpPartner
{
    QString name;
    QString piva;
    QString cfisc; // first 15 characters
    QString bpsid; // matched or associated partner; empty for none
    QString cvid;  // the office's code; empty for names of the ledger
    QString cdpag; // payment condition; empty for none
};

// One VAT row: the trimmed document text and its amount.
struct cImpVat
{
    QString docnum;
    Currency iva;
};

// One purchase invoice: the ledger lines of one document text.
struct cImpInvoice
{
    QString docnum; // the document text as read: the key
    QString docrif; // the reference
    QString forname; // first 50 characters of the supplier name
    QDate data;      // invalid: no date in the document text
    Currency imp;
    int cnt = 0;
    qint64 bpsid = 0; // 0: none
    qint64 cdpag = 0; // 0: none
    Currency iva;
    bool forflag = false;
    bool pagflag = false;
    qint64 docid = 0; // the accounting document of an earlier import; 0 none
    QString scad;     // the due dates, after the save
};

// The three lists of one reading, with their lookups.
struct cImportLists
{
    std::vector<cImpPartner> partners;
    std::vector<cImpVat> vat;
    std::vector<cImpInvoice> invoices;

    // The partner row of a name, compared as codes are (case, trailing blanks); -1 for none.
    int PartnerOf(const QString& name) const;
    int InvoiceOf(const QString& docnum) const;
    void AddPartner(cImpPartner p);
    void AddInvoice(cImpInvoice i);

private:
    QHash<QString, int> m_partnerByName;
    QHash<QString, int> m_invoiceByDoc;
};

namespace modImpFI {

inline const QString RoleLedger = QStringLiteral("mastrino");
inline const QString RoleVat = QStringLiteral("IVA");
inline const QString RolePartners = QStringLiteral("clienti/fornitori");

// The rows a workbook is read to, counted from 1: row 1 is the heading. A
// sheet with rows beyond is refused, not cut short.
inline constexpr int LastRow = 65000;
// What one workbook of the import may inflate to: its workbooks are a few
// thousand rows, far less than this.
inline constexpr qint64 MaxSheetBytes = 16LL << 20;
inline constexpr qint64 MaxWorkbookBytes = 24LL << 20;

// A cell's text: a number without grouping and with a decimal comma, a date
// as "dd/mm/yyyy", a text as it is, empty for a blank cell.
QString CellText(const QVariant& cell);
// An amount cell: a number is its number, a text is read by the one rule
// (blanks cut; with a comma "." groups thousands and "," is the decimal
// mark; without, one "." is the decimal point and several group thousands;
// an optional leading "-" or "- "); a blank cell is 0. None: no amount.
std::optional<Currency> ReadAmount(const QVariant& cell);
// The document date: the text split at single blanks, the third piece or,
// when it is empty, the fourth, read as d/m/yyyy. Invalid when there is none.
QDate DateOf(const QString& docnum);
// The piece at index n of the text split at single blanks ("" when missing).
QString PieceOf(const QString& docnum, int n);
// The key names and codes are compared by: case folded, trailing blanks cut.
QString Fold(const QString& text);

// The first worksheet of a workbook file, read to row 65000 and to the
// columns the import needs; a refusal names the workbook's role.
WorkbookSheet ReadSheet(const QString& role, const QString& path);

// The reading: the sheets are checked whole first (amounts, widths), then
// the new accounts go into CIMPFI in one transaction, the partners are
// matched and the invoices built. A refusal writes nothing. The VAT and
// partner sheets are not used in LedgerOnly mode (may be null). fileNames
// name the workbooks in a refusal (ledger, VAT, partners).
cImportLists ReadSheets(clsDB& db, ImpMode mode, const WorkbookSheet& ledger, const WorkbookSheet* vat,
                        const WorkbookSheet* partners, const QStringList& fileNames = {});
// The same from the files.
cImportLists ReadFiles(clsDB& db, ImpMode mode, const QStringList& paths);

// The first partner that meets the office's partner row: by its code (ZIPC2),
// then the VAT number, the fiscal code, the name; suppliers first, then the
// lowest id. A condition from an empty value is left out. 0: none.
struct cPartnerMatch
{
    qint64 bpsid = 0;
    QString payid;
};
cPartnerMatch MatchPartner(clsDB& db, const cImpPartner& row);
// The ledger's lookup by name alone, in the same order.
cPartnerMatch MatchName(clsDB& db, const QString& name);

// The partners read once (suppliers first, then by id) and matched in memory,
// so that a reading costs one query instead of one per office row. The text
// conditions follow LIKE: "%" any run, "_" one character, case folded; the
// office code is compared as the database compares codes.
class cPartnerIndex
{
public:
    explicit cPartnerIndex(clsDB& db);
    cPartnerMatch Match(const cImpPartner& row) const;
    cPartnerMatch MatchName(const QString& name) const;

private:
    // One text column of every partner, folded, each followed by a separator.
    struct Column
    {
        QString text;
        std::vector<qsizetype> start;
        std::vector<qsizetype> length;
        std::vector<bool> filled;
    };
    int First(const Column& c, const QString& pattern) const;
    int Owner(const Column& c, qsizetype at) const;
    cPartnerMatch At(int i) const;

    std::vector<qint64> m_bpsid;
    std::vector<QString> m_payid;
    QHash<QString, int> m_byCode;
    Column m_vat, m_fiscal, m_name;
};
// The accounting document of an earlier import of this invoice: same
// supplier, year, type and reference. 0: none.
qint64 EarlierImport(clsDB& db, qint64 bpsid, int year, const QString& fityp, const QString& reference);

// "FV" for a positive amount, else "FA".
QString TypeOf(const Currency& imp);

// ---- Save -------------------------------------------------------------------

// The rows the save refuses before anything is written: without a supplier or a
// payment condition, and without a date, an amount or a reference.
QString CheckBeforeSave(const cImportLists& lists);
inline const QString NotAssociated =
    QStringLiteral("Attenzione, non tutti i fornitori e/o cond. pagamento sono stati associati.");
inline const QString Incomplete = QStringLiteral("Attenzione, documenti senza data, importo o riferimento: ");

// An earlier import that has been paid meanwhile is not rewritten.
inline const QString AlreadyPaid = QStringLiteral("il documento contabile ha già dei pagamenti");

struct cSaveResult
{
    int saved = 0;
    QStringList failed; // document text and reason, one per invoice not saved
    int retries = 0;    // attempts run again after a transient refusal
    QString partnersFault; // the partners' update failed (nothing of it written)
    bool Complete() const { return failed.isEmpty() && partnersFault.isEmpty(); }
};

// A test seam: called inside each invoice's unit before it commits, with the
// invoice's position; it may throw.
using InvoiceHook = std::function<void(int index, const cImpInvoice&)>;

// Writes each invoice as one accounting document in a unit of its own (run
// again on a refused number, deadlock or busy database), then the partners'
// office codes and payment conditions in one more transaction. Only after an
// invoice's commit do its DOCID and SCAD change in the list.
cSaveResult SaveInvoices(clsDB& db, cImportLists& lists, const InvoiceHook& hook = {});
// The end message of the save.
QString SaveMessage(const cSaveResult& result);

} // namespace modImpFI
