/*
 * Shows one of three accounting lists, the due-date schedule (mode S), cash payments (P) or the
 * logistics portfolio (L), with a command bar to filter, open, settle, delete, export and print.
 * InitForm fixes the mode, which then decides view, key columns, filter panel and row builder.
 * Filters rewrite the shared condition set oCond and call LoadList, which reads a first page at
 * once and leaves the rest to zero-delay timers. The fill state (m_query, m_fill, m_totals,
 * m_complete, m_failed) is shared by those timers and the commands, so a command that needs the
 * rows first runs CompleteFill. A second, hidden grid and model hold the schedule sheets of the
 * combined export.
 */
#include "windows/frmFIDet.h"

#include "DataError.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cBase.h"
#include "cCalendar.h"
#include "cFinancial.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cPurchase.h"
#include "cSalesDelivery.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "clsDB.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "model/zcDocument.h"
#include "services/cGridWorkbook.h"
#include "services/modServices.h"
#include "windows/zcPrinter.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kPlace = QStringLiteral("Form frmFIDet->");
const QString kIncomplete = QStringLiteral("La lista non è completa: premere Aggiorna.");

bool IsField(const cCondItem& c, const QString& name) { return c.FieldName().compare(name, Qt::CaseInsensitive) == 0; }

// Dates go through the calendar's formatting because QVariant's own conversion would give them in
// ISO form; a date with time loses its time. Other types use their plain text.
QString ValueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return cCalendar::DateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return cCalendar::DateText(v.toDateTime().date());
    return v.toString();
}

} // namespace

// Handed out by reference, so a caller can change the page size for later loads of every window of
// this class.
int& frmFIDet::FirstPageRows()
{
    static int rows = 500;
    return rows;
}

int& frmFIDet::SliceRows()
{
    // 0: the rest in one further read. A view whose order no index serves
    // (the portfolio's union) would sort its whole result again for every slice.
    static int rows = 0;
    return rows;
}

// Runs a slot's work and reports whatever it throws under the handler's name, since an exception
// must not leave a slot and unwind through Qt's event loop.
template <class F>
void frmFIDet::Guarded(const char* handler, F&& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QLatin1String(handler));
    }
}

frmFIDet::frmFIDet(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmFIDet"));
    // The window deletes itself on close, so an owner must not keep using a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(220);
    model = new cFIDetModel(this);
    // Separate model for the export sheets, so that filling them leaves the rows, selection and
    // totals of the visible list alone.
    hideModel = new cFIDetModel(this);
    grdDet = new QTableView(this);
    grdDet->setObjectName(QStringLiteral("grdDet"));
    grdDet->setModel(model);
    grdDet->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDet->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDet->verticalHeader()->setVisible(false);
    grdDet->verticalHeader()->setDefaultSectionSize(20);
    grdDet->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdHide = new QTableView(this);
    grdHide->setObjectName(QStringLiteral("grdHide"));
    grdHide->setModel(hideModel);
    grdHide->hide();
    model->SetTotalFont(grdDet->font());
    hideModel->SetTotalFont(grdDet->font());

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    cmbFast->addItems({QStringLiteral("Mese Corrente"), QStringLiteral("Mese Precedente"),
                       QStringLiteral("Mese Successivo"), QStringLiteral("Tutti")});

    // Builds a filter panel hidden; pSetCmdBar later shows just the one that belongs to the mode
    // and hands it to the bar.
    auto panel = [this](const char* name) {
        auto* p = new QWidget(this);
        p->setObjectName(QLatin1String(name));
        new QVBoxLayout(p);
        p->hide();
        return p;
    };
    // Builds a box whose value comes from a picker. It is editable so that code can set free text,
    // but its line edit is read-only so that the user cannot type. The tag, empty at first, holds
    // the chosen code, and the visible text is only its caption.
    auto pick = [](QWidget* p, const char* label, const char* name) {
        p->layout()->addWidget(new QLabel(QString::fromUtf8(label), p));
        auto* c = new cPickCombo(p);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->lineEdit()->setReadOnly(true);
        modServices::SetControlTag(c, QString());
        p->layout()->addWidget(c);
        return c;
    };
    auto list = [](QWidget* p, const char* label, const char* name, QStringList items) {
        p->layout()->addWidget(new QLabel(QString::fromUtf8(label), p));
        auto* c = new QComboBox(p);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        // Qt selects the first entry when items are added to an empty combo box; -1 undoes that,
        // so an untouched box adds no condition in PanelConditions.
        c->setCurrentIndex(-1);
        p->layout()->addWidget(c);
        return c;
    };
    const QStringList sides = {QStringLiteral("Dare"), QStringLiteral("Avere"), QStringLiteral("Tutti")};
    picScad = panel("picScad");
    cmbDtSca = pick(picScad, "Data Scadenza", "cmbDtSca");
    cmbDA2 = list(picScad, "Dare/Avere", "cmbDA2", sides);
    cmbScaState = list(picScad, "Stato", "cmbScaState",
                       {QStringLiteral("Scaduti"), QStringLiteral("Saldati"), QStringLiteral("Aperti"), QStringLiteral("Tutti")});
    cmbFIDoc = pick(picScad, "Causale documento", "cmbFIDoc");
    cmbBPC = pick(picScad, "Selez. Cliente", "cmbBPC");
    cmbBPF = pick(picScad, "Selez. Fornitore", "cmbBPF");
    picCassa = panel("picCassa");
    cmbDtPay = pick(picCassa, "Data Saldo", "cmbDtPay");
    cmbDa = list(picCassa, "Dare/Avere", "cmbDa", sides);
    cmbConto = list(picCassa, "Conto", "cmbConto", {});
    picPort = panel("picPort");
    cmbPortScad = pick(picPort, "Data Scadenza", "cmbPortScad");
    cmbPortCons = pick(picPort, "Data Cons.", "cmbPortCons");

    resize(1000, 600);
    // Called here as well because Qt delays the resize event of a window that is not yet shown.
    PlaceGrid();

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (!item)
            return;
        // The key is copied out first, so the command does not depend on the item object while it
        // runs.
        const QString key = item->Key();
        Guarded("ebList_ItemClick", [this, key] { ItemClick(key); });
    });
    // The activated signal fires on a user's choice only. Setting the index from code, as InitForm
    // does, therefore loads nothing by itself.
    connect(cmbFast, &QComboBox::activated, this, [this](int) { pFastFilter(); });
    const struct
    {
        cPickCombo* box;
        const char* field;
        const char* name;
    } dates[] = {{cmbDtSca, "DTSCA", "cmbDtSca_DropDown"},
                 {cmbDtPay, "DTPAY", "cmbDtPay_DropDown"},
                 {cmbPortScad, "DTSCA", "cmbPortScad_DropDown"},
                 {cmbPortCons, "DTDEL", "cmbPortCons_DropDown"}};
    for (const auto& d : dates) {
        // Box, field and name are copied for the capture because the table of date boxes ends with
        // the constructor, while the connection lives on. The name pointer stays valid as it
        // points to a string literal.
        cPickCombo* box = d.box;
        const QString field = QLatin1String(d.field);
        const char* name = d.name;
        connect(box, &cPickCombo::dropDown, this, [this, box, field, name] {
            Guarded(name, [&] { DateBoxDropDown(box, field); });
        });
    }
    for (const auto& p : {std::pair{cmbFIDoc, "cmbFIDoc_DropDown"}, std::pair{cmbBPC, "cmbBPC_DropDown"},
                          std::pair{cmbBPF, "cmbBPF_DropDown"}}) {
        cPickCombo* box = p.first;
        const char* name = p.second;
        connect(box, &cPickCombo::dropDown, this, [this, box, name] { Guarded(name, [&] { PickerDropDown(box); }); });
    }
}

frmFIDet::~frmFIDet() = default;

// Every mode other than P and L falls back to the schedule view; Keys, DateField and FillPlace
// follow the same rule and have to change together with this one.
QString frmFIDet::View() const
{
    return m_mode == u"P" ? QStringLiteral("LPAYMENT") : m_mode == u"L" ? QStringLiteral("LPORLOG")
                                                                        : QStringLiteral("LSCADDET");
}

// Key columns handed to the paged query along with the view. The first is the date column that
// DateField names for the same mode, followed by the document and the columns that tell its
// records apart.
QStringList frmFIDet::Keys() const
{
    if (m_mode == u"P")
        return {QStringLiteral("DTPAY"), QStringLiteral("DOCID"), QStringLiteral("PAYNR")};
    if (m_mode == u"L")
        return {QStringLiteral("DTDEL"), QStringLiteral("DOCID"), QStringLiteral("SUR"), QStringLiteral("POSID")};
    return {QStringLiteral("DTSCA"), QStringLiteral("DOCID"), QStringLiteral("RECID")};
}

QString frmFIDet::DateField() const
{
    return m_mode == u"P" ? QStringLiteral("DTPAY") : m_mode == u"L" ? QStringLiteral("DTDEL") : QStringLiteral("DTSCA");
}

// The place named in an error report when reading or appending rows fails, one for each list.
QString frmFIDet::FillPlace() const
{
    return m_mode == u"P" ? QStringLiteral("RefreshList_2 of Form frmFIDet")
           : m_mode == u"L" ? QStringLiteral("RefreshList of Form frmFIDet")
                            : QStringLiteral("RefreshList_1 of Form frmFIDet");
}

// Must run once after construction. The mode comes first because all later steps read it, and the
// rights restriction has to be in oCond before the first load. Setting the fast filter to entry 0
// sends no activated signal, hence the explicit pFastFilter at the end; it is skipped if a step
// before it throws to here.
void frmFIDet::InitForm(const QString& mode)
{
    try {
        m_mode = mode;
        pInitAncor();
        AddRightsRestriction();
        pSetCmdBar();
        pInitList();
        cmbFast->setCurrentIndex(0);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("InitForm"));
        return;
    }
    pFastFilter();
}

// The panel at the left edge over the window's height; the grid right of it,
// 10 inside the right and bottom edges.
void frmFIDet::PlaceGrid() noexcept
{
    try {
        ebList->setGeometry(0, 0, ebList->width(), height());
        // At the initial size of 1000 by 600 with a panel of 220, the grid starts at x 220 and is
        // 770 wide and 590 high. The lower bound of 0 keeps a very narrow window from asking for a
        // negative size.
        grdDet->setGeometry(ebList->x() + ebList->width(), 0, std::max(0, width() - ebList->width() - 10),
                            std::max(0, height() - 10));
    } catch (...) {
        // A window too small for the margins keeps the grid where it was.
    }
}

void frmFIDet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceGrid();
}

void frmFIDet::pInitAncor()
{
    try {
        m_anchor = std::make_unique<cAnchor>();
        m_anchor->SetAnchorForm(*this);
        m_anchor->Anchor(*grdDet, cAnchor::anTop | cAnchor::anLeft | cAnchor::anBottom | cAnchor::anRight);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pInitAncor"));
    }
}

void frmFIDet::AddRightsRestriction()
{
    // A restricted user sees only the rows he recorded; never the administrator.
    const cUserSession* session = m_app.Session();
    // TFIN1 narrows the list instead of opening it up: a user who holds it gets the condition on
    // USRADD, unless he is the administrator.
    if (session && !session->IsAdmin() && m_app.CheckAuth(QStringLiteral("TFIN1"))) {
        const QString user = m_app.UsMa() ? m_app.UsMa()->DBUserName() : session->UserName();
        // Added only here, once per window, and not again by the filter methods, which all start
        // with oCond.Clear(false). CompleteXLS looks for this condition among the protected ones
        // to carry it over to the schedule sheets.
        oCond.Add(QStringLiteral("USRADD"), user, opEqual, relAnd, QString(), QVariant(), true);
    }
}

// Builds the command bar and the filter bar for the mode. The item keys given here are the ones
// ItemClick compares, so a key changed in one place must be changed in the other.
void frmFIDet::pSetCmdBar()
{
    try {
        // Painting is held back while the bars are built. Both the normal path and the catch
        // switch it on again; otherwise the panel would stay blank after an error.
        ebList->setUpdatesEnabled(false);
        ebList->SetImageList(&m_app.imlBar16());
        const bool s = m_mode == u"S", p = m_mode == u"P", l = m_mode == u"L";
        cExplorerBar::Bar* blk = ebList->AddBar(QStringLiteral("BLK1"), s   ? QStringLiteral("Scadenziario")
                                                                        : p ? QStringLiteral("Conto Cassa")
                                                                            : QStringLiteral("Portafoglio logistico"));
        blk->SetToolTipText(s   ? QStringLiteral("Gestione delle scadenze contabili")
                            : p ? QStringLiteral("Gestione pagamenti ed incassi")
                                : QStringLiteral("Gestione vendite ed acquisti"));
        blk->SetIsSpecial(true);
        auto link = [blk](const char* key, const char* caption, int icon, const char* tip) {
            blk->AddItem(QLatin1String(key), QString::fromUtf8(caption), icon)->SetToolTipText(QString::fromUtf8(tip));
        };
        link("CMD1", "Apri documento", 25, "Apre il documento selezionato");
        if (s)
            link("CMD2", "Salda scadenza", 6, "Salda la scadenza selezionata");
        if (p) {
            link("CMD4", "Elimina pag./Inc.", 6, "Elimina il pagamento/incasso selezionato");
            link("CMD3", "Prima nota", 21, "Stampa la prima nota di cassa");
        }
        blk->AddItem(QStringLiteral("sep1"), QString(), -1, cExplorerBar::itText);
        blk->AddItem(QStringLiteral("FTXT"), QStringLiteral("Fitro rapido"), 28, cExplorerBar::itText);
        blk->AddItem(QStringLiteral("FFAST"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
        blk->AddControl(cmbFast);
        link("2XLS", "Esp. Excel", 60, "Esporta dati in excel");
        if (l)
            link("3XLS", "Tutto in Excel", 60, "Esporta dati in excel compreso scadenziario e crediti/debiti");
        link("REFRESH", "Aggiorna", 26, "Aggiorna lista dati");

        cExplorerBar::Bar* filter = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        filter->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        filter->AddItem(QStringLiteral("FILTER"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
        QWidget* pic = s ? picScad : p ? picCassa : picPort;
        pic->show();
        filter->AddControl(pic);
        // The account list is filled only in cash mode. PanelConditions takes the last entry of
        // this box to mean no restriction, so the order in which SetContCombo fills it matters.
        if (p && m_app.FI()) {
            m_app.FI()->SetContCombo(*cmbConto, true);
            cmbConto->setCurrentIndex(-1); // no account chosen yet
        }
        filter->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)
            ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
        filter->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)
            ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmFIDet"));
    }
}

// Sets the columns before any row is loaded. The FIDetCol numbers used by the commands are
// positions in these lists, so a column inserted there shifts them.
void frmFIDet::pInitList()
{
    try {
        std::vector<cFIDetColumn> columns = m_mode == u"P"   ? FIDetRows::PaymColumns()
                                            : m_mode == u"L" ? FIDetRows::PortColumns()
                                                             : FIDetRows::ScadColumns();
        model->SetColumns(columns);
        model->SetImageList(&m_app.imlTree());
        for (int c = 0; c < int(columns.size()); ++c) {
            // A width of 0 leaves the grid's default width in place.
            if (columns[size_t(c)].width > 0)
                grdDet->setColumnWidth(c, columns[size_t(c)].width);
            grdDet->setColumnHidden(c, columns[size_t(c)].hidden);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmFIDet"));
    }
}

// Opens the query and reads its first page before anything of the present list is touched. If
// either fails, the error is reported and the old rows, and even a fill still running, go on as
// they were.
void frmFIDet::LoadList()
{
    std::unique_ptr<cFIDetQuery> query;
    cFIDetQuery::Page first;
    try {
        clsDB* db = m_app.DB();
        // Thrown into the catch just below, so a closed database is reported in the same way as a
        // failed read.
        if (!db)
            throw TorvikError(DataError::NotOpen, QStringLiteral("frmFIDet"), QStringLiteral("Nessun database aperto"));
        query = std::make_unique<cFIDetQuery>(*db, View(), oCond, Keys());
        first = query->Next(FirstPageRows());
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    StartFill(std::move(query), std::move(first));
}

void frmFIDet::RefreshList() { LoadList(); }

// Replaces the list with the first page and takes ownership of the query for the rest. If that
// page is also the last, the total row is added at once and no timer is started.
void frmFIDet::StartFill(std::unique_ptr<cFIDetQuery> query, cFIDetQuery::Page first)
{
    cHGlass hourglass;
    // A fill still running belongs to the conditions before: it goes.
    ++m_fill;
    // From here on the older query is gone; its pending timer holds a smaller fill number and does
    // nothing when it fires.
    m_query = std::move(query);
    m_complete = false;
    m_failed = false;
    // The sums run on from page to page, so they are reset here only, at the start of a fill.
    m_totals = {};
    model->Clear();
    try {
        Append(*model, first, m_totals);
    } catch (...) {
        m_failed = true;
        m_query.reset();
        modMessage::ReportCurrentError(FillPlace());
        return;
    }
    if (first.last) {
        model->AppendTotal(FIDetCol::sEntrate, FIDetCol::sUscite, m_totals.in, m_totals.out);
        m_complete = true;
        m_query.reset();
        return;
    }
    ScheduleSlice();
}

void frmFIDet::ScheduleSlice()
{
    // One chain of slices per fill; a newer fill leaves the older chain idle.
    const quint64 fill = m_fill;
    // With a delay of 0 the read waits until the event loop is free again, so the first page can
    // be painted. Qt drops the timer if the window is destroyed first. The running check also
    // covers a fill that CompleteFill has finished in the meantime.
    QTimer::singleShot(0, this, [this, fill] {
        if (fill == m_fill && FillRunning() && ReadSlice())
            ScheduleSlice();
    });
}

// Reads the next slice and returns true only while more is to come. The caller must have checked
// that a fill is running, since m_query is used unchecked. With the default sizes, 1200 records
// arrive as 500 in the first page and 700 in a single call here.
bool frmFIDet::ReadSlice()
{
    cFIDetQuery::Page page;
    try {
        page = m_query->Next(SliceRows());
        Append(*model, page, m_totals);
    } catch (...) {
        // The rows read so far stay; the list says it is not complete.
        m_failed = true;
        m_query.reset();
        modMessage::ReportCurrentError(FillPlace());
        return false;
    }
    // The total row is added only after the last slice; before that the sums would be partial and
    // later rows would land below it.
    if (page.last) {
        model->AppendTotal(FIDetCol::sEntrate, FIDetCol::sUscite, m_totals.in, m_totals.out);
        m_complete = true;
        m_query.reset();
        return false;
    }
    return true;
}

// Reads the remaining slices on the spot, without the event loop. It returns in any case, also
// after a failed read, so callers that need the whole list have to test m_complete, as
// RefuseIncomplete does.
void frmFIDet::CompleteFill()
{
    if (!FillRunning())
        return;
    cHGlass hourglass;
    while (FillRunning() && ReadSlice()) {
    }
}

void frmFIDet::Append(cFIDetModel& target, const cFIDetQuery::Page& page, FIDetRows::Totals& totals) const
{
    std::vector<cFIDetModel::Row> rows;
    // An upper bound only: the schedule leaves out records for which ScadRow returns nothing.
    rows.reserve(page.rows.size());
    // Taken once, so that all rows of a page are judged against the same moment.
    const QDateTime now = modEnvironment::Now();
    for (const std::vector<QVariant>& values : page.rows) {
        // The record holds references to the page and its values and is valid only within this
        // pass of the loop.
        const FIDetRows::Record r(page, values);
        // The hidden model always takes schedule rows, whatever the mode, because CompleteXLS
        // fills it from a portfolio window.
        if (&target == hideModel || m_mode == u"S") {
            if (std::optional<cFIDetModel::Row> row = FIDetRows::ScadRow(r, now, totals))
                rows.push_back(std::move(*row));
        } else if (m_mode == u"P") {
            rows.push_back(FIDetRows::PaymRow(r, totals));
        } else {
            rows.push_back(FIDetRows::PortRow(r, totals));
        }
    }
    target.Append(std::move(rows));
}

// Filters --------------------------------------------------------------------

void frmFIDet::pSetConditions()
{
    try {
        PanelConditions();
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pSetConditions"));
        return;
    }
    LoadList();
}

// Rebuilds the panel's conditions from its boxes. The date boxes are not read here:
// DateBoxDropDown passes oCond to the calendar directly.
void frmFIDet::PanelConditions()
{
    oCond.Clear(false);
    // Stores only the first letter of the side, so Dare becomes D and Avere becomes A. No choice
    // and Tutti both leave the side open.
    auto side = [this](QComboBox* box) {
        const QString t = box->currentText();
        if (box->currentIndex() >= 0 && !t.isEmpty() && t != u"Tutti")
            oCond.Add(QStringLiteral("FICID"), t.left(1), opEqual, relAnd);
    };
    if (m_mode == u"P") {
        side(cmbDa);
        // The last entry of the account box, like no choice at all, adds no condition.
        if (cmbConto->currentIndex() >= 0 && cmbConto->currentIndex() != cmbConto->count() - 1)
            oCond.Add(QStringLiteral("BCODE"), cmbConto->currentText(), opEqual, relAnd);
    } else if (m_mode == u"S") {
        side(cmbDA2);
        const QString state = cmbScaState->currentIndex() >= 0 ? cmbScaState->currentText() : QString();
        // Overdue means not settled and due before today; an item due today is not yet included.
        if (state == u"Scaduti") {
            oCond.Add(QStringLiteral("POSST"), QStringLiteral("SL"), opNotEqual, relAnd);
            oCond.Add(QStringLiteral("DTSCA"), m_app.Cal() ? m_app.Cal()->GetToday()
                                                           : cCalendar::DateText(modEnvironment::Today()),
                      opLess, relAnd);
        } else if (state == u"Saldati") {
            oCond.Add(QStringLiteral("POSST"), QStringLiteral("SL"), opEqual, relAnd);
        } else if (state == u"Aperti") {
            oCond.Add(QStringLiteral("POSST"), QStringLiteral("SL"), opNotEqual, relAnd);
        }
        // The picker boxes count by their tag, which holds the code, and not by the text shown.
        if (const QString c = modServices::ControlTag(cmbFIDoc); !c.isEmpty())
            oCond.Add(QStringLiteral("FITYP"), c, opEqual, relAnd);
        if (const QString c = modServices::ControlTag(cmbBPF); !c.isEmpty())
            oCond.Add(QStringLiteral("BPSID"), c.toLongLong(), opEqual, relAnd);
        if (const QString c = modServices::ControlTag(cmbBPC); !c.isEmpty())
            oCond.Add(QStringLiteral("BPSID"), c.toLongLong(), opEqual, relAnd);
    }
}

void frmFIDet::pRemoveFilter()
{
    try {
        oCond.Clear(false);
        if (m_mode == u"P") {
            cmbDtPay->setEditText(QString());
            // An index of -1 is what PanelConditions reads as no choice, for the side as well as
            // the account.
            cmbDa->setCurrentIndex(-1);
            cmbConto->setCurrentIndex(-1);
        } else if (m_mode == u"S") {
            // Text and tag are cleared together. With the text alone gone, the box would look
            // empty while its code came back at the next Esegui.
            for (cPickCombo* c : {cmbFIDoc, cmbBPF, cmbBPC}) {
                c->setEditText(QString());
                modServices::SetControlTag(c, QString());
            }
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        return;
    }
    LoadList();
}

// Puts a date range on the mode's date field and reloads. On 15 March, entry 0 gives 1 to 31
// March, entry 1 all dates before 1 March, entry 2 all dates after 31 March, and the last entry no
// date condition. The set is cleared first, so this filter takes the place of the panel's
// conditions and does not add to them.
void frmFIDet::pFastFilter()
{
    try {
        oCond.Clear(false);
        const QDateTime now = modEnvironment::Now();
        const QDate first = cCalendar::GetFirstDayofMonth(now).date();
        const QDate last = cCalendar::GetLastDayfMonth(now).date();
        const QString field = DateField();
        // Chosen by position, so the cases must keep the order in which the constructor fills
        // cmbFast.
        switch (cmbFast->currentIndex()) {
        case 0: oCond.Add(field, first, opBetween, relAnd, QString(), last); break;
        case 1: oCond.Add(field, first, opLess, relAnd); break;
        case 2: oCond.Add(field, last, opGreater, relAnd); break;
        default: break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pFastFilter"));
        return;
    }
    LoadList();
}

// The range strings are not used here, because the calendar receives the condition set and the box
// themselves. The list is not reloaded until the user asks for it.
void frmFIDet::DateBoxDropDown(cPickCombo* box, const QString& field)
{
    cCalendar* cal = m_app.Cal();
    if (!cal) {
        cApplication::ShowNotAvailable();
        return;
    }
    QString start, end;
    bool between = true;
    (void)cal->GetBWDate(start, end, between, field, &oCond, box);
}

void frmFIDet::PickerDropDown(cPickCombo* box)
{
    MatchDef def;
    // The picker starts from the code chosen before. Without a choice, the tag keeps that code and
    // the filter stays as it was.
    def.sCode = modServices::ControlTag(box);
    bool chosen = false;
    if (box == cmbFIDoc) {
        if (!m_app.FI()) {
            cApplication::ShowNotAvailable();
            return;
        }
        chosen = m_app.FI()->GetFinTypeID(def, box);
    } else {
        cBPartner* bp = m_app.BPartner();
        if (!bp) {
            cApplication::ShowNotAvailable();
            return;
        }
        chosen = box == cmbBPC ? bp->FindCustomer(def, box) : bp->FindSupplier(def, box);
    }
    // Trimmed because PanelConditions tests the tag for emptiness and converts partner codes to
    // numbers.
    if (chosen)
        modServices::SetControlTag(box, def.sCode.trimmed());
}

// Commands --------------------------------------------------------------------

void frmFIDet::ItemClick(const QString& key)
{
    if (key == u"CMD1")
        pOpenDoc();
    else if (key == u"CMD2")
        pPayScad();
    else if (key == u"CMD3")
        pPrintCassaOne();
    else if (key == u"CMD4")
        pDelPay();
    else if (key == u"REFRESH")
        LoadList();
    else if (key == u"2XLS")
        pExportList();
    else if (key == u"3XLS")
        CompleteXLS();
    else if (key == u"ADDFILT")
        pSetConditions();
    else if (key == u"REMFILT")
        pRemoveFilter();
}

// Gives -1 for no selection and for the total row, so callers need a single test before they use
// the row number.
int frmFIDet::SelectedRow() const
{
    const QModelIndexList rows = grdDet->selectionModel() ? grdDet->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return -1;
    const int r = rows.front().row();
    // The total row is no data row; it is known by its mark.
    return model->IsTotal(r) ? -1 : r;
}

// Guards the exports and the printout, which would pass on a partial list as if it were whole.
// True means that the user has been told and the caller must stop.
bool frmFIDet::RefuseIncomplete()
{
    CompleteFill();
    if (m_complete)
        return false;
    modMessage::MsgBox(kIncomplete, modMessage::OkOnly | modMessage::Exclamation, modMessage::UserTitle);
    return true;
}

void frmFIDet::pOpenDoc()
{
    // The rows are read to the end first, so no slice is left to arrive while the document is
    // opened. A failed fill does not stop the command: a row already read can still be opened.
    CompleteFill();
    const int r = SelectedRow();
    if (r < 0)
        return;
    try {
        // Column 1 is taken as the document's id in all three modes.
        const QString id = model->Text(r, 1);
        if (m_mode != u"L") {
            if (!m_app.FI())
                return cApplication::ShowNotAvailable();
            m_app.FI()->showDoc(id, true);
        } else if (model->Text(r, FIDetCol::lPtype) == u"V") {
            if (!m_app.SD())
                return cApplication::ShowNotAvailable();
            bool edit = true;
            m_app.SD()->showDoc(id, edit);
        } else {
            if (!m_app.Purch())
                return cApplication::ShowNotAvailable();
            bool edit = false;
            m_app.Purch()->showDoc(id, QStringLiteral("True"), edit);
        }
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pOpenDoc"));
    }
}

void frmFIDet::pPayScad()
{
    CompleteFill();
    const int r = SelectedRow();
    if (r < 0 || m_mode != u"S")
        return;
    // A settled item is stopped here, before the payment dialogue. The text is trimmed so that
    // padding from the database does not hide the SL.
    if (model->Text(r, FIDetCol::sStato).trimmed() == u"SL") {
        modMessage::MsgBox(QStringLiteral("La scadenza risulta già saldata."), modMessage::OkOnly | modMessage::Critical,
                           modMessage::UserTitle);
        return;
    }
    if (!m_app.FI())
        return cApplication::ShowNotAvailable();
    const QDate due = model->Value(r, FIDetCol::sScadenza).toDate();
    const qint32 id = m_app.FI()->PayRate(model->Value(r, FIDetCol::sDocid).toInt(), cCalendar::DateText(due),
                                          model->Text(r, FIDetCol::sCodda));
    // The list is reloaded only for a positive id; otherwise nothing was recorded and the list,
    // with its selection, stays.
    if (id > 0)
        LoadList();
}

void frmFIDet::pDelPay()
{
    CompleteFill();
    const int r = SelectedRow();
    if (r < 0 || m_mode != u"P")
        return;
    if (!m_app.FI())
        return cApplication::ShowNotAvailable();
    const QDate due = model->Value(r, FIDetCol::pScadenza).toDate();
    // A payment is identified by number, due date and document together; the list is read again
    // only if the deletion went through.
    if (m_app.FI()->DelPay(model->Text(r, FIDetCol::pPaynr).toInt(), cCalendar::DateText(due),
                           model->Value(r, FIDetCol::pDocid).toInt()))
        LoadList();
}

void frmFIDet::pExportList()
{
    if (RefuseIncomplete())
        return;
    LastWorkbook = modServices::ExportViewToExcel(grdDet, windowTitle(), true);
}

// Fills the hidden grid with schedule rows for the given conditions. The database must be open,
// which CompleteXLS checks, and errors are left for that caller to report.
void frmFIDet::FillSchedule(const cConditions& conditions)
{
    hideModel->SetColumns(FIDetRows::ScadColumns());
    // Column visibility belongs to the view and not to the model, so the grid that is exported
    // needs it set separately.
    for (int c = 0; c < int(hideModel->Columns().size()); ++c)
        grdHide->setColumnHidden(c, hideModel->Columns()[size_t(c)].hidden);
    cFIDetQuery query(*m_app.DB(), QStringLiteral("LSCADDET"), conditions,
                      {QStringLiteral("DTSCA"), QStringLiteral("DOCID"), QStringLiteral("RECID")});
    FIDetRows::Totals totals;
    // A page size of 0 reads everything in one go, so the total row can follow directly. The sums
    // are local and leave those of the visible list alone.
    Append(*hideModel, query.Next(0), totals);
    hideModel->AppendTotal(FIDetCol::sEntrate, FIDetCol::sUscite, totals.in, totals.out);
}

void frmFIDet::CompleteXLS()
{
    if (RefuseIncomplete())
        return;
    try {
        if (!m_app.DB())
            throw TorvikError(DataError::NotOpen, QStringLiteral("frmFIDet"), QStringLiteral("Nessun database aperto"));
        cHGlass hourglass;
        // The schedule sheets have conditions of their own: the rights
        // restriction, the due-date range of the panel and the sheet's. The
        // window's set stays as the list uses it.
        cConditions base;
        // The condition set counts from 1.
        for (int i = 1; i <= oCond.Count(); ++i) {
            const cCondItem& c = oCond.Condition(i);
            if (c.Protected() && (IsField(c, QStringLiteral("USRADD")) || IsField(c, QStringLiteral("DTSCA"))))
                base.AddCond(c);
        }
        const QDateTime now = modEnvironment::Now();
        const QDate first = cCalendar::GetFirstDayofMonth(now).date();
        const QDate last = cCalendar::GetLastDayfMonth(now).date();

        // Each sheet starts from its own copy of the base, so the month's range does not carry
        // over to the open items.
        cConditions month = base;
        month.Add(QStringLiteral("DTSCA"), first, opBetween, relAnd, QString(), last);
        FillSchedule(month);
        std::shared_ptr<cGridWorkbook> book = modServices::ExportViewToExcel(grdHide, QStringLiteral("Scadenziario"), false);

        // On 15 March the first sheet holds items due from 1 to 31 March and this one unsettled
        // items due before 1 March. The two ranges do not overlap, so no item is listed twice.
        cConditions open = base;
        open.Add(QStringLiteral("DTSCA"), first, opLess, relAnd);
        open.Add(QStringLiteral("POSST"), QStringLiteral("SL"), opNotEqual, relAnd);
        FillSchedule(open);
        // Passing the workbook on puts the sheets into one book. The hidden grid is used again, so
        // the first export has to be done before it is refilled.
        book = modServices::ExportViewToExcel(grdHide, QStringLiteral("Debiti/Crediti"), false, book, true);
        LastWorkbook = modServices::ExportViewToExcel(grdDet, QStringLiteral("Portafoglio"), true, book, true);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("CompleteXLS"));
    }
}

void frmFIDet::pPrintCassaOne()
{
    if (RefuseIncomplete())
        return;
    try {
        // Held in an optional so that the wait cursor can be removed before the preview opens, and
        // not only at the end of the block.
        std::optional<cHGlass> hourglass(std::in_place);
        if (!m_app.FI())
            return cApplication::ShowNotAvailable();
        zcPrinter job;
        AddressBlock company;
        if (m_app.Base())
            m_app.Base()->GetCompanyHeader(company);
        // Prepares the job before its document is used; the text blocks below refer to the
        // layout's fields by key.
        m_app.FI()->Init_RepCassaOne(job);
        zcDocument& doc = *job.Document();
        auto add = [&doc](const QString& text, const char* key) {
            doc.AddTextBlock(text, QString::fromLatin1(key), false, true, false, QString(), {}, {}, false, true);
        };
        add(QStringLiteral("Prima nota di cassa di: ") + company.name, "lblTitle");
        for (int i = 1; i <= oCond.Count(); ++i) {
            const cCondItem& c = oCond.Condition(i);
            if (!IsField(c, QStringLiteral("DTPAY")))
                continue;
            // Only a range has an end value, so the second date is printed for that operator
            // alone.
            if (c.Operator() == opBetween)
                add(QStringLiteral("Periodo da: ") + ValueText(c.FieldValue()) + QStringLiteral(" a: ") +
                        ValueText(c.EndValue()),
                    "lblDetail");
            else
                add(QStringLiteral("Periodo : ") + ValueText(c.FieldValue()), "lblDetail");
        }
        const QString account = cmbConto->currentText();
        add(QStringLiteral("Conto: ") + (account.isEmpty() ? QStringLiteral("tutti") : account), "lblDetail");
        add(QString(), "lblDetail");
        add(QStringLiteral("Data"), "Sez1-Campo1");
        add(QStringLiteral("Operazione"), "lblOper");
        add(QStringLiteral("Descrizione"), "lblDesc");
        add(QStringLiteral("Dare"), "lblDare");
        add(QStringLiteral("Avere"), "lblAvere");
        add(QStringLiteral("Conto"), "lblConto");
        using namespace FIDetCol;
        for (int r = 0; r < model->rowCount(); ++r) {
            // The total row carries no payment and is left out of the printout.
            if (model->IsTotal(r))
                continue;
            add(model->Text(r, pDtSaldo), "Data");
            // The payment method stands on the first line and the kind of movement in brackets on
            // the second, both in one field.
            add(model->Text(r, pModPag) + QStringLiteral("\r\n(") + model->Text(r, pPagIncas) + u')', "Oper");
            add(model->Text(r, pDescrizione), "Desc");
            // Outgoing amounts go under Dare and incoming ones under Avere.
            add(model->Text(r, pUscite), "Dare");
            add(model->Text(r, pEntrate), "Avere");
            add(model->Text(r, pConto), "Conto");
        }
        hourglass.reset();
        job.Preview(1, true);
    } catch (...) {
        modMessage::ReportCurrentError(kPlace + QStringLiteral("pPrintCassaOne"));
    }
}
