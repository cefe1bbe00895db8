/*
 * Turns the office's workbooks into lists of partners, VAT rows and purchase invoices. ReadFiles
 * opens the workbooks through ReadSheet and hands them to ReadSheets, which first checks the rows
 * it will use and throws a cImportRefusal on a bad one, so that a refusal comes before the first
 * write. It then stores the new accounts, builds one cPartnerIndex, matches the office's partners
 * and last groups the ledger lines into invoices by document text. That order matters: the ledger
 * lines look up partners in the list filled just before, and earlier imports are searched once the
 * invoice totals are final.
 */
#include "cImpFI.h"

#include "DataError.h"
#include "RetryingUnit.h"
#include "Recordset.h"
#include "SqlDialect.h"
#include "TransactionScope.h"
#include "WorkbookFile.h"
#include "clsDB.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString kSource = QStringLiteral("cImpFI");

// Sheet columns, counted from 1 as the office's layouts give them.
namespace Ledger {
constexpr int Filled = 2, Account = 3, Description = 4, Reference = 12, DocText = 14, Amount = 15, Negative = 16,
              Supplier = 19;
}
namespace Vat {
constexpr int Filled1 = 1, Filled2 = 2, DocText = 11, Amount = 16;
}
namespace Partners {
constexpr int Code = 6, Name = 7, VatNumber = 9, FiscalCode = 10;
}

// The column constants and row numbers count from 1 and the sheet from 0; the shift is made here,
// so callers pass the same numbers that the refusal messages show.
QVariant Cell(const WorkbookSheet& sheet, int row, int column) { return sheet.Value(row - 1, column - 1); }
QString Trimmed(const WorkbookSheet& sheet, int row, int column)
{
    return modImpFI::CellText(Cell(sheet, row, column)).trimmed();
}

// Cuts blanks at the end only, unlike trimmed(): leading blanks and other white space stay and
// still count when codes are compared.
QString CutTrailing(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    s.truncate(n);
    return s;
}

// One ledger line as the check found it.
struct LedgerLine
{
    int row = 0;
    QString account, description, reference, docnum, supplier;
    QVariant amount15, amount16;
};

// Being noreturn, it lets callers go on without a return of their own, as in the catch block of
// ReadSheet.
[[noreturn]] void Refuse(const QString& role, const QString& fileName, const QString& reason)
{
    throw cImportRefusal(role, fileName, reason);
}

QString CellShown(const QVariant& v)
{
    return modImpFI::CellText(v);
}

// Gives zero for a blank cell; a refusal quotes the cell as CellText shows it, with the row and
// column counted from 1.
Currency AmountOrRefuse(const QVariant& v, int row, int column, const QString& role, const QString& file)
{
    const std::optional<Currency> a = modImpFI::ReadAmount(v);
    if (!a)
        Refuse(role, file, QStringLiteral("riga %1, colonna %2: \"%3\" non è un importo").arg(row).arg(column).arg(CellShown(v)));
    return *a;
}

// Trailing blanks do not count towards the width: a code of 10 characters followed by two blanks
// passes a width of 10.
void CheckWidth(const QString& value, int width, const QString& what, int row, const QString& role,
                const QString& file)
{
    if (CutTrailing(value).size() > width)
        Refuse(role, file,
               QStringLiteral("riga %1: %2 \"%3\" supera i %4 caratteri").arg(row).arg(what, value).arg(width));
}

// An empty text becomes a null value, so an account without a description is stored with NULL
// rather than an empty string.
QVariant Text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString Contains(const QString& value) { return u'%' + value + u'%'; }

// The name pattern: blanks (and, for the office's rows, dots and apostrophes)
// match any run.
QString NamePattern(QString name, bool office)
{
    name.replace(u' ', u'%');
    if (office)
        name.replace(u'.', u'%').replace(u'\'', u'%');
    return Contains(name);
}

// LIKE over whole characters: "%" any run, "_" one character.
bool Like(const QList<uint>& s, const QList<uint>& p)
{
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    while (si < s.size()) {
        // The test against "%" keeps a percent sign in the text from using up the wildcard as if
        // it were an ordinary character.
        if (pi < p.size() && (p[pi] == u'_' || (p[pi] != u'%' && p[pi] == s[si]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'%') {
            // Remembers the latest "%" and lets it match nothing at first. Going back to the
            // latest one is enough, since the earlier ones have already found their leftmost fit.
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            // On a mismatch the last "%" swallows one more character and the rest is tried again.
            // With "abcb" against "%b", the "b" at index 1 fits but leaves text over, so the
            // search moves on and ends with the "b" at index 3.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up; what remains of the pattern may only be "%", which can stand for
    // nothing.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

// Never part of a pattern piece, so no piece is found across two partners.
constexpr QChar kSeparator = u'\n';

} // namespace

cImportRefusal::cImportRefusal(const QString& role, const QString& fileName, const QString& reason)
    : TorvikError(DataError::BadFile, kSource,
                  QStringLiteral("Impossibile importare il file %1 '%2':\n%3").arg(role, fileName, reason)),
      m_role(role), m_fileName(fileName), m_reason(reason)
{
}

QString cImportRefusal::Message() const { return Description(); }

// Gives a position in partners, not a partner id; it stays valid because rows are only appended
// here.
int cImportLists::PartnerOf(const QString& name) const { return m_partnerByName.value(modImpFI::Fold(name), -1); }
int cImportLists::InvoiceOf(const QString& docnum) const { return m_invoiceByDoc.value(docnum, -1); }

// Of two partners with the same folded name both stay in the list, but the lookup keeps giving the
// first. The key is taken before the row is moved away.
void cImportLists::AddPartner(cImpPartner p)
{
    const QString key = modImpFI::Fold(p.name);
    if (!m_partnerByName.contains(key))
        m_partnerByName.insert(key, int(partners.size()));
    partners.push_back(std::move(p));
}

// A second invoice with the same text would take over the lookup entry, so callers ask InvoiceOf
// first, as ReadSheets does. The text is compared exactly, with case and blanks.
void cImportLists::AddInvoice(cImpInvoice i)
{
    m_invoiceByDoc.insert(i.docnum, int(invoices.size()));
    invoices.push_back(std::move(i));
}

namespace modImpFI {

QString Fold(const QString& text) { return CutTrailing(text).toCaseFolded(); }

QString CellText(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::UnknownType: return QString();
    case QMetaType::QDate: return cell.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return cell.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Fixed notation avoids an exponent in long numeric codes; the padding zeros are then cut.
        // 1234.5 goes through "1234.5000000000" to "1234,5", and 12 ends as "12" without a mark.
        QString s = QString::number(d, 'f', 10);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s.replace(u'.', u',');
    }
    case QMetaType::Bool: return cell.toBool() ? QStringLiteral("VERO") : QStringLiteral("FALSO");
    default: return cell.toString();
    }
}

// No value means that the cell is not an amount, which differs from the zero of a blank cell.
// Dates and booleans are refused too.
std::optional<Currency> ReadAmount(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::UnknownType)
        return Currency();
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        // The same bound as the 14 whole digits allowed for a text below; it also keeps infinities
        // and NaN away from the conversion.
        if (!std::isfinite(d) || std::fabs(d) >= 1e14)
            return std::nullopt;
        return Currency::FromDouble(d);
    }
    if (cell.typeId() != QMetaType::QString)
        return std::nullopt;
    QString t = cell.toString().trimmed();
    if (t.isEmpty())
        return Currency();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    // "1.234,56" becomes 1234.56, "1.234.567" becomes 1234567, and a lone "1.234" stays one and
    // 234 thousandths. "1,234.56" is refused rather than guessed at.
    if (t.contains(u',')) {
        if (t.lastIndexOf(u'.') > t.indexOf(u','))
            return std::nullopt; // a group mark after the decimal comma
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (t.count(u'.') > 1) {
        t.remove(u'.');
    }
    // Checked after the marks are normalised, so a second comma, now a second point, fails here,
    // as do a second sign and any letters.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,14}(\\.[0-9]+)?$"));
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    const std::optional<Currency> v = Currency::Parse(t);
    if (!v)
        return std::nullopt;
    return negative ? -*v : *v;
}

// Empty pieces are kept, so two blanks in a row shift what follows by one place: in "FT 12
// 05/03/2024" piece 2 is empty and the date is piece 3.
QString PieceOf(const QString& docnum, int n)
{
    const QStringList pieces = docnum.split(u' ', Qt::KeepEmptyParts);
    return n < pieces.size() ? pieces.at(n) : QString();
}

QDate DateOf(const QString& docnum)
{
    QString piece = PieceOf(docnum, 2);
    if (piece.isEmpty())
        piece = PieceOf(docnum, 3);
    static const QRegularExpression dmy(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch m = dmy.match(piece);
    if (!m.hasMatch())
        return QDate();
    // An impossible day such as 31/02/2024 passes the pattern but gives an invalid QDate, which
    // callers treat as no date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

// A total of exactly zero counts as "FA".
QString TypeOf(const Currency& imp) { return imp > Currency() ? QStringLiteral("FV") : QStringLiteral("FA"); }

WorkbookSheet ReadSheet(const QString& role, const QString& path)
{
    WorkbookLimits limits;
    limits.lastRow = LastRow - 1;
    // The limits count from 0, hence the minus one. Each role stops at its highest column in use,
    // 19 for the ledger; reading a column further right means changing this choice as well.
    limits.lastColumn = (role == RoleLedger ? Ledger::Supplier : role == RoleVat ? Vat::Amount : Partners::FiscalCode) - 1;
    limits.maxRows = LastRow;
    // For the ledger this is 65000 * (18 + 2) = 1300000: its 19 columns plus one more count for
    // each row.
    limits.maxCells = qint64(LastRow) * (limits.lastColumn + 2); // the window and its rows
    limits.maxPartBytes = MaxSheetBytes;
    limits.maxTotalBytes = MaxWorkbookBytes;
    if (path.trimmed().isEmpty())
        Refuse(role, QString(), QStringLiteral("nessun file scelto"));
    try {
        return WorkbookFile::ReadFirstSheet(path, limits);
    } catch (const WorkbookRefusal& e) {
        // Only the workbook's own refusals are turned into a cImportRefusal; other exceptions pass
        // through unchanged.
        Refuse(role, QFileInfo(path).fileName(), e.Reason());
    }
}

cPartnerIndex::cPartnerIndex(clsDB& db)
{
    struct Row
    {
        bool supplier;
        qint64 bpsid;
        QVariantList values;
    };
    std::vector<Row> rows;
    db.ReadRows(QStringLiteral("SELECT BPSID, BPTYP, PAYID, ZIPC2, IVACD, FISCD, NAME1 FROM MBPS1 WHERE BPSID > 0"), {},
                [&](const QVariantList& r) {
                    rows.push_back({Fold(r.at(1).toString()) == u"s", r.at(0).toLongLong(), r});
                });
    // This order is the matching rule itself: the searches return the lowest position, so a
    // supplier wins over other partners and a lower id over a higher one.
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
        return x.supplier != y.supplier ? x.supplier : x.bpsid < y.bpsid;
    });
    // Start and length are measured on the folded text, since folding can change the length. A
    // null still takes a place, so positions agree across all columns, but is marked as not filled
    // and cannot match.
    const auto add = [](Column& c, const QVariant& v) {
        const QString t = v.isNull() ? QString() : v.toString().toCaseFolded();
        c.start.push_back(c.text.size());
        c.length.push_back(t.size());
        c.filled.push_back(!v.isNull());
        c.text += t;
        c.text += kSeparator;
    };
    for (const Row& r : rows) {
        const int i = int(m_bpsid.size());
        m_bpsid.push_back(r.bpsid);
        QString payid = r.values.at(2).isNull() ? QString() : r.values.at(2).toString().trimmed();
        // A stored "0" means no payment condition, the same as a null or a blank.
        if (payid == u"0")
            payid.clear();
        m_payid.push_back(payid);
        if (!r.values.at(3).isNull()) {
            const QString code = Fold(r.values.at(3).toString());
            if (!m_byCode.contains(code))
                m_byCode.insert(code, i); // the first in order stays
        }
        add(m_vat, r.values.at(4));
        add(m_fiscal, r.values.at(5));
        add(m_name, r.values.at(6));
    }
}

// The last start not beyond the position names the partner. With starts 0, 3 and 4, position 5
// belongs to partner 2 and position 1 to partner 0. The separators keep the starts strictly
// rising, even for empty values.
int cPartnerIndex::Owner(const Column& c, qsizetype at) const
{
    return int(std::upper_bound(c.start.begin(), c.start.end(), at) - c.start.begin()) - 1;
}

// Returns the first partner whose value meets the pattern, or -1. Patterns must begin and end with
// "%", as Contains makes them: the quick search below looks for pieces anywhere in the value and
// does not anchor the ends.
int cPartnerIndex::First(const Column& c, const QString& pattern) const
{
    const QString folded = pattern.toCaseFolded();
    const int n = int(c.start.size());
    const QStringList pieces = folded.split(u'%', Qt::SkipEmptyParts);
    // A "_" cannot be searched as plain text, and a separator inside the pattern could match
    // across two partners, so these patterns are tested against one partner at a time.
    if (folded.contains(u'_') || folded.contains(kSeparator)) {
        const QList<uint> p = folded.toUcs4();
        for (int i = 0; i < n; ++i)
            if (c.filled[size_t(i)] && Like(QStringView(c.text).mid(c.start[size_t(i)], c.length[size_t(i)]).toUcs4(), p))
                return i;
        return -1;
    }
    // A pattern of "%" alone meets any value that is not null, even an empty one.
    if (pieces.isEmpty()) {
        for (int i = 0; i < n; ++i)
            if (c.filled[size_t(i)])
                return i;
        return -1;
    }
    // The pieces in order inside one partner, leftmost first; a piece found
    // only in a later partner rules out every partner before it.
    int cand = 0;
    while (cand < n) {
        qsizetype cursor = c.start[size_t(cand)];
        bool whole = true;
        for (const QString& piece : pieces) {
            // The search runs on over the later partners. If the piece is not found, no partner
            // from this one on can hold it and the search is over.
            const qsizetype at = c.text.indexOf(piece, cursor);
            if (at < 0)
                return -1;
            const int owner = Owner(c, at);
            if (owner != cand) {
                // The partners in between lack this piece and are skipped, and the new one is
                // tried again from its first piece. For "%rossi%srl%" over "rossi spa", "bianchi
                // srl", "rossi srl" the candidate goes 0, 1, 2. It always grows, so the loop ends.
                cand = owner;
                whole = false;
                break;
            }
            cursor = at + piece.size();
        }
        if (whole)
            return cand;
    }
    return -1;
}

// A negative position becomes an empty match with id 0, so the result of First can be passed in
// directly.
cPartnerMatch cPartnerIndex::At(int i) const
{
    if (i < 0)
        return {};
    return {m_bpsid[size_t(i)], m_payid[size_t(i)]};
}

// Each step is tried only when those before it found nothing; a code that is filled but unknown
// falls through to the VAT number.
cPartnerMatch cPartnerIndex::Match(const cImpPartner& row) const
{
    if (!row.cvid.trimmed().isEmpty())
        if (const auto it = m_byCode.constFind(Fold(row.cvid)); it != m_byCode.constEnd())
            return At(*it);
    if (!row.piva.isEmpty())
        if (const int i = First(m_vat, Contains(row.piva)); i >= 0)
            return At(i);
    // The office's value was cut to 15 characters; as the pattern is open at both ends, it still
    // finds a longer stored code.
    if (!row.cfisc.isEmpty())
        if (const int i = First(m_fiscal, Contains(row.cfisc)); i >= 0)
            return At(i);
    if (!row.name.isEmpty())
        return At(First(m_name, NamePattern(row.name, true)));
    return {};
}

cPartnerMatch cPartnerIndex::MatchName(const QString& name) const
{
    if (name.isEmpty())
        return {};
    return At(First(m_name, NamePattern(name, false)));
}

// Reads the whole partner table on each call; for many rows, build one cPartnerIndex and keep it,
// as ReadSheets does.
cPartnerMatch MatchPartner(clsDB& db, const cImpPartner& row) { return cPartnerIndex(db).Match(row); }

cPartnerMatch MatchName(clsDB& db, const QString& name) { return cPartnerIndex(db).MatchName(name); }

// Without a partner or a reference there is nothing to identify the document by, so no query is
// made. MIN gives null when no row fits, which becomes 0.
qint64 EarlierImport(clsDB& db, qint64 bpsid, int year, const QString& fityp, const QString& reference)
{
    if (bpsid == 0 || reference.isEmpty())
        return 0;
    const QVariant id = db.GetFieldVal(QStringLiteral("DFIN1"), QStringLiteral("MIN(DOCID)"),
                                       QStringLiteral("TYDOC = 'X' AND BPSID = ? AND DOCYE = ? AND FITYP = ? AND RFEXT = ?"),
                                       QString(), {bpsid, year, fityp, reference});
    return id.isNull() ? 0 : id.toLongLong();
}

cImportLists ReadSheets(clsDB& db, ImpMode mode, const WorkbookSheet& ledger, const WorkbookSheet* vat,
                        const WorkbookSheet* partners, const QStringList& fileNames)
{
    const auto file = [&](int i) { return i < fileNames.size() ? fileNames.at(i) : QString(); };
    const bool three = mode == ImpMode::ThreeBooks;

    // The accounts known so far decide which ledger lines count; a new one
    // counts when its code holds "75." or "76.".
    QHash<QString, bool> accounts;
    db.ReadRows(QStringLiteral("SELECT CNTIT, ENABLE FROM CIMPFI"), {}, [&](const QVariantList& r) {
        accounts.insert(Fold(r.at(0).toString()), r.at(1).toInt() != 0);
    });
    const auto ruleFor = [](const QString& code) {
        return code.contains(QLatin1String("75.")) || code.contains(QLatin1String("76."));
    };

    // 1. Every sheet is checked whole before anything is written.
    std::vector<LedgerLine> lines;
    std::vector<std::pair<QString, QString>> newAccounts; // code, description, in order of appearance
    // The flag of each account new in this reading, by folded code. It keeps an account found on
    // many lines from being listed twice and later takes the stored flag.
    QHash<QString, bool> pending;
    for (int row = 2; row <= LastRow; ++row) {
        const QString filled = Trimmed(ledger, row, Ledger::Filled);
        const QString account = Trimmed(ledger, row, Ledger::Account);
        // The first row without column 2 or 3 ends the ledger, and rows below it are not read. In
        // row 2 it means that the sheet has another layout, which is refused.
        if (filled.isEmpty() || account.isEmpty()) {
            if (row == 2)
                Refuse(RoleLedger, file(0), QStringLiteral("non ha la forma del mastrino: la riga 2 non ha le colonne 2 e 3"));
            break;
        }
        CheckWidth(account, 10, QStringLiteral("il conto"), row, RoleLedger, file(0));
        const QString key = Fold(account);
        bool enabled = false;
        if (const auto it = accounts.constFind(key); it != accounts.constEnd()) {
            enabled = *it;
        } else if (const auto p = pending.constFind(key); p != pending.constEnd()) {
            enabled = *p;
        } else {
            enabled = ruleFor(account);
            pending.insert(key, enabled);
            newAccounts.emplace_back(account, Trimmed(ledger, row, Ledger::Description).left(60));
        }
        // Lines of disabled accounts are left out before their amounts are looked at, so a bad
        // amount there does not refuse the workbook.
        if (!enabled)
            continue;
        LedgerLine l;
        l.row = row;
        l.account = key;
        // Kept untrimmed, because the reference and the date are found by counting pieces from the
        // start of the text.
        l.docnum = CellText(Cell(ledger, row, Ledger::DocText));
        l.reference = three ? CellText(Cell(ledger, row, Ledger::Reference)).trimmed() : PieceOf(l.docnum, 1);
        CheckWidth(l.reference, 20, QStringLiteral("il riferimento"), row, RoleLedger, file(0));
        l.supplier = Trimmed(ledger, row, Ledger::Supplier);
        l.amount15 = Cell(ledger, row, Ledger::Amount);
        // Column 16 is checked only when column 15 is zero, the one case in which it is used
        // later.
        const Currency a15 = AmountOrRefuse(l.amount15, row, Ledger::Amount, RoleLedger, file(0));
        if (a15 == Currency())
            AmountOrRefuse(Cell(ledger, row, Ledger::Negative), row, Ledger::Negative, RoleLedger, file(0));
        l.amount16 = Cell(ledger, row, Ledger::Negative);
        lines.push_back(std::move(l));
    }

    cImportLists lists;
    QHash<QString, Currency> vatByDoc;
    if (three && vat) {
        for (int row = 2; row <= LastRow; ++row) {
            if (Trimmed(*vat, row, Vat::Filled1).isEmpty() || Trimmed(*vat, row, Vat::Filled2).isEmpty())
                break;
            cImpVat v;
            v.docnum = Trimmed(*vat, row, Vat::DocText);
            v.iva = AmountOrRefuse(Cell(*vat, row, Vat::Amount), row, Vat::Amount, RoleVat, file(1));
            // Several VAT rows of one document add up here, while lists.vat keeps them as separate
            // rows.
            vatByDoc[v.docnum] += v.iva;
            lists.vat.push_back(std::move(v));
        }
    }
    std::vector<cImpPartner> office;
    if (three && partners) {
        for (int row = 2; row <= LastRow; ++row) {
            cImpPartner p;
            p.name = Trimmed(*partners, row, Partners::Name);
            p.piva = Trimmed(*partners, row, Partners::VatNumber);
            // A row with neither name nor VAT number ends the list, even if its other columns are
            // filled.
            if (p.name.isEmpty() && p.piva.isEmpty())
                break;
            p.cfisc = Trimmed(*partners, row, Partners::FiscalCode).left(15);
            p.cvid = CellText(Cell(*partners, row, Partners::Code));
            CheckWidth(p.cvid, 10, QStringLiteral("il codice"), row, RolePartners, file(2));
            office.push_back(std::move(p));
        }
    }

    // 2. The new accounts, each skipped when another workstation added it
    // meanwhile; the stored flag is read back and decides.
    if (!newAccounts.empty()) {
        const QString insert = db.Dialect().ExpandSchema(
            QStringLiteral("{INSERT_IGNORE} INTO CIMPFI (CNTIT, LTEXT, COGEID, ENABLE) VALUES (?, ?, 'ACQUIS', ?)"));
        // The work may be run again, so the insert must bear rows that already exist.
        RetryingUnit::Run(db, [&] {
            for (const auto& [code, text] : newAccounts)
                db.Exec(insert, {code, Text(text), pending.value(Fold(code)) ? 1 : 0});
            for (const auto& [code, text] : newAccounts)
                pending[Fold(code)] =
                    db.GetFieldVal(QStringLiteral("CIMPFI"), QStringLiteral("ENABLE"), QStringLiteral("CNTIT = ?"),
                                   QString(), {code})
                        .toInt() != 0;
        });
    }

    // 3. The office's partners, matched.
    const cPartnerIndex index(db);
    for (cImpPartner& p : office) {
        const cPartnerMatch m = index.Match(p);
        if (m.bpsid) {
            p.bpsid = QString::number(m.bpsid);
            p.cdpag = m.payid;
        }
        lists.AddPartner(std::move(p));
    }

    // 4. The ledger's invoices.
    for (const LedgerLine& l : lines) {
        // The flag read back may differ from the one assumed during the check; if the stored
        // account is disabled, its lines are dropped here.
        if (const auto p = pending.constFind(l.account); p != pending.constEnd() && !*p)
            continue; // added by another workstation as disabled
        int at = lists.PartnerOf(l.supplier);
        // A name that is not in the office's list is added even without a match, so that the next
        // line of the same supplier finds it instead of adding it again.
        if (at < 0) {
            const cPartnerMatch m = index.MatchName(l.supplier);
            cImpPartner p;
            p.name = l.supplier;
            if (m.bpsid) {
                p.bpsid = QString::number(m.bpsid);
                p.cdpag = m.payid;
            }
            lists.AddPartner(std::move(p));
            at = int(lists.partners.size()) - 1;
        }
        // Both amounts can be dereferenced without a test because the check above has already read
        // them. With column 15 blank and 120 in column 16 the amount is -120.
        const Currency a15 = *ReadAmount(l.amount15);
        const Currency amount = a15 != Currency() ? a15 : -*ReadAmount(l.amount16);
        const int inv = lists.InvoiceOf(l.docnum);
        // Further lines of a document only raise the count and the total; supplier, reference and
        // date stay those of its first line.
        if (inv >= 0) {
            cImpInvoice& i = lists.invoices[size_t(inv)];
            ++i.cnt;
            i.imp += amount;
            continue;
        }
        // This reference holds only until the partner list grows again, so it is taken after the
        // possible addition above.
        const cImpPartner& p = lists.partners[size_t(at)];
        cImpInvoice i;
        i.docnum = l.docnum;
        i.docrif = l.reference;
        i.forname = l.supplier.left(50);
        i.data = DateOf(l.docnum);
        i.cnt = 1;
        i.imp = amount;
        i.bpsid = p.bpsid.toLongLong();
        i.forflag = !p.bpsid.isEmpty();
        i.cdpag = p.cdpag.toLongLong();
        i.pagflag = !p.cdpag.isEmpty();
        // The VAT rows were stored under trimmed text, hence the trim. The whole VAT of the
        // document is set once, with its first line, and is not added again for later ones.
        i.iva = three ? vatByDoc.value(l.docnum.trimmed()) : Currency();
        lists.AddInvoice(std::move(i));
    }
    // The earlier imports, read once for the years met: the same supplier,
    // year, type and reference (compared as codes), the first document.
    const auto key = [](qint64 bpsid, int year, const QString& fityp, const QString& reference) {
        return QStringLiteral("%1|%2|%3|%4").arg(bpsid).arg(year).arg(Fold(fityp), Fold(reference));
    };
    // Zero stands for no dated invoice, and then the query is left out. Invoices of 2023 and 2025
    // read 2023 to 2025; the year in the key sorts out the rest.
    int from = 0, to = 0;
    for (const cImpInvoice& i : lists.invoices)
        if (i.data.isValid()) {
            from = from == 0 ? i.data.year() : std::min(from, i.data.year());
            to = std::max(to, i.data.year());
        }
    QHash<QString, qint64> earlier;
    if (from != 0)
        db.ReadRows(QStringLiteral("SELECT BPSID, DOCYE, FITYP, RFEXT, DOCID FROM DFIN1 "
                                   "WHERE TYDOC = 'X' AND DOCYE >= ? AND DOCYE <= ? AND RFEXT IS NOT NULL"),
                    {from, to}, [&](const QVariantList& r) {
                        const QString k = key(r.at(0).toLongLong(), r.at(1).toInt(), r.at(2).toString(), r.at(3).toString());
                        const qint64 id = r.at(4).toLongLong();
                        // Keeps the lowest id whatever order the rows come in, the same choice as
                        // MIN(DOCID) in EarlierImport.
                        if (const auto it = earlier.find(k); it == earlier.end() || id < *it)
                            earlier.insert(k, id);
                    });
    // Runs after all lines are added up, since the type follows the sign of the total: lines of
    // 100 and -150 give -50 and so "FA".
    for (cImpInvoice& i : lists.invoices)
        if (i.data.isValid() && i.bpsid != 0 && !i.docrif.isEmpty())
            i.docid = earlier.value(key(i.bpsid, i.data.year(), TypeOf(i.imp), i.docrif), 0);
    return lists;
}

cImportLists ReadFiles(clsDB& db, ImpMode mode, const QStringList& paths)
{
    // value() gives an empty path for an entry that is not there, which ReadSheet refuses as no
    // file chosen.
    const WorkbookSheet ledger = ReadSheet(RoleLedger, paths.value(0));
    QStringList names{QFileInfo(paths.value(0)).fileName()};
    if (mode == ImpMode::LedgerOnly)
        return ReadSheets(db, mode, ledger, nullptr, nullptr, names);
    // All three workbooks are opened before ReadSheets starts, so one that cannot be read stops
    // the import before any account is written.
    const WorkbookSheet vat = ReadSheet(RoleVat, paths.value(1));
    const WorkbookSheet partners = ReadSheet(RolePartners, paths.value(2));
    names << QFileInfo(paths.value(1)).fileName() << QFileInfo(paths.value(2)).fileName();
    return ReadSheets(db, mode, ledger, &vat, &partners, names);
}

} // namespace modImpFI
