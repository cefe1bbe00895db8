/*
 * Builds the window of a production order in code and turns clicks into calls on one
 * cDocProduction, which the window points to but does not delete. The constructor makes the
 * controls on three overlapping pages and wires the signals through Guarded. InitForm then takes
 * the document, builds the command bar from its mode and state, adds the grid's columns and fits
 * the layout. Until InitForm has run the document pointer is null, and the handlers check for
 * that. m_page and pShowFrame decide which page is visible, and OK carries the outcome to whoever
 * opened the window.
 */
#include "windows/frmOdpDoc.h"

#include "cApplication.h"
#include "cCalendar.h"
#include "cDocProduction.h"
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
#include "windows/frmMain.h"
#include "services/DialogParts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString Place = QStringLiteral("Form frmOdpDoc->");
constexpr int Twips = modServices::TwipsPerPixel;

// Every handler reports at its boundary: nothing leaves a Qt event handler.
template <class F>
void Guarded(const char* handler, F&& step)
{
    // The report is made inside the catch block because that is where the current exception can
    // still be read. The catch-all also takes types not derived from std::exception.
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(Place + QLatin1String(handler));
    }
}

QLabel* Label(QWidget* parent, const QString& text, QRect at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& picture, QRect at)
{
    auto* b = new QPushButton(App().imlBar16().Icon(picture), caption, parent);
    b->setObjectName(QLatin1String(name));
    // QDialog lets Enter typed in a text field press an auto-default button. With this off, Enter
    // does not add a row, confirm or cancel by accident.
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

// Calls fn for the events of one kind on a widget.
class EventHook : public QObject
{
public:
    // The hook belongs to `parent`: Qt deletes it with that object, and a deleted filter is
    // dropped from the widget it watches. So the code that installs one keeps no pointer to it.
    EventHook(QObject* parent, QEvent::Type type, std::function<bool(QEvent*)> fn)
        : QObject(parent), m_type(type), m_fn(std::move(fn))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What fn returns is the filter's verdict: true ends the event here, false lets the widget
        // handle it too. Events of other kinds go to the base class, which lets them pass.
        if (event->type() == m_type)
            return m_fn(event);
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_fn;
};

} // namespace

frmOdpDoc::frmOdpDoc(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOdpDoc"));
    setWindowTitle(QStringLiteral("Documento di produzione"));
    resize(900, 560);

    ebcShow = new cExplorerBar(this);
    ebcShow->setObjectName(QStringLiteral("ebcShow"));
    ebcShow->setGeometry(0, 0, 190, 560);
    vLine = new Line3D(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setGeometry(190, 0, 2, 560);

    auto page = [this](const char* name, const char* caption) {
        auto* f = new QGroupBox(QString::fromUtf8(caption), this);
        f->setObjectName(QLatin1String(name));
        // The pages share one rectangle and cover one another, so pShowFrame has to leave a single
        // one visible.
        f->setGeometry(199, 9, 680, 470);
        return f;
    };
    Frame1 = page("Frame1", "Dati Produzione");
    const char* inner[] = {"Ordine", "Riepilogo", "Riferimenti"};
    // The boxes start at y = 24, 172 and 320 and are 140 high, which leaves 8 pixels between them;
    // the last ends at 460, inside the page's 470.
    for (int i = 0; i < 3; ++i) {
        fre3[i] = new QGroupBox(QString::fromUtf8(inner[i]), Frame1);
        fre3[i]->setObjectName(QStringLiteral("fre3_%1").arg(i));
        fre3[i]->setGeometry(10, 24 + i * 148, 660, 140);
    }
    auto date = [this](const char* name, QRect at) {
        auto* c = new cPickCombo(fre3[0]);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setGeometry(at);
        // Dates come from the date dialog only: typing is discarded.
        c->lineEdit()->installEventFilter(new EventHook(c, QEvent::KeyPress, [](QEvent*) { return true; }));
        // The outer lambda copies c, because this local is gone when the signal arrives. The inner
        // one may take references, since Guarded runs it before returning.
        connect(c, &cPickCombo::dropDown, this, [this, c] { Guarded("DateDropDown", [&] { DateDropDown(c); }); });
        return c;
    };
    Label(fre3[0], QStringLiteral("Data Documento"), {12, 24, 170, 22});
    cmbDtOrd = date("cmbDtOrd", {190, 24, 130, 22});
    Label(fre3[0], QStringLiteral("Data prevista inizio Prod."), {12, 52, 170, 22});
    cmbDtCons = date("cmbDtCons", {190, 52, 130, 22});
    Label(fre3[0], QStringLiteral("Data prevista fine Prod."), {12, 80, 170, 22});
    cmbDtConsRic = date("cmbDtConsRic", {190, 80, 130, 22});
    Label(fre3[0], QStringLiteral("Ord. Acquisto:"), {12, 108, 170, 22});
    txtOrdAcq = Box(fre3[0], "txtOrdAcq", {190, 108, 200, 22});
    txtOrdAcq->setMaxLength(20);

    Label(fre3[1], QStringLiteral("Stato del documento"), {12, 24, 170, 22});
    txtDocState = Box(fre3[1], "txtDocState", {190, 24, 200, 22});
    txtDocState->setReadOnly(true);
    Label(fre3[1], QStringLiteral("N° Posizioni"), {12, 52, 170, 22});
    txtNPos = Box(fre3[1], "txtNPos", {190, 52, 80, 22});
    txtNPos->setReadOnly(true);

    Label(fre3[2], QStringLiteral("N° Interno"), {12, 24, 170, 22});
    txtDocProg = Box(fre3[2], "txtDocProg", {190, 24, 100, 22});
    txtDocProg->setReadOnly(true);
    Label(fre3[2], QStringLiteral("N° Documento"), {12, 52, 170, 22});
    txtDocNum = Box(fre3[2], "txtDocNum", {190, 52, 100, 22});
    txtDocNum->setReadOnly(true);
    lblDocRif = Label(fre3[2], QStringLiteral("Doc Riferim."), {12, 80, 170, 22});
    lblDocRif->setObjectName(QStringLiteral("lblDocRif"));
    txtDocRif = Box(fre3[2], "txtDocRif", {190, 80, 200, 22});
    txtDocRif->setReadOnly(true);
    // Returning true keeps the double click from the line edit, which would otherwise select the
    // word under the pointer.
    txtDocRif->installEventFilter(new EventHook(this, QEvent::MouseButtonDblClick, [this](QEvent*) {
        Guarded("txtDocRif_DblClick", [this] { txtDocRif_DblClick(); });
        return true;
    }));

    Frame2 = page("Frame2", "Dettaglio Produzione");
    grdDet = new cGrid(Frame2);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    grdDet->setGeometry(10, 24, 660, 436);
    grdDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDet->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDet->viewport()->installEventFilter(new EventHook(this, QEvent::MouseButtonPress, [this](QEvent* e) {
        // Errors of the toggle are skipped: the click goes on to the grid.
        try {
            grdDet_MouseDown(static_cast<QMouseEvent*>(e)->position().toPoint());
        } catch (...) {
        }
        return false;
    }));
    // QTableWidget numbers its rows from 0, while grdDet_DblClick and the cell calls it makes
    // count from 1. The first row therefore arrives as 1, and 0 is left to mean no row.
    connect(grdDet, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Guarded("grdDet_DblClick", [&] { grdDet_DblClick(row + 1); }); });

    Frame4 = page("Frame4", "Testo/Note");
    txtEText = new QPlainTextEdit(Frame4);
    txtEText->setObjectName(QStringLiteral("txtEText"));
    txtEText->setGeometry(10, 24, 660, 436);

    cmdAdd = Button(this, "cmdAdd", QStringLiteral("Aggiunge riga"), QStringLiteral("ADD"), {199, 486, 150, 30});
    cmdDel = Button(this, "cmdDel", QStringLiteral("Elmina riga"), QStringLiteral("DEL"), {355, 486, 150, 30});
    cmdOk = Button(this, "cmdOk", QStringLiteral("Conferma"), QStringLiteral("OK"), {670, 520, 100, 30});
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Annulla"), QStringLiteral("Cancel"), {778, 520, 100, 30});

    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guarded("cmdAdd_Click", [this] { cmdAdd_Click(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Guarded("cmdDel_Click", [this] { cmdDel_Click(); }); });
    connect(ebcShow, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guarded("ebcShow_ItemClick", [&] { ebcShow_ItemClick(item->Key()); });
    });

    m_page = 1;
    pShowFrame(Frame1);
}

frmOdpDoc::~frmOdpDoc()
{
    // The QPointer reads null if the anchor is already gone, so it is not deleted twice. Deleting
    // it in this body happens while the child widgets it was given still exist; the base class
    // destroys those later.
    if (m_anchor)
        delete m_anchor;
}

void frmOdpDoc::InitForm(cDocProduction* doc)
{
    try {
        // The pointer is stored first because pSetCmdBar reads the document's mode and state to
        // choose the commands. If one of these steps throws, the error is reported and the layout
        // below, which needs the anchor, is not attempted.
        m_doc = doc;
        pSetCmdBar();
        m_anchor = new cAnchor(this);
    } catch (...) {
        modMessage::ReportCurrentError(Place + QStringLiteral("InitForm"));
        return;
    }
    // Each layout step drops its own errors without a message, so a failure in one still leaves
    // the later ones to run.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    int pageW = 0, pageH = 0;
    step([&] {
        for (QGroupBox* p : {Frame1, Frame2, Frame4}) {
            p->move(Frame1->pos());
            pageW = std::max(pageW, p->width());
            pageH = std::max(pageH, p->height());
        }
    });
    step([&] {
        // With pages of 680 by 470 at (199, 9), Cancel lands at x = 680 - 100 + 199 - 1 = 778, one
        // pixel short of the page's right edge, and at y = 2 * 9 + 470 = 488, one margin below it.
        cmdCancel->move(pageW - cmdCancel->width() + Frame1->x() - 1, 2 * Frame1->y() + pageH);
        // Cancel's width serves for OK as well, which holds while the two buttons are equally
        // wide. At 15 twips to the pixel the gap is 9, giving x = 778 - 100 - 9 = 669, and the two
        // row buttons sit 6 pixels higher than Cancel.
        cmdOk->move(cmdCancel->x() - cmdCancel->width() - 135 / Twips, cmdCancel->y());
        cmdAdd->move(cmdAdd->x(), cmdCancel->y() - 90 / Twips);
        cmdDel->move(cmdDel->x(), cmdCancel->y() - 90 / Twips);
    });
    // The window's size follows from where Cancel ended: 778 + 100 + 18 = 896 by 488 + 30 + 18 =
    // 536. The separator takes its length from height(), so its step has to come after the resize.
    const int w = cmdCancel->x() + cmdCancel->width() + 2 * Frame1->y();
    const int h = cmdCancel->y() + cmdCancel->height() + 2 * Frame1->y();
    step([&] { resize(w, h); });
    step([&] { vLine->setGeometry(ebcShow->x() + ebcShow->width(), 0, vLine->width(), height()); });
    step([&] {
        // The anchor is given twips, hence the factor. The fitted size becomes the minimum, and
        // the width may grow to one and a half times it, from 896 to 1344 pixels. Without a main
        // window the left and top limits are not set.
        m_anchor->SetMinWidth(float(w * Twips));
        m_anchor->SetMinHeight(float(h * Twips));
        m_anchor->SetMaxWidth(float(1.5 * w * Twips));
        if (frmMain* main = App().MainWindow(false)) {
            m_anchor->SetMaxLeft(float(main->LeftBarWidth()));
            m_anchor->SetMaxTop(float(main->LeftBarTop()));
        }
        m_anchor->SetAnchorForm(*this);
        const std::pair<QWidget*, int> codes[] = {{vLine, 14}, {cmdCancel, 24}, {cmdOk, 24},    {cmdDel, 12},
                                                  {cmdAdd, 12}, {Frame1, 30},   {Frame2, 30},   {Frame4, 30},
                                                  {txtEText, 30}, {grdDet, 30}};
        for (const auto& [ctl, code] : codes)
            m_anchor->Anchor(*ctl, code);
    });
    // Comes after the anchor has taken the form, and leaves the window a little wider than the
    // minimum just set: 200 / 15 in whole numbers is 13 pixels.
    step([&] { resize(width() + 200 / Twips, height()); });
}

void frmOdpDoc::pSetCmdBar()
{
    try {
        // Painting is off while the bar is rebuilt, and the catch block turns it on again, or a
        // throw would leave the bar frozen. Clear lets the method run again without doubling the
        // groups.
        ebcShow->setUpdatesEnabled(false);
        ebcShow->Clear();
        ebcShow->SetImageList(&App().imlBar16());
        auto bar = [this](const char* key, const char* title, const char* tip) {
            cExplorerBar::Bar* b = ebcShow->AddBar(QLatin1String(key), QString::fromUtf8(title));
            b->SetToolTipText(QString::fromUtf8(tip));
            return b;
        };
        auto item = [](cExplorerBar::Bar* b, const char* key, const char* caption, const char* tip, int icon = 6) {
            b->AddItem(QLatin1String(key), QString::fromUtf8(caption), icon)->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* show = bar("SHOW", "Produzione", "Dettagli documento di produzione");
        item(show, "VIEW1", "Dati produzione", "Dati principale del documento");
        item(show, "VIEW2", "Dettaglio", "Posizioni del documento di produzione");
        item(show, "VIEW4", "Testo/Note", "Testo aggiuntivo del documento");
        // The commands that work on positions need mode 1, and "Annulla OdP" also needs state OP
        // with order type 0. With a null document just the view and print groups are made.
        if (m_doc && m_doc->Mode() == 1) {
            cExplorerBar::Bar* pos = bar("OPTPOS", "Az. posizione", "Azioni per le posizioni");
            item(pos, "CKDIS", "Controlla Disp.", "Controlla la disponibilità magazzino della posizione");
            item(pos, "CLPOS", "Chiudi Posizione", "Chiude la posizione avanzando la q.tà residua");
            item(pos, "AVPOS", "Avanza Posizione", "Avanza la posizione selezionata");
            item(pos, "STOR", "Storna Movimenti", "Storna movimenti di avanzamento");
            cExplorerBar::Bar* doc = bar("OPTDOC", "Az. documento", "Azioni per il documento");
            if (m_doc->DocState() == u"OP" && m_doc->OrdType() == 0)
                item(doc, "CADOC", "Annulla OdP", "Annulla il documento di produzione");
            item(doc, "CLDOC", "Chiudi OdP", "Forza e chiude tecnicamente l'ordine di produzione");
        }
        if (m_doc && m_doc->OpenedReadOnly()) {
            cExplorerBar::Bar* doc = bar("OPTDOC", "Az. documento", "Azioni per il documento");
            item(doc, "RODOC", "Apri OdP", "Riapre il documento di produzione per successive modifiche");
        }
        cExplorerBar::Bar* opt = bar("OPT", "Opzioni", "Opzioni varie");
        item(opt, "PRTO", "Stampa O.d.P.", "Stampa il documento di produzione", 21);
        ebcShow->setUpdatesEnabled(true);

        grdDet->SetImageList(&App().imlBar16());
        // The columns are added once, so building the bar again leaves the grid alone. Their order
        // must stay that of the Column enum, whose numbers the handlers use: the tenth, "POS", is
        // ColPosId.
        if (grdDet->Columns() == 0) {
            struct Col
            {
                const char* key;
                const char* header;
                int width;
                bool visible;
                qint32 align;
            };
            static const Col cols[] = {
                {"State", "State", -1, false, 0}, {"", "Pos.", 60, true, 0},       {"", "Stato", 80, true, 0},
                {"", "Materiale", 100, true, 0},  {"", "Testo Pos.", 180, true, 0}, {"", "Q.Tà", 40, true, 0},
                {"", "UM", 40, true, 0},          {"Note", "Note", -1, false, 0},   {"", "TYPE", -1, false, 0},
                {"", "POS", -1, false, 0},        {"", "SUB", -1, false, 0},        {"PSSTA", "PSSTA", -1, false, 0},
                {"QTYAV", "Q.Tà Av.", 40, true, 0}, {"FABID", "FABID", -1, false, 0}, {"", "Q.Tà Prel", 50, true, 0}};
            for (const Col& c : cols)
                grdDet->AddColumn(QLatin1String(c.key), QString::fromUtf8(c.header), c.align, c.width, c.visible);
        }
    } catch (...) {
        ebcShow->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNItemForms"));
    }
}

void frmOdpDoc::pShowFrame(QGroupBox* page)
{
    try {
        for (QGroupBox* p : {Frame1, Frame2, Frame4}) {
            if (p == page) {
                p->setVisible(true);
                // The place is worked out at each showing from the bar's current width: 190 + 9 =
                // 199 at 15 twips to the pixel.
                p->move(ebcShow->width() + 135 / Twips, 135 / Twips);
                p->raise();
            } else {
                p->setVisible(false);
            }
        }
        // The buttons follow m_page and not the argument, so a caller must set m_page first.
        // Otherwise they would be shown or hidden for the page being left.
        cmdAdd->setVisible(m_page == 2);
        cmdDel->setVisible(m_page == 2);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pShowFrame of Form frmNItemForm"));
    }
}

void frmOdpDoc::ebcShow_ItemClick(const QString& key)
{
    // The row counts from 1; a lower value means no selection. CLPOS and CKDIS turn it into a
    // position id read from the hidden ColPosId column, whereas AVPOS hands over the row number
    // itself.
    const int row = grdDet->SelectedRow();
    if (key == u"VIEW1") {
        m_page = 1;
        pShowFrame(Frame1);
    } else if (key == u"VIEW2") {
        m_page = 2;
        pShowFrame(Frame2);
    } else if (key == u"VIEW4") {
        m_page = 4;
        pShowFrame(Frame4);
    } else if (key == u"AVPOS") {
        if (m_doc)
            m_doc->AdvanceItem(row);
    } else if (key == u"CLPOS") {
        if (row > 0 && m_doc)
            m_doc->AdvanceRemainder(grdDet->CellText(row, ColPosId).toInt());
    } else if (key == u"STOR") {
        if (m_doc)
            (void)m_doc->ReverseMovements();
    } else if (key == u"CLDOC") {
        // A successful close leaves by the OK path, so Validate runs as well and can still keep
        // the window open. Reopening does the same, while a cancelled order leaves by
        // cmdCancel_Click, without validation.
        if (m_doc && m_doc->CloseTech())
            cmdOk_Click();
    } else if (key == u"RODOC") {
        if (m_doc && m_doc->ReopenTech())
            cmdOk_Click();
    } else if (key == u"CADOC") {
        if (m_doc && m_doc->CancelDoc())
            cmdCancel_Click();
    } else if (key == u"CKDIS") {
        if (row > 0 && m_doc)
            m_doc->CheckAvailability(grdDet->CellText(row, ColPosId).toInt());
    } else if (key == u"PRTO") {
        if (m_doc)
            m_doc->PrintOrder();
    }
}

void frmOdpDoc::cmdOk_Click()
{
    if (m_doc && m_doc->Validate())
        DialogParts::Close(*this, OK, true);
}

void frmOdpDoc::cmdCancel_Click() { DialogParts::Close(*this, OK, false); }

void frmOdpDoc::closeEvent(QCloseEvent* event)
{
    // A close event, such as one from the title bar, counts as a cancel whatever OK held before.
    // The flag is cleared before the base class rejects the dialog.
    OK = false;
    QDialog::closeEvent(event);
}

void frmOdpDoc::cmdAdd_Click()
{
    if (m_page == 2 && m_doc)
        m_doc->AddPos();
}

void frmOdpDoc::cmdDel_Click()
{
    if (m_doc)
        m_doc->DelItem(grdDet->SelectedRow());
}

void frmOdpDoc::grdDet_MouseDown(const QPoint& at)
{
    // Clicks outside the cells or in another column are left to the grid. For a "Pos." cell whose
    // left edge is at 41, x from 41 to 60 toggles, since 60 < 41 + 20, and a click at 61 does not.
    int row = 0, col = 0;
    if (!grdDet->CellFromPoint(at, row, col) || row <= 0 || col != ColPos)
        return;
    // The boundary is in the grid's pixels, the point in its viewport's.
    if (grdDet->viewport()->mapTo(grdDet, at).x() < grdDet->CellBoundary(row, ColPos).left() + ToggleWidth)
        pTogglePos(row);
}

// Shows or hides the rows under a position. They are the ones right below it with the same id, so
// the grid must keep them together: with ids 10, 10, 10, 20 from row 3 down, toggling row 3
// changes rows 4 and 5 and stops at 6. A row with neither toggle icon stays as it is.
void frmOdpDoc::pTogglePos(int row)
{
    grdDet->SetRedraw(false);
    const int icon = grdDet->CellIcon(row, ColPos);
    const QString posId = grdDet->CellText(row, ColPosId);
    if (icon == IconCollapsed || icon == IconExpanded) {
        const bool expand = icon == IconCollapsed;
        for (int r = row + 1; r <= grdDet->Rows() && grdDet->CellText(r, ColPosId) == posId; ++r)
            grdDet->SetRowVisible(r, expand);
        grdDet->SetCellIcon(row, ColPos, expand ? IconExpanded : IconCollapsed);
    }
    grdDet->SetRedraw(true);
}

void frmOdpDoc::grdDet_DblClick(int row)
{
    if (row <= 0 || !m_doc)
        return;
    // Rows typed "P" open through the document by their position id. On other rows the double
    // click shows the material named in ColMat, provided there is a material manager.
    if (grdDet->CellText(row, ColType) == u"P") {
        m_doc->OpenItem(grdDet->CellText(row, ColPosId).toInt());
    } else if (cMaterials* mat = App().MatMan()) {
        mat->ShowMaterial(grdDet->CellText(row, ColMat).trimmed(), false);
    }
}

void frmOdpDoc::txtDocRif_DblClick()
{
    // The tag is cut by place: the first character, one skipped character, then the rest, so
    // "X-1234" gives "X" and "1234". The skipped character is not compared with anything. An empty
    // tag means there is nothing to open.
    const QString tag = modServices::ControlTag(txtDocRif);
    if (tag.isEmpty())
        return;
    if (cDocs* docs = App().Docs())
        docs->OpenRifDoc(tag.left(1), tag.mid(2), false);
}

void frmOdpDoc::DateDropDown(cPickCombo* box)
{
    if (cCalendar* cal = App().Cal()) {
        QString text = box->currentText();
        cal->GetSingleDate(text, box);
    }
}
