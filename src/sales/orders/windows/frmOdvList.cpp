/*
 * Lists sales documents in two forms: mode 0 gives a row per document, another mode a row per
 * position. InitList sets the conditions, the command bar and the columns; the quick choice and
 * the filter boxes then change the shared conditions in oCond() and reload through LoadList.
 * PreparePage gathers what FillRow needs, so it has to run before the rows of its page. The cell
 * numbers in FillRow are places in the column lists of InitList, so the two must change together.
 */
#include "windows/frmOdvList.h"

#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cSalesDelivery.h"
#include "cSetting.h"
#include "cUserManage.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "controls/modFormat.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Counted from 0 in the order given to BuildColumns: "COL7" is the seventh entry of the documents
// list and so has index 6.
constexpr int kAmountColumn = 6; // "Importo" in documents mode

// A missing priority is shown as the normal one. A number from 0 to 3 gets the name at that place
// in the array, so "2" gives "2 Alta"; another text, such as "7", is shown as it came.
QString PriorityText(const QVariant& v)
{
    const QString t = modDBMain::NullToStr(v).trimmed();
    if (t.isEmpty())
        return QStringLiteral("1 Normale");
    static const char* const names[] = {"0 Bassa", "1 Normale", "2 Alta", "3 Urgente"};
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && n <= 3 ? QLatin1String(names[n]) : t;
}

// Turns a missing quantity into zero so that FillRow can subtract; where missing and zero must
// differ, FillRow tests the raw value with HasValue.
Quantity Qty(const QVariant& v)
{
    const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QStringLiteral("QTY"));
    return HasValue(q) ? q.value<Quantity>() : Quantity();
}

} // namespace

frmOdvList::frmOdvList(cApplication& app, QWidget* owner) : cSalesListWindow(app, QStringLiteral("frmOdvList"), owner)
{
    AddBox(picFilter, QStringLiteral("Limite Righe a:"), txtNRow);
    AddBox(picFilter, QStringLiteral("Tipo Documento"), cmbDocType);
    AddBox(picFilter, QStringLiteral("Stato Documento"), cmbDocState);
    AddBox(picFilter, QStringLiteral("Data Consegna prevista"), cmbDtDoc);
    AddBox(picFilter, QStringLiteral("Cliente"), cmbCli);
    AddBox(picFilter, QStringLiteral("Rif. Acquisto"), txtAcq);
    AddBox(picPos, QStringLiteral("Codice Materiale"), txtMatCode);
    AddBox(picPos, QStringLiteral("Quantità ordine"), cmbQty);
    AddBox(picPos, QString(), txtQty);
    AddBox(picPos, QStringLiteral("Descrizione"), txtTxEx);
    txtNRow->setText(app.Setting().GetElement(QStringLiteral("MaxRow"), QStringLiteral("FilterList"), 200));
    // The place of an entry is the index pFastFilter switches on, so inserting one in the middle
    // shifts the meaning of those after it.
    SetFastEntries({QStringLiteral("Doc. Aperti/Parz."), QStringLiteral("Doc. Consegnati"), QStringLiteral("Doc. Completi"),
                    QStringLiteral("Tutti del mese"), QStringLiteral("Cons nel mese"), QStringLiteral("Cons mese pross."),
                    QStringLiteral("Tutti i documenti"), QStringLiteral("Annullati"), QStringLiteral("In Attesa")});
    connect(cmbDocType, &cPickCombo::dropDown, this, [this] { PickDocType(QStringLiteral("O")); });
    connect(cmbDocState, &cPickCombo::dropDown, this, [this] { PickDocState(); });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { PickDate(); });
    connect(cmbCli, &cPickCombo::dropDown, this, [this] { PickCustomer(false); });
}

void frmOdvList::InitList(qint32 mode, std::shared_ptr<cConditions> conditions)
{
    // Prepare takes over the conditions, so from here on oCond() is used and not the moved
    // parameter. They are copied to m_fixed before a filter can change them, because pRemoveFilter
    // puts exactly these back.
    Prepare(mode, std::move(conditions));
    m_fixed.clear();
    for (int i = 1; i <= oCond().Count(); ++i)
        m_fixed << oCond().Condition(i);
    try {
        AddCommandBar(QStringLiteral("Lista Documenti"), QStringLiteral("List documenti di vendita"),
                      {{"CMD1", "Apri ordine", 6, "Apri documento di vendita"},
                       {"CMD2", "Visualizza", 6, "Visualizza documento di vendita"},
                       {"CMD3", "Stampa Doc", 21, "Stampa il documento di vendita selezionato"},
                       {"CMD4", "Flusso Doc", 62, "Visualizza il flusso del documento di vendita selezionato"}});
        AddStandardBars(QString(), QString());
        m_amountField = m_app.Base() ? m_app.Base()->GetParamString(QStringLiteral("ODV_IMPVL_FIELD"), QStringLiteral("NETVL"))
                                     : QStringLiteral("NETVL");
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSetCmdBar"));
    }
    m_hidePrices = PricesHidden();
    // Cells follow the order here, not the keys: in the positions list "COL7" stands third and is
    // filled as cell 2. Width 0 leaves a column its place, so the cell numbers hold whether or not
    // the amount is shown.
    if (m_mode == 0)
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 1440, false, kText},
                      {"COL3", "Stato", 1440, false, kText},
                      {"COL4", "Dt Doc.", 1440, false, kDate},
                      {"COL5", "Dt Con.", 0, false, kDate},
                      {"COL6", "Cliente", 1440, false, kText},
                      {"COL7", "Importo", m_hidePrices ? 0 : 1440, true, kText},
                      {"COL8", "Rif.Acq.", 1440, false, kText},
                      {"COL9", "Priorità", 1440, false, kText}});
    else
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 1440, false, kText},
                      {"COL7", "Pos.", 550, false, kNumber},
                      {"COL3", "Stato Pos", 1440, false, kText},
                      {"COL4", "Materiale", 1440, false, kText},
                      {"COL12", "Descrizione", 1440, false, kText},
                      {"COL13", "Q.tà ap.", 1440, true, kStandard},
                      {"COL9", "Q.tà ord.", 1440, true, kStandard},
                      {"COL10", "Q.tà con.", 1440, true, kStandard},
                      {"COL19", "A Mag.", 1440, true, kNumber, "Quantità in giacenza a magazzino"},
                      {"COL11", "Dt Con.", 1440, false, kDate},
                      {"COL6", "Cliente", 1440, false, kText},
                      {"COL8", "Rif.Acq.", 1440, false, kText}});
    cmbFast->setCurrentIndex(0);
}

bool frmOdvList::PricesHidden() const
{
    return m_app.CheckAuth(QStringLiteral("NPRIC0")) || m_app.CheckAuth(QStringLiteral("NPRIC1"));
}

QString frmOdvList::SourceView() const
{
    return m_mode == 0 ? QStringLiteral("LORDLIST") : QStringLiteral("LORDLISTDET");
}

// The answer is true both when the setting is missing and when its text cannot be read as a truth
// value.
bool frmOdvList::LastRows() const
{
    const QString v = m_app.Setting().GetElement(QStringLiteral("LastMode"), QStringLiteral("FilterList"), true);
    return modServices::ReadTruth(v).value_or(true);
}

void frmOdvList::PreparePage(const cSalesList::Page& page)
{
    m_hidePrices = PricesHidden();
    if (m_mode == 0)
        return;
    // One call for the whole page spares FillRow a stock query per row. Documents mode has no
    // stock column and has returned by now.
    m_stock = ReadPageStock(page);
}

void frmOdvList::FillRow(cValueSortItem& item, const Recordset& rs, qint64 position)
{
    SetDocNumberCell(item, 0, rs.Value(QStringLiteral("DOCNR")), rs.Value(QStringLiteral("DOCYE")));
    SetCell(item, 1, Text(rs, "TDOCT"));
    QVariant due;
    if (m_mode == 0) {
        SetCell(item, 2, Text(rs, "TSTATE"));
        SetDateCell(item, 3, rs.Value(QStringLiteral("ORDDT")));
        SetDateCell(item, 4, rs.Value(QStringLiteral("CONDT")));
        SetCell(item, 5, Text(rs, "NAME1"));
        // With prices hidden the cell stays empty as well, so widening the column shows no amount.
        if (!m_hidePrices) {
            const QVariant v = ValueRules::Coerce(rs.Value(m_amountField), ColumnKind::Decimal4, 0, false, m_amountField);
            if (HasValue(v))
                SetCell(item, kAmountColumn, modFormat::FormatStandard(v.value<Currency>()));
        }
        SetCell(item, 7, Text(rs, "ORDNR"));
        SetCell(item, 8, PriorityText(rs.Value(QStringLiteral("PRIID"))));
    } else {
        const QString pos = Text(rs, "POSID");
        SetNumberCell(item, 2, pos, pos.toLongLong());
        SetCell(item, 3, Text(rs, "PSTATE").trimmed());
        const QString mat = Text(rs, "MATID");
        SetCell(item, 4, mat);
        SetCell(item, 5, Text(rs, "MATXT"));
        const QVariant ordered = rs.Value(QStringLiteral("ORQTY"));
        const Quantity ord = Qty(ordered), del = Qty(rs.Value(QStringLiteral("QTYDL")));
        // The open quantity does not go below zero: 10 ordered and 12 delivered gives 0, while 10
        // and 4 gives 6. With neither quantity present the cell stays empty.
        if (del > ord)
            SetNumberCell(item, 6, QStringLiteral("0"), 0);
        else if (HasValue(ordered))
            SetNumberCell(item, 6, modFormat::FormatStandard(ord - del), (ord - del).Raw());
        if (HasValue(ordered))
            SetNumberCell(item, 7, modFormat::FormatStandard(ord), ord.Raw());
        if (HasValue(rs.Value(QStringLiteral("QTYDL"))))
            SetNumberCell(item, 8, modFormat::FormatStandard(del), del.Raw());
        const auto stock = m_stock.constFind(mat);
        // A material without an entry in the page's stock leaves the cell empty, which keeps
        // unknown apart from a stock of 0.
        if (stock != m_stock.constEnd())
            SetNumberCell(item, 9, PlainNumber(*stock), stock->Raw());
        due = rs.Value(QStringLiteral("DTDEL"));
        if (!HasValue(due))
            due = rs.Value(QStringLiteral("REQDT"));
        SetDateCell(item, 10, due);
        SetCell(item, 11, Text(rs, "NAME1"));
        SetCell(item, 12, Text(rs, "ORDNR"));
    }
    QString state = Text(rs, "DOCST");
    // A document row passes no date for its colour; a position row passes the due date found
    // above, with REQDT standing in for a missing DTDEL.
    modServices::SetDocRowColor(item, QStringLiteral("ESD"), state, qint32(position), m_mode == 0 ? QVariant() : due);
}

void frmOdvList::pFastFilter()
{
    try {
        cConditions& c = oCond();
        c.Clear(false);
        // Positions have a state of their own, so in mode 1 the first three entries test POSST.
        // The cancelled and waiting entries test the document's state in both modes.
        const QString stateField = m_mode == 1 ? QStringLiteral("POSST") : QStringLiteral("DOCST");
        const QDateTime now = modEnvironment::Now();
        switch (cmbFast->currentIndex()) {
        case 0:
            AddInCondition(stateField, {"OP", "OW", "CP"});
            break;
        case 1:
            c.Add(stateField, QStringLiteral("CN"), opEqual, relAnd);
            break;
        case 2:
            c.Add(stateField, QStringLiteral("CL"), opEqual, relAnd);
            break;
        case 3:
            AddMonthCondition(QStringLiteral("ORDDT"), now);
            break;
        case 4:
            AddMonthCondition(QStringLiteral("CONDT"), now);
            break;
        case 5:
            // Going to the first of the month before adding one keeps the day out of the sum: from
            // 31 January this gives 1 February.
            AddMonthCondition(QStringLiteral("CONDT"), cCalendar::GetFirstDayofMonth(now).addMonths(1));
            break;
        case 7:
            c.Add(QStringLiteral("DOCST"), QStringLiteral("CA"), opEqual, relAnd);
            break;
        case 8:
            c.Add(QStringLiteral("DOCST"), QStringLiteral("WT"), opEqual, relAnd);
            break;
        // Index 6, the entry for all documents, and -1, no choice, add no condition here.
        default:
            break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("pFastFilter"));
        // The conditions may be half built at this point, so the list is not loaded with them.
        return;
    }
    LoadList();
}

void frmOdvList::pAddFilter()
{
    // Taking out the old conditions on these fields keeps repeated filtering from stacking them: a
    // new purchase reference replaces the last one, and an emptied box lifts it.
    RemoveConditions({QStringLiteral("ORDNR"), QStringLiteral("MATID"), QStringLiteral("ORQTY")});
    if (!txtAcq->text().isEmpty())
        oCond().Add(QStringLiteral("ORDNR"), clsDB::ConvWildcard(txtAcq->text()), opLike, relAnd);
    if (!AddPositionConditions(Place("pAddFilter")))
        return;
    LoadList();
}

// Every condition goes, then the opener's come back.
void frmOdvList::pRemoveFilter()
{
    try {
        oCond().Clear(true);
        for (const cCondItem& c : m_fixed)
            oCond().AddCond(c);
        cmbDocState->setEditText(QString());
        cmbDocType->setEditText(modServices::NoFilterText);
        cmbDtDoc->setEditText(modServices::NoFilterText);
        cmbCli->setEditText(QString());
        txtAcq->clear();
        txtMatCode->clear();
        txtQty->clear();
        SelectFastQuietly(-1);
        // No load follows, so the list stays empty until a quick choice or a filter is applied.
        ClearRows();
    } catch (...) {
        modMessage::ReportCurrentError(Place("pRemoveFilter"));
    }
}

void frmOdvList::OpenView(const QString& docId)
{
    bool edit = false;
    m_app.SD()->showDoc(docId, edit);
}

// Returns true for its four keys even if no document was selected or printing was refused; false
// tells the caller that the key was not handled here.
bool frmOdvList::Command(const QString& key)
{
    cSalesDelivery* sd = m_app.SD();
    const QString doc = SelectedDoc();
    if (key == u"CMD1" || key == u"CMD2") {
        bool edit = key == u"CMD1";
        if (!doc.isEmpty())
            sd->showDoc(doc, edit);
    } else if (key == u"CMD3") {
        // The right is asked at the moment of the click, not taken from m_hidePrices, and a
        // refusal comes before the check for a selected document.
        if (PricesHidden()) {
            cUserManage::ShowNoRights();
        } else if (!doc.isEmpty()) {
            Guarded("ebList_ItemClick", [&] { sd->PrintOrderEx(doc, true); });
        }
    } else if (key == u"CMD4") {
        if (!doc.isEmpty() && m_app.Docs())
            m_app.Docs()->DocFlow(QStringLiteral("O"), doc);
    } else {
        return false;
    }
    return true;
}
