/*
 * Shows one modeless window that lists sales orders with their production orders and starts
 * commands on them. ShowWindow builds the window on first use with the settings read at that
 * moment; the constructor creates the widgets, connects the buttons, sets the columns and then
 * loads the rows. Two hidden columns carry the document ids, and the order commands get them back
 * through pSelected. The check and delivery commands read their rows first and then fill a
 * separate list window. The repair recalculates through hooks taken from the production object and
 * leaves the rows on show as they were loaded.
 */
#include "windows/frmTalmora.h"

#include "ProdOrderHooks.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "clsDB.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "windows/frmListDet.h"
#include "windows/frmMain.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Does not own the window. The window deletes itself on close, and the QPointer then reads null,
// which is how ShowWindow knows to build a new one.
QPointer<frmTalmora> s_instance;

// One column of a list. The title is UTF-8 text, the width is in twips at 15 to the pixel, and the
// sort kind is a value stored on the header.
struct Column
{
    const char* title;
    int twips;
    int sortKind;
};

// A width in twips as pixels; a zero width hides the column.
void SetColumns(QTreeWidget& list, std::initializer_list<Column> columns)
{
    QStringList titles;
    for (const Column& c : columns)
        titles << QString::fromUtf8(c.title);
    list.setColumnCount(int(titles.size()));
    list.setHeaderLabels(titles);
    // The style's minimum section width would otherwise widen narrow columns.
    list.header()->setMinimumSectionSize(0);
    int i = 0;
    for (const Column& c : columns) {
        list.headerItem()->setData(i, modDDIC::ListSortKindRole, c.sortKind);
        // Whole-number division: 1440 twips become 96 pixels.
        list.setColumnWidth(i, c.twips / 15);
        // A hidden column still keeps its text, so code can read ids from it that the user does
        // not see.
        list.setColumnHidden(i, c.twips == 0);
        ++i;
    }
}

// The button is made without a parent. It gets one when the layout it is added to belongs to a
// window, so a button left out of a layout would have no owner.
QPushButton* Button(const char* caption, const char* tip)
{
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(tip));
    return b;
}

} // namespace

// The settings are copied, so parameters changed later take effect once the window has been closed
// and opened again. The database must be available already, because LoadList dereferences it.
frmTalmora::frmTalmora(cApplication& app, const Talmora::Settings& settings)
    : QWidget(nullptr), m_app(app), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Controllo Talmora"));
    // Twips again: 9675 by 5955 gives 645 by 397 pixels.
    resize(9675 / 15, 5955 / 15);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Lista Ordini Talmora avanzati o chiusi")), 0, 0, 1, 2);
    lvList = new QTreeWidget;
    // Several rows can be selected, yet the order commands work on one; pSelected decides which.
    lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvList->setRootIsDecorated(false);
    grid->addWidget(lvList, 1, 0);
    auto* side = new QVBoxLayout;
    cmdOdv = Button("Apri ODV", "Apre l'ordine di vendita seezionato");
    cmdOdp = Button("Apri ODP", "apre l'ordine di produzione selezionato");
    mdDet1 = Button("Lista DDT", "Riepilogo dei DDT scalati dal documento selezionato");
    cmdDet2 = Button("Dettaglio DDT", "Dettaglio dei DDT scalati dal documento selezionato");
    cmdDDT = Button("Riordina DDT", "Riordina le q.tà scaricate dai DDT");
    for (QPushButton* b : {cmdOdv, cmdOdp, mdDet1, cmdDet2})
        side->addWidget(b);
    // The stretch pushes the repair button and its explanation to the bottom, away from the four
    // commands that only open something.
    side->addStretch();
    side->addWidget(cmdDDT);
    auto* label6 = new QLabel(QStringLiteral("Ricalcola lo scarico dai DDT di ingresso in base agli ODP avanzati"));
    label6->setWordWrap(true);
    side->addWidget(label6);
    grid->addLayout(side, 1, 1);
    auto* checks = new QGridLayout;
    // Each entry holds the address of a button member, so the loop below can create the button and
    // store it in that member. The second text is the label beside the button, not its tooltip.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> rows[] = {
        {&cmdPrint, {"Controllo Totale", "Apre il riepilogo di tutti i materiali movimentati da Talmora"}},
        {&cmdChk2, {"Dispo. errata", "Apre il riepilogo dei materiali Talmora con giacenza errata"}},
        {&cmdChk3, {"Prod. Errata", "Apre il riepilogo dei materiali Talmora con scarico DDT incongruente"}},
        {&cmdChk4, {"Solo Scalati", "Apre il riepilogo dei materiali Talmora scalati da DDT"}},
        {&cmdChk5, {"Non Scalati", "Apre il riepilogo dei materiali Talmora non scalati da DDT"}},
    };
    int r = 0;
    for (const auto& [button, texts] : rows) {
        *button = Button(texts.first, "Stampa il risultato");
        checks->addWidget(*button, r, 0);
        checks->addWidget(new QLabel(QString::fromUtf8(texts.second)), r, 1);
        ++r;
    }
    grid->addLayout(checks, 2, 0, 1, 2);

    connect(cmdOdv, &QPushButton::clicked, this, [this] { pOpenSales(); });
    connect(cmdOdp, &QPushButton::clicked, this, [this] { pOpenProduction(); });
    connect(mdDet1, &QPushButton::clicked, this, [this] { pShowDeliveries(false); });
    connect(cmdDet2, &QPushButton::clicked, this, [this] { pShowDeliveries(true); });
    connect(cmdDDT, &QPushButton::clicked, this, [this] { pRepair(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { pShowCheck(Talmora::CheckList::All); });
    connect(cmdChk2, &QPushButton::clicked, this, [this] { pShowCheck(Talmora::CheckList::WrongStock); });
    connect(cmdChk3, &QPushButton::clicked, this, [this] { pShowCheck(Talmora::CheckList::WrongDraw); });
    connect(cmdChk4, &QPushButton::clicked, this, [this] { pShowCheck(Talmora::CheckList::Drawn); });
    connect(cmdChk5, &QPushButton::clicked, this, [this] { pShowCheck(Talmora::CheckList::NotDrawn); });

    // Columns before rows: the row texts are placed by position, and the ids must land in columns
    // that are already hidden.
    pInitList();
    LoadList();
}

frmTalmora::~frmTalmora() = default;

frmTalmora* frmTalmora::Instance() { return s_instance; }

void frmTalmora::ShowWindow(cApplication& app)
{
    try {
        // True when this call has to create the window. It is kept because s_instance is set by
        // the time the missing parameter is reported, and that message should come on creation,
        // not each time the window is brought back.
        const bool loaded = !s_instance;
        if (loaded) {
            cBase* base = app.Base();
            // Checked before construction, since the constructor queries the database straight
            // away.
            if (!base || !app.DB()) {
                cApplication::ShowNotAvailable();
                return;
            }
            s_instance = new frmTalmora(app, Talmora::ReadSettings(*base));
            s_instance->setAttribute(Qt::WA_DeleteOnClose);
        }
        modServices::ShowForm(*s_instance);
        s_instance->raise();
        // Until the parameters are set the lists stay empty: say which one,
        // over the window just opened (not yet the active one), which keeps
        // the front once the box closes.
        if (const QString missing = Talmora::MissingSetting(s_instance->m_settings, false); loaded && !missing.isEmpty())
            modMessage::Info(missing, s_instance);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form_Load of Form frmTalmora"));
    }
}

void frmTalmora::pInitList()
{
    try {
        lvList->setVisible(false);
        SetColumns(*lvList, {{"Ord.Vend.", 1440, 0},
                             {"Dt.Vend.", 1440, 0},
                             {"Ord.Prod.", 1440, 0},
                             {"Dt.Prod.", 1440, 0},
                             {"IDSD", 0, 0},
                             {"IDPP", 0, 0}});
        lvList->setVisible(true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Appends without clearing, so a second call on the same window would show each order twice. The
// texts must follow the column order of pInitList, with the sales id in column 4 and the
// production id in column 5. The tree owns the items.
void frmTalmora::LoadList()
{
    try {
        for (const Talmora::OrderRow& o : Talmora::OrderRows(*m_app.DB(), m_settings))
            new QTreeWidgetItem(lvList, {o.salesNr, o.salesDate, o.prodNr, o.prodDate, QString::number(o.salesId),
                                         QString::number(o.prodId)});
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

// Takes the current row if it is selected, otherwise the first of the selected rows, otherwise
// returns an empty text. The current row can be unselected: Ctrl+click on a selected row deselects
// it but leaves it current, and the command then goes to another selected row.
QString frmTalmora::pSelected(int column) const
{
    QTreeWidgetItem* item = lvList->currentItem();
    if (!item || !item->isSelected())
        item = lvList->selectedItems().isEmpty() ? nullptr : lvList->selectedItems().front();
    return item ? item->text(column) : QString();
}

void frmTalmora::pShowCheck(Talmora::CheckList list)
{
    try {
        // Read before the window is created, so a failing query leaves no empty window behind. The
        // five checks share this query and differ in the rows that Listed lets through and in the
        // caption.
        const std::vector<Talmora::CheckRow> rows = Talmora::CheckRows(*m_app.DB(), m_settings);
        auto* frm = new frmListDet(m_app.MainWindow(false));
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->setWindowTitle(Talmora::CheckCaption(list));
        frm->lvList->setVisible(false);
        SetColumns(*frm->lvList,
                   {{"Materiale", 1440, 0}, {"Qtà DDT", 1440, 2}, {"Qtà Scalata", 1440, 2}, {"Qtà Prod.", 1440, 2},
                    {"Qtà C.Lav", 1440, 2}});
        // Columns 1 to 4 are quantities and align right, header and cells alike; column 0, the
        // material, keeps the default.
        for (int c = 1; c < 5; ++c)
            frm->lvList->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        frm->lvList->setVisible(true);
        for (const Talmora::CheckRow& r : rows) {
            if (!Talmora::Listed(list, r))
                continue;
            // A row without an ordered quantity shows as zero, so the list does not tell a missing
            // quantity from a real zero.
            auto* item = new QTreeWidgetItem(
                frm->lvList, {r.matId, r.orqty.value_or(Quantity(0)).ToPlainDisplay(), r.qtydl.ToPlainDisplay(),
                              r.pqty.ToPlainDisplay(), r.cliqy.ToPlainDisplay()});
            for (int c = 1; c < 5; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        // Replaces just the pointer: list windows opened earlier stay open until the user closes
        // them.
        lastList = frm;
        modServices::ShowForm(*frm);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("frmTalmora"));
    }
}

// Works on the hidden sales id in column 4, while the caption shows the order number from column
// 0. Without a selected row it does nothing.
void frmTalmora::pShowDeliveries(bool detail)
{
    const QString sales = pSelected(4);
    if (sales.isEmpty())
        return;
    try {
        const std::vector<QStringList> rows = Talmora::DeliveryRows(*m_app.DB(), sales.toInt(), detail);
        auto* frm = new frmListDet(m_app.MainWindow(false));
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->setWindowTitle(QStringLiteral("Riepilog DDT scaricati da ordine: ") + pSelected(0));
        frm->lvList->setVisible(false);
        // The detail has eight columns and the summary five. The rows go in as plain string lists
        // by position, so DeliveryRows must return its cells in the order given here for the same
        // flag.
        if (detail)
            SetColumns(*frm->lvList, {{"Doc.Vend.", 1440, 0},
                                      {"Dt. Vend.", 1440, 3},
                                      {"Rif. Vend.", 1440, 0},
                                      {"Mat. Vend.", 1440, 0},
                                      {"Doc. DDT.", 1440, 0},
                                      {"Rif. DDT", 1440, 0},
                                      {"dt. DDT", 1440, 3},
                                      {"Mat. DDT", 1440, 0}});
        else
            SetColumns(*frm->lvList, {{"Doc.Vend.", 1440, 0},
                                      {"Dt. Vend.", 1440, 3},
                                      {"Rif. Vend.", 1440, 0},
                                      {"Rif. DDT", 1440, 0},
                                      {"dt. DDT", 1440, 3}});
        frm->lvList->setVisible(true);
        for (const QStringList& r : rows)
            new QTreeWidgetItem(frm->lvList, r);
        lastList = frm;
        modServices::ShowForm(*frm);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("frmTalmora"));
    }
}

void frmTalmora::pOpenSales()
{
    const QString sales = pSelected(4);
    if (sales.isEmpty())
        return;
    cProdStock* pes = m_app.PeS();
    // The hook is tested as well as the object, because the production object can exist with no
    // sales document opener set.
    if (!pes || !pes->orderHooks().OpenSalesDoc) {
        cApplication::ShowNotAvailable();
        return;
    }
    pes->orderHooks().OpenSalesDoc(sales, false);
}

void frmTalmora::pOpenProduction()
{
    const QString order = pSelected(5);
    if (order.isEmpty())
        return;
    if (cProdStock* pes = m_app.PeS()) {
        bool edit = false;
        pes->showDoc(order, edit);
    } else {
        cApplication::ShowNotAvailable();
    }
}

void frmTalmora::pRepair()
{
    try {
        // Declared inside the try block so that it is gone before the completion message below
        // opens.
        cHGlass wait; // the pointer comes back on every path
        cProdStock* pes = m_app.PeS();
        cMaterials* mat = m_app.MatMan();
        if (!pes) {
            cApplication::ShowNotAvailable();
            return;
        }
        // Checked again here, with the flag set, because a missing parameter does not stop the
        // window from opening or disable this button.
        if (const QString missing = Talmora::MissingSetting(m_settings, true); !missing.isEmpty()) {
            modMessage::Info(missing);
            return;
        }
        // The material manager is optional, unlike the production object: without it the lookup
        // returns an empty text and the repair still runs.
        Talmora::Repair(*m_app.DB(), m_settings, pes->orderHooks(), [mat](const QString& matId) {
            return mat ? modDBMain::NullToStr(mat->GetMaterialAttr(0, matId)) : QString();
        });
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("cmdDDT_Click of Form frmTalmora"));
        return;
    }
    // Reached when the repair returned normally; the early exits and the error path return before
    // it.
    modMessage::MsgBox(QStringLiteral("Ricalcolo completato"), modMessage::OkOnly, modMessage::ErrorTitle);
}
