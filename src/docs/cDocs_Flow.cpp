/*
 * Collects the documents linked to a starting one and shows them in a list, and shows the
 * documents behind an MRP line in the same kind of window. A fixed plan per starting class names
 * the steps; each step takes the rows of one class found so far and looks up the documents they
 * refer to, or those that refer to them. Flow carries the rows and the listed keys from step to
 * step, so the order of the steps matters. Only when the collection is complete are the rows
 * sorted and shown.
 */
#include "cDocs.h"

#include "Recordset.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cDocLock.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmListDet.h"
#include "windows/frmMain.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString kPlace = QStringLiteral("Modulo di classe cDocs->");

// Where the documents of a class name the document they come from (an
// accounting document names its invoice's class in TYDOC).
struct FlowSource
{
    // The class letter of the documents stored in the table, which is the one that does the
    // referring; the letter of the document referred to is the value in clsColumn.
    char cls;
    const char* table;
    const char* clsColumn;
    const char* idColumn;
};
constexpr FlowSource kSources[] = {
    {'O', "DODV1", "RFTYP", "RFDOC"},   {'E', "DFAT1", "RFTYP", "RFDOC"},   {'F', "LFLOWFAT", "RFTYP", "RFDOC"},
    {'A', "DODA1", "RFTYP", "RFDOC"},   {'B', "DODA1", "RFTYP", "RFDOC"},   {'C', "LFLOWDEL", "RFTYP", "RFDOC"},
    {'M', "DMOV1", "TDCRIF", "DOCRIF"}, {'P', "DODP1", "RFTYP", "RFDOC"},   {'I', "DFIN1", "TYDOC", "RFDOC"},
};

// A linear search over the few entries; null for a letter without one, which both search methods
// take as nothing to add.
const FlowSource* SourceOf(QChar cls)
{
    for (const FlowSource& s : kSources)
        if (cls == QLatin1Char(s.cls))
            return &s;
    return nullptr;
}

// One step: forward adds the documents of the target that refer to rows of
// the source; backward those that rows of the source refer to.
struct FlowStep
{
    // The position in the displayed list, not the turn of the step: steps run as written in the
    // plan, and the sort comes later.
    int order;
    bool forward;
    char target;
    char source;
};
// These short names are the direction flags in the plans below; the quoted 'F' and 'B' beside them
// are class letters and have nothing to do with them.
constexpr bool F = true;
constexpr bool B = false;

struct FlowPlan
{
    char start;
    // An initializer_list does not own its elements. The array behind it lives as long as kPlans
    // because it is initialised in place there; a FlowPlan built from a temporary list and kept
    // would be left dangling.
    std::initializer_list<FlowStep> steps;
};
// The sales flows end at the accounting document of the invoice.
const FlowPlan kPlans[] = {
    {'O', {{-2, F, 'B', 'O'}, {-1, F, 'M', 'B'}, {1, F, 'P', 'O'}, {2, F, 'M', 'P'}, {3, F, 'C', 'O'},
           {4, F, 'M', 'C'}, {5, F, 'F', 'C'}, {6, F, 'I', 'F'}}},
    {'F', {{-3, B, 'C', 'F'}, {5, F, 'F', 'C'}, {-2, F, 'M', 'C'}, {-3, B, 'O', 'C'}, {6, F, 'I', 'F'}}},
    {'A', {{1, F, 'B', 'A'}, {1, F, 'C', 'A'}, {2, F, 'M', 'B'}, {3, F, 'E', 'A'}}},
    {'B', {{-5, B, 'O', 'B'}, {-3, B, 'A', 'B'}, {2, F, 'M', 'B'}}},
    {'C', {{-3, B, 'A', 'C'}, {-3, B, 'O', 'C'}, {-5, F, 'B', 'O'}, {-4, F, 'M', 'B'}, {-2, F, 'P', 'O'},
           {-1, F, 'M', 'P'}, {1, F, 'M', 'C'}, {2, B, 'C', 'C'}, {2, F, 'F', 'C'}, {3, F, 'I', 'F'}}},
    {'P', {{-1, B, 'O', 'P'}, {-3, F, 'B', 'O'}, {-2, F, 'M', 'B'}, {1, F, 'M', 'P'}, {2, F, 'C', 'O'},
           {3, F, 'M', 'C'}, {4, F, 'F', 'C'}, {5, F, 'I', 'F'}}},
};

} // namespace

// The flow: plain rows and the keys already listed, so that the duplicate
// test is a look-up however long the flow grows.
struct cDocs::Flow
{
    std::vector<FlowRow> rows;
    QSet<QPair<qint32, QChar>> listed;
    // One record reused for every document; it must be open and in AddNew before the first Add,
    // with the number as field 0 and the type text as field 1.
    RecordsetPtr scratch; // receives GetDocDesc's number and type text

    bool Add(cDocs& docs, qint32 id, QChar cls, int order, const QString& note = {})
    {
        // The key is id and class together, since an order and an invoice may both have id 7. The
        // first step to find a document fixes its ORDER: from an invoice, the step from C to F
        // meets the starting invoice again, and it stays at 0.
        if (listed.contains({id, cls}))
            return false;
        listed.insert({id, cls});
        FlowRow r;
        r.DOCID = id;
        r.DOCTYPE = cls;
        r.ORDER = order;
        r.NOTE = note;
        // Cleared before each description, so a document for which GetDocDesc fills nothing does
        // not show the number and type text of the previous one.
        scratch->SetValue(0, QVariant());
        scratch->SetValue(1, QVariant());
        r.DOCTX = docs.GetDocDesc(QString(cls), id, Field(scratch.get(), 0), Field(scratch.get(), 1));
        r.DOCNR = modDBMain::NullToStr(scratch->Value(0));
        r.TYPTX = modDBMain::NullToStr(scratch->Value(1));
        rows.push_back(std::move(r));
        return true;
    }
    // The rows of a class present now: a step walks these, whatever it adds.
    std::vector<qint32> IdsOf(QChar cls) const
    {
        // Returned as a copy, because Add may reallocate rows while the step runs. It also keeps
        // the C to C step to one level: deliveries it adds are not walked again in that step.
        std::vector<qint32> ids;
        for (const FlowRow& r : rows)
            if (r.DOCTYPE == cls)
                ids.push_back(r.DOCID);
        return ids;
    }
};

std::vector<cDocs::FlowRow> cDocs::CollectFlow(const QString& DocType, const QString& Docid)
{
    Flow flow;
    flow.scratch = Recordset::Create();
    flow.scratch->Fields().Append(QStringLiteral("DOCNR"), adVarChar, 20);
    flow.scratch->Fields().Append(QStringLiteral("TYPTX"), adVarChar, 60);
    flow.scratch->Open();
    flow.scratch->AddNew();

    const QString start = DocType.trimmed();
    // The starting document is listed before the type is checked, so the result holds at least
    // this row. A type that is not exactly one letter stops here, and a letter without a plan,
    // such as E or M, also ends with the single row.
    flow.Add(*this, cDocLock::CheckedDocumentId(Docid), start.isEmpty() ? QChar() : start.front(), 0);
    if (start.size() != 1)
        return flow.rows;
    for (const FlowPlan& plan : kPlans) {
        if (start.front() != QLatin1Char(plan.start))
            continue;
        // Later steps build on earlier ones. From an order O, the deliveries C must be found
        // before the invoices F that refer to them, and those before the accounting documents I;
        // moved ahead, a step would find no source rows and add nothing.
        for (const FlowStep& s : plan.steps) {
            if (s.forward)
                pDocSearch(QLatin1Char(s.target), QLatin1Char(s.source), flow, s.order);
            else
                pRifDocSearch(QLatin1Char(s.target), QLatin1Char(s.source), flow, s.order);
        }
    }
    return flow.rows;
}

void cDocs::pDocSearch(QChar target, QChar source, Flow& flow, int order)
{
    // A failure is reported and ends this step only: the rows already added stay, and CollectFlow
    // goes on with the next step.
    try {
        const std::vector<qint32> ids = flow.IdsOf(source);
        const FlowSource* t = SourceOf(target);
        // A class whose area is not built yet has nothing to add.
        if (ids.empty() || !t || !DB().TableExists(QLatin1String(t->table)))
            return;
        const bool delivery = target == QLatin1Char('B');
        // The table read is the target's. For target M and source B it becomes SELECT DOCID FROM
        // DMOV1 WHERE TDCRIF = ? AND DOCRIF = ?, with the letter B and the source id bound. Names
        // come from kSources, never from input.
        const QString sql = QStringLiteral("SELECT DOCID%1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                .arg(delivery ? QStringLiteral(", ORDNR, CONDT") : QString(),
                                     QLatin1String(t->table), QLatin1String(t->clsColumn), QLatin1String(t->idColumn));
        for (qint32 id : ids) {
            const RecordsetPtr rs = DB().GetRS(sql, {QString(source), id});
            for (; !rs->Eof(); rs->MoveNext()) {
                const QVariant found = rs->Value(0);
                if (!HasValue(found))
                    continue;
                // Columns 1 and 2 are selected only for target B, so they may be read only under
                // the same condition.
                const QString note =
                    delivery ? QStringLiteral("Numero bolla: ") + modDBMain::NullToStr(rs->Value(1))
                                   + QStringLiteral("  del ") + modDBMain::NullToFmt(rs->Value(2), QStringLiteral("dd/mm/yyyy"))
                             : QString();
                flow.Add(*this, found.toInt(), target, order, note);
            }
        }
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pDocSearch"));
    }
}

void cDocs::pRifDocSearch(QChar target, QChar source, Flow& flow, int order)
{
    try {
        const std::vector<qint32> ids = flow.IdsOf(source);
        const FlowSource* s = SourceOf(source);
        if (ids.empty() || !s || !DB().TableExists(QLatin1String(s->table)))
            return;
        // Here the table read is the source's, and the reference itself is the result. For target
        // O and source P it is SELECT RFDOC FROM DODP1 WHERE RFTYP = ? AND DOCID = ?, with O and
        // the production order's id bound.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND DOCID = ?")
                                .arg(QLatin1String(s->idColumn), QLatin1String(s->table), QLatin1String(s->clsColumn));
        for (qint32 id : ids) {
            const RecordsetPtr rs = DB().GetRS(sql, {QString(target), id});
            // A row whose reference is empty is passed over, so no document with id 0 is made from
            // a Null.
            for (; !rs->Eof(); rs->MoveNext())
                if (HasValue(rs->Value(0)))
                    flow.Add(*this, rs->Value(0).toInt(), target, order);
        }
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pRifDocSearch"));
    }
}

void cDocs::DocFlow(const QString& DocType, const QString& Docid)
{
    try {
        std::vector<FlowRow> rows = CollectFlow(DocType, Docid);
        // The starting document is counted among the rows, so a single row means that nothing is
        // linked to it.
        if (rows.size() > 1)
            pShowFlowDocument(rows);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("DocFlow"));
    }
}

void cDocs::pShowFlowDocument(std::vector<FlowRow>& rows)
{
    // Sorts the caller's rows in place by ORDER and then by id, so sources at -3 come before the
    // start at 0 and results at 2 after it. Documents of different classes with equal order and id
    // keep the order in which they were found.
    std::stable_sort(rows.begin(), rows.end(), [](const FlowRow& a, const FlowRow& b) {
        return a.ORDER != b.ORDER ? a.ORDER < b.ORDER : a.DOCID < b.DOCID;
    });
    frmListDet frm(m_app.MainWindow(false));
    frm.setWindowTitle(QStringLiteral("Flusso documento"));
    frm.lvList->setVisible(false);
    frm.AddColumns({{"Tipo Doc.", 2500, 2}, {"N° Doc.", 1500, 2}, {"Descrizione Doc.", 2500, 0},
                             {"RD", 0, 0}, {"ID", 0, 0}, {"Note", 2500, 0}});
    frm.lvList->setVisible(true);
    for (const FlowRow& r : rows) {
        // The texts must follow the column order given to AddColumns. The tree is the item's
        // parent and deletes it.
        auto* item = new QTreeWidgetItem(frm.lvList, {r.TYPTX, r.DOCNR, r.DOCTX, QString(r.DOCTYPE),
                                                      QString::number(r.DOCID), r.NOTE});
        // The class letter is stored as data on column 0, whose visible text is the type's
        // description.
        item->setData(0, frmListDet::TagRole, QString(r.DOCTYPE));
        // No plan uses order 0 for a step, so only the starting document gets the coloured
        // background.
        if (r.ORDER == 0)
            for (int c = 0; c < frm.lvList->columnCount(); ++c)
                item->setBackground(c, QColor(255, 255, 192));
    }
    // Index 4 is the zero-width ID column holding DOCID, not the visible document number;
    // inserting a column before it means changing this index.
    frm.DocNumCol = 4;
    frm.DocTypeCol = 0;
    frm.Action = 2;
    modModal::ShowModal(frm);
}

// The production types are class O in BDOCT, but their documents are the
// production orders: a row of theirs opens as class P.
void cDocs::ShowMRPDocument(Recordset& rsMRP)
{
    frmListDet frm(m_app.MainWindow(false));
    frm.setWindowTitle(QStringLiteral("Dettaglio MRP"));
    frm.lvList->setVisible(false);
    frm.AddColumns({{"Data", 1200, 0}, {"Qtà Fabb.", 1100, 2}, {"Tipo Doc.", 2500, 2},
                             {"Descrizione Doc.", 2500, 0}, {"ID", 0, 0}, {"DOCID", 0, 0}});
    frm.lvList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    frm.lvList->setVisible(true);
    static const QStringList production{QStringLiteral("ODP"), QStringLiteral("OPP"), QStringLiteral("ODL")};
    for (rsMRP.MoveFirst(); !rsMRP.Eof(); rsMRP.MoveNext()) {
        const QString type = modDBMain::NullToStr(rsMRP.Value(QStringLiteral("DOCTP"))).trimmed();
        // The sign is kept apart from the quantity: QTYFB 12 with MSIGN "-" is shown as -12, and
        // any other sign text leaves the quantity as stored.
        Quantity qty = rsMRP.Value(QStringLiteral("QTYFB")).value<Quantity>();
        if (modDBMain::NullToStr(rsMRP.Value(QStringLiteral("MSIGN"))).trimmed() == QLatin1String("-"))
            qty = -qty;
        auto* item = new QTreeWidgetItem(
            frm.lvList, {modDBMain::NullToFmt(rsMRP.Value(QStringLiteral("DTDOC")), QStringLiteral("dd/mm/yyyy")),
                         qty.ToPlainDisplay(), GetDocTypeText(type), modDBMain::NullToStr(rsMRP.Value(QStringLiteral("NDOC"))),
                         modDBMain::NullToStr(rsMRP.Value(QStringLiteral("DOCID")))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The class comes from the type's DOCLO except for the three production types, matched
        // without regard to case; "odl" is tagged P as well.
        item->setData(0, frmListDet::TagRole,
                      production.contains(type, Qt::CaseInsensitive) ? QStringLiteral("P") : GetDocType(type));
    }
    // The fifth text of each item is the document id, so index 4 has the same meaning as in the
    // flow list, and column 0 again carries the class letter as its data.
    frm.DocNumCol = 4;
    frm.DocTypeCol = 0;
    frm.Action = 2;
    modModal::ShowModal(frm);
}
