/*
 * Builds and runs the dialog of one position: a panel on the left switches between three pages
 * that share one place on the right. Choosing an item fills the label, the position text and the
 * unit, which stay open to change until the user confirms. Confirming first closes pending field
 * edits and then checks item, quantity and unit; a failed check leaves the window open. Both
 * buttons hide the window rather than destroy it, so its boxes can still be read afterwards, and
 * the OK flag tells which way it ended.
 */
#include "frmDelItem.h"

#include "CMatBox.h"
#include "Fixed.h"
#include "windows/DocWindows.h"
#include "cApplication.h"
#include "cBase.h"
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

#include <QGroupBox>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using DocWindows::Pick;

namespace {

// Integer division drops the remainder, and At converts left, top, width and height separately, so
// an edge may lie a pixel short of the converted sum.
int Px(int twips) { return twips / cAnchor::TwipsPerPixel; }
QRect At(int left, int top, int width, int height = 315) { return {Px(left), Px(top), Px(width), Px(height)}; }

// Start of the place named in error reports; the method name is appended, giving for example "Form
// frmDelItem->pValidate".
const QString Place = QStringLiteral("Form frmDelItem->");

void Guarded(const char* handler, const std::function<void()>& step) { DocWindows::Guarded(Place, handler, step); }

// Pages are created on top of each other in the corner; pShowFrame moves the chosen one beside the
// panel.
QGroupBox* Page(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(0, 0, Px(6840), Px(3060));
    return f;
}

QLabel* Label(QWidget* parent, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->move(Px(left), Px(top));
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    return e;
}

// The memo fits inside its page: 180 + 6510 = 6690 of 6840 twips across, 420 + 2460 = 2880 of 3060
// down.
QPlainTextEdit* Memo(QGroupBox* page, const char* name)
{
    auto* t = new QPlainTextEdit(page);
    t->setObjectName(QLatin1String(name));
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setGeometry(At(180, 420, 6510, 2460));
    return t;
}

void Warn(const QString& text) { modMessage::MsgBox(text, modMessage::Exclamation, modMessage::UserTitle); }

} // namespace

frmDelItem::frmDelItem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDelItem"));
    setWindowTitle(QStringLiteral("Visualizzazione di dettaglio"));

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, Px(2070), Px(3800));
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));

    Frame1 = Page(this, "Frame1", QStringLiteral("Pos. Materiale"));
    Label(Frame1, QStringLiteral("Posizione"), 60, 465);
    txtPos = Box(Frame1, "txtPos", At(1560, 435, 510));
    txtPos->setReadOnly(true);
    Label(Frame1, QStringLiteral("N° di serie"), 2520, 465);
    txtSN = Box(Frame1, "txtSN", At(3315, 435, 3000));
    txtSN->setReadOnly(true);
    cmdSplit = new QPushButton(QStringLiteral("..."), Frame1);
    cmdSplit->setObjectName(QStringLiteral("cmdSplit"));
    cmdSplit->setToolTip(QStringLiteral("Visualizza dettaglio numeri di serie"));
    // QDialog makes its push buttons auto-default, and Enter in a text box would then press one.
    // Turning this off here and on the other two buttons keeps Enter from confirming or
    // cancelling.
    cmdSplit->setAutoDefault(false);
    cmdSplit->setGeometry(At(6360, 405, 330, 345));
    Label(Frame1, QStringLiteral("Codice Articolo"), 180, 900);
    cmbMatID = Pick(Frame1, "cmbMatID", At(1560, 840, 2355));
    lblMatText = new QLabel(QStringLiteral("Desc Breve"), Frame1);
    lblMatText->setObjectName(QStringLiteral("lblMatText"));
    lblMatText->setGeometry(At(1560, 1260, 5385));
    Label(Frame1, QStringLiteral("Testo Pos."), 0, 1575);
    txtPText = Box(Frame1, "txtPText", At(1560, 1545, 5085));
    // The limit also cuts text set by code, not just typed text.
    txtPText->setMaxLength(40);
    Label(Frame1, QStringLiteral("Q.tà Ord."), 540, 2010);
    txtQty = Box(Frame1, "txtQty", At(1560, 1980, 750));
    txtQty->setAlignment(Qt::AlignRight);
    cmbUM = Pick(Frame1, "cmbUM", At(2340, 1980, 1425));
    Frame3 = Page(this, "Frame3", QStringLiteral("Note"));
    txtEText = Memo(Frame3, "txtEText");
    Frame4 = Page(this, "Frame4", QStringLiteral("Testo stampa"));
    txtCtext = Memo(Frame4, "txtCtext");

    // Loading: pictures, panel, first page, the number and item boxes.
    const cImageList& icons = App().imlBar16();
    cmdOk = new QPushButton(icons.Icon(QStringLiteral("OK")), QStringLiteral("Conferma"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdOk->setGeometry(At(6345, 3360, 1290, 390));
    cmdCancel = new QPushButton(icons.Icon(QStringLiteral("Cancel")), QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(At(7755, 3360, 1290, 390));
    // The panel and the pages must exist by now: pShowFrame places the page by the panel's width.
    pSetCmdBar();
    pShowFrame(Frame1);

    m_qty = new CTexNum(this);
    m_qty->FormatMask = QStringLiteral("standard");
    m_qty->IsDecimal = true;
    m_qty->SelectOnEntry = true;
    m_qty->WholeDigits = CTexNum::QuantityDigits;
    m_qty->SetTextBox(txtQty);
    // The quantity box lies on the first page, which may be hidden when its content is refused, so
    // that page is brought forward.
    connect(m_qty, &CTexNum::Refused, this, [this] { pShowFrame(Frame1); });

    // The item search lists every item: no filter is applied to it.
    m_mat = DocWindows::ItemBox(this, cmbMatID);

    connect(m_mat, &CMatBox::MaterialFound, this,
            [this] { Guarded("cMat_MaterialFound", [this] { cMat_MaterialFound(); }); });
    connect(cmbUM, &cPickCombo::dropDown, this, [this] { Guarded("cmbUM_DropDown", [this] { cmbUM_DropDown(); }); });
    connect(cmdSplit, &QPushButton::clicked, this, [this] { Guarded("cmdSplit_Click", [this] { cmdSplit_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    // The cancel button is the bottom right corner of the layout: 7755 + 1290 + 120 = 9165 twips
    // wide and 3360 + 390 + 135 = 3885 high. resizeEvent repeats this sum, so change both
    // together.
    resize(cmdCancel->x() + cmdCancel->width() + Px(120), cmdCancel->y() + cmdCancel->height() + Px(135));
}

frmDelItem::~frmDelItem() = default;

// Holds the window at one size by undoing any other, and stretches the dividing line to the full
// height.
void frmDelItem::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    try {
        vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height());
        const QSize fit(cmdCancel->x() + cmdCancel->width() + Px(120), cmdCancel->y() + cmdCancel->height() + Px(135));
        // resize leads back into this handler; the test ends that loop once the size fits.
        if (size() != fit)
            resize(fit);
    } catch (...) {
        // The layout is cosmetic.
    }
}

void frmDelItem::pSetCmdBar()
{
    try {
        ebcShow->setUpdatesEnabled(false);
        ebcShow->SetImageList(&App().imlBar16());
        cExplorerBar::Bar* bar = ebcShow->AddBar(QStringLiteral("ITEM"), QStringLiteral("Pos. Vendita"));
        bar->SetToolTipText(QStringLiteral("Posizione del documento di vendita"));
        bar->SetIconIndex(1);
        const struct
        {
            const char* key;
            const char* caption;
            const char* tip;
        } items[] = {{"VIEW1", "Pos. Materiale", "Informazioni della posizione materiale"},
                     {"VIEW3", "Note", "Note della posizione"},
                     {"VIEW4", "Testo Stampa", "Testo posizione per la stampa documento"}};
        for (const auto& i : items)
            bar->AddItem(QLatin1String(i.key), QString::fromUtf8(i.caption), 6)->SetToolTipText(QString::fromUtf8(i.tip));
        ebcShow->setUpdatesEnabled(true);
        // The keys must match those in the table above. An unknown key yields no page and leaves
        // the current one showing.
        connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
            const QString key = item->Key();
            QGroupBox* page = key == QLatin1String("VIEW1")   ? Frame1
                              : key == QLatin1String("VIEW3") ? Frame3
                              : key == QLatin1String("VIEW4") ? Frame4
                                                              : nullptr;
            if (page)
                pShowFrame(page);
        });
    } catch (...) {
        // Without this, a failure halfway through filling would leave the panel no longer
        // repainting.
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(Place + QStringLiteral("pSetCmdBar"));
    }
}

// Showing one page hides the other two, so page should be one of the three listed. It lands at
// 2070 + 135 = 2205 twips from the left.
void frmDelItem::pShowFrame(QGroupBox* page)
{
    try {
        for (QGroupBox* p : {Frame1, Frame3, Frame4})
            p->setVisible(p == page);
        page->move(ebcShow->width() + Px(135), Px(135));
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pShowFrame"));
    }
}

// Takes over the item just found and overwrites any position text and unit already entered.
void frmDelItem::cMat_MaterialFound()
{
    cMaterials& mat = *App().MatMan();
    const QString item = m_mat->MatID;
    cmbMatID->setEditText(item);
    lblMatText->setText(m_mat->MatDescription);
    // A description longer than 40 characters is cut here, while the label above keeps it whole.
    txtPText->setText(m_mat->MatDescription);
    // Attribute 7 is preferred and 6 is the fallback when it is blank. If both are blank the tag
    // stays empty, and pValidate refuses the position until a unit is picked.
    QString unit = mat.GetMaterialAttr(7, item).toString().trimmed();
    if (unit.isEmpty())
        unit = mat.GetMaterialAttr(6, item).toString().trimmed();
    // The tag carries the unit code and the box shows its description, or the code itself when
    // there is no base object.
    modServices::SetControlTag(cmbUM, unit);
    cmbUM->setEditText(App().Base() ? App().Base()->GetUnitDescription(unit) : unit);
    txtQty->setFocus();
}

void frmDelItem::cmbUM_DropDown() { DocWindows::PickUnit(cmbUM); }

// The serial box is read-only, so the user changes its text through this call, which gets the
// current list and returns the new one.
void frmDelItem::cmdSplit_Click()
{
    if (cMaterials* mat = App().MatMan())
        txtSN->setText(mat->ShowSerials(txtSN->text(), Quantity()));
}

// Stops at the first failed check, so the user sees one warning at a time. An exception counts as
// a failed check.
bool frmDelItem::pValidate()
{
    try {
        if (cmbMatID->currentText().trimmed().isEmpty()) {
            Warn(QStringLiteral("Selezionare il codice del materiale!"));
            return false;
        }
        const std::optional<Quantity> qty = CTexNum::Read<Quantity>(txtQty);
        // A missing value and zero are both refused; the missing value is tested first because
        // IsZero needs one.
        if (!qty || qty->IsZero()) {
            Warn(QStringLiteral("Digitare la quantità del documento."));
            return false;
        }
        // The code in the tag counts, not the visible text, which is only a description.
        if (modServices::ControlTag(cmbUM).trimmed().isEmpty()) {
            Warn(QStringLiteral("Indicare l'unità di misura!"));
            return false;
        }
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("pValidate"));
        return false;
    }
}

void frmDelItem::cmdOk_Click()
{
    // Edits are ended first so that the checks see final values; if that fails, pValidate is not
    // run.
    if (!modServices::EndFieldEdits(*this) || !pValidate())
        return;
    OK = true;
    // Hiding ends a modal exec() but sets no result code, so callers must test OK instead of the
    // return value.
    hide();
}

void frmDelItem::cmdCancel_Click()
{
    // Clears a true left by an earlier confirmation if the same window is shown again.
    OK = false;
    hide();
}
