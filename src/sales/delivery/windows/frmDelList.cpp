/*
 * Shows delivery notes in a list, one row per note in mode 0 and one row per position in the other
 * mode. The constructor lays out the filter boxes, InitList fixes the mode, commands and columns,
 * and FillRow then writes the cells by position in that same column order. The filter methods
 * share one set of conditions, reached through oCond(): they change it first and call LoadList
 * last, so a failed change loads nothing. Command and OpenView pass the chosen note on to the
 * sales service, which checks the rights.
 */
#include "windows/frmDelList.h"

#include "ValueRules.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocs.h"
#include "cSalesDelivery.h"
#include "cSetting.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "controls/modFormat.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QLineEdit>

frmDelList::frmDelList(cApplication& app, QWidget* owner) : cSalesListWindow(app, QStringLiteral("frmDelList"), owner)
{
    AddBox(picFilter, QStringLiteral("Businness partner"), cmbCli);
    AddBox(picFilter, QStringLiteral("Data Consegna"), cmbDtDoc);
    AddBox(picFilter, QStringLiteral("Stato Documento"), cmbDocState);
    AddBox(picFilter, QStringLiteral("Rif. Doc/Bolla"), txtAcq);
    AddBox(picFilter, QStringLiteral("Limite Righe a:"), txtNRow);
    AddBox(picPos, QStringLiteral("Codice Materiale"), txtMatCode);
    AddBox(picPos, QStringLiteral("Descrizione"), txtTxEx);
    AddBox(picPos, QStringLiteral("Quantità ordine"), cmbQty);
    AddBox(picPos, QString(), txtQty);
    // The window offers no choice of document type, so this box stays hidden.
    cmbDocType->setVisible(false);
    txtNRow->setText(app.Setting().GetElement(QStringLiteral("MaxRow"), QStringLiteral("FilterList"), 200));
    // The order matters: pFastFilter switches on the index of the entry. "Doc. Aperti" is 0, "In
    // Ritardo" is 6 and "Tutti i documenti" is 8. A new entry in the middle shifts the cases after
    // it.
    SetFastEntries({QStringLiteral("Doc. Aperti"), QStringLiteral("Doc. Consegnati"), QStringLiteral("Doc. Raggruppati"),
                    QStringLiteral("Gruppo consegne"), QStringLiteral("Doc. Fatturati"), QStringLiteral("Doc. Annullati"),
                    QStringLiteral("In Ritardo"), QStringLiteral("Tutti del mese"), QStringLiteral("Tutti i documenti")});
    connect(cmbCli, &cPickCombo::dropDown, this, [this] { PickCustomer(true); });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] { PickDate(); });
    connect(cmbDocState, &cPickCombo::dropDown, this, [this] { PickDocState(); });
}

void frmDelList::InitList(qint32 mode, std::shared_ptr<cConditions> conditions)
{
    // conditions is handed over here and must not be used further down.
    Prepare(mode, std::move(conditions));
    // A failure while the bars are built is reported and goes no further, so the columns below are
    // still created.
    try {
        // The keys are the ones Command compares; a key added here needs its branch there.
        AddCommandBar(QStringLiteral("Lista Consegne"), QStringLiteral("List documenti di consegna"),
                      {{"CMD1", "Apri consegna", 6, "Apre il documento di consegna selezionato"},
                       {"CMD2", "Visualizza", 6, "Visualizza la consegna selezionata"},
                       {"CMD7", "Stampa Consgna", 21, "Stampa il documento di consegna"},
                       {"CMD6", "Stampa DDT", 21, "Stampa il documento di trasporto selezionato"},
                       {"CMD4", "Flusso Doc", 62, "Visualizza il flusso del documento di vendita selezionato"},
                       {"CMD3", "Crea Gruppo", 6, "Crea un nuovo gruppo di consegne"}});
        AddStandardBars(QStringLiteral("Aggiorna la lista dati"), QStringLiteral("Stampa lista"));
    } catch (...) {
        modMessage::ReportCurrentError(Place("pSetCmdBar"));
    }
    // FillRow counts columns by position, not by key, so both lists must keep step with it. COL6,
    // for example, stands at index 5 by document but at index 9 by position, where COL4 is left
    // out and COL9 to COL13 come in.
    if (m_mode == 0)
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 2000, false, kText},
                      {"COL3", "Stato", 1440, false, kText},
                      {"COL4", "Dt Doc.", 1440, false, kDate},
                      {"COL5", "Dt Con.", 1440, false, kDate},
                      {"COL6", "Denstinatario", 2500, false, kText},
                      {"COL7", "N° DDT", 900, false, kDocNumber},
                      {"COL8", "Dt. DDT", 1200, false, kDate}});
    else
        BuildColumns({{"COL1", "N°Doc.", 1440, false, kDocNumber},
                      {"COL2", "Tipo Doc.", 2000, false, kText},
                      {"COL3", "Stato", 1440, false, kText},
                      {"COL5", "Dt Con.", 1440, false, kDate},
                      {"COL9", "Pos.", 800, true, kNumber},
                      {"COL10", "Materiale", 1800, false, kText},
                      {"COL11", "Descrizione", 2000, false, kText},
                      {"COL12", "Qt.tà", 900, true, kStandard},
                      {"COL13", "UM", 500, false, kText},
                      {"COL6", "Denstinatario", 2500, false, kText},
                      {"COL7", "N° DDT", 900, false, kDocNumber},
                      {"COL8", "Dt. DDT", 1200, false, kDate}});
    cmbFast->setCurrentIndex(0);
}

QString frmDelList::SourceView() const
{
    return m_mode == 0 ? QStringLiteral("LDELLIST") : QStringLiteral("LDELLISTDET");
}

// Fills one row from left to right. The first three cells are the same in both modes; after them c
// carries the column index.
void frmDelList::FillRow(cValueSortItem& item, const Recordset& rs, qint64 position)
{
    SetDocNumberCell(item, 0, rs.Value(QStringLiteral("DOCNR")), rs.Value(QStringLiteral("DOCYE")));
    SetCell(item, 1, Text(rs, "TDOCT"));
    SetCell(item, 2, Text(rs, "TSTATE").trimmed());
    // By document, c takes the note date at 3, the delivery date at 4 and the name at 5. By
    // position, the delivery date is at 3, the position data at 4 to 8 and the name at 9.
    int c = 3;
    if (m_mode == 0)
        SetDateCell(item, c++, rs.Value(QStringLiteral("ORDDT")));
    SetDateCell(item, c++, rs.Value(QStringLiteral("CONDT")));
    if (m_mode != 0) {
        const QString pos = Text(rs, "POSID");
        // The cell gets the position as text and as a number; text that is no number counts as 0.
        SetNumberCell(item, c++, pos, pos.toLongLong());
        SetCell(item, c++, Text(rs, "MATID"));
        SetCell(item, c++, Text(rs, "MATXT"));
        // The quantity is brought to a six-decimal value first, so that the shown text and the raw
        // number come from the same value.
        const QVariant q = ValueRules::Coerce(rs.Value(QStringLiteral("ORQTY")), ColumnKind::Decimal6, 0, false,
                                              QStringLiteral("ORQTY"));
        if (HasValue(q))
            SetNumberCell(item, c, modFormat::FormatStandard(q.value<Quantity>()), q.value<Quantity>().Raw());
        // The index moves on even when the quantity is Null and its cell stays unset; otherwise
        // the unit would land in the quantity column.
        ++c;
        SetCell(item, c++, Text(rs, "UMQTY"));
    }
    SetCell(item, c++, Text(rs, "NAME1"));
    const QString ddt = Text(rs, "DDTNR").trimmed();
    if (!ddt.isEmpty())
        SetDocNumberCell(item, c, ddt, rs.Value(QStringLiteral("DDTYE")));
    // The same holds for a note without a DDT number: the date must still go into the last column.
    ++c;
    SetDateCell(item, c, rs.Value(QStringLiteral("DTDEL")));
    // The colour depends on the state code in DOCST and the delivery date, not on the state text
    // shown in the third column.
    QString state = Text(rs, "DOCST");
    modServices::SetDocRowColor(item, QStringLiteral("EDL"), state, qint32(position), rs.Value(QStringLiteral("CONDT")));
}

// Every fast filter starts from no condition at all.
void frmDelList::pFastFilter()
{
    try {
        cConditions& c = oCond();
        c.Clear(true);
        auto add = [&c](const char* field, const QVariant& value, int op, int relation) {
            c.Add(QLatin1String(field), value, op, relation, QString(), QVariant(), true);
        };
        switch (cmbFast->currentIndex()) {
        case 0:
            add("DOCST", QStringLiteral("OP"), opEqual, relNone);
            break;
        case 1:
            add("DOCST", QStringLiteral("CN"), opEqual, relNone);
            break;
        case 2:
            add("DOCST", QStringLiteral("RG"), opEqual, relNone);
            break;
        case 3:
            add("DOCTP", QStringLiteral("CGR"), opEqual, relNone);
            break;
        case 4:
            add("DOCST", QStringLiteral("CL"), opEqual, relNone);
            break;
        case 5:
            add("DOCST", QStringLiteral("CA"), opEqual, relNone);
            break;
        case 6:
            // Late means still open, due today or earlier and without a DDT year. On 10 March an
            // open note due on 10 March is already listed, one due on 11 March is not.
            add("DOCST", QStringLiteral("OP"), opEqual, relAnd);
            add("CONDT", modEnvironment::Today(), opLessEqual, relAnd);
            add("DDTYE", QStringLiteral("IS NULL"), opIs, relAnd);
            break;
        case 7:
            AddMonthCondition(QStringLiteral("CONDT"), modEnvironment::Now(), relNone, true);
            break;
        // Entry 8, or no entry at all (-1), adds nothing, so the cleared conditions let documents
        // of any state through, up to the row limit.
        default:
            break;
        }
    } catch (...) {
        // The conditions may be half built at this point, so the list is not loaded with them.
        modMessage::ReportCurrentError(QStringLiteral("pFastFilter"));
        return;
    }
    LoadList();
}

void frmDelList::pAddFilter()
{
    try {
        // The earlier material and quantity conditions go first, so that applying the filter again
        // replaces them instead of adding to them. Other conditions, such as those of the fast
        // filter, stay.
        RemoveConditions({QStringLiteral("MATID"), QStringLiteral("ORQTY")});
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pSetFilter "));
        return;
    }
    if (!AddPositionConditions(QStringLiteral("pSetFilter ")))
        return;
    LoadList();
}

void frmDelList::pRemoveFilter()
{
    try {
        oCond().Clear(true);
        cmbCli->setEditText(QString());
        cmbDtDoc->setEditText(QString());
        cmbDocState->setEditText(QString());
        txtMatCode->clear();
        txtQty->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        return;
    }
    // Selecting the entry already shown would not run it.
    SelectFastQuietly(0);
    // Entry 0 applies here, so removing the filter leads back to the open documents ("OP"), not to
    // the whole list.
    pFastFilter();
}

void frmDelList::OpenView(const QString& docId)
{
    // ShowDelivery takes the flag by reference, hence the variable. With false it asks for the
    // viewing right only.
    bool edit = false;
    m_app.SD()->ShowDelivery(docId, edit);
}

// Returns true for a key that belongs to this window, even when no note is selected and nothing
// happens; false means the key was not handled here.
bool frmDelList::Command(const QString& key)
{
    cSalesDelivery* sd = m_app.SD();
    const QString doc = SelectedDoc();
    if (key == u"CMD1" || key == u"CMD2") {
        // CMD1 asks for editing, CMD2 for viewing. ShowDelivery sets the flag back to false when
        // the editing right is missing, and the note then opens for viewing.
        bool edit = key == u"CMD1";
        if (!doc.isEmpty())
            sd->ShowDelivery(doc, edit);
    } else if (key == u"CMD7" || key == u"CMD6") {
        if (!doc.isEmpty())
            Guarded("ebList_ItemClick", [&] { sd->PrintDeliveryEx(doc, key == u"CMD6"); });
    } else if (key == u"CMD4") {
        if (!doc.isEmpty() && m_app.Docs())
            m_app.Docs()->DocFlow(QStringLiteral("C"), doc);
    } else if (key == u"CMD3") {
        // Grouping needs no selected note, so doc is not checked.
        sd->AddGrpDel();
    } else {
        return false;
    }
    return true;
}
