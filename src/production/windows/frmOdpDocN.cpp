/*
 * Builds a production order window with header, work phases, bill of materials, confirmations and
 * notes on a stack of five panels. ShowHead and ShowGrids write the document's values into the
 * controls, and Entries collects the header fields back. Buttons, grids and the command bar end in
 * handlers that pass the work on, mostly to the cDocProdEx given to InitForm. InitForm must come
 * before ShowGrids, because it creates the grid columns. WaitForUser shows the window and returns
 * OK, which cmdOk_Click sets and cmdCancel_Click clears. The unit's code travels in the tag of
 * cmbUM, while its text shows the description.
 */
#include "windows/frmOdpDocN.h"

#include "CMatBox.h"
#include "cApplication.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "TorvikError.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "modModal.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString Place = QStringLiteral("Form frmOdpDocN->");

// Every handler reports at its boundary: nothing leaves a Qt event handler.
template <class F>
void Guarded(const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QLatin1String(handler));
    }
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    e->setReadOnly(readOnly);
    return e;
}

// The captions widened to the widest text among them, at least `least`;
// the width they now have.
int CaptionWidth(const QList<QLabel*>& captions, int least)
{
    // Two passes, because the common width is known only after the last caption is measured. With
    // `least` 120 and texts of 95, 140, 150 and 80 pixels, all the captions become 150 wide; an
    // empty list gives back `least`.
    int w = least;
    for (const QLabel* l : captions)
        w = std::max(w, l->sizeHint().width());
    for (QLabel* l : captions)
        l->resize(w, l->height());
    return w;
}

cPickCombo* Combo(QWidget* parent, const char* name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    // setEditText does nothing on a combo box that is not editable, and this window fills its
    // boxes through that call.
    c->setEditable(true);
    c->setGeometry(at);
    return c;
}

// A captioned panel of the stack; its controls go on the body below the caption.
QGroupBox* Panel(QStackedWidget* stack, const char* name, const char* caption, QWidget*& body)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption), stack);
    box->setObjectName(QLatin1String(name));
    body = new QWidget(box);
    // 488 is the stack's 500 less the two side margins of 6. The header groups are placed by fixed
    // coordinates inside this width, so a narrower body would cut them off.
    body->setMinimumSize(488, 364);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(body);
    stack->addWidget(box);
    return box;
}

// DateText and DateOf are a pair on the same format: an invalid date becomes an empty text, and an
// empty or unreadable text becomes an invalid date. A blank date field therefore survives the way
// out and back.
QString DateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QDate DateOf(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); }

void Fill(cGrid* grid, const std::vector<QStringList>& rows, const QList<qint32>& aligns)
{
    // Replaces the whole content: the old rows go first, or each refresh would append to them.
    // Painting is off meanwhile. The strings of a row and the entries of `aligns` both go by
    // column position.
    grid->SetRedraw(false);
    grid->setRowCount(0);
    for (const QStringList& r : rows)
        grid->AddRow(r, aligns);
    grid->SetRedraw(true);
}

} // namespace

// Makes and wires the controls with no document yet; InitForm brings that. Qt::Window asks for the
// frame of a normal window in place of a dialog's.
frmOdpDocN::frmOdpDocN(QWidget* owner)
    : QDialog(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmOdpDocN"));
    setWindowTitle(QStringLiteral("Documento di produzione"));
    resize(720, 460);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    // Wide enough for its longest command, "Conferma avanzamento".
    ebcShow->setGeometry(0, 0, 196, 460);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(196, 0, 2, 460);

    frames = new QStackedWidget(this);
    frames->setGeometry(205, 2, 500, 406);
    QWidget *body1 = nullptr, *body2 = nullptr, *body3 = nullptr, *body4 = nullptr, *body5 = nullptr;
    Frame1 = Panel(frames, "Frame1", "Dati Produzione", body1);
    Frame2 = Panel(frames, "Frame2", "Fasi di lavorazione", body2);
    Frame3 = Panel(frames, "Frame3", "Riepilogo Conferme", body3);
    Frame4 = Panel(frames, "Frame4", "Testo/Note", body4);
    Frame5 = Panel(frames, "Frame5", "Dettaglio distinta Base", body5);

    // Panel 1: the header, in its four groups. The captions of "Ordine" and
    // "Riepilogo" take the width their text needs; the boxes follow them.
    auto* gOrd = new QGroupBox(QStringLiteral("Ordine"), body1);
    const QList<QLabel*> ordCaptions = {MakeLabel(gOrd, QStringLiteral("Data Documento"), {8, 20, 120, 22}),
                                        MakeLabel(gOrd, QStringLiteral("Data prevista fine Prod."), {8, 46, 120, 22}),
                                        MakeLabel(gOrd, QStringLiteral("Data prevista inizio Prod."), {8, 72, 120, 22}),
                                        MakeLabel(gOrd, QStringLiteral("Ord. Acquisto:"), {8, 98, 120, 22})};
    // The boxes start 2 pixels after the widest caption. With captions no wider than 120 that is 8
    // + 120 + 2 = 130, and the group becomes 130 + 110 = 240 wide: a box of 100 and a margin of
    // 10.
    const int ordBoxX = 8 + CaptionWidth(ordCaptions, 120) + 2;
    cmbDtOrd = Combo(gOrd, "cmbDtOrd", {ordBoxX, 20, 100, 22});
    cmbDtConsRic = Combo(gOrd, "cmbDtConsRic", {ordBoxX, 46, 100, 22});
    cmbDtCons = Combo(gOrd, "cmbDtCons", {ordBoxX, 72, 100, 22});
    txtOrdAcq = Box(gOrd, "txtOrdAcq", {ordBoxX, 98, 100, 22});
    txtOrdAcq->setMaxLength(15);
    gOrd->setGeometry(0, 0, ordBoxX + 110, 130);
    // "Riferimenti" takes the rest of the row.
    auto* gRif = new QGroupBox(QStringLiteral("Riferimenti"), body1);
    // In a wider face "Ordine" takes more of the row: "Riferimenti" keeps the
    // room its boxes need, and the panel and the window grow for it.
    constexpr int RifLeast = 230;
    // With "Ordine" at 240 the rest is 488 - 248 = 240, and nothing grows. With captions of 150 it
    // is 270 wide and leaves 210, so "Riferimenti" keeps 230 and extra is 270 + 8 + 230 - 488 =
    // 20: the panel, the stack and the window all widen by 20.
    const int rifW = std::max(488 - (gOrd->width() + 8), RifLeast);
    if (const int extra = gOrd->width() + 8 + rifW - 488; extra > 0) {
        body1->setMinimumWidth(488 + extra);
        frames->resize(frames->width() + extra, frames->height());
        resize(width() + extra, height());
    }
    gRif->setGeometry(gOrd->width() + 8, 0, rifW, 130);
    MakeLabel(gRif, QStringLiteral("N° Interno"), {8, 20, 90, 22});
    txtDocProg = Box(gRif, "txtDocProg", {100, 20, rifW - 110, 22}, true);
    MakeLabel(gRif, QStringLiteral("N° Documento"), {8, 46, 90, 22});
    txtDocNum = Box(gRif, "txtDocNum", {100, 46, rifW - 110, 22}, true);
    lblDocRif = MakeLabel(gRif, QStringLiteral("Doc Riferim."), {8, 72, 90, 22});
    // The document box and the position box share this row: at a group width of 240 the first
    // covers 100 to 186 and the second 190 to 230. Both are reckoned from rifW, so they keep their
    // gap of 4 when the group widens.
    txtDocRif = Box(gRif, "txtDocRif", {100, 72, rifW - 154, 22}, true);
    txtOrdPos = Box(gRif, "txtOrdPos", {rifW - 50, 72, 40, 22});
    auto* gMat = new QGroupBox(QStringLiteral("Dettaglio Materiale"), body1);
    gMat->setGeometry(0, 136, 488, 150);
    MakeLabel(gMat, QStringLiteral("Codice Articolo"), {8, 20, 100, 22});
    cmbMatID = Combo(gMat, "cmbMatID", {110, 20, 200, 22});
    lblMatText = MakeLabel(gMat, QString(), {110, 44, 370, 22});
    lblMatText->setObjectName(QStringLiteral("lblMatText"));
    MakeLabel(gMat, QStringLiteral("Testo Pos."), {8, 68, 100, 22});
    txtPText = Box(gMat, "txtPText", {110, 68, 370, 22});
    txtPText->setMaxLength(60);
    MakeLabel(gMat, QStringLiteral("Q.tà Tot.."), {8, 94, 100, 22});
    txtQty = Box(gMat, "txtQty", {110, 94, 100, 22});
    cmbUM = Combo(gMat, "cmbUM", {214, 94, 130, 22});
    MakeLabel(gMat, QStringLiteral("Q.tà Rimanente"), {8, 120, 100, 22});
    txtOpenQty = Box(gMat, "txtOpenQty", {110, 120, 100, 22}, true);
    cmdSelect = new QPushButton(QStringLiteral("Ric."), gMat);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setToolTip(QStringLiteral("Ricalcola Distinte e fasi"));
    cmdSelect->setGeometry(350, 94, 60, 22);
    auto* gSum = new QGroupBox(QStringLiteral("Riepilogo"), body1);
    gSum->setGeometry(0, 292, 488, 60);
    // The same rule as for "Ordine", with one caption: at least 8 + 110 + 2 = 120. The second
    // caption and its box are placed from here, so they move along.
    const int sumBoxX =
        8 + CaptionWidth({MakeLabel(gSum, QStringLiteral("Stato del documento"), {8, 22, 110, 22})}, 110) + 2;
    txtDocState = Box(gSum, "txtDocState", {sumBoxX, 22, 120, 22}, true);
    MakeLabel(gSum, QStringLiteral("N° Conferme"), {sumBoxX + 130, 22, 90, 22});
    txtNPos = Box(gSum, "txtNPos", {sumBoxX + 220, 22, 60, 22}, true);

    // Panels 2 to 5: the lists and the text take the room of their panel.
    auto filled = [](QWidget* body) {
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        return layout;
    };
    grdDet = new cGrid(body2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    filled(body2)->addWidget(grdDet);
    grdConf = new cGrid(body3);
    grdConf->setObjectName(QStringLiteral("grdConf"));
    grdTot = new cGrid(body3);
    grdTot->setObjectName(QStringLiteral("grdTot"));
    QVBoxLayout* conf = filled(body3);
    // The equal stretch of 1 gives the two grids the same share of the height; the caption between
    // them keeps its own.
    conf->addWidget(grdConf, 1);
    conf->addWidget(new QLabel(QStringLiteral("Totali tempi per fase"), body3));
    conf->addWidget(grdTot, 1);
    txtEText = new QPlainTextEdit(body4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    filled(body4)->addWidget(txtEText);
    grdDis = new cGrid(body5);
    grdDis->setObjectName(QStringLiteral("grdDis"));
    filled(body5)->addWidget(grdDis);
    grdDis->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Loading: the pictures, the item box and the quantity box.
    const cImageList& icons = App().imlBar16();
    cmdOk = new QPushButton(icons.Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(486, 420, 100, 30);
    cmdCancel = new QPushButton(icons.Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(594, 420, 100, 30);
    cmdAdd = new QPushButton(icons.Icon(QStringLiteral("ADD")), QString(), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setToolTip(QStringLiteral("Aggiunge riga"));
    cmdAdd->setGeometry(205, 414, 28, 28);
    cmdDel = new QPushButton(icons.Icon(QStringLiteral("DEL")), QString(), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdDel->setToolTip(QStringLiteral("Elmina riga"));
    cmdDel->setGeometry(237, 414, 28, 28);
    // Enter typed in a field can press an auto-default button of a dialog; these four are taken
    // out of that, so it does not close the window or change the rows.
    for (QPushButton* b : {cmdOk, cmdCancel, cmdAdd, cmdDel})
        b->setAutoDefault(false);

    cMat = DocWindows::ItemBox(this, cmbMatID);
    cQty = new CTexNum(this);
    cQty->IsDecimal = true;
    cQty->FormatMask = QStringLiteral("#,##0.00###");
    cQty->SelectOnEntry = true;
    cQty->WholeDigits = CTexNum::QuantityDigits;
    cQty->SetTextBox(txtQty);
    // Kept in no member: the window is its parent and holds it for as long as the window lives.
    auto* ordPos = new CTexNum(this);
    ordPos->SelectOnEntry = true;
    ordPos->SetTextBox(txtOrdPos);
    // Both number boxes lie on the first panel. When one refuses its text while another panel is
    // shown, the user is brought back to where the box can be seen.
    for (CTexNum* n : {cQty, ordPos})
        connect(n, &CTexNum::Refused, this, [this] { pShowFrame(1); });

    connect(cMat, &CMatBox::MaterialFound, this, [this] { Guarded("cMat_MaterialFound", [this] { cMat_MaterialFound(); }); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { Guarded("cmdSelect_Click", [this] { cmdSelect_Click(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    for (cPickCombo* d : {cmbDtOrd, cmbDtConsRic, cmbDtCons})
        connect(d, &cPickCombo::dropDown, this, [this, d] { Guarded("cmbDt_DropDown", [this, d] { DateDropDown(d); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    // The signal's row is passed on unchanged, and the handlers take it as counted from 1, with
    // lower values meaning no row.
    connect(grdDet, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdDet_DblClick", [this, row] { grdDet_DblClick(row); }); });
    connect(grdDis, &cGrid::requestEdit, this,
            [this](int row, int) { Guarded("grdDis_DblClick", [this, row] { grdDis_DblClick(row); }); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        Guarded("ebcShow_ItemClick", [this, item] {
            // A null item gives an empty key, which matches no command, so the click has no
            // effect.
            const QString key = item ? item->Key() : QString();
            ebcShow_ItemClick(key);
        });
    });
    pShowFrame(1);
}

frmOdpDocN::~frmOdpDocN() = default;

void frmOdpDocN::InitForm(cDocProdEx& doc)
{
    try {
        // The window keeps the address, so the document must outlive it. It is stored first
        // because pSetCmdBar reads its mode and state. Call this once for a window: the two
        // builders add entries and columns without clearing earlier ones.
        m_doc = &doc;
        pSetCmdBar();
        BuildGrids();
        m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdpDoc->InitForm"));
        return;
    }
    // Twips at 15 to the pixel.
    const int w = width(), h = height();
    m_anchor->SetMinWidth(float(w * 15));
    m_anchor->SetMinHeight(float(h * 15));
    m_anchor->SetMaxWidth(float(w * 15 * 3 / 2));
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*vLine, 14);
    m_anchor->Anchor(*cmdCancel, 24);
    m_anchor->Anchor(*cmdOk, 24);
    m_anchor->Anchor(*cmdDel, 12);
    m_anchor->Anchor(*cmdAdd, 12);
    m_anchor->Anchor(*frames, 30);
}

void frmOdpDocN::pSetCmdBar()
{
    ebcShow->SetImageList(&App().imlBar16());
    struct Entry
    {
        const char* key;
        const char* caption;
        const char* tip;
    };
    auto add = [](cExplorerBar::Bar* bar, const Entry& e, int icon) {
        cExplorerBar::Item* it = bar->AddItem(QLatin1String(e.key), QString::fromUtf8(e.caption), icon);
        it->SetToolTipText(QString::fromUtf8(e.tip));
    };
    auto group = [this](const char* key, const char* title, const char* tip) {
        cExplorerBar::Bar* bar = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
        bar->SetToolTipText(QString::fromUtf8(tip));
        return bar;
    };
    cExplorerBar::Bar* show = group("SHOW", "Produzione", "Dettagli documento di produzione");
    // The digit after VIEW is the panel's number, which ebcShow_ItemClick reads back. It is not
    // the place in the bar: "Distinta" comes third here but opens panel 5.
    for (const Entry& e : {Entry{"VIEW1", "Dati produzione", "Dati principale del documento"},
                           Entry{"VIEW2", "Fasi/Cicli", "Dettaglio delle fasi di lavorazione"},
                           Entry{"VIEW5", "Distinta", "Esplosione distinta materiale"},
                           Entry{"VIEW3", "Conferme", "Riepilogo delle conferme di produzione"},
                           Entry{"VIEW4", "Testo/Note", "Testo aggiuntivo del documento"}})
        add(show, e, 6);
    // Without a document the bar ends with the view group, since the groups below depend on its
    // mode and state.
    if (!m_doc)
        return;
    const QString state = m_doc->DocState();
    if (m_doc->Mode() == 1) {
        cExplorerBar::Bar* act = group("OPTDOC", "Azioni", "Azioni per il documento");
        add(act, {"CKDIS", "Controlla Disp.", "Controlla la disponibilità magazzino della posizione"}, 6);
        // In state CF, advancing, withdrawing, cancelling and making a child order are left out,
        // while the availability check, the times and the closing remain. Cancelling is narrower
        // still: it needs state OP and order type 0.
        if (state != u"CF") {
            add(act, {"AVPOS", "Conferma avanzamento", "Avanza la posizione selezionata"}, 6);
            add(act, {"PRPOS", "Preleva materiali", "Preleva i materiali necessari all'avanzamento"}, 6);
            if (state == u"OP" && m_doc->OrdType() == 0)
                add(act, {"CADOC", "Annulla OdP", "Annulla il documento di produzione"}, 6);
            add(act, {"NODP", "Crea Odp figlio", "Crea un Odp a partire dal materiale indicato in distinta"}, 6);
        }
        add(act, {"AVTMP", "Tempi avanz.", "Acquisisce tempi di avanzamento "}, 6);
        add(act, {"CLDOC", "Chiudi OdP", "Forza e chiude tecnicamente l'ordine di produzione"}, 6);
    }
    if (m_doc->OpenedReadOnly()) {
        cExplorerBar::Bar* act = group("OPTDOC", "Az. documento", "Azioni per il documento");
        add(act, {"RODOC", "Apri OdP", "Riapre il documento di produzione per successive modifiche"}, 6);
    }
    cExplorerBar::Bar* opt = group("OPT", "Opzioni", "Opzioni varie");
    for (const Entry& e : {Entry{"PRTO", "Stampa O.d.P.", "Stampa il documento di produzione"},
                           Entry{"PRTF", "Stampa Fasi", "Stampa le fasi di lavorazione"},
                           Entry{"PRTT", "Riep. Tempi", "Stampa riepilogo delle lavorazione con i tempi"},
                           Entry{"PRS1", "Sch.Lavor.1", "Stampa scheda di lavorazione TAVRO/LINEA 1"},
                           Entry{"PRS2", "Sch.Lavor.2", "Stampa scheda di lavorazione TAVRO/LINEA 2"},
                           Entry{"PRS3", "Sch.Standard", "Stampa scheda di lavorazione Standard"}})
        add(opt, e, 21);
}

void frmOdpDocN::ebcShow_ItemClick(const QString& key)
{
    // Handled before the document check, so the panels can be changed without one. "VIEW5" gives
    // 5; a tail that is not a number gives 0, which pShowFrame ignores.
    if (key.startsWith(QStringLiteral("VIEW"))) {
        pShowFrame(key.mid(4).toInt());
        return;
    }
    if (!m_doc)
        return;
    cProdStock* stock = App().PeS();
    const QString id = QString::number(m_doc->Docid());
    // Prints the sheet of one phase, so a phase must be selected; without one the user gets a
    // message and nothing is printed. The phase is identified by the text of its detPos cell, not
    // by the row number.
    auto sheet = [&](const char* kind) {
        const int row = grdDet->SelectedRow();
        if (row < 1) {
            modMessage::MsgBox(QStringLiteral("Selezionare una fase di lavorazione"),
                               modMessage::OkOnly | modMessage::Exclamation, modMessage::ErrorTitle);
            return;
        }
        if (stock && !m_doc->RefusedUnsaved())
            stock->PrintOdpNew(id, QLatin1String(kind), grdDet->CellText(row, detPos).trimmed());
    };
    if (key == u"CKDIS") {
        // The edit still open in a field is ended first, so that TypedQty reads the finished
        // quantity. If the field will not be left, the check is not made.
        if (modServices::EndFieldEdits(*this))
            m_doc->CheckAvailability(TypedQty());
    } else if (key == u"AVPOS")
        m_doc->AdvanceItem(false);
    else if (key == u"AVTMP")
        m_doc->AdvanceItem(true);
    else if (key == u"PRPOS")
        m_doc->WithdrawMaterials();
    else if (key == u"CLDOC") {
        // A closed or reopened order leaves through cmdOk_Click, which validates and may still
        // keep the window open. A cancelled one leaves through cmdCancel_Click, with OK false.
        if (m_doc->CloseTech())
            cmdOk_Click();
    } else if (key == u"RODOC") {
        if (m_doc->ReopenTech())
            cmdOk_Click();
    } else if (key == u"CADOC") {
        if (m_doc->CancelDoc())
            cmdCancel_Click();
    } else if (key == u"PRTO" || key == u"PRTF" || key == u"PRTT") {
        // The printouts are made from the stored order.
        if (!stock || m_doc->RefusedUnsaved())
            return;
        // PRTO has a call of its own. The other two share PrintOdpNew and differ in the kind: PRTF
        // sends "Fasi", PRTT sends "TmFasi". Their last argument is empty, where the sheets above
        // put a phase.
        if (key == u"PRTO")
            stock->PrintOdpEx(id, false);
        else
            stock->PrintOdpNew(id, key == u"PRTF" ? QStringLiteral("Fasi") : QStringLiteral("TmFasi"), QString());
    } else if (key == u"PRS1")
        sheet("SkLav1");
    else if (key == u"PRS2")
        sheet("SkLav2");
    else if (key == u"PRS3")
        sheet("SkLav3");
    else if (key == u"NODP")
        pNewOdp();
}

void frmOdpDocN::pNewOdp()
{
    // Catches here, ahead of Guarded, so a failure is reported through ReportErrorEn under this
    // method's own name. The document receives the selected row of the bill of materials and the
    // planned start date as the text in its box.
    try {
        if (m_doc)
            m_doc->pNewOdp(grdDis->SelectedRow(), cmbDtCons->currentText().trimmed());
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("pNewOdp of Form frmOdpDocN"), TorvikError::FromCurrent());
    }
}

void frmOdpDocN::BuildGrids()
{
    // The order in which columns are added is a contract: Fill puts strings into them by position,
    // and the handlers read cells by column number. A column added or moved here needs the same
    // change in the alignment lists of ShowGrids and in the rows the document supplies.
    for (cGrid* g : {grdDis, grdDet, grdConf, grdTot})
        g->SetImageList(&App().imlBar16());
    grdDis->AddColumn(QStringLiteral("State"), QStringLiteral("State"), 0, -1, false);
    grdDis->AddColumn(QStringLiteral("pos"), QStringLiteral("pos"), 0, 40, true);
    grdDis->AddColumn(QString(), QStringLiteral("Materiale"), 0, 100, true);
    grdDis->AddColumn(QString(), QStringLiteral("Q.Tà"), 2, 40, true);
    grdDis->AddColumn(QString(), QStringLiteral("UM"), 1, 40, true);
    grdDis->AddColumn(QString(), QStringLiteral("Q.Tà Prel"), 2, 50, true);
    grdDis->AddColumn(QString(), QStringLiteral("Q.Tà Conf"), 2, 50, true);
    grdDis->AddColumn(QStringLiteral("Note"), QStringLiteral("Testo Distinta"), 0, 180, true);

    struct TimeCol
    {
        const char* key;
        const char* header;
    };
    static const TimeCol times[] = {{"TMP1", "T. Att."}, {"UM1", "UM Att."}, {"TMP2", "T. Avvio"},
                                    {"UM2", "UM Avvio"}, {"TMP3", "T. Lav."},  {"UM3", "UM Lav."},
                                    {"TMP4", "T. Nasc."}, {"UM4", "UM Nasc."}};
    grdDet->AddColumn(QStringLiteral("State"), QStringLiteral("State"), 0, -1, false);
    // The phase list and the totals share these eleven columns. grdDet already has its hidden
    // "State" column, so "posid" is second there but first in grdTot, and a column number of one
    // grid does not fit the other.
    for (cGrid* g : {grdDet, grdTot}) {
        g->AddColumn(QStringLiteral("posid"), QStringLiteral("Fase"), 0, -1, true);
        g->AddColumn(QStringLiteral("OPERID"), QStringLiteral("Lavorazione"), 0, 50, true);
        g->AddColumn(QStringLiteral("CDLID"), QStringLiteral("Centro lavoro"), 0, 50, true);
        // Times and units alternate: even indexes are times with alignment 2, odd ones are units
        // with alignment 1. ShowGrids repeats the same 2, 1 pattern for the cells.
        for (int i = 0; i < 8; ++i) {
            QString header = QString::fromUtf8(times[i].header);
            if (g == grdTot && i == 1)
                header = QStringLiteral("UM ATT.");
            g->AddColumn(QLatin1String(times[i].key), header, i % 2 ? 1 : 2, 50, true);
        }
    }
    grdDet->AddColumn(QStringLiteral("PTEXT"), QStringLiteral("Istruzione"), 0, 100, false);
    grdDet->AddColumn(QStringLiteral("STEXT"), QStringLiteral("Descrizione"), 0, 100, true);
    grdDet->AddColumn(QStringLiteral("CTEXT"), QStringLiteral("Controllo"), 0, 100, true);
    grdDet->AddColumn(QStringLiteral("NFQTY"), QStringLiteral("N° Fasi"), 0, 50, true);

    grdConf->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 0, 80, true);
    // The widths of this grid are fixed except for the next column, which is measured in the
    // grid's font: a text of 95 pixels needs 95 + 12 = 107, and anything under 100 is raised to
    // 100.
    grdConf->AddColumn(QStringLiteral("qta"), QStringLiteral("Q.tà"), 1, 50, true);
    // The confirmation's kind: "Quantità e tempi", "solo tempi" or "solo quantità", whole.
    const int kindWidth = grdConf->fontMetrics().horizontalAdvance(QStringLiteral("Quantità e tempi")) + 12;
    grdConf->AddColumn(QStringLiteral("tmp"), QStringLiteral("Tempi"), 0, std::max(100, kindWidth), true);
    grdConf->AddColumn(QStringLiteral("Note"), QStringLiteral("Note"), 0, 140, true);
    // Hidden, but it takes a place like the others, so each confirmation row carries five strings.
    grdConf->AddColumn(QStringLiteral("ID"), QStringLiteral("conid"), 0, 100, false);
}

void frmOdpDocN::pShowFrame(int frame)
{
    try {
        QWidget* panels[] = {Frame1, Frame2, Frame3, Frame4, Frame5};
        // Panels count from 1, the array from 0. A number outside 1 to 5 leaves the current panel,
        // ShownFrame and the buttons as they were.
        if (frame < 1 || frame > 5)
            return;
        ShownFrame = frame;
        frames->setCurrentWidget(panels[frame - 1]);
        // The row buttons belong to the phase list, so they are shown with panel 2 alone.
        cmdAdd->setVisible(frame == 2);
        cmdDel->setVisible(frame == 2);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

Quantity frmOdpDocN::TypedQty() const
{
    // A text that is not a number counts as 0.
    return CTexNum::Read<Quantity>(txtQty).value_or(Quantity());
}

// Runs when the item box has found a material. It copies the code and description into the fields,
// picks a unit, moves on to the quantity and, if one is already there, has the document work with
// the new item at once.
void frmOdpDocN::cMat_MaterialFound()
{
    cMaterials* mat = App().MatMan();
    const QString item = cMat->MatID;
    cmbMatID->setEditText(item);
    const QString desc = cMat->MatDescription;
    lblMatText->setText(desc);
    txtPText->setText(desc);
    // Attribute 7 is preferred, and 6 is asked for when it is empty. Without a material manager
    // the unit stays empty.
    QString unit = mat ? mat->GetMaterialAttr(7, item).toString().trimmed() : QString();
    if (unit.isEmpty() && mat)
        unit = mat->GetMaterialAttr(6, item).toString().trimmed();
    // The tag keeps the code, which Entries returns and cmbUM_DropDown starts from. The visible
    // text is the description, or the code itself when there is no base object to ask.
    modServices::SetControlTag(cmbUM, unit);
    cmbUM->setEditText(App().Base() ? App().Base()->GetUnitDescription(unit) : unit);
    txtQty->setFocus();
    const Quantity q = TypedQty();
    // With no quantity, or 0, the step is skipped and cmdSelect can do it later. m_busy stops a
    // second round: if the call leads back to this handler, the inner run fills the fields but
    // does not call the document again.
    if (q > Quantity() && !m_busy && m_doc) {
        m_busy = true;
        m_doc->SelectedMaterial(item, q, false);
        m_busy = false;
    }
}

void frmOdpDocN::cmdSelect_Click()
{
    // Ends the open edit first, so the quantity read below is the finished one. The recalculation
    // then needs a document in state OP, a quantity above 0 and an item code; if one is lacking,
    // the click does nothing.
    if (!modServices::EndFieldEdits(*this))
        return;
    const Quantity q = TypedQty();
    const QString item = cmbMatID->currentText().trimmed();
    if (m_doc && q > Quantity() && m_doc->DocState() == u"OP" && !item.isEmpty())
        m_doc->SelectedMaterial(item, q, false);
}

void frmOdpDocN::cmbUM_DropDown()
{
    MatchDef def;
    def.sCaption = QStringLiteral("Seleziona Unità di misura");
    def.sSource = QStringLiteral("BUDM1");
    def.sCodeField = QStringLiteral("UDMID");
    def.sTextField = QStringLiteral("stext");
    // The current code goes in with the request, and the chosen code and text come back in the
    // same structure. If the list returns false, both the tag and the text stay as they were.
    def.sCode = modServices::ControlTag(cmbUM);
    def.bShowPic = true;
    def.iPicMode = 1;
    def.lPicIndex = 2;
    if (modServices::ShowMatchList(def, nullptr, nullptr)) {
        modServices::SetControlTag(cmbUM, def.sCode);
        cmbUM->setEditText(def.sText);
    }
}

void frmOdpDocN::DateDropDown(cPickCombo* box)
{
    QString date = box->currentText();
    // The text changes only when the calendar reports a choice, so leaving it without one keeps
    // the earlier date.
    if (App().Cal() && App().Cal()->GetSingleDate(date, box))
        box->setEditText(date);
}

void frmOdpDocN::cmdAdd_Click()
{
    // Tests the panel as well as the document, so a call from elsewhere adds no phase while the
    // list is out of sight.
    if (ShownFrame == 2 && m_doc)
        m_doc->AddPos();
}

void frmOdpDocN::cmdDel_Click()
{
    if (m_doc)
        m_doc->DelItem(grdDet->SelectedRow());
}

void frmOdpDocN::cmdOk_Click()
{
    // The order counts: the open edit is ended before Validate looks at the order, and OK is set
    // before done() ends the dialog, since WaitForUser returns it afterwards. If either check
    // fails the window stays open.
    if (m_doc && modServices::EndFieldEdits(*this) && m_doc->Validate()) {
        OK = true;
        done(QDialog::Accepted);
    }
}

void frmOdpDocN::cmdCancel_Click()
{
    OK = false;
    done(QDialog::Rejected);
}

void frmOdpDocN::grdDet_DblClick(int row)
{
    // The phase is passed by the number in its detPos cell, not by its row. A cell that does not
    // hold a whole number gives 0.
    if (m_doc && row >= 1)
        m_doc->OpenItem(grdDet->CellText(row, detPos).trimmed().toInt());
}

void frmOdpDocN::grdDis_DblClick(int row)
{
    // No row and an empty material cell end the same way: with an empty code nothing is shown.
    const QString item = row >= 1 ? grdDis->CellText(row, disMat).trimmed() : QString();
    if (!item.isEmpty() && App().MatMan())
        App().MatMan()->ShowMaterial(item, false);
}

// Writes the stored header into the controls. InitForm is not needed for the fields themselves,
// but the unit's description and the reference document come from application services and are
// skipped when those are absent.
void frmOdpDocN::ShowHead(const OdpExHead& h, const QString& stateText, const QString& docProg, const QString& docNum)
{
    txtDocState->setText(stateText);
    txtDocProg->setText(docProg);
    txtDocNum->setText(docNum);
    txtEText->setPlainText(h.hText);
    cmbDtOrd->setEditText(DateText(h.ordDt));
    cmbDtCons->setEditText(DateText(h.conDt));
    cmbDtConsRic->setEditText(DateText(h.reqDt));
    txtOrdAcq->setText(h.ordNr);
    // The position belongs to a reference document: with one it is shown and can be edited,
    // without one the box is emptied and locked, so no position can be typed for a document that
    // does not exist.
    if (h.rfDoc > 0) {
        txtOrdPos->setText(QString::number(h.posRf));
        txtOrdPos->setReadOnly(false);
    } else {
        txtOrdPos->clear();
        txtOrdPos->setReadOnly(true);
    }
    if (App().Docs() && h.rfDoc > 0)
        App().Docs()->SetUIDocRif(h.rfTyp, QString::number(h.rfDoc), lblDocRif, txtDocRif);
    cmbMatID->setEditText(h.matId);
    // The item box keeps its own copy of the code, so it is set together with the text; otherwise
    // it would go on holding the earlier material.
    cMat->MatID = h.matId;
    txtPText->setText(h.maTxt);
    txtQty->setText(h.orQty ? h.orQty->ToDisplay(2, true) : QString());
    modServices::SetControlTag(cmbUM, h.umQty);
    cmbUM->setEditText(App().Base() && !h.umQty.isEmpty() ? App().Base()->GetUnitDescription(h.umQty) : QString());
    // Open quantity is the ordered amount less qtyUm: 100 ordered and 30 in qtyUm show 70. If
    // either value is absent the box is left empty, which differs from showing 0.
    txtOpenQty->setText(h.orQty && h.qtyUm ? (*h.orQty - *h.qtyUm).ToDisplay(2, true) : QString());
}

// Collects the fields without judging them. Dates come back parsed, invalid when blank or
// unreadable, but the quantity and the order position stay as text, so whoever receives them has
// to convert and check them.
OdpExEntries frmOdpDocN::Entries() const
{
    OdpExEntries e;
    e.hText = txtEText->toPlainText();
    e.ordDt = DateOf(cmbDtOrd->currentText());
    e.conDt = DateOf(cmbDtCons->currentText());
    e.reqDt = DateOf(cmbDtConsRic->currentText());
    e.ordNr = txtOrdAcq->text();
    e.ordPos = txtOrdPos->text();
    e.matId = cmbMatID->currentText();
    e.maTxt = txtPText->text();
    e.qty = txtQty->text();
    // The code comes from the tag, because the box shows the description.
    e.umCode = modServices::ControlTag(cmbUM);
    return e;
}

void frmOdpDocN::ShowGrids(const OdpExGrids& g)
{
    // An empty state reads "Nuovo" when the document is in mode 0. In another mode, or with no
    // document, it is shown empty.
    txtDocState->setText(g.docState.isEmpty() && m_doc && m_doc->Mode() == 0 ? QStringLiteral("Nuovo") : g.docState);
    // An empty quantity leaves the box alone, so a refresh does not wipe what the user typed. The
    // open quantity is replaced in either case, even by an empty text.
    if (!g.qty.isEmpty())
        txtQty->setText(g.qty);
    txtOpenQty->setText(g.openQty);
    // One alignment for each column, in the order of BuildGrids: 16, 8, 5 and 11 entries. A
    // missing or extra one would shift the alignments after it.
    Fill(grdDet, g.det, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 0, 0, 0, 0});
    Fill(grdDis, g.dis, {0, 0, 0, 2, 1, 2, 2, 0});
    Fill(grdConf, g.conf, {0, 1, 0, 0, 0});
    Fill(grdTot, g.tot, {0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1});
    // The count is the number of confirmation rows just shown: three rows give "3", none gives
    // "0".
    txtNPos->setText(QString::number(g.conf.size()));
}

void frmOdpDocN::SetViewOnly() { modServices::SetFormViewOnly(*this); }

bool frmOdpDocN::WaitForUser()
{
    // Cleared first, so a result left from an earlier showing cannot be returned. cmdOk_Click sets
    // it, so closing the window by its frame gives false, as Cancel does.
    OK = false;
    modModal::ShowAndWait(*this);
    return OK;
}
