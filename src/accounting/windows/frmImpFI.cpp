/*
 * Imports invoices from Excel files: a single file or, in ThreeBooks mode, a ledger, a VAT and a
 * partner file. cmdOk_Click reads them into m_lists and pUpdateGrid shows the invoices; the user
 * can then assign suppliers and payment terms through Associate before cmdSave_Click checks and
 * stores the result. m_lists is the data and the grid a view of it, with m_rowInvoice leading from
 * a row back to its invoice. Buttons are enabled as this sequence advances. Grid rows count from 1
 * here, whereas Qt's signals and m_rowInvoice count from 0.
 */
#include "windows/frmImpFI.h"

#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cFinancial.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cRsFields.h"
#include "clsDB.h"
#include "controls/cGrid.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FileFilter = QStringLiteral("File excel corvane (*.xls*)");
// Two different marks for the same kind of cell. "si" is written from the flags of an invoice when
// the grid is filled and blocks a new choice; "Ok" is written after a choice by hand, which can
// still be changed while it stands.
const QString Mark = QStringLiteral("si");
const QString Associated = QStringLiteral("Ok");

QPushButton* Picture(cApplication& app, QWidget* parent, const char* name, const char* picture, const QString& caption,
                     const QString& tip)
{
    auto* b = new QPushButton(app.imlBar16().Icon(QLatin1String(picture)), caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Without this, a push button inside a dialog could be triggered by the Enter key.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmImpFI::frmImpFI(cApplication& app, ImpMode mode, QWidget* owner)
    : QWidget(owner, Qt::Window), m_app(app), m_mode(mode)
{
    const bool three = mode == ImpMode::ThreeBooks;
    // The name has to be set early: Place() and the error text of pInitList are built from it.
    setObjectName(three ? QStringLiteral("frmImpFI") : QStringLiteral("frmImpBdg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Importazione dati Corvane"));
    // Double-clicks on the grid open documents through this callable. It asks for FI() at each
    // call, so the object need not exist yet when the window is built.
    openDocument = [this](const QString& id, bool edit) {
        if (cFinancial* fi = m_app.FI())
            fi->showDoc(id, edit);
        else
            cApplication::ShowNotAvailable();
    };

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* files = new QGridLayout(frame);
    // Adds one row for a file and stores the new box and button in the members passed by
    // reference. The number in which ends up in the box's name and tells cmdFile_Click which row
    // was used.
    const auto fileRow = [&](int row, const QString& label, const QString& tip, QLineEdit*& box, QPushButton*& button,
                             const char* name, int which) {
        files->addWidget(new QLabel(label, frame), row, 0);
        box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtFile%1").arg(which));
        box->setToolTip(tip);
        files->addWidget(box, row, 1);
        button = new QPushButton(QStringLiteral("..."), frame);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        files->addWidget(button, row, 2);
        connect(button, &QPushButton::clicked, this, [this, which] { cmdFile_Click(which); });
    };
    fileRow(0, three ? QStringLiteral("File mastrino") : QStringLiteral("File budget"),
            QStringLiteral("Seleziona il file del mastrino"), txtFile1, cmdFile1, "cmdFile1", 1);
    // In the other mode the second and third box are never created, so code that touches them must
    // know the mode or test the pointer.
    if (three) {
        fileRow(1, QStringLiteral("File IVA"), QStringLiteral("seleziona il file dati IVA"), txtFile2, cmdFile2,
                "cmdFile2", 2);
        fileRow(2, QStringLiteral("File Cli./For."), QStringLiteral("Seleziona il file clienti/fornitori"), txtFile3,
                cmdFile3, "cmdFile3", 3);
    }

    grdCons = new cGrid(this);
    grdCons->setObjectName(QStringLiteral("grdCons"));
    grdCons->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCons->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(grdCons, &QTableWidget::itemSelectionChanged, this, [this] {
        DocWindows::Guarded(Place(), "grdCons_SelectionChange", [this] { grdCons_SelectionChange(); });
    });
    // Qt counts rows from 0 and the handlers from 1, hence the added one.
    connect(grdCons, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        DocWindows::Guarded(Place(), "grdCons_DblClick", [this, row] { grdCons_DblClick(row + 1); });
    });

    cmdXLS = Picture(app, this, "cmdXLS", "XLS", QString(), QStringLiteral("Esporta in Excel"));
    cmdCnt = Picture(app, this, "cmdCnt", "WZD", QString(), QStringLiteral("Gestione dei conti da importare"));
    cmdFor = Picture(app, this, "cmdFor", "BPF", QString(), QStringLiteral("Associa il fornitore"));
    cmdPag = Picture(app, this, "cmdPag", "DTAB", QString(), QStringLiteral("Metodo Pagamento"));
    cmdSave = Picture(app, this, "cmdSave", "WZD", QStringLiteral("Salva"), QString());
    cmdOk = Picture(app, this, "cmdOk", "OK", QStringLiteral("Importa"), QString());
    cmdCancel = Picture(app, this, "cmdCancel", "Cancel", QStringLiteral("Chiudi"), QString());
    // Nothing has been read yet, so only the account table, the file buttons and "Chiudi" can be
    // used at the start.
    for (QPushButton* b : {cmdXLS, cmdFor, cmdPag, cmdSave, cmdOk})
        b->setEnabled(false);
    // Connects a button to a member function through Guarded. handler is kept as a bare pointer
    // until the click, so it must be a string literal or live as long as the window.
    const auto on = [this](QPushButton* b, const char* handler, void (frmImpFI::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, handler, fn] { DocWindows::Guarded(Place(), handler, [this, fn] { (this->*fn)(); }); });
    };
    on(cmdXLS, "cmdXLS_Click", &frmImpFI::cmdXLS_Click);
    on(cmdCnt, "cmdCnt_Click", &frmImpFI::cmdCnt_Click);
    on(cmdFor, "cmdFor_Click", &frmImpFI::cmdFor_Click);
    on(cmdPag, "cmdPag_Click", &frmImpFI::cmdPag_Click);
    on(cmdSave, "cmdSave_Click", &frmImpFI::cmdSave_Click);
    on(cmdOk, "cmdOk_Click", &frmImpFI::cmdOk_Click);
    on(cmdCancel, "cmdCancel_Click", &frmImpFI::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdXLS, cmdCnt, cmdFor, cmdPag})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdSave, cmdOk, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(grdCons, 1);
    layout->addLayout(buttons);

    pInitList();
    resize(680, 420);
}

QString frmImpFI::Place() const { return QStringLiteral("Form %1->").arg(objectName()); }

void frmImpFI::pInitList()
{
    try {
        struct Col
        {
            const char* key;
            const char* header;
            int width;
            int align;
            bool visible;
            const char* tag;
        };
        // The order here must agree with the values pUpdateGrid passes to AddRow and with the Col
        // constants used to address cells. The last column is hidden and carries the document id
        // for the double-click.
        static const Col cols[] = {
            // The export writes the references and names as text, whatever they look like.
            {"DOCRIF", "N°Doc.", 70, 0, true, "Text"},   {"DATA", "Data Doc", 80, 0, true, "Text"},
            {"IMP", "Importo", 80, 1, true, "Standard"}, {"IVA", "IVA", 80, 1, true, "Standard"},
            {"FORNAME", "Fornitore", 220, 0, true, "Text"}, {"FORFLAG", "Contr.Forn.", 80, 0, true, ""},
            {"PAGFLAG", "Cond.Pag", 80, 0, true, ""},    {"SCAD", "Scadenze", 80, 0, true, "Text"},
            {"DOCID", "DOCID", 100, 0, false, ""},
        };
        for (const Col& c : cols) {
            grdCons->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), c.align, c.width, c.visible);
            // The column just added is the last one, so its header item is at Columns() - 1. An
            // empty tag sets no format.
            if (*c.tag)
                grdCons->horizontalHeaderItem(grdCons->Columns() - 1)
                    ->setData(modServices::GridFormatRole, QLatin1String(c.tag));
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form ") + objectName());
    }
}

// Refills the grid from m_lists and rebuilds m_rowInvoice along with it. It must run whenever
// m_lists is replaced, or rows would lead to the wrong invoices. It also turns a hand-made "Ok"
// into "si", because the marks are written anew from the flags.
void frmImpFI::pUpdateGrid()
{
    grdCons->SetRedraw(false);
    grdCons->setRowCount(0);
    m_rowInvoice.clear();
    for (size_t i = 0; i < m_lists.invoices.size(); ++i) {
        const cImpInvoice& inv = m_lists.invoices[i];
        // Invoices without a reference get no row, so row and invoice numbers can drift apart. If
        // the second of three has none, m_rowInvoice holds 0 and 2, and row 2 leads to the third
        // invoice.
        if (inv.docrif.isEmpty())
            continue;
        const int row = grdCons->AddRow(
            {inv.docrif, inv.data.isValid() ? inv.data.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
             inv.imp.ToDisplay(2, true), inv.iva.ToDisplay(2, true), inv.forname, inv.forflag ? Mark : QString(),
             inv.pagflag ? Mark : QString(), inv.scad, inv.docid ? QString::number(inv.docid) : QString()},
            {0, 0, 2, 2, 0, 0, 0, 0, 0});
        // An id other than 0 means the invoice already has a document, which the colour shows. For
        // 0 the hidden cell stays empty and a double-click does nothing.
        if (inv.docid)
            grdCons->SetCellBackColor(row, ColDocRif, InAccounting);
        m_rowInvoice.push_back(i);
    }
    grdCons->clearSelection();
    grdCons->setCurrentItem(nullptr);
    grdCons->SetRedraw(true);
}

// Returns null for a row outside the grid. The pointer goes into m_lists.invoices and is good only
// until that vector is changed or replaced, as each new import does.
cImpInvoice* frmImpFI::InvoiceOfRow(int row)
{
    if (row < 1 || size_t(row) > m_rowInvoice.size())
        return nullptr;
    return &m_lists.invoices[m_rowInvoice[size_t(row - 1)]];
}

void frmImpFI::cmdFile_Click(int which)
{
    static const char* const titles[] = {"Importa dati mastrino", "Importa dati IVA", "Importa dati clienti/fornitori"};
    QLineEdit* box = which == 1 ? txtFile1 : which == 2 ? txtFile2 : txtFile3;
    if (!box)
        return;
    const QString path =
        modFileDialog::GetOpenFileName(QString::fromUtf8(titles[which - 1]), box->text(), FileFilter, this);
    if (path.isEmpty())
        return;
    box->setText(path);
    // LedgerOnly is tested first because the rest of the condition reads the second and third box,
    // which exist only with three files. "Importa" is enabled by a pick in the file dialog; typing
    // a path into a box does not do it.
    if (m_mode == ImpMode::LedgerOnly ||
        (!txtFile1->text().isEmpty() && !txtFile2->text().isEmpty() && !txtFile3->text().isEmpty()))
        cmdOk->setEnabled(true);
}

void frmImpFI::cmdOk_Click()
{
    QStringList paths{txtFile1->text()};
    if (m_mode == ImpMode::ThreeBooks)
        paths << txtFile2->text() << txtFile3->text();
    // Each reading starts from empty lists: a refused one leaves nothing of
    // an earlier reading to save.
    m_lists = cImportLists();
    pUpdateGrid();
    for (QPushButton* b : {cmdXLS, cmdFor, cmdPag, cmdSave})
        b->setEnabled(false);
    // The files are read into a local list, and m_lists is set only on success. After a refusal
    // the window stays empty, with the export, assignment and save buttons disabled. Exceptions of
    // other types go on to the Guarded wrapper around this handler.
    cImportLists lists;
    {
        cHGlass glass;
        try {
            lists = modImpFI::ReadFiles(*m_app.DB(), m_mode, paths);
        } catch (const cImportRefusal& e) {
            modMessage::MsgBox(e.Message(), modMessage::Exclamation, modMessage::UserTitle, this);
            return;
        }
    }
    m_lists = std::move(lists);
    cmdXLS->setEnabled(true);
    pUpdateGrid();
    if (!m_lists.invoices.empty())
        cmdSave->setEnabled(true);
}

// A supplier can be chosen unless the cell says "si", so an empty cell and an "Ok" both allow it.
// Payment terms need some supplier mark first and must not be "si" themselves.
void frmImpFI::grdCons_SelectionChange()
{
    const int r = grdCons->SelectedRow();
    if (r < 1)
        return;
    const QString supplier = grdCons->CellText(r, ColForFlag);
    cmdFor->setEnabled(supplier != Mark);
    cmdPag->setEnabled(!supplier.isEmpty() && grdCons->CellText(r, ColPagFlag) != Mark);
}

// Compares names after trimming and folding, and is used for every match between grid, partners
// and invoices.
bool frmImpFI::SameName(const QString& a, const QString& b) const
{
    return modImpFI::Fold(a.trimmed()) == modImpFI::Fold(b.trimmed());
}

// Returns positions in m_lists.partners. The partner's name is cut to 50 characters before it is
// compared, while the name passed in is used at its full length.
std::vector<size_t> frmImpFI::PartnersNamed(const QString& name) const
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < m_lists.partners.size(); ++i)
        if (SameName(m_lists.partners[i].name.left(50), name))
            rows.push_back(i);
    return rows;
}

// The search can also come back with code "0", which counts as no supplier here.
void frmImpFI::cmdFor_Click()
{
    Associate(ColForFlag, [this](MatchDef& def) {
        cBPartner* bp = m_app.BPartner();
        if (!bp) {
            cApplication::ShowNotAvailable();
            return false;
        }
        return bp->FindSupplier(def, nullptr, nullptr) && def.sCode != u"0";
    });
}

void frmImpFI::cmdPag_Click()
{
    Associate(ColPagFlag, [this](MatchDef& def) {
        cBase* base = m_app.Base();
        if (!base) {
            cApplication::ShowNotAvailable();
            return false;
        }
        return base->GetPaymentCode(def, nullptr);
    });
}

// Assigns one picked code to every invoice with the selected row's supplier name. markColumn
// decides between supplier and payment terms; pick fills in the code and returns false to give up.
// If the name is found among no partners, nothing changes.
void frmImpFI::Associate(int markColumn, const std::function<bool(MatchDef&)>& pick)
{
    const int r = grdCons->SelectedRow();
    if (r < 1)
        return;
    MatchDef def;
    if (!pick(def) || def.sCode.trimmed().isEmpty())
        return;
    const bool supplier = markColumn == ColForFlag;
    const QString name = grdCons->CellText(r, ColForName).trimmed();
    const std::vector<size_t> partners = PartnersNamed(name);
    if (partners.empty())
        return;
    grdCons->SetCellText(r, markColumn, Associated);
    // Only the first partner of that name takes the code. With a supplier choice it also takes the
    // name as shown in the grid.
    cImpPartner& p = m_lists.partners[partners.front()];
    (supplier ? p.bpsid : p.cdpag) = def.sCode.trimmed();
    if (supplier)
        p.name = name;
    // The partner keeps the code as text, the invoices hold it as a number: "000123" stays as it
    // is in the first and becomes 123 in the second.
    const qint64 code = def.sCode.trimmed().toLongLong();
    for (cImpInvoice& inv : m_lists.invoices)
        if (SameName(inv.forname, name)) {
            (supplier ? inv.bpsid : inv.cdpag) = code;
            (supplier ? inv.forflag : inv.pagflag) = true;
        }
    // Marks the other rows of the same name directly instead of refilling the grid, which would
    // drop the selection and write "si" in place of "Ok".
    for (int row = 1; row <= grdCons->Rows(); ++row)
        if (SameName(grdCons->CellText(row, ColForName), name))
            grdCons->SetCellText(row, markColumn, Associated);
}

// Opens the table CIMPFI for editing, where each row ties an external account to a management
// account and says whether it is imported.
void frmImpFI::cmdCnt_Click()
{
    MasterDef def;
    def.sHeading = QStringLiteral("Definizione conti esterni da importare");
    def.sTable = QStringLiteral("CIMPFI");
    def.bAllowAdd = def.bAllowDel = def.bAllowEdit = true;
    cRsFields fields;
    fields.Add(QStringLiteral("CNTIT"), QString(), QStringLiteral("Conto est."), true, 1900, 10, true, true, true);
    fields.Add(QStringLiteral("LTEXT"), QString(), QStringLiteral("Descr."), true, 2100, 50, true, false, false);
    fields.Add(QStringLiteral("COGEID"), QString(), QStringLiteral("Conto Gestione"), true, 1900, 10, true, false, true,
               QStringLiteral("ACQUIS"), 1, 0, QStringLiteral("MCOGE"), QStringLiteral("COGEID"));
    fields.Add(QStringLiteral("ENABLE"), QString(), QStringLiteral("Importa"), true, 500, 10, true, false, false,
               QStringLiteral("True"), 3, 0, QString(), QString(), 3);
    // fields is a local object, so the pointer handed over is good only while this call lasts.
    modServices::DefineMasterData(def, &fields, nullptr);
}

void frmImpFI::cmdXLS_Click() { modServices::ExportGridToExcel(grdCons, windowTitle(), true); }

void frmImpFI::cmdSave_Click()
{
    // An empty text means the lists passed the check; anything else is the message to show, and
    // nothing is written.
    const QString refused = modImpFI::CheckBeforeSave(m_lists);
    if (!refused.isEmpty()) {
        modMessage::MsgBox(refused, modMessage::Critical, QStringLiteral("Errore"), this);
        return;
    }
    if (m_lists.invoices.empty() && m_lists.partners.empty())
        return;
    modImpFI::cSaveResult result;
    {
        cHGlass glass;
        result = modImpFI::SaveInvoices(*m_app.DB(), m_lists, saveHook);
        // Saving works on m_lists, so the grid is refilled afterwards to show the lists as they
        // now stand.
        pUpdateGrid();
    }
    // After an incomplete save the button stays enabled, so the user can try again without reading
    // the files anew.
    if (result.Complete())
        cmdSave->setEnabled(false);
    modMessage::MsgBox(modImpFI::SaveMessage(result), modMessage::OkOnly, modMessage::UserTitle, this);
}

void frmImpFI::grdCons_DblClick(int row)
{
    if (row < 1 || row > grdCons->Rows())
        return;
    // The id comes from the hidden column, which is empty for an invoice that has no document yet.
    const QString id = grdCons->CellText(row, ColDocId);
    if (!id.isEmpty())
        openDocument(id, true);
}

void frmImpFI::cmdCancel_Click() { close(); }
