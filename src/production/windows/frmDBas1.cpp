/*
 * Builds the window for one bill of materials and passes what the user does there on to the
 * cDisBas in mDisBas. The constructor only creates the controls and wires their signals;
 * PrepareForm then fills the command bar, shows the header panel and attaches the quantity check
 * and the anchoring. The owner must set mDisBas before PrepareForm, because the bar and the
 * buttons depend on its mode. The two panels share one place, and pShowFrame decides which of them
 * is visible. Signals wired in the constructor reach their handlers through Guarded, and handlers
 * that need mDisBas do nothing while it is null.
 */
#include "windows/frmDBas1.h"

#include "cApplication.h"
#include "cBase.h"
#include "cBillService.h"
#include "cDisBas.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/DocWindows.h"
#include "windows/ProdEditParts.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>


using DocWindows::Button;
using DocWindows::Label;

namespace {

const QString Place = QStringLiteral("Form frmDBas1->");
constexpr int Twips = modServices::TwipsPerPixel;

// Adds this form's place to the handler name and hands both, with the step, to the shared guard.
// The click handlers below therefore have no try block of their own, and a new signal should be
// wired through here as well.
template <class F>
void Guarded(const char* handler, F&& step)
{
    DocWindows::Guarded(Place, handler, std::forward<F>(step));
}

} // namespace

// Needs no bill yet: mDisBas is still null here, so nothing in this body may read it. Controls are
// children of the dialog or of a panel, and Qt deletes them with their parent.
frmDBas1::frmDBas1(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDBas1"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));
    resize(900, 560);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 190, 560);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(190, 0, 2, 560);

    frame1 = new QGroupBox(QStringLiteral("Materiale padre distinta"), this);
    frame1->setObjectName(QStringLiteral("frame1"));
    frame1->setGeometry(199, 9, 680, 470);
    Label(frame1, QStringLiteral("Codice Articolo"), {12, 28, 130, 22}, "lblMatID");
    cmbMatID = new QComboBox(frame1);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    // Tags the control with a field name. The header and extended texts below get HTEXT and ETEXT
    // in the same way, while the quantity and unit boxes carry no such property.
    cmbMatID->setProperty(modServices::DataFieldProperty, QStringLiteral("MATID"));
    cmbMatID->setGeometry(150, 28, 220, 22);
    lblMatDes = Label(frame1, QStringLiteral("Descrizione materiale"), {150, 54, 500, 22}, "lblMatDes");
    Label(frame1, QStringLiteral("Quantità Distinta"), {12, 86, 130, 22}, "lblQty");
    txtQty = new QLineEdit(frame1);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setGeometry(150, 86, 110, 22);
    cmbUM = new cPickCombo(frame1);
    cmbUM->setObjectName(QStringLiteral("cmbUM"));
    cmbUM->setEditable(true);
    cmbUM->setGeometry(268, 86, 180, 22);
    Label(frame1, QStringLiteral("Testo distinta base"), {12, 118, 130, 22}, "lblSText");
    txtSText = new QLineEdit(frame1);
    txtSText->setObjectName(QStringLiteral("txtSText"));
    txtSText->setProperty(modServices::DataFieldProperty, QStringLiteral("HTEXT"));
    txtSText->setGeometry(150, 118, 500, 22);
    Label(frame1, QStringLiteral("Testo esteso"), {12, 150, 130, 22}, "lblEText");
    txtEText = new QPlainTextEdit(frame1);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setProperty(modServices::DataFieldProperty, QStringLiteral("ETEXT"));
    txtEText->setGeometry(150, 150, 500, 300);

    // Has the same rectangle as frame1, so the two panels would cover each other if both were
    // visible. Switch them through pShowFrame and not with setVisible alone, because the buttons
    // below must change with them.
    frame2 = new QGroupBox(QStringLiteral("Dettaglio Distinta"), this);
    frame2->setObjectName(QStringLiteral("frame2"));
    frame2->setGeometry(199, 9, 680, 470);
    lvPos = new QTreeWidget(frame2);
    lvPos->setObjectName(QStringLiteral("lvPos"));
    lvPos->setGeometry(10, 24, 660, 436);
    lvPos->setRootIsDecorated(false);
    lvPos->setAllColumnsShowFocus(true);
    lvPos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdAdd = Button(this, "cmdAdd", QStringLiteral("Aggiunge materiale"), "", {199, 490, 150, 30});
    cmdDel = Button(this, "cmdDel", QStringLiteral("Elmina materiale"), "", {355, 490, 150, 30});
    cmdFind = Button(this, "cmdFind", QStringLiteral("Ricerca materiale"), "FIND", {511, 490, 150, 30});
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), "OK", {670, 520, 100, 30});
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), "Cancel", {778, 520, 100, 30});

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { Guarded("cmdFind_Click", [this] { cmdFind_Click(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    connect(lvPos, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded("lvPos_DblClick", [this] { lvPos_DblClick(); }); });
    // The signal can carry a null item, and its key is read only after this test. The lambda
    // captures by reference, which holds because the step runs before the slot returns.
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guarded("ebcShow_ItemClick", [&] { ebcShow_ItemClick(item->Key()); });
    });
    // A QComboBox has a line edit only when it is editable, so this must come after
    // setEditable(true) above. The double click is taken from that inner edit because the edit,
    // and not the combo, receives the mouse there.
    prod_windows::OnDoubleClick(cmbMatID->lineEdit(), this,
                                [this] { Guarded("cmbMatID_DblClick", [this] { cmbMatID_DblClick(); }); });
}

frmDBas1::~frmDBas1() = default;

// The order matters: pShowFrame places the panel by the bar's width, and pInitControls lays the
// window out once a panel is in place. Call it once, since a second run would put another CTexNum
// and another cAnchor on the same controls.
void frmDBas1::PrepareForm()
{
    pSetCmdBar();
    pShowFrame(frame1);
    pInitControls();
}

// Rebuilds the bar from nothing, so Clear comes before the first AddBar. Painting is off
// meanwhile, and both the normal end and the catch turn it on again; without the second, a failure
// would leave the bar frozen. The item keys are the ones ebcShow_ItemClick compares, so change
// them in both places.
void frmDBas1::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        ebcShow->SetImageList(&App().imlBar16());
        ebcShow->SetTitleImageList(&App().imlBar32());
        auto bar = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* b = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            b->SetToolTipText(QString::fromUtf8(tip));
            b->SetIconIndex(1);
            return b;
        };
        // Items with a null tip, such as the print ones, keep whatever tooltip AddItem gave them.
        // Keys are plain Latin-1, but captions and tips are read as UTF-8 so that accented letters
        // come through.
        auto item = [](cExplorerBar::Bar* b, const char* key, const char* caption, int icon, const char* tip) {
            cExplorerBar::Item* i = b->AddItem(QLatin1String(key), QString::fromUtf8(caption), icon);
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* show = bar("SHOW", "Visualizza", "visualizzazione");
        item(show, "VIEW1", "Padre Distinta", 6, "Dati del materiale padre");
        item(show, "VIEW2", "Dettaglio distinta", 6, "Visualizza fligli distinta");
        // Mode 2 gets no action for adding a material, matching the add and delete buttons in
        // pShowFrame. A window without a cDisBas is treated like the other modes.
        if (!mDisBas || mDisBas->Mode() != 2) {
            cExplorerBar::Bar* act = bar("ACT", "Azioni", "Opzioni varie");
            item(act, "ACT1", "Aggiungi materiale", 21, "Crea un nuovo materiale e lo aggiunge come posizione");
        }
        cExplorerBar::Bar* opt = bar("OPT", "Opzioni", "Opzioni varie");
        item(opt, "PRTD", "Stampa distinta", 21, nullptr);
        item(opt, "PRTX", "Stampa scheda", 21, nullptr);
        item(opt, "PRTW", "Stampa scheda officina", 21, nullptr);
        item(opt, "MLEV", "Visual. Multilivello", 6, nullptr);
        ebcShow->setUpdatesEnabled(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

// Shows the given panel, hides the other and sets the three row buttons to match. Anything other
// than frame2 counts as the header panel and hides all three buttons.
void frmDBas1::pShowFrame(QGroupBox* target)
{
    try {
        for (QGroupBox* f : {frame1, frame2}) {
            const bool on = f == target;
            f->setVisible(on);
            // The 135 is in twips and is divided down to pixels. At 15 twips per pixel it gives 9,
            // so beside a bar 190 wide the panel lands at 199, 9, where the constructor put it.
            if (on)
                f->move(ebcShow->width() + 135 / Twips, 135 / Twips);
        }
        if (target == frame2) {
            cmdFind->setVisible(true);
            // In mode 2 the add and delete buttons are left as they are. They stay hidden because
            // PrepareForm shows frame1 first, and that branch hid them.
            if (!mDisBas || mDisBas->Mode() != 2) {
                cmdAdd->setVisible(true);
                cmdDel->setVisible(true);
            }
        } else {
            cmdFind->setVisible(false);
            cmdAdd->setVisible(false);
            cmdDel->setVisible(false);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

// Gives the quantity box its numeric check and then lets the panels follow the window size. On a
// failure it returns before the layout call, because m_anchor is created last and would still be
// null when dereferenced there.
void frmDBas1::pInitControls()
{
    try {
        modServices::LoadFormSetting(*this);
        cmdOk->setIcon(App().imlBar16().Icon(QStringLiteral("OK")));
        cmdCancel->setIcon(App().imlBar16().Icon(QStringLiteral("Cancel")));
        cmdFind->setIcon(App().imlBar16().Icon(QStringLiteral("FIND")));
        m_num = new CTexNum(this);
        m_num->IsDecimal = true;
        m_num->Min = 1;
        m_num->SelectOnEntry = true;
        m_num->WholeDigits = CTexNum::QuantityDigits;
        m_num->SetTextBox(txtQty);
        // The quantity box lies on the header panel. If its value is refused while the positions
        // are showing, the user could not see the field, so that panel is brought back.
        connect(m_num, &CTexNum::Refused, this, [this] { pShowFrame(frame1); });
        m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBas1->pInitControls"));
        return;
    }
    // The item's description keeps its one line over the texts: it follows the width only.
    prod_windows::LayOutEditWindow(*this, *m_anchor, frame1, frame2, cmdCancel,
                                   {{frame1, 30}, {frame2, 30}, {lblMatDes, 22}, {txtEText, 30}, {txtSText, 22},
                                    {lvPos, 30}, {cmdCancel, 24}, {cmdOk, 24}, {cmdAdd, 12}, {cmdDel, 12},
                                    {cmdFind, 12}});
}

// The tests run from left to right and stop at the first that fails: pending field edits are
// finished first, so Confirm sees the last typed value. The window stays open when either step
// returns false.
void frmDBas1::cmdOk_Click()
{
    if (mDisBas && modServices::EndFieldEdits(*this) && mDisBas->Confirm())
        DialogParts::Close(*this, OK, true);
}

void frmDBas1::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmDBas1::cmdAdd_Click()
{
    if (!mDisBas)
        return;
    QString component;
    mDisBas->AddItem(component);
}

// In a tree widget the current row can remain current without being selected. Asking for both
// keeps a row that is not highlighted from being deleted.
void frmDBas1::cmdDel_Click()
{
    QTreeWidgetItem* row = lvPos->currentItem();
    if (mDisBas && row && row->isSelected())
        mDisBas->DeleteItem(*row);
}

void frmDBas1::cmdFind_Click() { prod_windows::FindRow(lvPos); }

void frmDBas1::cmbUM_DropDown() { prod_windows::PickUnit(cmbUM, UmType); }

void frmDBas1::cmbMatID_DblClick() { prod_windows::ShowMaterial(cmbMatID->currentText()); }

void frmDBas1::lvPos_DblClick()
{
    if (QTreeWidgetItem* row = lvPos->currentItem(); mDisBas && row)
        mDisBas->OpenItem(*row);
}

// The keys come from pSetCmdBar, and an unknown one does nothing. The material code is read from
// the box at the moment of the click, so the prints and the multi-level view use the text as it
// stands there, together with the bill type.
void frmDBas1::ebcShow_ItemClick(const QString& key)
{
    if (!mDisBas)
        return;
    const QString item = cmbMatID->currentText();
    const QString type = mDisBas->DBType();
    if (key == QLatin1String("VIEW1")) {
        pShowFrame(frame1);
    } else if (key == QLatin1String("VIEW2")) {
        pShowFrame(frame2);
    } else if (key == QLatin1String("ACT1")) {
        // The code that AddMaterial returns is handed on to AddItem, whereas cmdAdd_Click passes a
        // code nobody has set. Without a material manager, both paths pass an empty one.
        QString code = App().MatMan() ? App().MatMan()->AddMaterial() : QString();
        mDisBas->AddItem(code);
    } else if (key == QLatin1String("PRTD")) {
        mDisBas->Service().PrintDisbas(item, type);
    } else if (key == QLatin1String("PRTX")) {
        mDisBas->Service().PrintDisbasEx(item, type);
    } else if (key == QLatin1String("PRTW")) {
        mDisBas->Service().PrintDisbasShop(item, type);
    } else if (key == QLatin1String("MLEV")) {
        mDisBas->Service().ShowMultiDB(item, type, true);
    }
}

// Keeps the separator on the right edge of the bar and as tall as the window. Both pointers start
// as null in the class, so an event that arrives before they are created is ignored.
void frmDBas1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (vLine && ebcShow)
        vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height());
}

// The anchor is deleted before the form settings are saved. m_anchor is a QPointer and turns null
// with the deletion, so a second close finds nothing to delete and only saves again.
void frmDBas1::closeEvent(QCloseEvent* event)
{
    if (m_anchor)
        delete m_anchor;
    modServices::SaveFormSetting(*this);
    QDialog::closeEvent(event);
}
