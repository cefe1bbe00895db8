/*
 * Shows the invoices of one class in the shared sales list window, by document or by position, and
 * runs the commands on the selected row. Init_Form sets the class, lets Prepare fix mode and
 * source view, builds bars and columns, and starts the first load by choosing the first quick
 * filter. The quick and detailed filters change the shared conditions and call LoadList, which
 * brings the rows back one at a time through FillRow. The column order in pInitList and the cell
 * indexes in FillRow have to agree in both modes.
 */
#include "windows/frmFatList.h"

#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cSalesDelivery.h"
#include "controls/CTexNum.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "controls/modFormat.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

frmFatList::frmFatList(cApplication& app, QWidget* owner) : cSalesListWindow(app, QStringLiteral("frmFatList"), owner)
{
    txtYear = new QLineEdit(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    CTexNum::Attach(txtYear, false);
    AddBox(picFilter, QStringLiteral("Anno"), txtYear);
    AddBox(picFilter, QStringLiteral("Tipo Documento"), cmbDocType);
    AddBox(picFilter, QStringLiteral("Stato Documento"), cmbDocState);
    AddBox(picFilter, QStringLiteral("Data Fattura"), cmbDtDoc);
    AddBox(picFilter, QStringLiteral("Cliente"), cmbCli);
    AddBox(picFilter, QStringLiteral("Rif. Acquisto"), txtAcq);
    AddBox(picPos, QStringLiteral("Codice Materiale"), txtMatCode);
    AddBox(picPos, QStringLiteral("Quantità ordine"), cmbQty);
    // With an empty caption AddBox names the number rule of this box after the label above it,
    // here "Quantità ordine".
    AddBox(picPos, QString(), txtQty);
    AddBox(picPos, QStringLiteral("Descrizione"), txtTxEx);
    // RowLimit returns 0 in this window, so the limit box has no effect and stays hidden; LoadList
    // still checks its text.
    txtNRow->setVisible(false);
    SetFastEntries({QStringLiteral("Doc. Aperti"), QStringLiteral("Doc. in attesa"), QStringLiteral("Doc. Completi"),
                    QStringLiteral("Tutti del mese"), QStringLiteral("Tutti i documenti!")});
    connect(cmbDocType, &cPickCombo::dropDown, this, [this] { PickDocType(QStringLiteral("F")); });
    connect(cmbDocState, &cPickCombo::dropDown, this, [this] { PickDocState(); });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { PickDate(); });
    connect(cmbCli, &cPickCombo::dropDown, this, [this] { PickCustomer(false); });
}

void frmFatList::Init_Form(const QString& FType, std::shared_ptr<cConditions> cCond, qint32 Mode)
{
    try {
        // Set before pInitList, which asks Sales() for the partner's heading.
        m_class = FType;
        // A caller's own set is taken as it is, without a class condition being added, so it has
        // to bring that itself.
        if (!cCond) {
            cCond = std::make_shared<cConditions>();
            cCond->Add(QStringLiteral("FTYPE"), FType, opEqual, relAnd, QString(), QVariant(), true);
        }
        // Has to precede the next two calls: both choose their layout by m_mode, which is set in
        // here.
        Prepare(Mode, std::move(cCond));
        pSetCmdBar();
        pInitList();
        // Filled before the quick filter runs, since that checks this box and may use its year.
        txtYear->setText(QString::number(modEnvironment::Today().year()));
        // The change from -1 to 0 emits the signal that runs pFastFilter and so the first load. If
        // 0 were already current, nothing would be loaded here.
        cmbFast->setCurrentIndex(0);
    } catch (...) {
        modMessage::ReportCurrentError(Place("Init_Form"));
    }
}

// Prepare calls this once m_mode is set; the answer decides which columns FillRow can ask for.
QString frmFatList::SourceView() const
{
    return m_mode == 0 ? QStringLiteral("LFATLIST") : QStringLiteral("LFATLISTDET");
}

void frmFatList::pSetCmdBar()
{
    try {
        AddCommandBar(QStringLiteral("Lista Fatture"), QStringLiteral("List documenti di fattura"),
                      {{"CMD1", "Apri fattura", 6, "Apre in modifica il documento selezionato"},
                       {"CMD2", "Visualizza", 6, "Visualizza il documento selezionato"},
                       {"CMD3", "Stampa Doc", 21, "Stampa il documento di fattura selezionato"},
                       {"CMD4", "Flusso Doc", 62, "Visualizza il flusso del documento di fattura selezionato"},
                       {"COPY", "Copia Fatt.", 6, "copia documento fattura in uno nuovo"}});
        // AddCommandBar suspends the bar's repainting and this call resumes it, so the two belong
        // together in this order.
        AddStandardBars(QString(), QString());
        // The view column that FillRow shows as the amount, kept here so that the parameter is not
        // looked up for each row; NETVL serves when there is no base object.
        m_amountField = m_app.Base() ? m_app.Base()->GetParamString(QStringLiteral("ODV_IMPVL_FIELD"), QStringLiteral("NETVL"))
                                     : QStringLiteral("NETVL");
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSetCmdBar"));
    }
}

// The place of a column in these lists is the cell index FillRow writes to, whatever the number in
// its key: COL6 is cell 5 by document and cell 9 by position.
void frmFatList::pInitList()
{
    const char* partner = Sales() ? "Cliente" : "Fornitore";
    if (m_mode == 0)
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 1440, false, kText},
                      {"COL3", "Stato", 1440, false, kText},
                      {"COL4", "Dt Doc.", 1440, false, kDate},
                      {"COL5", "Dt Fat.", 1440, false, kDate},
                      {"COL6", partner, 1440, false, kText},
                      {"COL7", "Importo", 1440, true, kStandard}});
    else
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 1440, false, kText},
                      {"COL3", "Stato", 1440, false, kText},
                      {"COL5", "Dt Fat.", 1440, false, kDate},
                      {"COL8", "Pos", 600, false, kText},
                      {"COL9", "Materiale", 1800, false, kText},
                      {"COL10", "Descrizione", 2500, false, kText},
                      {"COL11", "Q.tà", 900, true, kStandard},
                      {"COL12", "UM", 600, false, kText},
                      {"COL6", partner, 1440, false, kText}});
}

// Only the first three cells are common to both modes. The position counts from 1 in the whole
// result, not in the page, so the row colouring runs on unbroken from one page to the next.
void frmFatList::FillRow(cValueSortItem& item, const Recordset& rs, qint64 position)
{
    SetDocNumberCell(item, 0, rs.Value(QStringLiteral("DOCNR")), rs.Value(QStringLiteral("DOCYE")));
    SetCell(item, 1, Text(rs, "TDOCT"));
    SetCell(item, 2, Text(rs, "TSTATE").trimmed());
    if (m_mode == 0) {
        SetDateCell(item, 3, rs.Value(QStringLiteral("ORDDT")));
        SetDateCell(item, 4, rs.Value(QStringLiteral("CONDT")));
        SetCell(item, 5, Text(rs, "NAME1"));
        const QVariant v = ValueRules::Coerce(rs.Value(m_amountField), ColumnKind::Decimal4, 0, false, m_amountField);
        // Without a value the cell stays blank and gets no sort value. Otherwise the raw integer
        // is stored beside the text, as formatted text would put 1000 before 200.
        if (HasValue(v))
            SetNumberCell(item, 6, modFormat::FormatStandard(v.value<Currency>()), v.value<Currency>().Raw());
    } else {
        SetDateCell(item, 3, rs.Value(QStringLiteral("CONDT")));
        SetCell(item, 4, Text(rs, "POSID"));
        SetCell(item, 5, Text(rs, "MATID"));
        SetCell(item, 6, Text(rs, "MATXT"));
        const QVariant q = ValueRules::Coerce(rs.Value(QStringLiteral("ORQTY")), ColumnKind::Decimal6, 0, false,
                                              QStringLiteral("ORQTY"));
        if (HasValue(q))
            SetNumberCell(item, 7, modFormat::FormatStandard(q.value<Quantity>()), q.value<Quantity>().Raw());
        SetCell(item, 8, Text(rs, "UMQTY"));
        SetCell(item, 9, Text(rs, "NAME1"));
    }
    QString state = Text(rs, "DOCST");
    modServices::SetDocRowColor(item, Sales() ? QStringLiteral("ESD") : QStringLiteral("EMM"), state, qint32(position),
                                rs.Value(QStringLiteral("CONDT")));
}

void frmFatList::pFastFilter()
{
    // Checked before the conditions are touched, so a bad year leaves both them and the rows as
    // they were.
    if (!CTexNum::CheckBoxes({txtYear}))
        return;
    try {
        cConditions& c = oCond();
        // Quick filters replace each other: what the previous one added must go, or the state
        // conditions would be joined with AND.
        c.Clear(false);
        switch (cmbFast->currentIndex()) {
        case 0:
            AddInCondition(QStringLiteral("DOCST"), {"OP", "WT"});
            break;
        case 1:
            c.Add(QStringLiteral("DOCST"), QStringLiteral("WT"), opEqual, relAnd);
            break;
        case 2:
            // Only this entry looks at the year: with 2024 in the box it asks for DOCYE = 2024 and
            // DOCST = CL, with an empty box for closed documents of every year.
            if (!txtYear->text().isEmpty())
                c.Add(QStringLiteral("DOCYE"), txtYear->text(), opEqual, relAnd);
            c.Add(QStringLiteral("DOCST"), QStringLiteral("CL"), opEqual, relAnd);
            break;
        case 3:
            AddMonthCondition(QStringLiteral("CONDT"), modEnvironment::Now());
            break;
        // The last entry adds nothing and so lists whatever the remaining conditions allow.
        default:
            break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place("pFastFilter"));
        // No load with a half-built set of conditions; the rows on show stay.
        return;
    }
    LoadList();
}

// Refines the present conditions instead of starting afresh, so a quick filter or a choice from
// the drop-down boxes goes on applying.
void frmFatList::pAddFilter()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // Removed first so that repeated use does not pile up: DOCYE = 2024 left beside a new DOCYE =
    // 2025 would match no row.
    RemoveConditions({QStringLiteral("DOCYE"), QStringLiteral("MATID"), QStringLiteral("ORQTY")});
    if (!txtYear->text().isEmpty())
        oCond().Add(QStringLiteral("DOCYE"), txtYear->text(), opEqual, relAnd);
    // False means that an edit could not be ended or the quantity could not be read; the list is
    // then not reloaded.
    if (!AddPositionConditions(QStringLiteral("pSetFilter ")))
        return;
    LoadList();
}

// Leaves the list empty and loads nothing; the next filter or refresh does that.
void frmFatList::pRemoveFilter()
{
    try {
        oCond().Clear(false);
        for (QComboBox* box : {static_cast<QComboBox*>(cmbDocState), static_cast<QComboBox*>(cmbDocType),
                               static_cast<QComboBox*>(cmbDtDoc)})
            box->setEditText(modServices::NoFilterText);
        txtAcq->clear();
        txtMatCode->clear();
        txtQty->clear();
        // Done quietly, because the change signal would run pFastFilter and load the list that is
        // about to be emptied.
        SelectFastQuietly(-1);
        ClearRows();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
    }
}

// False opens the document for viewing; CMD1 passes true to edit it.
void frmFatList::OpenView(const QString& docId) { m_app.SD()->ShowInvoice(docId, false); }

// True means the key belongs to this window, even if no row is selected and nothing happens. False
// lets ItemClick go on to the standard keys.
bool frmFatList::Command(const QString& key)
{
    cSalesDelivery* sd = m_app.SD();
    const QString doc = SelectedDoc();
    if (key == u"CMD1" || key == u"CMD2") {
        if (!doc.isEmpty())
            sd->ShowInvoice(doc, key == u"CMD1");
    } else if (key == u"CMD3") {
        if (!doc.isEmpty())
            Guarded("ebList_ItemClick", [&] { sd->PrintInvoiceEx(doc); });
    } else if (key == u"CMD4") {
        if (!doc.isEmpty() && m_app.Docs())
            m_app.Docs()->DocFlow(QStringLiteral("F"), doc);
    } else if (key == u"COPY") {
        if (doc.isEmpty())
            return true;
        // An empty id means there is no copy to show; otherwise the new document opens at once for
        // editing.
        const QString copy = sd->CopyDoc(doc);
        if (!copy.isEmpty())
            sd->ShowInvoice(copy, true);
    } else {
        return false;
    }
    return true;
}
