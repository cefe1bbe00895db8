/*
 * Drives a list of purchase documents in two shapes: mode 0 gives one row per document, mode 1 one
 * row per position. InitList must run before the first load, because SourceView, PreparePage,
 * FillRow and the quick filter depend on the mode and class it sets. The filter methods rewrite
 * the shared condition set from oCond() and then call LoadList. FillRow writes its cells by fixed
 * index, so those indexes and the column order in InitList must change together.
 */
#include "windows/frmOdaList.h"

#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cPurchase.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "controls/modFormat.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

namespace {

// A null, or a value that coercion leaves empty, becomes zero, so the open quantity in FillRow can
// be computed without null branches. A caller that must tell null from zero has to test the raw
// value itself.
Quantity Qty(const QVariant& v)
{
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QStringLiteral("QTY"));
    return HasValue(q) ? q.value<Quantity>() : Quantity();
}

} // namespace

frmOdaList::frmOdaList(cApplication& app, QWidget* owner) : cSalesListWindow(app, QStringLiteral("frmOdaList"), owner)
{
    // cmbFor is a second name for the inherited cmbCli, not a second box: what the base class does
    // with cmbCli also acts on the supplier box.
    cmbFor = cmbCli;
    cmbFor->setObjectName(QStringLiteral("cmbFor"));
    AddBox(picFilter, QStringLiteral("Limite Righe a:"), txtNRow);
    AddBox(picFilter, QStringLiteral("Stato Documento"), cmbDocState);
    AddBox(picFilter, QStringLiteral("Data Documento"), cmbDtDoc);
    AddBox(picFilter, QStringLiteral("Rif. Doc/Bolla"), txtAcq);
    AddBox(picFilter, QStringLiteral("Fornitore"), cmbFor);
    AddBox(picPos, QStringLiteral("Codice Materiale"), txtMatCode);
    AddBox(picPos, QStringLiteral("Quantità"), cmbQty);
    AddBox(picPos, QString(), txtQty);
    AddBox(picPos, QStringLiteral("Descrizione"), txtTxEx);
    cmbDocType->setVisible(false);
    txtNRow->setText(app.Setting().GetElement(QStringLiteral("MaxRow"), QStringLiteral("FilterList"), 200));
    // The window is the context object of these connections, so Qt drops them with it and the
    // lambdas cannot run on a destroyed form.
    connect(cmbDocState, &cPickCombo::dropDown, this, [this] { PickDocState(); });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { PickDate(QStringLiteral("ORDDT")); });
    connect(cmbFor, &cPickCombo::dropDown, this, [this] { PickSupplier(); });
}

void frmOdaList::InitList(qint32 mode, std::shared_ptr<cConditions> conditions, const QString& docClass)
{
    // The class must be stored before ClassA() is asked below, since that compares m_class and
    // decides captions, widths and quick-filter entries. The conditions pointer is moved into
    // Prepare and must not be used after it.
    m_class = docClass;
    Prepare(mode, std::move(conditions));
    const bool a = ClassA();
    // Only the command bars are inside the try: if they fail, the error is reported and the
    // columns are still built.
    try {
        AddCommandBar(QStringLiteral("Lista Documenti"), QStringLiteral("List documenti "),
                      {{"CMD1", "Apri documento", 6, "Apre in modifica il documento selezionato"},
                       {"CMD2", "Visualizza doc.", 6, "Apre in visualizzazione il documento selezionato"},
                       {"CMD3", "Stampa Doc", 21, "Stampa il documento selezionato"},
                       {"CMD4", "Flusso Doc", 62, "Visualizza il flusso del documento di vendita selezionato"}});
        AddStandardBars(QStringLiteral("Aggiorna la lista dati"), QStringLiteral("Stampa lista"));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
    // A column without use in this mode or class gets width 0 instead of being left out, which
    // keeps the later indexes stable. For class A in line mode the document state is such a
    // column, and the position state at index 10 is shown instead.
    std::vector<Column> columns = {
        {"COL1", "N°Doc.", 1440, false, kDocNumber, "Numero documento"},
        {"COL2", "Tipo Doc.", 1440, false, kText, "Tipo di documento"},
        {"COL3", "Stato", m_mode == 1 && a ? 0 : 1440, false, kText, "Stato del documento"},
        {"COL4", "Dt Doc.", 1440, false, kDate, "Data documento"},
        {"COL5", a ? "Dt Cons." : "Dt Bolla", m_mode == 1 ? 0 : 1440, false, kDate,
         a ? "Data Consegna prevista" : "Data Bolla"},
        {"COL6", "Partner", 1440, false, kText, "Nome del Partner"},
        {"COL7", a ? "Rif.Ord." : "Rif.Bolla", 1440, false, kText,
         a ? "Identificativo di riferimento ordine al fornitore" : "Identificativo di riferimento della bolla"}};
    // Indexes 0 to 6 are common to both shapes. Index 7 is the amount in document mode but the
    // position number in line mode, which runs on to index 16; the numbers in the COL keys do not
    // follow the index.
    if (m_mode == 0) {
        columns.push_back({"COL20", "Importo", 900, true, kText});
    } else {
        columns.insert(columns.end(),
                       {{"COL8", "Pos.", 700, false, kText, "Posizione documento"},
                        {"COL9", "Materiale", 1440, false, kText, "Codice Materiale"},
                        {"COL12", "Descrizione", 1440, false, kText, "Descrizione del codice Materiale"},
                        {"COL16", "Stato Pos.", a ? 950 : 0, false, kText, "Stato della posizione"},
                        {"COL10", "Q.tà", 1440, true, kStandard, "Quantità della posizione nel documento"},
                        {"COL18", "Q.tà Ap.", 1440, true, kStandard, "Quantità aperta della posizione"},
                        {"COL19", "A Mag.", 1440, true, kNumber, "Quantità in giacenza a magazzino"},
                        {"COL11", "UM", 1440, false, kText, "Unità di misura della posizione"},
                        {"COL15", "Dt. Cons.", 1440, false, kDate, "Data Consegna prevista"},
                        {"COL16b", "Nota interna", 1440, false, kText}});
    }
    BuildColumns(columns);
    // pFastFilter switches on the index of these entries, so their order is fixed: 3 means no
    // state filter, and 4 and 5 are there for class A only.
    QStringList entries{QStringLiteral("Doc. Aperti/Parz."), QStringLiteral("Doc. Completi"),
                        QStringLiteral("Doc. Annullati"), QStringLiteral("Tutti i documenti!")};
    if (a)
        entries << QStringLiteral("Cons. Pazrziali") << QStringLiteral("Doc. Consegnati");
    SetFastEntries(entries);
    cmbFast->setCurrentIndex(0);
}

QString frmOdaList::SourceView() const
{
    return m_mode == 0 ? QStringLiteral("LODALIST") : QStringLiteral("LODALISTDET");
}

bool frmOdaList::LastRows() const
{
    // A setting that does not read as a truth value counts as true, which selects the last rows.
    const QString v = m_app.Setting().GetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"), true);
    return modServices::ReadTruth(v).value_or(true);
}

void frmOdaList::PreparePage(const cSalesList::Page& page)
{
    // The stock of the whole page is fetched in one call before its rows are filled, and FillRow
    // then only looks it up. The assignment replaces the previous page's stock; document mode has
    // no stock column and skips the call.
    if (m_mode == 1)
        m_stock = ReadPageStock(page);
}

void frmOdaList::FillRow(cValueSortItem& item, const Recordset& rs, qint64 position)
{
    SetDocNumberCell(item, 0, rs.Value(QStringLiteral("DOCNR")), rs.Value(QStringLiteral("DOCYE")));
    SetCell(item, 1, Text(rs, "TDOCT").trimmed());
    SetCell(item, 2, Text(rs, "TSTATE").trimmed());
    SetDateCell(item, 3, rs.Value(QStringLiteral("ORDDT")));
    SetDateCell(item, 4, rs.Value(QStringLiteral("CONDT")));
    SetCell(item, 5, Text(rs, "NAME1").trimmed());
    SetCell(item, 6, Text(rs, "ORDNR"));
    // State and due date start as the document's. Line mode replaces the date with the position's,
    // and for class A the state too, before the row is coloured at the end.
    QString state = Text(rs, "DOCST");
    QVariant due = rs.Value(QStringLiteral("CONDT"));
    if (m_mode == 0) {
        // A missing amount is formatted as zero, not left blank.
        const QVariant v = ValueRules::Coerce(rs.Value(QStringLiteral("NETVL")), ColumnKind::Decimal4, 0, false,
                                              QStringLiteral("NETVL"));
        SetCell(item, 7, PlainNumber(Quantity::From(HasValue(v) ? v.value<Currency>() : Currency())));
    } else {
        const QString pos = Text(rs, "POSID");
        // The numeric value goes along with the text so that position 10 can sort after 9, which
        // plain text order would reverse.
        SetNumberCell(item, 7, pos, pos.toLongLong());
        // The trimmed code is also the key into m_stock, so the stock must be keyed by codes in
        // the same form.
        const QString mat = Text(rs, "MATID").trimmed();
        SetCell(item, 8, mat);
        SetCell(item, 9, Text(rs, "MATTX").trimmed());
        const QString posState = Text(rs, "POSST");
        if (ClassA() && m_app.Docs())
            SetCell(item, 10, m_app.Docs()->GetDocStateText(posState));
        const QVariant ordered = rs.Value(QStringLiteral("ORQTY"));
        const Quantity ord = Qty(ordered), del = Qty(rs.Value(QStringLiteral("QTYDL")));
        // The raw value is tested because Qty turns null into zero: a null order quantity leaves
        // the cell empty, a stored zero is shown.
        if (HasValue(ordered))
            SetNumberCell(item, 11, modFormat::FormatStandard(ord), ord.Raw());
        // Over-delivery leaves nothing open: 10 ordered and 4 delivered give 6, but 10 ordered and
        // 12 delivered give 0, not -2.
        const Quantity open = del > ord ? Quantity() : ord - del;
        SetNumberCell(item, 12, modFormat::FormatStandard(open), open.Raw());
        // A material without a stock entry keeps an empty cell, which differs from a stock of
        // zero.
        const auto stock = m_stock.constFind(mat);
        if (stock != m_stock.constEnd())
            SetNumberCell(item, 13, PlainNumber(*stock), stock->Raw());
        SetCell(item, 14, Text(rs, "UMQTY"));
        due = rs.Value(QStringLiteral("DTDEL"));
        SetDateCell(item, 15, due);
        SetCell(item, 16, Text(rs, "CTEXT"));
        if (ClassA())
            state = posState;
    }
    modServices::SetDocRowColor(item, ClassA() ? QStringLiteral("EMM") : QStringLiteral("EIN"), state, qint32(position),
                                due);
}

void frmOdaList::pFastFilter()
{
    try {
        cConditions& c = oCond();
        // Clearing first makes a new choice replace the last one. If anything here throws, the
        // error is reported and the list is not reloaded.
        c.Clear(false);
        // The state is filtered at the level of the rows: the position's in line mode, the
        // document's otherwise.
        const QString stateField = m_mode == 1 ? QStringLiteral("POSST") : QStringLiteral("DOCST");
        switch (cmbFast->currentIndex()) {
        case 0:
            // The first entry takes three states together; entry 4 narrows the list to CP alone.
            AddInCondition(stateField, {"OP", "WT", "CP"});
            break;
        case 1:
            c.Add(stateField, QStringLiteral("CL"), opEqual, relAnd);
            break;
        case 2:
            c.Add(stateField, QStringLiteral("CA"), opEqual, relAnd);
            break;
        case 4:
            c.Add(stateField, QStringLiteral("CP"), opEqual, relAnd);
            break;
        case 5:
            c.Add(stateField, QStringLiteral("CN"), opEqual, relAnd);
            break;
        default:
            break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmFatList->pFastFilter"));
        return;
    }
    LoadList();
}

void frmOdaList::pAddFilter()
{
    // The fields go first, so a repeated filter does not stack conditions on one field and an
    // emptied box drops its condition.
    RemoveConditions({QStringLiteral("ORDNR"), QStringLiteral("MATID"), QStringLiteral("MATTX"), QStringLiteral("ORQTY")});
    if (!txtAcq->text().isEmpty())
        oCond().Add(QStringLiteral("ORDNR"), clsDB::ConvWildcard(txtAcq->text()), opLike, relAnd);
    if (!txtTxEx->text().isEmpty())
        oCond().Add(QStringLiteral("MATTX"), clsDB::ConvWildcard(txtTxEx->text()), opLike, relAnd);
    if (!AddPositionConditions(Place("pAddFilter")))
        return;
    LoadList();
}

// The date and state pickers' conditions go with their boxes; the supplier's stay.
void frmOdaList::pRemoveFilter()
{
    try {
        oCond().Clear(false);
        RemoveConditions({QStringLiteral("ORDDT"), QStringLiteral("DOCST")});
        // The reset still leaves cancelled documents out: CL passes, CA does not. The red text in
        // the state box shows this remaining condition. The old DOCST condition is removed
        // beforehand, or both would apply together.
        oCond().Add(QStringLiteral("DOCST"), QStringLiteral("CA"), opNotEqual, relAnd, QStringLiteral("Cancellato"),
                    QVariant(), true);
        cmbDocState->setEditText(QStringLiteral("Annullato"));
        QPalette red = cmbDocState->palette();
        red.setColor(QPalette::Text, QColor(255, 0, 0));
        cmbDocState->setPalette(red);
        cmbDtDoc->setEditText(modServices::NoFilterText);
        txtAcq->clear();
        txtMatCode->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        return;
    }
    LoadList();
}

void frmOdaList::PickSupplier()
{
    // The choice works through the condition set and the box handed over; the returned value is
    // dropped and no reload happens here.
    if (cBPartner* bp = m_app.BPartner()) {
        MatchDef def;
        (void)bp->SelectSupplier(def, oCond(), cmbFor);
    } else {
        cApplication::ShowNotAvailable();
    }
}

void frmOdaList::OpenView(const QString& docId)
{
    bool edit = false;
    m_app.Purch()->showDoc(docId, m_class, edit);
}

bool frmOdaList::Command(const QString& key)
{
    // True means the key was handled here; false leaves it to the caller.
    if (key == u"ADDFILT2") {
        pAddFilter();
        return true;
    }
    if (key == u"REMFILT2") {
        pRemoveFilter();
        return true;
    }
    if (key != u"CMD1" && key != u"CMD2" && key != u"CMD3" && key != u"CMD4")
        return false;
    const QString doc = SelectedDoc();
    // Without a selected document there is nothing to do, but the key still counts as handled.
    if (doc.isEmpty())
        return true;
    cPurchase* purch = m_app.Purch();
    if (key == u"CMD1" || key == u"CMD2") {
        bool edit = key == u"CMD1";
        purch->showDoc(doc, m_class, edit);
        // Only opening for editing in the planning list reloads the rows.
        if (key == u"CMD1" && ListKind == u"P")
            LoadList();
    } else if (key == u"CMD3") {
        purch->PrintOrderEx(doc);
    } else if (m_app.Docs()) {
        m_app.Docs()->DocFlow(m_class, doc);
    }
    return true;
}
