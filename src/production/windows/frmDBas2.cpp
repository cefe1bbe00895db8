/*
 * Lists the rows of a recordset as a bill of materials, with filtering, printing and export from a
 * command bar. The opener sets rsList and DBType, calls SetMode to build the bar and the columns,
 * and then RefreshList to load the rows. SetMode must come first, because it empties the list and
 * RefreshList indents by the mode it stored. A filter is set on rsList itself, so the following
 * RefreshList shows only matching rows and pPrint works on the same selection. Commands act on the
 * selected row through the material manager, which may be null.
 */
#include "windows/frmDBas2.h"
#include "windows/BillWindowParts.h"
#include "windows/ProdEditParts.h"

#include "cApplication.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cReportJob.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cValueSortItem.h"
#include "SqlDialect.h"
#include "Variant.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Draws the first column of a row shifted by its level, so the text stays the level.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Works on a copy of the option and moves only the left edge, so the right edge stays and the
    // cell becomes narrower. A row of level 3 in mode 0 stores 2 under IndentRole and is drawn 2 *
    // 12 = 24 pixels further right. A row without that data gives 0 and is not shifted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + index.data(frmDBas2::IndentRole).toInt() * frmDBas2::IndentStep);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

} // namespace

using bill_windows::LabelledBox;

frmDBas2::frmDBas2(cApplication& app, QWidget* owner) : QDialog(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmDBas2"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);

    // The search boxes are built once here, as a child of the dialog, and only later placed in the
    // bar by pSetCmdBar. The pointers to them therefore exist before SetMode is called.
    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    txtMatCode = LabelledBox(picSearch, sl, "txtMatCode", "Codice Materiale");
    txtDesc = LabelledBox(picSearch, sl, "txtDesc", "Descrizione Materiale");
    txtDist = LabelledBox(picSearch, sl, "txtDist", "Descrizione Distinta");

    freHeader = new QGroupBox(QStringLiteral("Materiale Padre Distinta"), this);
    freHeader->setObjectName(QStringLiteral("freHeader"));
    auto* hl = new QVBoxLayout(freHeader);
    auto* top = new QHBoxLayout;
    cmbMatID = new QComboBox(freHeader);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    lblMatDes = new QLabel(freHeader);
    lblMatDes->setObjectName(QStringLiteral("lblMatDes"));
    top->addWidget(cmbMatID);
    top->addWidget(lblMatDes, 1);
    hl->addLayout(top);
    hl->addWidget(new QLabel(QStringLiteral("Testo distinta base"), freHeader));
    txtText = new QLineEdit(freHeader);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    hl->addWidget(txtText);

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    // Only the first column is drawn with the shift; the others keep the normal delegate and stay
    // aligned. A Qt view does not take ownership of a delegate, so the list is given as its parent
    // to have it deleted.
    lvList->setItemDelegateForColumn(0, new IndentDelegate(lvList));

    auto* right = new QVBoxLayout;
    right->addWidget(freHeader);
    right->addWidget(lvList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addLayout(right, 1);
    resize(800, 500);

    // Clicks on the bar pass through Guarded here, since ItemClick itself catches nothing. Code
    // that calls ItemClick directly has to expect exceptions from the material manager or the
    // export.
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guarded(QStringLiteral("Form frmDBas2->ebList_ItemClick"), [&] { ItemClick(item->Key()); });
    });
    // The line edit exists only because the combo was made editable above; otherwise lineEdit()
    // would return null.
    prod_windows::OnDoubleClick(cmbMatID->lineEdit(), this, [this] {
        Guarded(QStringLiteral("Form frmDBas2->cmbMatID_DblClick"), [this] { cmbMatID_DblClick(); });
    });
}

frmDBas2::~frmDBas2() = default;

// Runs the step and turns whatever it throws into a report under the given place, so no exception
// passes into Qt's event loop. The report call must stay inside the catch, where the exception is
// still the current one.
void frmDBas2::Guarded(const QString& place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(place);
    }
}

// The mode is stored before pInitList runs, because the title of the first column depends on it.
// This loads no rows and leaves rsList alone, so RefreshList has to follow.
void frmDBas2::SetMode(qint32 mode)
{
    m_mode = mode;
    pSetCmdBar();
    pInitList();
    oCond.Clear(true);
}

// The item keys are the ones ItemClick tests, so the two must be changed together. Updates are
// switched back on in the catch too, or a failure halfway would leave the bar unpainted.
void frmDBas2::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Distinta Base"));
        b->SetToolTipText(QStringLiteral("Visualizzazione distinta base multilivello"));
        b->SetIsSpecial(true);
        b->AddItem(QStringLiteral("CMD1"), QStringLiteral("Apri Materiale"), 6)
            ->SetToolTipText(QStringLiteral("Apri l'anagrafica materiale"));
        b->AddItem(QStringLiteral("CMD2"), QStringLiteral("Apri Distinta"), 6)
            ->SetToolTipText(QStringLiteral("Apri la distinta del materiale"));
        cExplorerBar::Bar* f = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        f->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        f->AddControl(picSearch);
        f->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)
            ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
        f->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)
            ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        cExplorerBar::Bar* o = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        o->SetToolTipText(QStringLiteral("Opzioni varie"));
        o->AddItem(QStringLiteral("DBPRT"), QStringLiteral("Stampa"), 21);
        o->AddItem(QStringLiteral("2XLS"), QStringLiteral("Esporta in excell"), 60);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

// Hides the list while the columns are rebuilt and shows it again on both ways out. Existing rows
// are dropped, so a change of mode needs a new RefreshList.
void frmDBas2::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->clear();
        lvList->setRootIsDecorated(false);
        lvList->setAllColumnsShowFocus(true);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->header()->setStretchLastSection(false);
        // The column widths are in twips and are divided to pixels below, with the fraction cut
        // off: at 15 twips per pixel, 1440 gives 96 and 800 gives 53. Only the first title changes
        // with the mode, since that column shows a number of uses in the compact view and a level
        // in the other.
        const struct
        {
            const char* key;
            QString title;
            int twips;
            Qt::Alignment align;
        } cols[] = {
            {"COL1", m_mode == 1 ? QStringLiteral("N°Imp.") : QStringLiteral("Liv."), 800, Qt::AlignLeft},
            {"COL2", QStringLiteral("Materiale"), 1440, Qt::AlignLeft},
            {"COL3", QStringLiteral("Descrizione"), 1440, Qt::AlignLeft},
            {"COL4", QStringLiteral("Q.tà"), 900, Qt::AlignRight},
            {"COL5", QStringLiteral("UM"), 500, Qt::AlignHCenter},
        };
        lvList->setColumnCount(int(std::size(cols)));
        QStringList titles;
        for (const auto& c : cols)
            titles << c.title;
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(cols)); ++i) {
            // Keeps the column's key on the header next to its visible title. Keys count from 1
            // and columns from 0, so COL1 belongs to column 0.
            lvList->headerItem()->setData(i, Qt::UserRole, QLatin1String(cols[i].key));
            lvList->headerItem()->setTextAlignment(i, cols[i].align | Qt::AlignVCenter);
            lvList->setColumnWidth(i, cols[i].twips / modServices::TwipsPerPixel);
        }
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Clears the list first, so a missing or closed recordset leaves it empty. Reading starts at the
// cursor's present row and leaves it at the end. The rows are added together after the loop, so if
// a value cannot be read, the failure is reported and the list stays empty.
void frmDBas2::RefreshList()
{
    cHGlass hourglass;
    try {
        lvList->clear();
        if (!rsList || !rsList->IsOpen())
            return;
        QFont font = lvList->font();
        font.setPointSize(10);
        // One alignment per column, in the order of the columns in pInitList. This array and the
        // loop to 5 below are fixed, so a new column must be added here as well as there.
        const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        QList<QTreeWidgetItem*> rows;
        for (; !rsList->Eof(); rsList->MoveNext()) {
            auto* row = new QTreeWidgetItem;
            const qint32 level = qint32(modDBMain::NullToLng(rsList->Value(QStringLiteral("LEVEL"))));
            row->setText(0, QString::number(level));
            row->setIcon(0, m_app.imlBar16().Icon(6));
            row->setData(0, ParentRole, modDBMain::NullToStr(rsList->Value(QStringLiteral("MatID"))));
            // Level 1 is the outermost and gets no shift, level 3 gets 2 steps, and a null or zero
            // level is held at 0 instead of going negative. In mode 1 the number is not a depth,
            // so no row is shifted. The cell text stays the plain number in both modes.
            row->setData(0, IndentRole, m_mode == 0 ? std::max(0, level - 1) : 0);
            row->setText(1, modDBMain::NullToStr(rsList->Value(QStringLiteral("MATSE"))));
            row->setText(2, modDBMain::NullToStr(rsList->Value(QStringLiteral("MATEXT"))));
            const QVariant qty = rsList->Value(QStringLiteral("QTY"));
            // A null quantity leaves the cell blank, so it can be told apart from a real zero.
            row->setText(3, !HasValue(qty) ? QString() : qty.value<Quantity>().ToPlainDisplay());
            row->setText(4, modDBMain::NullToStr(rsList->Value(QStringLiteral("UMQTY"))));
            for (int c = 0; c < 5; ++c) {
                row->setFont(c, font);
                row->setTextAlignment(c, align[c] | Qt::AlignVCenter);
            }
            rows << row;
        }
        lvList->addTopLevelItems(rows);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmNListForm"));
    }
}

// Runs one command by its key, and unknown keys do nothing. A current row that is not selected
// counts as no row, so the two open commands act only on what the user sees highlighted. The
// component code is taken from column 1, because column 0 holds the level.
void frmDBas2::ItemClick(const QString& key)
{
    QTreeWidgetItem* row = lvList->currentItem();
    if (row && !row->isSelected())
        row = nullptr;
    cMaterials* mat = m_app.MatMan();
    if (key == u"CMD1") {
        if (row && mat)
            mat->ShowMaterial(row->text(1), true);
    } else if (key == u"CMD2") {
        // The component's own bill of the type, when it has one.
        if (row && mat && mat->GetDBCount(row->text(1), DBType) > 0)
            mat->ShowDisBas(row->text(1), DBType, false);
    } else if (key == u"ADDFILT") {
        pSetFilter();
    } else if (key == u"REMFILT") {
        pRemoveFilter();
    } else if (key == u"DBPRT") {
        pPrint();
    } else if (key == u"2XLS") {
        // An empty list is not exported. The file gets the rows as displayed, thus after the
        // filter.
        if (lvList->topLevelItemCount() > 0)
            modDDIC::ExportListToExcel(lvList, QStringLiteral("Distinta ") + cmbMatID->currentText());
    }
}

void frmDBas2::cmbMatID_DblClick()
{
    if (cMaterials* mat = m_app.MatMan(); mat && !cmbMatID->currentText().isEmpty())
        mat->ShowMaterial(cmbMatID->currentText(), true);
}

// Turns the filled search boxes into conditions and applies them to the recordset. With both boxes
// filled the criterion has the form MATSE Like x AND MATEXT Like y; with one filled it has a
// single part and no AND.
void frmDBas2::pSetFilter()
{
    try {
        // Drops the conditions of the previous run; without this they would pile up and keep
        // narrowing the result.
        oCond.Clear(true);
        if (!txtMatCode->text().isEmpty())
            oCond.Add(QStringLiteral("MATSE"), clsDB::ConvWildcard(txtMatCode->text()), opLike, relAnd);
        if (!txtDesc->text().isEmpty())
            oCond.Add(QStringLiteral("MATEXT"), clsDB::ConvWildcard(txtDesc->text()), opLike, relAnd);
        // The recordset's own criterion: each condition as a quoted literal, joined by AND.
        const SqlDialect literal(DbKind::SQLite);
        QStringList parts;
        // The conditions are numbered from 1 up to and including Count, unlike Qt's lists.
        for (int i = 1; i <= oCond.Count(); ++i)
            parts << oCond.Condition(i).FieldName() + QStringLiteral(" Like ") +
                         literal.Literal(oCond.Condition(i).FieldValue());
        // With both boxes empty there are no parts, and the joined text is empty, the same filter
        // that pRemoveFilter sets. If this call throws, the method returns before RefreshList and
        // the rows on screen stay as they were.
        if (rsList && rsList->IsOpen())
            rsList->SetFilter(parts.join(QStringLiteral(" AND ")));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBas2->pSetFilter"));
        return;
    }
    RefreshList();
}

// The boxes are cleared only after the recordset has accepted the change, so after a failure the
// user still finds the typed texts. The reload comes last, because removing the filter does not by
// itself change the rows in the list.
void frmDBas2::pRemoveFilter()
{
    try {
        oCond.Clear(true);
        if (rsList && rsList->IsOpen())
            rsList->SetFilter(QString());
        txtMatCode->clear();
        txtDesc->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmDBas2->pRemoveFilter"));
        return;
    }
    RefreshList();
}

// Does nothing when there is no open recordset or the filter leaves no rows, so no empty report
// appears. The heading data come from the window's own fields, and everything must be set on the
// job before Run.
void frmDBas2::pPrint()
{
    if (!rsList || !rsList->IsOpen() || rsList->RecordCount() == 0)
        return;
    try {
        clsDB* db = m_app.DB();
        cReportJob job;
        job.SetTemplateFile(QStringLiteral("DBMLev.rep"));
        // Without a database the job still runs, just with no connection set, since its detail
        // rows come from the recordset.
        if (db)
            job.SetConnection(QStringLiteral("BRANTEL"), *db);
        job.SetParam(QStringLiteral("MATID"), cmbMatID->currentText());
        job.SetParam(QStringLiteral("TXTID"), lblMatDes->text());
        job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
        // The rows as filtered, on a cursor of their own.
        job.SetDataset(QStringLiteral("DETDOC"), rsList->Clone());
        job.SetPreview(true);
        job.SetShowProgress(false);
        job.SetLanguage(6);
        job.SetTitle(QStringLiteral("Stampa Simulazione "));
        job.Run();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmProdSimu->pPrint"));
    }
}
