/*
 * Builds the window of one movement document and turns its clicks into calls on that document. Two
 * group boxes share one rectangle, and ItemClick() shows one of them at a time according to the
 * key from the side bar. Adding, opening and removing positions go to oDocMov, which is tested for
 * null before use; the grid rows are not changed here. Reason and source store are kept as ids in
 * the combos' tags beside the shown text, while the date exists only as text. Confirm() lets the
 * document validate before it sets OK; Cancel() and the close box clear it.
 */
#include "windows/frmMovDoc.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cConditions.h"
#include "cDocMovM.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kPlace = QStringLiteral("Form frmMovDoc->");

QLabel* Label(QWidget* parent, const char* name, const char* text, QRect at)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

cPickCombo* Pick(QWidget* parent, const char* name, QRect at)
{
    auto* c = new cPickCombo(parent);
    c->setObjectName(QLatin1String(name));
    // Must be editable: lineEdit() is null on a combo that is not, and setEditText() would have no
    // effect. The constructor and the setters below rely on both.
    c->setEditable(true);
    c->setGeometry(at);
    return c;
}

} // namespace

frmMovDoc::frmMovDoc(cDocMovM* doc, QWidget* owner) : QDialog(owner), oDocMov(doc)
{
    setObjectName(QStringLiteral("frmMovDoc"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));
    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 170, 440);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));

    Frame1 = new QGroupBox(QStringLiteral("Dati Documento"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(180, 8, 600, 380);
    lblMov = Label(Frame1, "lblMov", "Causale Mov.", {12, 28, 110, 22});
    cmbTMov = Pick(Frame1, "cmbTMov", {126, 28, 280, 22});
    lbldtmov = Label(Frame1, "lbldtmov", "Data Mov.:", {12, 60, 110, 22});
    cmbDtMov = Pick(Frame1, "cmbDtMov", {126, 60, 140, 22});
    lblStore = Label(Frame1, "lblStore", "da Magazzino:", {12, 92, 110, 22});
    cmbStore = Pick(Frame1, "cmbStore", {126, 92, 280, 22});
    // The store row and the reference row further down start hidden, and no method of this class
    // shows them. The widgets are public, so that is left to the code that uses the window.
    lblStore->setVisible(false);
    cmbStore->setVisible(false);
    lblText = Label(Frame1, "lblText", "Testo documento:", {12, 124, 110, 22});
    txtHtext = new QLineEdit(Frame1);
    txtHtext->setObjectName(QStringLiteral("txtHtext"));
    txtHtext->setMaxLength(40);
    txtHtext->setGeometry(126, 124, 460, 22);
    Label1 = Label(Frame1, "Label1", "Testo esteso:", {12, 156, 110, 22});
    txtEText = new QPlainTextEdit(Frame1);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(126, 156, 460, 170);
    lblDocRif = Label(Frame1, "lblDocRif", "Doc Riferim.", {12, 338, 110, 22});
    txtDocRif = new QLineEdit(Frame1);
    txtDocRif->setObjectName(QStringLiteral("txtDocRif"));
    txtDocRif->setGeometry(126, 338, 200, 22);
    txtDocRif->setReadOnly(true);
    lblDocRif->setVisible(false);
    txtDocRif->setVisible(false);
    txtDocRif->installEventFilter(this);

    Frame2 = new QGroupBox(QStringLiteral("Dettaglio"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Both frames take the same rectangle, so switching the view only means showing one and hiding
    // the other.
    Frame2->setGeometry(Frame1->geometry());
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    grdDet->setGeometry(8, 22, 584, 350);
    grdDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDet->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDet->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The zero positions are placeholders; pSetLayout() places the four buttons from the frame and
    // from each other's widths.
    cmdOk = DocWindows::Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {0, 0, 96, 30});
    cmdCancel = DocWindows::Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {0, 0, 96, 30});
    cmdAdd = DocWindows::Button(this, "cmdAdd", QString(), "ADD", {0, 0, 30, 30});
    cmdAdd->setToolTip(QStringLiteral("Aggiunge riga"));
    cmdDel = DocWindows::Button(this, "cmdDel", QString(), "DEL", {0, 0, 30, 30});
    cmdDel->setToolTip(QStringLiteral("Elmina riga"));
    // The window opens on the header view, where positions cannot be added or deleted; ItemClick()
    // shows the buttons with the grid.
    cmdAdd->setVisible(false);
    cmdDel->setVisible(false);

    // These three need the widgets above: pSetCmdBar() fills the bar and the columns of grdDet,
    // pShowFrame() hides Frame2, and pSetLayout() measures Frame1 and the buttons.
    pSetCmdBar();
    pShowFrame(Frame1);
    pSetLayout();

    cmbDtMov->lineEdit()->installEventFilter(this);
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            DocWindows::Guarded(kPlace, "ebcShow_ItemClick", [&] { ItemClick(item->Key()); });
    });
    connect(cmbTMov, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbTMov_DropDown", [this] { ReasonDropDown(); }); });
    connect(cmbDtMov, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbDtMov_DropDown", [this] { DateDropDown(); }); });
    connect(cmbStore, &cPickCombo::dropDown, this,
            [this] { DocWindows::Guarded(kPlace, "cmbStore_DropDown", [this] { StoreDropDown(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdOk_Click", [this] { Confirm(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        DocWindows::Guarded(kPlace, "cmdAdd_Click", [this] {
            if (oDocMov)
                oDocMov->AddPos();
        });
    });
    connect(cmdDel, &QPushButton::clicked, this, [this] { DocWindows::Guarded(kPlace, "cmdDel_Click", [this] { DeleteRow(); }); });
    connect(grdDet, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The signal counts rows from 0 and the document's positions count from 1, so a double
        // click on the top row opens item 1.
        DocWindows::Guarded(kPlace, "grdDet_DblClick", [this, row] {
            if (oDocMov)
                oDocMov->OpenItem(row + 1);
        });
    });
}

// Nothing to delete by hand: Qt destroys the child widgets with the dialog. The document is only
// pointed to and is not deleted here.
frmMovDoc::~frmMovDoc() = default;

// Fills the side bar and also creates the columns of grdDet, so it has to run before rows are
// written to the grid.
void frmMovDoc::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&App().imlBar16());
        cExplorerBar::Bar* bar = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Visualizza"));
        bar->SetToolTipText(QStringLiteral("Template visualizzazione"));
        // The item keys are what ItemClick() compares with; a key changed in one place only makes
        // its command do nothing.
        bar->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Generale"), 6)->SetToolTipText(QStringLiteral("Visualizza 1"));
        bar->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Dettaglio"), 6)->SetToolTipText(QStringLiteral("Visualizza 2"));
        bar = ebcShow->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        bar->AddItem(QStringLiteral("PRT"), QStringLiteral("Stampa mov."), 21);
        bar->AddItem(QStringLiteral("2XLS"), QStringLiteral("Esp. Excel"), 60);
        ebcShow->setUpdatesEnabled(true);
        // The order has to match enum Column, counted from 1: Lotto is the eighth entry and colLot
        // is 8. The hidden columns still take a place in that count.
        const struct
        {
            const char* header;
            int width;
            bool shown;
        } cols[] = {{"Riga", 40, true},        {"Materiale", 100, true}, {"MAGID", -1, false},  {"Magazzino", 80, true},
                    {"Q.Tà", 40, true},        {"UM", 40, true},         {"Testo Pos.", 180, true}, {"Lotto", 100, true},
                    {"LOTMAT", 180, false},    {"TipStock", 180, false}, {"BPSID", -1, false}};
        for (const auto& c : cols)
            grdDet->AddColumn(QString(), QString::fromUtf8(c.header), 0, c.width, c.shown);
    } catch (...) {
        // An exception may arrive while updates are off; without this the bar would stay
        // unpainted.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

void frmMovDoc::pShowFrame(QGroupBox* frame)
{
    try {
        // Only group boxes directly on the dialog are switched, so one nested inside a frame keeps
        // its state. Any further group box placed on the dialog itself would be hidden here unless
        // it is the one passed in.
        for (QGroupBox* f : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
            f->setVisible(f == frame);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

void frmMovDoc::pSetLayout()
{
    // Twips as the layout codes count them; every step runs on its own.
    const QRect f = Frame1->geometry();
    Frame2->setGeometry(f);
    // The buttons start as far below the frame as the frame is from the window's top: with top 8
    // and height 380 this gives 16 + 380 = 396, and the frame ends at 388.
    const int top = 2 * f.top() + f.height();
    // QRect::right() is left + width - 1, so for the frame at 180 with width 600 it is 779. A
    // button 96 wide then goes to x 682, and cmdOk of the same width to 682 - 96 - 9 = 577.
    cmdCancel->move(f.right() - 1 - cmdCancel->width(), top);
    cmdOk->move(cmdCancel->x() - cmdOk->width() - 9, top);
    cmdAdd->move(f.left(), top - 6);
    cmdDel->move(f.left() + cmdAdd->width() + 4, top - 6);
    // The frame's left counted from the bar's edge, once more at the right:
    // counted from the window's, the bar's width was an empty strip beside the frames.
    resize(cmdCancel->x() + cmdCancel->width() + 2 * (f.left() - ebcShow->width()), f.top() + top + cmdCancel->height());
    // The line and the bar take the window's height, so they come after resize().
    vLine->setGeometry(ebcShow->width(), 0, 2, height());
    ebcShow->setGeometry(0, 0, ebcShow->width(), height());
    m_anchor = new cAnchor(this);
    // The size just set becomes the minimum. It is converted because cAnchor takes these limits in
    // twips, not pixels.
    m_anchor->SetMinWidth(float(width() * cAnchor::TwipsPerPixel));
    m_anchor->SetMinHeight(float(height() * cAnchor::TwipsPerPixel));
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*vLine, 14);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, txtEText, grdDet})
        m_anchor->Anchor(*w, 30);
    m_anchor->Anchor(*cmdCancel, 24);
    m_anchor->Anchor(*cmdOk, 24);
    m_anchor->Anchor(*cmdDel, 12);
    m_anchor->Anchor(*cmdAdd, 12);
}

// The id of the chosen reason, read from the tag; empty means none is chosen, and ItemClick() then
// refuses the positions view.
QString frmMovDoc::Reason() const { return modServices::ControlTag(cmbTMov); }

void frmMovDoc::SetReason(const QString& movId, const QString& text)
{
    modServices::SetControlTag(cmbTMov, movId);
    cmbTMov->setEditText(text);
}

// Reads the date back from the shown text. An empty or blank field gives a null QDate, so callers
// have to test isValid().
QDate frmMovDoc::MovDate() const
{
    const QString text = cmbDtMov->currentText().trimmed();
    return text.isEmpty() ? QDate() : cCalendar::ReadDate(text);
}

// An invalid date empties the field, which MovDate() reads back as a null date.
void frmMovDoc::SetMovDate(const QDate& date) { cmbDtMov->setEditText(date.isValid() ? cCalendar::DateText(date) : QString()); }

// An empty tag converts to 0, which stands for no store.
qint32 frmMovDoc::SourceStore() const { return modServices::ControlTag(cmbStore).toInt(); }

void frmMovDoc::SetSourceStore(qint32 store, const QString& text)
{
    // Only a positive id is kept: 12 is stored as "12" and read back as 12, while 0 or less clears
    // the tag and reads back as 0. The text is set in both cases.
    modServices::SetControlTag(cmbStore, store > 0 ? QString::number(store) : QString());
    cmbStore->setEditText(text);
}

void frmMovDoc::ItemClick(const QString& key)
{
    if (key == u"VIEW1") {
        pShowFrame(Frame1);
        cmdAdd->setVisible(false);
        cmdDel->setVisible(false);
    } else if (key == u"VIEW2") {
        // The return leaves the current frame and buttons as they are, so a refused click does not
        // switch the view.
        if (Reason().isEmpty()) {
            modMessage::MsgBox(QStringLiteral("Definire prima il tipo di movimento."), modMessage::Exclamation,
                               modMessage::UserTitle);
            return;
        }
        pShowFrame(Frame2);
        // ViewMode is looked at only when this view is opened; setting it while the positions are
        // already shown does not hide the buttons. DeleteRow() tests it again.
        cmdAdd->setVisible(!ViewMode);
        cmdDel->setVisible(!ViewMode);
    } else if (key == u"PRT") {
        // The printout is made from the stored movement; a new one is stored by its posting.
        if (!DocWindows::NothingUnsaved(*this, QStringLiteral("stamparlo")))
            return;
        if (cMaterials* mat = App().MatMan())
            mat->PrintMov(QString::number(oDocMov ? oDocMov->Docid : 0));
        else
            cApplication::ShowNotAvailable();
    } else if (key == u"2XLS") {
        // Exports the positions grid whichever frame is visible.
        modServices::ExportGridToExcel(grdDet, windowTitle(), true);
    }
}

void frmMovDoc::Confirm()
{
    // A failed validation leaves the window open with its contents, so the user can correct them
    // and confirm again.
    if (!oDocMov || !oDocMov->Validate())
        return;
    OK = true;
    // hide() and not close(), which would pass through closeEvent() and clear OK.
    hide();
}

void frmMovDoc::Cancel()
{
    OK = false;
    hide();
}

void frmMovDoc::closeEvent(QCloseEvent* event)
{
    // The close box is Annulla.
    OK = false;
    QDialog::closeEvent(event);
}

// Asks before removing the selected position, then leaves the removal to the document.
void frmMovDoc::DeleteRow()
{
    const int row = grdDet->SelectedRow();
    // Row 0 means no selection.
    if (row == 0 || ViewMode)
        return;
    if (modMessage::MsgBox(QStringLiteral("Eliminare la posizione ") + grdDet->CellText(row, colRiga) + QStringLiteral(" ?"),
                           modMessage::Question | modMessage::YesNo, modMessage::UserTitle)
        == modMessage::No)
        return;
    // The document gets the grid row, not the number shown in the question: a position numbered 30
    // in the second row is asked about as 30 and removed as 2.
    if (oDocMov)
        oDocMov->RemovePos(row);
}

bool frmMovDoc::eventFilter(QObject* watched, QEvent* event)
{
    // The date comes only from the date dialog.
    if (watched == cmbDtMov->lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod))
        return true;
    // QLineEdit has no double-click signal, so the event is caught here.
    if (watched == txtDocRif && event->type() == QEvent::MouseButtonDblClick) {
        DocWindows::Guarded(kPlace, "txtDocRif_DblClick", [this] {
            const QString tag = modServices::ControlTag(txtDocRif);
            // The tag holds a one-character type, a separator and the document id: "X-125" splits
            // into "X" and "125". The character at index 1 is skipped whatever it is.
            if (!tag.isEmpty() && App().Docs())
                App().Docs()->OpenRifDoc(tag.left(1), tag.mid(2), false);
        });
        // Consumed even when there is nothing to open, so the field does not select a word on the
        // double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Offers the reasons from BMOVM whose MANMV is 1, with MOVID as the code and MTEXT as the text.
// Tag and text change together and only after a choice, so the id stays in step with what is
// shown.
void frmMovDoc::ReasonDropDown()
{
    if (modServices::IsLocked(*cmbTMov))
        return;
    MatchDef def;
    def.sCaption = QStringLiteral("Seleziona Causale Movimento");
    def.sSource = QStringLiteral("BMOVM");
    def.sCodeField = QStringLiteral("MOVID");
    def.sTextField = QStringLiteral("MTEXT");
    def.lPicIndex = 2;
    def.sCode = Reason();
    cConditions cond;
    cond.Add(QStringLiteral("MANMV"), 1, opEqual, relNone);
    if (!modServices::ShowMatchList(def, &cond))
        return;
    modServices::SetControlTag(cmbTMov, def.sCode);
    modServices::SetControlText(cmbTMov, def.sText);
}

void frmMovDoc::DateDropDown()
{
    // A missing calendar ends this quietly, while StoreDropDown() reports a missing material
    // manager.
    if (!cmbDtMov->isEnabled() || modServices::IsLocked(*cmbDtMov) || !App().Cal())
        return;
    // The variable goes in with the current text and is read again after the call; the field
    // changes only if GetSingleDate() returns true.
    QString date = cmbDtMov->currentText();
    if (App().Cal()->GetSingleDate(date, cmbDtMov))
        cmbDtMov->setEditText(date);
}

void frmMovDoc::StoreDropDown()
{
    if (modServices::IsLocked(*cmbStore))
        return;
    cMaterials* mat = App().MatMan();
    if (!mat) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    def.sCode = modServices::ControlTag(cmbStore);
    // The tag is what SourceStore() reads, so a choice counts only once it is written here; a
    // false result keeps the earlier store.
    if (mat->SelectStore(def, cmbStore))
        modServices::SetControlTag(cmbStore, def.sCode);
}
