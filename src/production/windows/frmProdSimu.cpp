/*
 * Simulates what producing a quantity of a material would take and shows the result in a list. The
 * constructor builds the widgets, the command bar and the list columns; from then on the bar's
 * item keys go through ItemClick, and the buttons and double clicks through their own handlers.
 * Calculate asks the bill service for a recordset and hands it to m_simu, and pRefresh redraws the
 * list from m_simu's rows. The filters change m_simu and not the list items, so their effect shows
 * at the next pRefresh. The bill type in m_type is read when Calculate runs.
 */
#include "windows/frmProdSimu.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cConditions.h"
#include "cDisBas.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cProdStock.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modProduction.h"
#include "services/modServices.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One list column. Its place in kColumns is the column index used for the header in pInitList and
// for the cells in pRefresh.
struct Column
{
    const char* key;
    const char* title;
    int twips; // -1: the list's default width
    Qt::Alignment align;
};
// pRefresh fills the cells by fixed number, 0 to 7, and pInitList picks the numeric columns by
// index. Moving or inserting an entry here needs the same change in both.
const Column kColumns[] = {{"COL1", "N°Imp.", 800, Qt::AlignLeft},      {"COL2", "Materiale", 1440, Qt::AlignLeft},
                           {"COL3", "Descrizione", 2880, Qt::AlignLeft}, {"COL4", "Q.tà", 900, Qt::AlignRight},
                           {"COL5", "UM", 500, Qt::AlignHCenter},        {"COL6", "Dispo", -1, Qt::AlignRight},
                           {"COL7", "Giac.", 900, Qt::AlignRight},       {"COL8", "Diff", 900, Qt::AlignRight}};

} // namespace

frmProdSimu::frmProdSimu(cApplication& app, QWidget* owner)
    : QWidget(owner)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmProdSimu"));
    setWindowTitle(QStringLiteral("Simulazione"));
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);

    lblTitle = new QLabel(TitleText, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setBold(true);
    tf.setPointSize(12);
    lblTitle->setFont(tf);

    auto* freHeader = new QGroupBox(QStringLiteral("Materiale da simulare"), this);
    freHeader->setObjectName(QStringLiteral("freHeader"));
    auto* hl = new QGridLayout(freHeader);
    cmbMatID = new cPickCombo(freHeader);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    lblMatDes = new QLabel(QStringLiteral("Descrizione materiale"), freHeader);
    lblMatDes->setObjectName(QStringLiteral("lblMatDes"));
    txtQty = new QLineEdit(freHeader);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    CTexNum::Attach(txtQty, true)->WholeDigits = CTexNum::QuantityDigits;
    chkDispo = new QCheckBox(QStringLiteral("Esplodi distinta completa"), freHeader);
    chkDispo->setObjectName(QStringLiteral("chkDispo"));
    chkDispo->setToolTip(QStringLiteral("Esplode utti i rami della distinta anche se esiste disponibilità"));
    chkEcls = new QCheckBox(QStringLiteral("Escludi assemblati senza dispo."), freHeader);
    chkEcls->setObjectName(QStringLiteral("chkEcls"));
    chkEcls->setToolTip(
        QStringLiteral("Esclude dalla visualizzazione gli assemblati senza disponibilità che hanno distinta"));
    cmdOk = new QPushButton(QStringLiteral("Calcola"), freHeader);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    hl->addWidget(cmbMatID, 0, 0);
    hl->addWidget(lblMatDes, 0, 1, 1, 2);
    hl->addWidget(new QLabel(QStringLiteral("Quantità simulazione"), freHeader), 1, 0);
    hl->addWidget(txtQty, 1, 1);
    hl->addWidget(chkDispo, 2, 0);
    hl->addWidget(chkEcls, 2, 1);
    hl->addWidget(cmdOk, 2, 2);

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));

    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    // Stacks a label and a line edit in picSearch and returns the edit. It captures the layout by
    // reference, so it is of use only inside this constructor.
    auto box = [&](const char* label, const char* name) {
        sl->addWidget(new QLabel(QString::fromUtf8(label), picSearch));
        auto* e = new QLineEdit(picSearch);
        e->setObjectName(QLatin1String(name));
        sl->addWidget(e);
        return e;
    };
    txtMatCode = box("Codice Materiale", "txtMatCode");
    txtDesc = box("Descrizione", "txtDesc");
    txtTxEx = box("Testo Esteso", "txtTxEx");

    auto* right = new QVBoxLayout;
    right->addWidget(lblTitle);
    right->addWidget(freHeader);
    right->addWidget(lvList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addLayout(right, 1);
    resize(1000, 600);

    // Comes after picSearch has been created, because pSetCmdBar places that widget in the filter
    // bar. In the same way pInitList needs lvList.
    pSetCmdBar();
    pInitList();
    // ItemClick does its own guarding, so this connection has no Guarded around it, unlike the
    // ones below.
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // Qt does not support exceptions that leave a slot. Guarded stops them here and gives the
    // report the name of the handler.
    connect(cmbMatID, &cPickCombo::dropDown, this, [this] { Guarded(QStringLiteral("Form frmProdSimu->cmbMatID_DropDown"), [&] { PickItem(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Guarded(QStringLiteral("Form frmProdSimu->cmdOk_Click"), [&] { Calculate(); }); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] {
        Guarded(QStringLiteral("Form frmProdSimu->lvList_DblClick"), [&] { OpenStock(); });
    });
}

frmProdSimu::~frmProdSimu() = default;

// Runs f and reports whatever it throws under the given place. The rest of f is skipped, but the
// caller goes on normally. The report is made inside the handler, where the exception is still the
// current one. The template is defined in this source file, so it can be used only from here.
template <class F>
void frmProdSimu::Guarded(const QString& place, F&& f)
{
    try {
        f();
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

void frmProdSimu::pSetCmdBar()
{
    try {
        // Painting is held back while the bar is cleared and rebuilt. Both ways out switch it on
        // again.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        // Adds one item with its tooltip. The key given here is the string ItemClick compares, so
        // a new item needs a branch there, or a click on it does nothing.
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip) {
            cExplorerBar::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon);
            i->SetToolTipText(QString::fromUtf8(tip));
            return i;
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Simula"));
        bar->SetIsSpecial(true);
        bar->SetIconIndex(9);
        bar->SetToolTipText(QStringLiteral("Opzioni per simulazione"));
        add(bar, "SPI", "Distinte tecniche", 6, "Simula le distinte tecniche");
        add(bar, "SPE", "Distinte esterne", 6, "Simula le distinte esterne");
        bar = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        bar->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        add(bar, "DIS", "Disponibili", 6, "Solo materiali disponibili");
        add(bar, "NDI", "Non Disponibili", 6, "Solo materiali non disponibili");
        // The search boxes sit in the FILTER bar, between the two availability choices and the
        // items that apply or remove the filter.
        bar->AddItem(QStringLiteral("Opt2"), QString(), -1, cExplorerBar::itText);
        bar->AddControl(picSearch);
        add(bar, "ADDFILT", "Esegui", 28, "Esegue il filtro selezionato");
        add(bar, "REMFILT", "Rimuovi", 29, "Rimuove il filtro selezionato");
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "PRTL", "Stampa lista", 21, "Stampa Lista");
        add(bar, "2XLS", "Esporta Excel", 60, "Esporta Lista in excel");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Without this a failure halfway through would leave the bar unable to repaint.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmProdSimu::pInitList()
{
    try {
        // The list is hidden while its columns are set up, and is shown again on success and on
        // failure alike.
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        // Lets Qt take one row's height for the whole list. This holds because pRefresh gives the
        // rows one common font and icons from one image list.
        lvList->setUniformRowHeights(true);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setColumnCount(int(std::size(kColumns)));
        QStringList titles;
        for (const Column& c : kColumns)
            titles << QString::fromUtf8(c.title);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            // True for indexes 3, 5, 6 and 7, the quantity columns, which get sort kind 2. Indexes
            // 0, 1, 2 and 4 get 0.
            const bool number = i == 3 || i >= 5;
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, number ? 2 : 0);
            lvList->headerItem()->setTextAlignment(i, kColumns[i].align | Qt::AlignVCenter);
            if (kColumns[i].twips > 0)
                lvList->setColumnWidth(i, kColumns[i].twips / modServices::TwipsPerPixel);
        }
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

void frmProdSimu::ItemClick(const QString& key)
{
    // A key that matches no branch is ignored. SPI and SPE only set the type for the next
    // calculation, and the rows on show stay as they are. DIS and NDI only store the choice in
    // m_simu; ADDFILT, for example, then redraws the list with it.
    Guarded(QStringLiteral("Form frmProdSimu->ebList_ItemClick"), [&] {
        if (key == u"SPI")
            m_type = QStringLiteral("DB");
        else if (key == u"SPE")
            m_type = QStringLiteral("DL");
        else if (key == u"DIS")
            m_simu.SetAvailabilityFilter(cProdSimu::Available);
        else if (key == u"NDI")
            m_simu.SetAvailabilityFilter(cProdSimu::Short);
        else if (key == u"ADDFILT")
            pFilterList();
        else if (key == u"REMFILT")
            pRemoveFilter();
        else if (key == u"PRTL")
            pPrint();
        else if (key == u"2XLS") {
            // An empty list is not exported. The heading joins the window title, the material box
            // and its description, as in "Simulazione impegno di produzione per X - Y".
            if (lvList->topLevelItemCount() > 0)
                modDDIC::ExportListToExcel(lvList, lblTitle->text() + QStringLiteral(" per ")
                                                       + cmbMatID->currentText() + QStringLiteral(" - ")
                                                       + lblMatDes->text());
        }
    });
}

void frmProdSimu::PickItem()
{
    cMaterials* mat = m_app.MatMan();
    if (!mat)
        return;
    // Limits the search to materials whose TIPAP is PR.
    cConditions cond;
    cond.Add(QStringLiteral("TIPAP"), QStringLiteral("PR"));
    const QString code = mat->SearchMaterial(0, QStringLiteral("Ricerca materiale per simulazione"), &cond);
    // An empty answer leaves the chosen material and its description as they were.
    if (code.isEmpty())
        return;
    cmbMatID->setEditText(code);
    lblMatDes->setText(modDBMain::NullToStr(mat->GetMaterialAttr(0, code)));
}

void frmProdSimu::Calculate()
{
    // Pending field edits are closed before the boxes are read. If that is refused, nothing is
    // calculated.
    if (!modServices::EndFieldEdits(*this))
        return;
    const QString code = cmbMatID->currentText().trimmed();
    // A quantity that gives no value ends the calculation without a message, and so does an empty
    // code. The previous list stays.
    const std::optional<Quantity> qty = cProdSimu::InputQuantity(txtQty->text());
    if (code.isEmpty() || !qty)
        return;
    cBillService* bills = modProduction::BillService(m_app);
    if (!bills) {
        cApplication::ShowNotAvailable();
        return;
    }
    // Declared outside the block so that it outlives the hourglass, which ends before the list is
    // redrawn.
    RecordsetPtr result;
    {
        cHGlass hourglass;
        // The call gets its own copy, so the quantity read from the box cannot change through it.
        Quantity q = *qty;
        // A failing explosion throws: the previous result stays.
        result = bills->GetCompDBList(code, q, m_type, chkDispo->checkState() == Qt::Checked,
                                      chkEcls->checkState() == Qt::Checked);
    }
    // Reached only when the explosion has succeeded. From here on the list and the print both work
    // on the new result.
    m_simu.SetResult(result);
    pRefresh();
}

void frmProdSimu::pRefresh()
{
    try {
        // Deletes the old items, so any item pointer taken before a refresh is invalid afterwards.
        lvList->clear();
        // The rows' 10-point font, set once on the list.
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        // Both icons are fetched once, before the loop, and not for every row.
        const QIcon icons[] = {m_app.imlBar16().Icon(4), m_app.imlBar16().Icon(5)};
        QList<QTreeWidgetItem*> items;
        for (const cProdSimu::Row& r : m_simu.Rows()) {
            auto* item = new QTreeWidgetItem;
            // The number is kept under IconRole and also selects the picture: 4 takes icons[0] and
            // 5 takes icons[1]. A third state would need a longer array.
            const int icon = r.state == cProdSimu::Available ? 4 : 5;
            item->setText(0, QString::number(r.level));
            item->setIcon(0, icons[icon - 4]);
            item->setData(0, IconRole, icon);
            // The material's id is kept out of sight on the first cell, while column 1 shows
            // matSe, the code OpenStock passes on.
            item->setData(0, Qt::UserRole, r.matId);
            item->setText(1, r.matSe);
            item->setText(2, r.matText);
            item->setText(3, r.qty.ToPlainDisplay());
            item->setText(4, r.umQty);
            item->setText(5, r.dispo.ToPlainDisplay());
            item->setText(6, r.dispo.ToPlainDisplay());
            item->setText(7, r.diff.ToPlainDisplay());
            // Starts at 2 because the first two columns are left-aligned, which is the default.
            for (int c = 2; c < int(std::size(kColumns)); ++c)
                item->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
            items << item;
        }
        // Adding the rows in one call spares the list an update for each row. The list owns the
        // items from here on.
        lvList->addTopLevelItems(items);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmProdSimu->pRefresh"));
    }
}

// Hands the code to m_simu and redraws. The redraw also brings in an availability choice made
// earlier with DIS or NDI.
void frmProdSimu::pFilterList()
{
    // Before the first calculation there is nothing to filter.
    m_simu.FilterCode(txtMatCode->text().trimmed());
    pRefresh();
}

void frmProdSimu::pRemoveFilter()
{
    // The box is emptied as well, so that a later ADDFILT does not bring the old code back.
    txtMatCode->clear();
    m_simu.RemoveFilter();
    pRefresh();
}

void frmProdSimu::pPrint()
{
    try {
        // Nothing is printed before there are rows, or while an open field edit cannot be closed.
        if (!m_simu.HasRows() || !modServices::EndFieldEdits(*this))
            return;
        // The quantity is read again from the box. Text that is not a quantity raises an error,
        // which the handler below reports, whereas Calculate just returns.
        const std::optional<Quantity> qty = cDisBas::TypedQuantity(txtQty->text());
        if (!qty)
            throw TorvikError(DataError::TypeMismatch, QStringLiteral("frmProdSimu"),
                              QStringLiteral("Tipo non corrispondente"));
        // The template can refer to the values only by the parameter and dataset names set here,
        // so a renamed one must change in both places. Run comes last, once everything has been
        // set.
        cReportJob job;
        job.SetTemplateFile(QStringLiteral("PrSimu.rep"));
        job.SetConnection(QStringLiteral("BRANTEL"), modServices::ConnectedDB());
        job.SetParam(QStringLiteral("MATID"), cmbMatID->currentText());
        job.SetParam(QStringLiteral("TXTID"), lblMatDes->text());
        job.SetParam(QStringLiteral("QTY"), QVariant::fromValue(*qty));
        job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
        // The result's rows with its code filter; the availability filter is the list's alone.
        job.SetDataset(QStringLiteral("DETDOC"), m_simu.PrintSet());
        job.SetPreview(true);
        job.SetShowProgress(false);
        job.SetLanguage(6);
        job.SetTitle(QStringLiteral("Stampa Simulazione "));
        job.Run();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmProdSimu->pPrint"));
    }
}

void frmProdSimu::OpenStock()
{
    // There may be no current row, in which case nothing opens.
    QTreeWidgetItem* item = lvList->currentItem();
    if (!item)
        return;
    if (cProdStock* stock = m_app.PeS())
        stock->ShowStockItem(item->text(1));
    else
        cApplication::ShowNotAvailable();
}
