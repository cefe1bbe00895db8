/*
 * Builds and runs the card of one item: a bar switches between eight panels that share one place.
 * The constructor makes the widgets, then InitForm takes the record, fills the bar and fixes the
 * sizes. The record's text boxes carry their column name as a property, while the combos write
 * their column through Pick as soon as a choice is confirmed. Property rows are edited in a
 * floating text box and carry a state letter that tells new, changed and deleted rows apart.
 * Confirming ends open edits first, then calls Confirm on the record, and closes only if that
 * succeeds.
 */
#include "windows/frmMaterial.h"

#include "cApplication.h"
#include "cBase.h"
#include "cImageList.h"
#include "cMaterial.h"
#include "cMaterials.h"
#include "controls/CTexNum.h"
#include "controls/Line3D.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// The panel measures are given in twips and become pixels by whole-number division. With 15 twips
// to a pixel, for instance, the panel starts at 180, 8 and is 440 by 360. The label and field
// measures below are pixels already and count from the panel's own corner.
constexpr int Tw = modServices::TwipsPerPixel;
constexpr int FrameLeft = 2700 / Tw;
constexpr int FrameTop = 120 / Tw;
constexpr int FrameWidth = 6600 / Tw;
constexpr int FrameHeight = 5400 / Tw;
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 150;
constexpr int FieldLeft = 165;
constexpr int FieldWidth = 220;
constexpr int RowHeight = 28;
constexpr int BoxHeight = 22;

// Typed and pasted letters become capitals.
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    // Changes the text in place and always accepts it, so it never blocks input; QLineEdit takes
    // over the changed string. A code typed as ab12 stands in the box as AB12.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(FrameLeft, FrameTop, FrameWidth, FrameHeight);
    return f;
}

// Rows count from 0: row 3 lies at 24 + 3 * 28 = 108 pixels. Text and PickBox use the same
// formula, which keeps a caption level with its box.
void Caption(QWidget* frame, int row, const QString& text, int left = LabelLeft)
{
    auto* l = new QLabel(text, frame);
    l->setGeometry(left, 24 + row * RowHeight, LabelWidth, BoxHeight);
}

QLineEdit* Text(QWidget* frame, const char* name, const char* field, int row, int maxLen = 0, int left = FieldLeft,
                int width = FieldWidth)
{
    auto* e = new QLineEdit(frame);
    e->setObjectName(QLatin1String(name));
    e->setProperty(modServices::DataFieldProperty, QLatin1String(field));
    e->setGeometry(left, 24 + row * RowHeight, width, BoxHeight);
    if (maxLen > 0)
        e->setMaxLength(maxLen);
    return e;
}

// The box shows a text while the record needs a code, so no column is set here; Pick maps the box
// to its column. NoInsert keeps Enter from adding typed text to the list.
cPickCombo* PickBox(QWidget* frame, const char* name, int row, int left = FieldLeft, int width = FieldWidth)
{
    auto* c = new cPickCombo(frame);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(left, 24 + row * RowHeight, width, BoxHeight);
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QIcon& icon, QRect at)
{
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

} // namespace

frmMaterial::frmMaterial(cApplication& app, QWidget* owner)
    : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmMaterial"));
    setWindowTitle(QStringLiteral("Anagrafica Materiale"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 2610 / Tw, 7605 / Tw);
    ebcShow->SetImageList(&app.imlBar16());
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(2610 / Tw, 0, 2, 7605 / Tw);

    // Frame0: the definition.
    Frame0 = Frame(this, "Frame0", QStringLiteral("Definizione Materiale"));
    Caption(Frame0, 0, QStringLiteral("Codice Articolo"));
    txtMatID = Text(Frame0, "txtMatID", "MATID", 0, 20, FieldLeft, FieldWidth - 30);
    txtMatID->setValidator(new UpperCase(txtMatID));
    cmdCheck = Button(Frame0, "cmdCheck", QString(), app.imlBar16().Icon(QStringLiteral("FIND")),
                      {FieldLeft + FieldWidth - 26, 24, 26, BoxHeight});
    cmdCheck->setToolTip(QStringLiteral("Controlla esistenza del codice materiale"));
    Caption(Frame0, 1, QStringLiteral("Descrizione Breve"));
    txtSText = Text(Frame0, "txtSText", "MTEXT", 1, 40);
    Caption(Frame0, 2, QStringLiteral("Descrizione Lunga"));
    txtMText = Text(Frame0, "txtMText", "LTEXT", 2, 60);
    Caption(Frame0, 3, QStringLiteral("Tipo Materiale"));
    cmbMatType = PickBox(Frame0, "cmbMatType", 3);
    Caption(Frame0, 4, QStringLiteral("Categoria"));
    cmbCateg = PickBox(Frame0, "cmbCateg", 4);
    Caption(Frame0, 5, QStringLiteral("Stato"));
    cmbState = PickBox(Frame0, "cmbState", 5);
    Caption(Frame0, 6, QStringLiteral("U.M. di base"));
    Combo2 = PickBox(Frame0, "Combo2", 6);
    Caption(Frame0, 7, QStringLiteral("Tipo Approv."));
    Combo3 = PickBox(Frame0, "Combo3", 7);
    Caption(Frame0, 8, QStringLiteral("Sostituito da:"));
    cmbMasos = PickBox(Frame0, "cmbMasos", 8);
    cmbMasos->setProperty(modServices::DataFieldProperty, QStringLiteral("MATSOS"));

    // Frame2: technical data, each measure with its unit.
    Frame2 = Frame(this, "Frame2", QStringLiteral("Dati Tecnici"));
    Caption(Frame2, 0, QStringLiteral("Versione"));
    Text3 = Text(Frame2, "Text3", "RELEASE", 0);
    Caption(Frame2, 1, QStringLiteral("Numero Disegno"));
    Text2 = Text(Frame2, "Text2", "DESID", 1);
    // The last two members hold the addresses of the dialog's own pointers, so the loop below can
    // create the boxes and store them there. A new measure needs its line here and a line in the
    // unit table of Pick.
    const struct
    {
        const char* label;
        const char* box;
        const char* field;
        const char* unit;
        QLineEdit** text;
        cPickCombo** combo;
    } measures[] = {{"Lunghezza", "Text4", "MISEXT", "Combo4", &Text4, &Combo4},
                    {"Larghezza", "Text5", "MISWID", "Combo5", &Text5, &Combo5},
                    {"Altezza", "Text16", "MISHEI", "Combo17", &Text16, &Combo17},
                    {"Volume", "Text6", "VOLMT", "Combo6", &Text6, &Combo6},
                    {"Peso", "Text7", "PESMT", "Combo7", &Text7, &Combo7}};
    // Rows 0 and 1 are taken. Altezza, the third measure, thus lands on row 4, at 24 + 4 * 28 =
    // 136 pixels, with its number at 165 and its unit at 280.
    int row = 2;
    for (const auto& m : measures) {
        Caption(Frame2, row, QString::fromUtf8(m.label));
        *m.text = Text(Frame2, m.box, m.field, row, 0, FieldLeft, 110);
        *m.combo = PickBox(Frame2, m.unit, row, FieldLeft + 115, 100);
        ++row;
    }

    // Frame3: purchasing.
    Frame3 = Frame(this, "Frame3", QStringLiteral("Dati Acquisto"));
    Caption(Frame3, 0, QStringLiteral("Produttore"));
    Combo14 = PickBox(Frame3, "Combo14", 0);
    Caption(Frame3, 1, QStringLiteral("Fornitore"));
    Combo15 = PickBox(Frame3, "Combo15", 1);
    Caption(Frame3, 2, QStringLiteral("Cod. Mat.Fornitore"));
    Text14 = Text(Frame3, "Text14", "MTSUP", 2);
    Caption(Frame3, 3, QStringLiteral("Tempo Approv."));
    Text15 = Text(Frame3, "Text15", "TIMEAP", 3, 60, FieldLeft, 110);
    Combo16 = PickBox(Frame3, "Combo16", 3, FieldLeft + 115, 100);
    Caption(Frame3, 4, QStringLiteral("U.M. di Acquisto"));
    Combo8 = PickBox(Frame3, "Combo8", 4);
    Caption(Frame3, 5, QStringLiteral("Q.tà Conf."));
    Text8 = Text(Frame3, "Text8", "LOTMM", 5, 60, FieldLeft, 70);
    Caption(Frame3, 5, QStringLiteral("Q.tà min Acq"), FieldLeft + 80);
    Text9 = Text(Frame3, "Text9", "MINMM", 5, 60, FieldLeft + 180, 70);
    Caption(Frame3, 6, QStringLiteral("Listino di Acquisto"));
    Combo9 = PickBox(Frame3, "Combo9", 6);
    Caption(Frame3, 7, QStringLiteral("Grp. IVA Acquisto"));
    Combo10 = PickBox(Frame3, "Combo10", 7);

    // Frame4: sales.
    Frame4 = Frame(this, "Frame4", QStringLiteral("Dati Vendite"));
    Caption(Frame4, 0, QStringLiteral("U.M. di Vendita"));
    Combo11 = PickBox(Frame4, "Combo11", 0);
    Caption(Frame4, 1, QStringLiteral("Q.tà Conf"));
    Text11 = Text(Frame4, "Text11", "LOTSD", 1, 60, FieldLeft, 70);
    Caption(Frame4, 1, QStringLiteral("Q.tà min Vend."), FieldLeft + 80);
    Text12 = Text(Frame4, "Text12", "MINSD", 1, 60, FieldLeft + 180, 70);
    Caption(Frame4, 2, QStringLiteral("Listino di  Vendita"));
    Combo12 = PickBox(Frame4, "Combo12", 2);
    Caption(Frame4, 3, QStringLiteral("Grp. IVA  Vendita"));
    Combo13 = PickBox(Frame4, "Combo13", 3);

    // Frame5: warehouse.
    Frame5 = Frame(this, "Frame5", QStringLiteral("Magazzino"));
    Caption(Frame5, 0, QStringLiteral("Tipo Gestione"));
    cmbGestWM = PickBox(Frame5, "cmbGestWM", 0);
    Caption(Frame5, 1, QStringLiteral("Magazzino Predefinito"));
    cmbDefStore = PickBox(Frame5, "cmbDefStore", 1);
    Caption(Frame5, 2, QStringLiteral("Q.tà minima a mag."));
    Text17 = Text(Frame5, "Text17", "QTYMIN", 2, 60);
    Caption(Frame5, 3, QStringLiteral("Scorta di sicurezza (Q.tà)"));
    Text18 = Text(Frame5, "Text18", "QTYSEQ", 3, 60);

    // Frame9: costs.
    Frame9 = Frame(this, "Frame9", QStringLiteral("Calcolo Costi"));
    Caption(Frame9, 0, QStringLiteral("Costo standard"));
    Text21 = Text(Frame9, "Text21", "CSTH1", 0, 60);
    Caption(Frame9, 1, QStringLiteral("Ultimo calco costi"));
    Text20 = Text(Frame9, "Text20", "CSTH2", 1, 60);
    Caption(Frame9, 2, QStringLiteral("Calcolo costi precedente"));
    Text19 = Text(Frame9, "Text19", "CSTH3", 2, 60);
    Caption(Frame9, 3, QStringLiteral("Unità di prezzo del costo"));
    Text1 = Text(Frame9, "Text1", "UPCST", 3, 60);

    // Frame6: properties; Frame7: the extended text.
    Frame6 = Frame(this, "Frame6", QStringLiteral("Proprietà"));
    grdProp = new cGrid(Frame6);
    grdProp->SetEditsInPlace(true);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    grdProp->setGeometry(8, 20, FrameWidth - 16, FrameHeight - 28);
    // One editor serves the whole grid. It is a child of the panel, not of the grid, so
    // BeginPropEdit has to translate cell positions. The event filter lets the dialog see it lose
    // the focus.
    txtEdit = new QLineEdit(Frame6);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    Frame7 = Frame(this, "Frame7", QStringLiteral("Testo Esteso"));
    txtEText = new QPlainTextEdit(Frame7);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setProperty(modServices::DataFieldProperty, QStringLiteral("ETEXT"));
    txtEText->setGeometry(8, 20, FrameWidth - 16, FrameHeight - 28);
    txtEText->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The numbers shown with their formats (two decimals, grouped thousands:
    // "1.234,50"), right aligned.
    for (QLineEdit* e : {Text4, Text5, Text16, Text6, Text7, Text21, Text20, Text19})
        e->setProperty(modServices::DataFormatProperty, QStringLiteral("#,##0.00"));
    Text1->setProperty(modServices::DataFormatProperty, QStringLiteral("#,##0"));
    // The formats must be set before this loop, because FormatMask is read from the property;
    // boxes without one get an empty mask. Only Text1 takes whole numbers.
    for (QLineEdit* e : {Text4, Text5, Text16, Text6, Text7, Text21, Text20, Text19, Text1, Text15, Text8, Text9,
                         Text11, Text12, Text17, Text18}) {
        e->setAlignment(Qt::AlignRight);
        auto* n = new CTexNum(this);
        n->IsDecimal = e != Text1;
        n->FormatMask = e->property(modServices::DataFormatProperty).toString();
        n->SetTextBox(e);
        // A box refused at the confirm is shown with its panel.
        connect(n, &CTexNum::Refused, this, [this, e] { pShowFrame(e->parentWidget()->objectName()); });
        m_numbers << n;
    }

    const int buttonTop = FrameTop + FrameHeight + 8;
    // Their pictures from the start: a new item's card has no codes to
    // describe, and the record gives them only with the descriptions.
    cmdAdd = Button(this, "cmdAdd", QString(), app.imlBar24().Icon(QStringLiteral("+")), {FrameLeft, buttonTop, 32, 32});
    cmdAdd->setToolTip(QStringLiteral("Aggiunge proprietà"));
    cmdDel = Button(this, "cmdDel", QString(), app.imlBar24().Icon(QStringLiteral("-")), {FrameLeft + 36, buttonTop, 32, 32});
    cmdDel->setToolTip(QStringLiteral("Elmina proprietà"));
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), app.imlBar16().Icon(QStringLiteral("OK")),
                   {0, buttonTop, 1290 / Tw, 390 / Tw});
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), app.imlBar16().Icon(QStringLiteral("Cancel")),
                       {0, buttonTop, 1290 / Tw, 390 / Tw});

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guard("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guard("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guard("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(cmdCheck, &QPushButton::clicked, this, [this] { Guard("cmdCheck_Click", [this] { cmdCheck_Click(); }); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guard("ebcShow_ItemClick", [this, item] { ItemClick(item->Key()); });
    });
    // This must follow the creation of the combos, since findChildren sees only what exists now. A
    // new combo is wired here by itself but needs its own branch in Pick. The handler name is a
    // temporary string that lives until the Guard call returns.
    for (cPickCombo* c : findChildren<cPickCombo*>())
        connect(c, &cPickCombo::dropDown, this,
                [this, c] { Guard((c->objectName() + QStringLiteral("_DropDown")).toUtf8().constData(), [this, c] { Pick(c); }); });
    connect(Combo14, &QComboBox::editTextChanged, this, [this] { Guard("Combo14_Change", [this] { PartnerCleared(Combo14, "PROID"); }); });
    connect(Combo15, &QComboBox::editTextChanged, this, [this] { Guard("Combo15_Change", [this] { PartnerCleared(Combo15, "SUPPID"); }); });
    connect(grdProp, &cGrid::requestEdit, this,
            [this](int r, int c) { Guard("grdProp_RequestEdit", [this, r, c] { BeginPropEdit(r, c); }); });
    // Enter raises editingFinished, and a loss of focus reaches both this and eventFilter.
    // EndPropEdit therefore has to bear being called twice for one edit.
    connect(txtEdit, &QLineEdit::editingFinished, this, [this] { Guard("grdProp_AfterEdit", [this] { EndPropEdit(); }); });
}

frmMaterial::~frmMaterial() = default;

// Runs one handler and reports whatever it throws under the handler's name. An exception must not
// leave a slot and pass through Qt's event loop, so new slots that can throw should be wired
// through here.
void frmMaterial::Guard(const char* handler, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QString::fromUtf8(handler));
    }
}

// The record must be set first, because the bar and the choice of buttons depend on its mode. The
// layout comes last. Call this once per dialog: it adds the grid columns and creates the anchor.
void frmMaterial::InitForm(cMaterial* oSource)
{
    mMat = oSource;
    pSetCmdBar();
    pShowFrame(QStringLiteral("Frame0"));
    pInitLayout();
}

void frmMaterial::pSetCmdBar()
{
    try {
        // Painting stops while the bar is rebuilt. The catch block turns it on again, or a failure
        // halfway would leave the bar frozen.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        cExplorerBar::Bar* show = ebcShow->AddBar(QStringLiteral("SHOW"), QStringLiteral("Visualizza"));
        show->SetToolTipText(QStringLiteral("Visualizzazione dai anagrafici"));
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip) {
            bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon)->SetToolTipText(QString::fromUtf8(tip));
        };
        add(show, "VIEW0", "Definizione", 6, "Definizione Materiale");
        add(show, "VIEW2", "Dati tecnici", 6, "Dati tecnici");
        add(show, "VIEW3", "Dati Acquisto", 6, "Dati di Acquisto");
        add(show, "VIEW4", "Dati Vendite", 6, "Dati delle Vendite");
        add(show, "VIEW5", "Magazzino", 6, "Dati di Magazzino");
        if (m_app.CheckAuth(QStringLiteral("ICST0")))
            add(show, "VIEW9", "Gest. costi", 6, "Gest. costi");
        add(show, "VIEW6", "Proprietà", 6, "Proprietà e caratteristiche");
        add(show, "VIEW7", "Testi", 6, "Testi estesi");
        // These entries act on an item by its code, so a card still in new mode does not get them.
        // For both bill types the record decides between an entry that opens the bill and one that
        // creates it.
        if (mMat && mMat->Mode() != cMaterial::NewMode) {
            cExplorerBar::Bar* opt = ebcShow->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
            opt->SetToolTipText(QStringLiteral("Opzioni varie"));
            add(opt, "DBFND", "Impiego in Dist.", 40, "Ricerca eventuali impieghi in distinta");
            if (mMat->HasBOM())
                add(opt, "DBAS1", "Apri Dis.Base", 6, "Apre la distinta base");
            else
                add(opt, "DBAS2", "Crea Dis.Base", 6, "Crea nuova distinta base");
            if (mMat->HasExtBOM())
                add(opt, "DBAS3", "Apri Dis.Esterna", 6, "Apre la distinta base");
            else
                add(opt, "DBAS4", "Crea Dis.Esterna", 6, "Crea nuova distinta base");
            if (modDBMain::NullToStr(mMat->GetFieldVal(QStringLiteral("TWMID"))).trimmed() == QLatin1String("1"))
                add(opt, "MALOT", "Def. lotti Mat.", 6, "Gestione lotti del Materiale");
            add(opt, "DISPO", "Disponibilità", 6, "Visualizza disponibilità di magazzino");
            add(opt, "IMPEG", "Impegno mat.", 6, "Visualizza gli impegni del materiale");
            add(opt, "USPRT", "Stampa scheda", 21, "Stampa scheda materiale");
        }
        ebcShow->setUpdatesEnabled(true);

        grdProp->SetRedraw(false);
        // State and IDPROP are hidden columns that hold the row's state letter and property code.
        // The order of the four must match the column constants used with SetCellText.
        grdProp->AddColumn(QStringLiteral("State"), QString(), 0, 0, false);
        grdProp->AddColumn(QStringLiteral("IDPROP"), QString(), 0, 0, false);
        grdProp->AddColumn(QStringLiteral("PropName"), QStringLiteral("Proprietà"), 0, 150, true);
        grdProp->AddColumn(QStringLiteral("PropValue"), QStringLiteral("Valore"), 0, 150, true);
        grdProp->SetDefaultRowHeight(txtMatID->height());
        txtEdit->setFixedHeight(txtMatID->height());
        grdProp->SetRedraw(true);
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

// Shows the panel with the given object name and hides the others; a name that matches none hides
// them all. m_shown remembers the name for cmdAdd_Click and cmdDel_Click.
void frmMaterial::pShowFrame(const QString& panel)
{
    try {
        for (QGroupBox* f : {Frame0, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame9})
            f->setVisible(f->objectName() == panel);
        // Adding and deleting properties is offered on Frame6 alone, and not in view mode. Without
        // a record the card counts as editable.
        const bool props = panel == QLatin1String("Frame6") && (!mMat || mMat->Mode() != cMaterial::ViewMode);
        cmdAdd->setVisible(props);
        cmdDel->setVisible(props);
        m_shown = panel;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

void frmMaterial::pInitLayout()
{
    try {
        m_anchor = new cAnchor(this);
        int w = 0;
        int h = 0;
        for (QGroupBox* f : {Frame0, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame9}) {
            w = std::max(w, f->width());
            h = std::max(h, f->height());
            f->move(Frame0->pos());
        }
        // With panels of 440 by 360 at 180, 8, top is 16 + 360 = 376. An 86 pixel wide cancel
        // button then starts at 180 + 440 - 86 - 1 = 533 and the confirm button at 533 - 86 - 9 =
        // 438. The confirm button is placed from the cancel button, so that one moves first.
        const int top = 2 * Frame0->y() + h;
        cmdCancel->move(Frame0->x() + w - cmdCancel->width() - 1, top);
        cmdOk->move(cmdCancel->x() - cmdCancel->width() - 9, top);
        cmdAdd->move(cmdAdd->x(), top - 6);
        cmdDel->move(cmdDel->x(), top - 6);
        resize(cmdCancel->x() + cmdCancel->width() + 2 * Frame0->y(), Frame0->y() + top + cmdCancel->height());
        // The line and the bar take their height from the window, so they follow the resize.
        vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height());
        ebcShow->resize(ebcShow->width(), height());
        // The limits start from the size just set, converted back to twips: 635 pixels at 15 twips
        // give a minimum width of 9525 and a maximum of 14287.5. The height may grow to the
        // screen's height less 1000 twips.
        m_anchor->SetMinWidth(float(width() * Tw));
        m_anchor->SetMinHeight(float(height() * Tw));
        m_anchor->SetMaxWidth(float(width() * Tw) * 1.5f);
        m_anchor->SetMaxHeight(float(modServices::ScreenArea().height() * Tw - 1000));
        m_anchor->SetAnchorForm(*this);
        m_anchor->Anchor(*vLine, 14);
        m_anchor->Anchor(*cmdCancel, 24);
        m_anchor->Anchor(*cmdOk, 24);
        m_anchor->Anchor(*cmdDel, 12);
        m_anchor->Anchor(*cmdAdd, 12);
        for (QGroupBox* f : {Frame0, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7})
            m_anchor->Anchor(*f, 30);
        m_anchor->Anchor(*grdProp, 30);
        m_anchor->Anchor(*txtEText, 30);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBas1->pInitAnchor"));
    }
}

void frmMaterial::ItemClick(const QString& key)
{
    static const QMap<QString, QString> panels = {
        {QStringLiteral("VIEW0"), QStringLiteral("Frame0")}, {QStringLiteral("VIEW2"), QStringLiteral("Frame2")},
        {QStringLiteral("VIEW3"), QStringLiteral("Frame3")}, {QStringLiteral("VIEW4"), QStringLiteral("Frame4")},
        {QStringLiteral("VIEW5"), QStringLiteral("Frame5")}, {QStringLiteral("VIEW9"), QStringLiteral("Frame9")},
        {QStringLiteral("VIEW6"), QStringLiteral("Frame6")}, {QStringLiteral("VIEW7"), QStringLiteral("Frame7")}};
    // A key found in the map only changes the panel. The other keys run an action, and a key known
    // to neither does nothing, so a new entry in pSetCmdBar needs its match here.
    if (panels.contains(key)) {
        pShowFrame(panels.value(key));
        return;
    }
    const QString code = txtMatID->text();
    cMaterials& mat = *m_app.MatMan();
    // DB and DL are the types passed for the plain and the external bill. Existing bills open with
    // edit set to false.
    if (key == QLatin1String("DBFND"))
        mat.FindDBUsed(code);
    else if (key == QLatin1String("DBAS1"))
        mat.ShowDisBas(code, QStringLiteral("DB"), false);
    else if (key == QLatin1String("DBAS2"))
        (void)mat.AddDisBas(QStringLiteral("DB"), code);
    else if (key == QLatin1String("DBAS3"))
        mat.ShowDisBas(code, QStringLiteral("DL"), false);
    else if (key == QLatin1String("DBAS4"))
        (void)mat.AddDisBas(QStringLiteral("DL"), code);
    else if (key == QLatin1String("MALOT"))
        m_app.Base()->DefineMatLot(code, true);
    else if (key == QLatin1String("DISPO"))
        mat.ShowStockItem(code);
    else if (key == QLatin1String("IMPEG"))
        mat.ShowImpegni(code);
    else if (key == QLatin1String("USPRT"))
        mat.PrintMaterial(code);
}

// One handler for the pick combos. It finds the box by pointer, opens the matching picker and
// writes the chosen code into the box's column at once; a cancelled pick leaves the record alone.
// It needs the record given by InitForm. A box that matches no branch does nothing.
void frmMaterial::Pick(cPickCombo* box)
{
    cMaterials& mat = *m_app.MatMan();
    cBase& base = *m_app.Base();
    MatchDef def;
    auto current = [this](const char* column) {
        return modDBMain::NullToStr(mMat->GetFieldVal(QLatin1String(column))).trimmed();
    };
    // def must be captured by reference: in write(column, picker(def, box)) the picker runs first,
    // as an argument, so the body reads the code it has just put into def.
    auto write = [this, &def](const char* column, bool chosen) {
        if (chosen)
            mMat->SetFieldVal(QLatin1String(column), def.sCode);
    };
    struct Unit
    {
        cPickCombo* box;
        const char* column;
        const char* type;
    };
    // The third entry goes to GetUnitValue as the unit type: D for the three lengths, V for
    // volume, P for weight and T for the supply time. The base, purchase and sales units pass an
    // empty type.
    const Unit units[] = {{Combo2, "UMBAS", ""},   {Combo4, "UMEXT", "D"}, {Combo5, "UMWID", "D"},
                          {Combo17, "UMHEI", "D"}, {Combo6, "UMVOL", "V"}, {Combo7, "UMPES", "P"},
                          {Combo16, "UMTIM", "T"}, {Combo8, "UDMMM", ""},  {Combo11, "UDMSD", ""}};
    for (const Unit& u : units) {
        if (box == u.box) {
            def.sCode = current(u.column);
            write(u.column, base.GetUnitValue(def, QLatin1String(u.type), box));
            return;
        }
    }
    if (box == cmbMatType) {
        write("TYPMID", mat.SelectMatType(def, box));
    } else if (box == cmbCateg) {
        write("CATGID", mat.SelectCategory(def, box));
    } else if (box == cmbState) {
        write("STATE", mat.SelectMatState(def, box));
    } else if (box == Combo3) {
        def.sCode = current("TIPAP");
        write("TIPAP", base.GetTAppCode(def, box));
    } else if (box == cmbMasos) {
        write("MATSOS", mat.GetMaterialCode(def, box));
    } else if (box == Combo14 || box == Combo15) {
        const bool producer = box == Combo14;
        const char* column = producer ? "PROID" : "SUPPID";
        def.sCode = current(column);
        if (producer)
            def.sSubTitle = QStringLiteral("Seleziona produttore");
        if (!mat.FindSupplier(def, box))
            return;
        modServices::SetControlTag(box, def.sCode);
        // The producer goes in as the partner code's text, the supplier as its number.
        if (producer)
            mMat->SetFieldVal(QLatin1String(column), def.sCode);
        else
            mMat->SetFieldVal(QLatin1String(column), def.sCode.trimmed().toLongLong());
    } else if (box == Combo9) {
        // Purchase lists are asked for with the item's supplier, so the supplier held in the
        // record goes into the search; sales lists pass an empty partner.
        def.sCode = current("LISTMM");
        write("LISTMM", mat.SelectPriceList(def, cMaterials::PurchaseType, current("SUPPID"), box));
    } else if (box == Combo12) {
        def.sCode = current("LISTSD");
        write("LISTSD", mat.SelectPriceList(def, cMaterials::SalesType, QString(), box));
    } else if (box == Combo10) {
        def.sCode = current("IVAMM");
        write("IVAMM", base.GetGIVA(def, box));
    } else if (box == Combo13) {
        def.sCode = current("IVASD");
        write("IVASD", base.GetGIVA(def, box));
    } else if (box == cmbGestWM) {
        def.sCode = current("TWMID");
        write("TWMID", mat.GetWMGestCode(def, box));
    } else if (box == cmbDefStore) {
        def.sCode = current("STORID");
        write("STORID", mat.SelectStore(def, box));
    }
}

// Runs on each text change but acts only once the box is empty. The test of mMat covers changes
// before InitForm, and a card in view mode never writes. The column then gets 0 and the tag is
// emptied, so no old partner code stays behind.
void frmMaterial::PartnerCleared(cPickCombo* box, const char* column)
{
    if (!mMat || !box->currentText().isEmpty() || mMat->Mode() == cMaterial::ViewMode)
        return;
    modServices::SetControlTag(box, QString());
    mMat->SetFieldVal(QLatin1String(column), 0);
}

void frmMaterial::AddPropRow(const QString& state, const QString& propId, const QString& name, const QString& value,
                             qint64 recId)
{
    const int r = grdProp->AddRow();
    grdProp->SetCellText(r, colState, state);
    grdProp->SetCellText(r, colProp, propId);
    grdProp->SetCellItemData(r, colProp, recId);
    grdProp->SetCellText(r, colName, name);
    grdProp->SetCellText(r, colValue, value);
}

qint64 frmMaterial::PropRecId(int row) const { return grdProp->CellItemData(row, colProp).toLongLong(); }

void frmMaterial::cmdAdd_Click()
{
    if (m_shown != QLatin1String("Frame6"))
        return;
    MatchDef def;
    if (!m_app.MatMan()->GetPropertyCode(def, nullptr, nullptr))
        return;
    // A pick confirmed without a row names no property: no row to store.
    if (def.sCode.isEmpty())
        return;
    AddPropRow(QStringLiteral("I"), def.sCode, def.sText, QString(), 0);
    grdProp->viewport()->update();
}

void frmMaterial::cmdDel_Click()
{
    if (m_shown != QLatin1String("Frame6"))
        return;
    const int r = grdProp->SelectedRow();
    if (r <= 0)
        return;
    // Drops an edit on the row about to go. m_editRow is cleared before the hide, as hiding takes
    // the focus away and EndPropEdit would otherwise write to the row.
    if (m_editRow == r) {
        m_editRow = 0;
        txtEdit->hide();
    }
    // A row added in this session has nothing stored behind it and can simply go. A stored one is
    // marked D and hidden instead, so its record id remains in the grid for the save.
    if (grdProp->CellText(r, colState) == QLatin1String("I")) {
        grdProp->RemoveRow(r);
        return;
    }
    grdProp->SetCellText(r, colState, QStringLiteral("D"));
    grdProp->SetRowVisible(r, false);
}

void frmMaterial::BeginPropEdit(int row, int col)
{
    if (col != colValue || row < 1 || row > grdProp->Rows())
        return;
    m_editRow = row;
    m_editStart = grdProp->CellText(row, col);
    txtEdit->setText(m_editStart);
    txtEdit->selectAll();
    txtEdit->setFont(grdProp->font());
    const QRect cell = grdProp->CellBoundary(row, col);
    // The cell rectangle is in viewport coordinates and the editor belongs to Frame6, so the
    // corner is mapped. A cell 150 wide and 24 high holds a 22 high editor 148 wide, one pixel in
    // from each side.
    const QPoint origin = grdProp->viewport()->mapTo(Frame6, cell.topLeft());
    txtEdit->setGeometry(origin.x() + 1, origin.y() + (cell.height() - txtEdit->height()) / 2, cell.width() - 2,
                         txtEdit->height());
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
}

void frmMaterial::EndPropEdit()
{
    const int row = m_editRow;
    if (row <= 0)
        return;
    // Cleared before the rest, since hide and setFocus below take the focus from the editor and
    // can call this method again; the second call then returns at the test above.
    m_editRow = 0;
    const QString text = txtEdit->text();
    // Stores only a real change. An emptied box counts as no change and the former value stays; a
    // property is removed with cmdDel.
    if (!txtEdit->isReadOnly() && text != m_editStart && !text.isEmpty() && row <= grdProp->Rows()) {
        grdProp->SetCellText(row, colValue, text);
        if (grdProp->CellText(row, colState) != QLatin1String("I"))
            grdProp->SetCellText(row, colState, QStringLiteral("U"));
    }
    txtEdit->hide();
    grdProp->setFocus();
}

bool frmMaterial::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the editor does. It passes the event on, so the editor's
    // own handling still takes place.
    if (watched == txtEdit && event->type() == QEvent::FocusOut && m_editRow > 0)
        Guard("grdProp_AfterEdit", [this] { EndPropEdit(); });
    return QDialog::eventFilter(watched, event);
}

void frmMaterial::cmdCheck_Click()
{
    const bool exists = m_app.MatMan()->CheckMaterial(txtMatID->text());
    modMessage::MsgBox(exists ? QStringLiteral("Attenzione: il codice digitato esiste già come materiale")
                              : QStringLiteral("Il codice digitato è nuovo come materiale"),
                       modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
}

void frmMaterial::cmdOk_Click()
{
    // A value still in the editor belongs to the grid before the save.
    if (m_editRow > 0)
        EndPropEdit();
    // A number still typed in its box is saved too; one the box refuses stops the save.
    if (!modServices::EndFieldEdits(*this))
        return;
    // Without a record, or when Confirm gives false, the dialog stays open with its input.
    if (!mMat || !mMat->Confirm())
        return;
    DialogParts::Close(*this, OK, true);
}

void frmMaterial::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmMaterial::closeEvent(QCloseEvent* event)
{
    // Closing by the title bar counts as a cancel, so OK must not keep an earlier true.
    OK = false;
    QDialog::closeEvent(event);
}
