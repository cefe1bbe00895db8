/*
 * Builds the work cycle dialog and turns its clicks, double clicks and command bar entries into
 * calls on the cycle object in mCIC. The constructor only creates and wires the widgets.
 * PrepareForm, called once mCIC is set, then fills the bar, shows the first page, and adds icons,
 * saved settings and resizing. The cycle's mode decides what is offered: mode 2 leaves out the
 * editing commands. Signals pass through a guard that names the handler for error reports, and the
 * outcome is left in OK, which closeEvent resets to false.
 */
#include "windows/frmCIC1.h"

#include "cApplication.h"
#include "cBase.h"
#include "cCicLav.h"
#include "cImageList.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/ProdEditParts.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>


namespace {

// Prefix for error reports; the guard and pInitControls put the handler's or method's name after
// it.
const QString Place = QStringLiteral("Form frmCIC1->");
constexpr int Twips = modServices::TwipsPerPixel;

// The design layout is given in twips.
QRect At(int left, int top, int width, int height) { return {left / Twips, top / Twips, width / Twips, height / Twips}; }

// Icon buttons come in with an empty caption, so for them the tooltip is the only text that tells
// the user what they do.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& tip, QRect at)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // could then click one of them.
    b->setAutoDefault(false);
    b->setToolTip(tip);
    b->setGeometry(at);
    return b;
}

} // namespace

// mCIC is still null here, so nothing in the constructor may depend on the cycle or its mode. That
// work waits for PrepareForm.
frmCIC1::frmCIC1(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCIC1"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(At(0, 0, 2370, 9615));
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    // The bar's width and height are already pixels, so these numbers must not go through At,
    // which would divide them again.
    vLine->setGeometry(ebcShow->width(), 0, 2, ebcShow->height());

    frame1 = new QGroupBox(QStringLiteral("Materiale ciclo di lavoro"), this);
    frame1->setObjectName(QStringLiteral("frame1"));
    frame1->setGeometry(At(2460, 120, 7320, 3540));
    DocWindows::Label(frame1, QStringLiteral("Codice Articolo"), At(180, 495, 1305, 255), "Label");
    cmbMatID = new QComboBox(frame1);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    // Must stay editable: a combo box that is not editable has no line edit, and the double-click
    // hook at the end of the constructor needs one.
    cmbMatID->setEditable(true);
    // The property ties the widget to a data field by name; txtSText and txtEText carry HTEXT and
    // ETEXT in the same way. Renaming the widget does not affect it, changing this string does.
    cmbMatID->setProperty(modServices::DataFieldProperty, QStringLiteral("MATID"));
    cmbMatID->setGeometry(At(1560, 465, 1875, 315));
    lblMatDes = DocWindows::Label(frame1, QStringLiteral("Descrizione materiale"), At(3480, 495, 3675, 615), "lblMatDes");
    // Its lower part lies behind the text box under it: the text keeps to the top.
    lblMatDes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Designed left of the frame's edge: in the column of the other captions.
    DocWindows::Label(frame1, QStringLiteral("Testo ciclo"), At(180, 870, 1305, 255), "Label1");
    txtSText = new QLineEdit(frame1);
    txtSText->setObjectName(QStringLiteral("txtSText"));
    txtSText->setProperty(modServices::DataFieldProperty, QStringLiteral("HTEXT"));
    txtSText->setGeometry(At(1560, 840, 5610, 300));
    DocWindows::Label(frame1, QStringLiteral("Testo esteso"), At(300, 1260, 1125, 255), "Label2");
    txtEText = new QPlainTextEdit(frame1);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setProperty(modServices::DataFieldProperty, QStringLiteral("ETEXT"));
    txtEText->setGeometry(At(1560, 1200, 5640, 2190));

    frame2 = new QGroupBox(QStringLiteral("Fasi di lavorazione"), this);
    frame2->setObjectName(QStringLiteral("frame2"));
    // This position below the buttons is only the design one. pShowFrame moves whichever page it
    // shows to the same spot beside the bar.
    frame2->setGeometry(At(2460, 4260, 7320, 3540));
    lvPos = new QTreeWidget(frame2);
    lvPos->setObjectName(QStringLiteral("lvPos"));
    lvPos->setGeometry(At(120, 420, 7065, 2880));
    lvPos->setRootIsDecorated(false);
    lvPos->setAllColumnsShowFocus(true);
    // Several rows can be marked, yet cmdDel_Click passes on only the current one.
    lvPos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click is reserved for opening the phase, so it must not start editing the cell.
    lvPos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdFind = Button(this, "cmdFind", QString(), QStringLiteral("Ricerca materiale"), At(2460, 3720, 480, 480));
    cmdAdd = Button(this, "cmdAdd", QString(), QStringLiteral("Aggiunge materiale"), At(3000, 3720, 480, 480));
    cmdDel = Button(this, "cmdDel", QString(), QStringLiteral("Elmina materiale"), At(3540, 3720, 480, 480));
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), QString(), At(7065, 3750, 1290, 390));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), QString(), At(8475, 3750, 1290, 390));

    // The connections below capture this local lambda by value, because they run long after the
    // constructor has returned.
    auto guard = [](const char* handler, auto step) { DocWindows::Guarded(Place, handler, step); };
    connect(cmdOk, &QPushButton::clicked, this, [=, this] { guard("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [=, this] { guard("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [=, this] { guard("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [=, this] { guard("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdFind, &QPushButton::clicked, this, [=, this] { guard("cmdFind_Click", [this] { cmdFind_Click(); }); });
    connect(lvPos, &QTreeWidget::itemDoubleClicked, this, [=, this](QTreeWidgetItem* row) {
        guard("lvPos_DblClick", [this, row] { lvPos_DblClick(row); });
    });
    // The signal can be handled without an item, and the null test keeps item->Key() from being
    // called on nothing.
    connect(ebcShow, &cExplorerBar::ItemClick, this, [=, this](cExplorerBar::Item* item) {
        if (item)
            guard("ebcShow_ItemClick", [this, item] { ebcShow_ItemClick(item->Key()); });
    });
    // In an editable combo box the mouse events over the text go to the inner line edit, so the
    // double click is watched there and not on the combo box.
    prod_windows::OnDoubleClick(cmbMatID->lineEdit(), this,
                                [=, this] { guard("cmbMatID_DblClick", [this] { cmbMatID_DblClick(); }); });
}

frmCIC1::~frmCIC1() = default;

void frmCIC1::PrepareForm()
{
    // The bar is built first because its contents depend on the mode. pShowFrame then leaves only
    // the header page visible before pInitControls hands both pages to the resizing layout.
    pSetCmdBar();
    pShowFrame(frame1);
    pInitControls();
}

void frmCIC1::pSetCmdBar()
{
    try {
        // Painting is held back while the bar is rebuilt. Both the normal path and the catch block
        // must switch it on again, or the bar would stay unpainted after an error.
        ebcShow->setUpdatesEnabled(false);
        // Emptying the bar first lets this method run again without doubling the entries.
        ebcShow->Clear();
        ebcShow->SetImageList(&App().imlBar16());
        auto bar = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* b = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            b->SetToolTipText(QString::fromUtf8(tip));
            return b;
        };
        auto item = [](cExplorerBar::Bar* b, const char* key, const char* caption, int icon, const char* tip) {
            b->AddItem(QLatin1String(key), QString::fromUtf8(caption), icon)->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* show = bar("SHOW", "Visualizza", "visualizzazione");
        // The keys given here are the strings ebcShow_ItemClick compares with; a key changed on
        // one side only makes the entry do nothing.
        item(show, "VIEW1", "Ciclo di Lavoro", 6, "Dati del ciclo di lavoro");
        item(show, "VIEW2", "Fasi di Lavoro", 6, "Visualizza fasi del ciclo di lavoro");
        // A window without a cycle counts as editable, as in pShowFrame. With Mode() equal to 2
        // the bar holds VIEW1 and VIEW2 only, so ACT1 and ACT2 cannot be clicked.
        if (!mCIC || mCIC->Mode() != 2) {
            cExplorerBar::Bar* act = bar("ACT", "Azioni", "Opzioni varie");
            item(act, "ACT1", "Gestione lavorazioni", 21, "Gestione delle tipologie di lavorazione");
            item(act, "ACT2", "Gestione Centri di lav.", 21, "Gestione dei centri di lavoro");
        }
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

void frmCIC1::pShowFrame(QGroupBox* target)
{
    try {
        for (QGroupBox* f : {frame1, frame2}) {
            // Pages are matched by pointer: showing one hides the other, and a target that is
            // neither page hides both.
            const bool on = f == target;
            f->setVisible(on);
            if (on)
                f->move(ebcShow->width() + 135 / Twips, 135 / Twips);
        }
        // The three row buttons belong to the phase page. Searching changes nothing, so cmdFind
        // stays in mode 2, while cmdAdd and cmdDel also need an editable cycle.
        const bool phases = target == frame2;
        const bool editing = !mCIC || mCIC->Mode() != 2;
        cmdFind->setVisible(phases);
        cmdAdd->setVisible(phases && editing);
        cmdDel->setVisible(phases && editing);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

void frmCIC1::pInitControls()
{
    try {
        // Counterpart of the SaveFormSetting call in closeEvent.
        modServices::LoadFormSetting(*this);
        cmdOk->setIcon(App().imlBar16().Icon(QStringLiteral("OK")));
        cmdCancel->setIcon(App().imlBar16().Icon(QStringLiteral("Cancel")));
        cmdFind->setIcon(App().imlBar16().Icon(QStringLiteral("FIND")));
        m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pInitControls"));
        // Stopping here matters because the failure may have come before the anchor was created,
        // and the layout call below dereferences m_anchor.
        return;
    }
    // The item's description keeps its one line over the texts: it follows the width only.
    prod_windows::LayOutEditWindow(*this, *m_anchor, frame1, frame2, cmdCancel,
                                   {{frame1, 30}, {frame2, 30}, {lblMatDes, 22}, {txtEText, 30}, {txtSText, 22},
                                    {lvPos, 30}, {cmdCancel, 24}, {cmdOk, 24}, {cmdAdd, 12}, {cmdDel, 12},
                                    {cmdFind, 12}});
}

void frmCIC1::cmdOk_Click()
{
    // The document validates and saves while the window is open: only a
    // committed save closes it.
    if (mCIC && mCIC->Confirm())
        DialogParts::Close(*this, OK, true);
}

void frmCIC1::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmCIC1::cmdAdd_Click()
{
    // The cycle does the adding; the window passes an empty string and keeps no phase data itself.
    if (mCIC)
        mCIC->AddItem(QString());
}

void frmCIC1::cmdDel_Click()
{
    // The current row and the selected rows are separate in Qt: a Ctrl+click can deselect a row
    // that remains current. Testing isSelected() avoids deleting a row that is not highlighted.
    QTreeWidgetItem* row = lvPos->currentItem();
    if (mCIC && row && row->isSelected())
        mCIC->DeleteItem(*row);
}

void frmCIC1::cmdFind_Click() { prod_windows::FindRow(lvPos); }

void frmCIC1::cmbMatID_DblClick() { prod_windows::ShowMaterial(cmbMatID->currentText()); }

void frmCIC1::lvPos_DblClick(QTreeWidgetItem* row)
{
    if (mCIC && row)
        mCIC->OpenItem(*row);
}

// The VIEW keys only switch pages and leave the cycle alone. The ACT keys open tables through
// App().Base() and do nothing when it is null. Unknown keys are ignored.
void frmCIC1::ebcShow_ItemClick(const QString& key)
{
    if (key == QLatin1String("VIEW1")) {
        pShowFrame(frame1);
    } else if (key == QLatin1String("VIEW2")) {
        pShowFrame(frame2);
    } else if (key == QLatin1String("ACT1")) {
        if (App().Base())
            App().Base()->DefineOper(true);
    } else if (key == QLatin1String("ACT2")) {
        if (App().Base())
            App().Base()->DefineCDL(true);
    }
}

void frmCIC1::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first; then the separator is put back on the bar's right
    // edge and stretched to the window's height, keeping its own width.
    QDialog::resizeEvent(event);
    if (vLine && ebcShow)
        vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height());
}

void frmCIC1::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar also arrives here, so it counts as a cancel.
    OK = false;
    // m_anchor is a QPointer and turns null when its object is deleted, so a second close event
    // finds nothing to delete.
    if (m_anchor)
        delete m_anchor;
    modServices::SaveFormSetting(*this);
    QDialog::closeEvent(event);
}
