// The work-cycle document's side of its window and of the phase dialog.
#include "cCicLav.h"

#include "cApplication.h"
#include "cBase.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/frmCIC1.h"
#include "windows/frmCICItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// No value gives an empty text, not "0", so a missing quantity can be told from a zero one in the
// dialog.
QString Plain(const std::optional<Quantity>& q) { return q ? q->ToPlainDisplay() : QString(); }

struct Column
{
    const char* caption;
    const char* key;
    int twips;
};
// The position in this table is the column number. pShowItem writes its cells by fixed numbers (0
// to 14), so a column moved or inserted here needs the same change there. The key goes into the
// header item's user data.
const Column kColumns[] = {{"Fase", "POSNR", 500},         {"Lavorazione", "OPERID", 800},
                           {"Centro lavoro", "CDLID", 1440}, {"T. Att.", "TMP1", 500},
                           {"UM Att.", "UM1", 500},         {"T. Avvio", "TMP2", 500},
                           {"UM Avvio", "UM2", 500},        {"T. Lav.", "TMP3", 500},
                           {"UM Lav.", "UM3", 500},         {"T. Nasc.", "TMP4", 500},
                           {"UM Nasc.", "UM4", 500},        {"Istruzione", "PTEXT", 700},
                           {"Descrizione breve", "STEXT", 1000}, {"Controllo", "CTEXT", 1000},
                           {"N° Fasi", "NFQTY", 700}};

} // namespace

// The form lives on this stack frame, so the link has to be dropped before returning, or Form()
// would give a dangling pointer. The result is read from OK, after the modal loop has ended.
bool cCicLav::ShowWindow(cCicLav& doc)
{
    frmCIC1 frm;
    doc.pInitCICForm(frm);
    modModal::ShowModal(frm);
    const bool ok = frm.OK;
    doc.DetachWindow();
    return ok;
}

void cCicLav::DetachWindow()
{
    if (m_frm)
        m_frm->mCIC = nullptr;
    m_frm = nullptr;
}

// Runs before the window is shown, with the phases already read. The links are set first, then the
// list columns are set up before the rows are added.
void cCicLav::pInitCICForm(frmCIC1& frm)
{
    m_frm = &frm;
    frm.mCIC = this;
    // Each step reports its own failure and the filling goes on.
    auto step = [](auto&& f) {
        // Catching inside each step means that, for example, a failed description lookup still
        // leaves captions, lock and phases in place.
        try {
            f();
        } catch (...) {
            modMessage::ReportCurrentError(Place + QStringLiteral("pInitCICForm"));
        }
    };
    step([&] { frm.PrepareForm(); });
    step([&] {
        // The header texts are bound: typing changes the document's header.
        frm.txtSText->setText(HText);
        frm.txtEText->setPlainText(EText);
        // Connected after the texts are set, so only later changes run these handlers. The form is
        // the context object: Qt drops the connections with it, and the document, which outlives
        // the window, is not called from a dead form.
        QObject::connect(frm.txtSText, &QLineEdit::textChanged, &frm, [this](const QString& t) { HText = t; });
        QObject::connect(frm.txtEText, &QPlainTextEdit::textChanged, &frm,
                         [this, &frm] { EText = frm.txtEText->toPlainText(); });
    });
    step([&] {
        QTreeWidget& lv = *frm.lvPos;
        lv.setVisible(false);
        lv.setColumnCount(int(std::size(kColumns)));
        QStringList captions;
        for (const Column& c : kColumns)
            captions << QString::fromUtf8(c.caption);
        lv.setHeaderLabels(captions);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            // The captions are for the user; the column key is kept beside them as data.
            lv.headerItem()->setData(i, Qt::UserRole, QLatin1String(kColumns[i].key));
            lv.header()->resizeSection(i, kColumns[i].twips / modServices::TwipsPerPixel);
        }
        lv.sortItems(0, Qt::AscendingOrder);
        lv.setVisible(true);
    });
    step([&] {
        switch (m_mode) {
        case 0:
            frm.cmdOk->setText(QStringLiteral("Aggiungi"));
            frm.cmdCancel->setText(QStringLiteral("Annulla"));
            frm.setWindowTitle(QStringLiteral("Nuovo ciclo di lavoro: ") + m_matId);
            break;
        case 1:
            frm.cmdOk->setText(QStringLiteral("Aggiorna"));
            frm.cmdCancel->setText(QStringLiteral("Interrompi"));
            frm.setWindowTitle(QStringLiteral("Modifica ciclo di lavoro: ") + m_matId);
            break;
        default:
            // Every mode other than new and edit is for viewing: the controls are locked and the
            // confirming button is hidden.
            modServices::LockAllControls(frm);
            frm.cmdOk->setVisible(false);
            frm.cmdCancel->setText(QStringLiteral("Chiudi"));
            frm.setWindowTitle(QStringLiteral("Visualizza ciclo di lavoro: ") + m_matId);
            break;
        }
    });
    step([&] {
        frm.cmdAdd->setIcon(m_app.imlBar24().Icon(QStringLiteral("+")));
        frm.cmdDel->setIcon(m_app.imlBar24().Icon(QStringLiteral("-")));
    });
    step([&] {
        frm.cmbMatID->setEditText(m_matId);
        // The item is fixed once the document is open; the phases in memory were read for this
        // code.
        modServices::SetLocked(*frm.cmbMatID, true);
    });
    step([&] {
        const QVariant text = m_app.DB()->GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MTEXT"),
                                                      QStringLiteral("MATID = ?"), QString(), {m_matId});
        frm.lblMatDes->setText(text.isNull() ? QString() : text.toString());
    });
    // One step for each phase, so a phase that fails to show does not keep the following ones out
    // of the list. The index is that of the vector, which pShowItem stores in the row.
    for (int i = 0; i < int(m_phases.size()); ++i)
        step([&] {
            // The row joins the list before it is filled: the tree then owns it, and pShowItem
            // finds the tree it has to sort.
            auto* row = new cValueSortItem;
            frm.lvPos->addTopLevelItem(row);
            pShowItem(*row, i);
        });
    // Three phases read make the counter 3, and the next number proposed is "40".
    Counter = qint32(m_phases.size());
}

void cCicLav::pShowItem(QTreeWidgetItem& row, int index)
{
    const Phase& p = m_phases.at(std::size_t(index));
    cBase* base = m_app.Base();
    // The stored number, whatever it is: the row carries its own phase.
    row.setText(0, QString::number(p.posNr));
    // The number is also given as a value for sorting, since as text "100" would come before "20".
    row.setData(0, cValueSortItem::SortValueRole, qlonglong(p.posNr));
    // Links the row to its phase. Sorting moves rows but not phases, so the row's place in the
    // list must not be used as an index.
    row.setData(0, PhaseRole, index);
    row.setText(1, base && !p.operId.isEmpty() ? base->GetOperText(p.operId) : QString());
    row.setText(2, base && !p.cdlId.isEmpty() ? base->GetCdlText(p.cdlId) : QString());
    for (int i = 0; i < 4; ++i) {
        // Each time and its unit take two neighbouring columns from 3 on: for i = 2 they are 7 and
        // 8, "T. Lav." and "UM Lav.". A missing time shows as "0" here, whereas the dialog leaves
        // its box empty.
        row.setText(3 + 2 * i, p.tcic[i] ? p.tcic[i]->ToPlainDisplay() : QStringLiteral("0"));
        row.setText(4 + 2 * i, p.umtc[i]);
    }
    row.setText(11, p.pText);
    row.setText(12, p.eText);
    row.setText(13, p.cText);
    row.setText(14, Plain(p.nfQty));
    // Sorting again puts a renumbered phase in its new place; the row reference stays valid
    // because only the order changes.
    if (QTreeWidget* lv = row.treeWidget())
        lv->sortItems(0, Qt::AscendingOrder);
}

bool cCicLav::ValidateItem(frmCICItem& dlg)
{
    // Read as AddItem and OpenItem will read it: what they would refuse, the dialog keeps.
    try {
        Phase p;
        // Reads into a phase that is then thrown away; only whether it throws matters. OpenItem
        // tags the number box with the phase number and AddItem sets no tag, so an empty tag means
        // a new phase.
        ReadDialog(dlg, p, modServices::ControlTag(dlg.txtPos).trimmed().isEmpty());
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("ValidateItem"));
        return false;
    }
}

void cCicLav::pSetItemForm(frmCICItem& dlg)
{
    dlg.txtPos->setVisible(true);
    dlg.lblPos->setText(QStringLiteral("Fase"));
    dlg.mCIC = this;
    // The dialog gets a pointer to the document's own vector, not a copy, so it sees the current
    // phases, including those flagged as deleted.
    dlg.rsCIC = &m_phases;
    // Stored times have decimals: an existing phase shows them and takes them back.
    dlg.SetTimeDecimals(true);
}

// Starts from a copy of the phase, so what the dialog does not show, such as the flag and the
// loaded number, is carried over. The result replaces the phase only at the end: a refused box
// throws and leaves it as it was.
void cCicLav::ReadDialog(const frmCICItem& dlg, Phase& p, bool isNew)
{
    // One Italian reading for every number box; the first that holds no
    // number, or one below 0, refuses the whole phase before it changes.
    Phase read = p;
    // The two flags choose what an empty box means: zero, keep the present value, or, with neither
    // set, a refusal. A box with a number sets the column in all three cases.
    auto number = [&](const QLineEdit* box, std::optional<Quantity>& column, bool emptyIsZero, bool emptyKeeps) {
        if (const std::optional<Quantity> v = frmCICItem::Number(box, !emptyIsZero && !emptyKeeps))
            column = v;
        else if (emptyIsZero)
            column = Quantity();
    };
    read.matId = m_matId;
    read.type = m_type;
    // The boxes show descriptions; the codes to store are in their tags. The units below work the
    // same way.
    read.operId = modServices::ControlTag(dlg.cmbLav);
    read.cdlId = modServices::ControlTag(dlg.cmbCDL);
    read.posNr = dlg.txtPos->text().trimmed().toInt();
    read.matSe = dlg.cmbMatID->currentText();
    for (int i = 0; i < 4; ++i) {
        // Times: an empty box keeps an existing phase's time and gives 0 to a new one.
        number(dlg.txtTmp[i], read.tcic[i], isNew, !isNew);
        read.umtc[i] = modServices::ControlTag(dlg.cmbUM[i]);
        // Piece counts: empty is 0 for an existing phase and an error for a new one.
        number(dlg.txtUt[i], read.pcic[i], !isNew, false);
    }
    read.pText = dlg.txtPText->text();
    read.eText = dlg.EText->toPlainText();
    read.cText = dlg.txtCtext->toPlainText();
    // An existing phase without a number of operations shows an empty box:
    // left empty, there is nothing to convert.
    number(dlg.txtNFQty, read.nfQty, false, !isNew && !p.nfQty);
    p = std::move(read);
}

// The item code only serves to propose the number; the dialog's own item box starts empty.
void cCicLav::AddItem(const QString& sMatID)
{
    try {
        frmCICItem dlg;
        pSetItemForm(dlg);
        dlg.setWindowTitle(QStringLiteral("Nuova fase"));
        dlg.lblTitle->setText(QStringLiteral("nuova fase per ciclo ") + m_matId);
        dlg.cmbMatID->setEditText(QString());
        dlg.txtPos->setText(ProposedNumber(sMatID));
        modModal::ShowModal(dlg);
        // Cancelling leaves both the phases and the counter as they were.
        if (!dlg.OK)
            return;
        Phase p;
        ReadDialog(dlg, p, true);
        // The phase is stored first because the row needs its index. Without a window the phase is
        // still added, only no row is made.
        const int index = AddPhase(std::move(p));
        if (m_frm) {
            auto* row = new cValueSortItem;
            m_frm->lvPos->addTopLevelItem(row);
            pShowItem(*row, index);
        }
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("AddItem"));
    }
}

void cCicLav::OpenItem(QTreeWidgetItem& row)
{
    try {
        bool known = false;
        const int index = row.data(0, PhaseRole).toInt(&known);
        // A row without a phase index, or with one outside the vector, is ignored without a
        // message.
        if (!known || index < 0 || index >= int(m_phases.size()))
            return;
        const Phase& p = m_phases[std::size_t(index)];
        cBase* base = m_app.Base();
        frmCICItem dlg;
        pSetItemForm(dlg);
        dlg.setWindowTitle(QStringLiteral("Modifica fase"));
        const QString nr = QString::number(p.posNr);
        dlg.lblTitle->setText(QStringLiteral("fase ") + nr + QStringLiteral(" per ciclo ") + m_matId);
        // Tag and text are set together: ReadDialog takes the code from the tag, so a phase opened
        // and confirmed unchanged keeps its operation.
        modServices::SetControlTag(dlg.cmbLav, p.operId);
        dlg.cmbLav->setEditText(base && !p.operId.isEmpty() ? base->GetOperText(p.operId) : QString());
        modServices::SetControlTag(dlg.cmbCDL, p.cdlId);
        dlg.cmbCDL->setEditText(base && !p.cdlId.isEmpty() ? base->GetCdlText(p.cdlId) : QString());
        dlg.txtPos->setText(nr);
        // This tag marks the phase as an existing one for ValidateItem, even after the user types
        // another number in the box.
        modServices::SetControlTag(dlg.txtPos, nr);
        dlg.cmbMatID->setEditText(p.matSe);
        dlg.lblMatDes->setText(Materials && !p.matSe.isEmpty() ? Materials->GetMaterialAttr(0, p.matSe).toString()
                                                               : QString());
        for (int i = 0; i < 4; ++i) {
            // A phase without a time shows an empty box, and leaving it empty keeps it without
            // one.
            dlg.txtTmp[i]->setText(Plain(p.tcic[i]));
            modServices::SetControlTag(dlg.cmbUM[i], p.umtc[i]);
            dlg.cmbUM[i]->setEditText(base && !p.umtc[i].isEmpty() ? base->GetUnitDescription(p.umtc[i]) : QString());
            dlg.txtUt[i]->setText(Plain(p.pcic[i]));
        }
        dlg.txtPText->setText(p.pText);
        dlg.EText->setPlainText(p.eText);
        dlg.txtCtext->setPlainText(p.cText);
        dlg.txtNFQty->setText(Plain(p.nfQty));
        if (m_mode == 2) {
            dlg.cmdOk->setVisible(false);
            dlg.cmdCancel->setText(QStringLiteral("Chiudi"));
            modServices::LockAllControls(dlg);
        }
        modModal::ShowModal(dlg);
        // In view mode nothing is taken back, whatever the dialog's result.
        if (!dlg.OK || m_mode == 2)
            return;
        // Works on a copy, so a box refused by ReadDialog leaves the stored phase and the list row
        // unchanged. ChangePhase then sets the flag.
        Phase changed = m_phases[std::size_t(index)];
        ReadDialog(dlg, changed, false);
        ChangePhase(index, changed);
        pShowItem(row, index);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("OpenItem"));
    }
}

void cCicLav::DeleteItem(QTreeWidgetItem& row)
{
    try {
        bool known = false;
        const int index = row.data(0, PhaseRole).toInt(&known);
        if (!known || index < 0 || index >= int(m_phases.size()))
            return;
        if (DeleteItem(index))
            delete &row;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("DeleteItem"));
    }
}
