/*
 * Builds the search window for either kind and runs its searches. The pickers fill the two boxes,
 * the search button hands their text to m_search, and each row found becomes a tree item. An item
 * carries the document's id as user data and its class in a hidden column; a double click passes
 * both to Docs to open the document. Printing and the Excel export work on the tree as it stands,
 * titled with the text of Label1. The handlers do their work inside Handled, which turns an
 * exception into a message.
 */
#include "windows/frmSearchDocs.h"

#include "cApplication.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "controls/Line3D.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One column of the result list. The order of kColumns is the order of the tree's columns, and
// cmdOk_Click fills its items by the same positions, so a change in one needs the same change in
// the other.
struct Column
{
    const char* key;
    const char* title; // nullptr: the kind's note header
    // Width in twips. The constructor divides it by 15 in whole numbers, so 2200 gives 146 pixels
    // and 1500 gives 100.
    int twips;
    int sortKind; // -1: none set
};
// "N° Doc." is exported as text ("12.2024"), "Data Doc." as a date.
const Column kColumns[] = {
    {"COL1", "Tipo Documento", 2200, 0}, {"COL2", "N° Doc.", 1500, 0}, {"COL3", "Data Doc.", 1500, 3},
    {"COL6", "Business Partner", 2000, 0}, {"COL5", nullptr, 2000, 0}, {"COL4", "CLSDOC.", 0, -1},
};
// Zero-based position of the COL4 entry, which stands sixth in kColumns despite its key.
// lvList_DblClick reads the document class there, so this number must follow the entry if it
// moves.
constexpr int kClassColumn = 5;

} // namespace

// ReportCurrentError is given no exception, so it has to be called inside the catch block, while
// the exception is still the current one. Catching here also keeps exceptions from passing through
// Qt's event loop, which does not support that.
template <class F>
void frmSearchDocs::Handled(const char* procedure, F&& f)
{
    try {
        f();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form ") + cDocSearch::FormName(m_search.GetKind()) +
                                       QStringLiteral("->") + QLatin1String(procedure));
    }
}

// m_search is built from the dereferenced DB and Docs, so both must exist before this window is
// created. Qt::Window makes it a window of its own although it has an owner.
frmSearchDocs::frmSearchDocs(cApplication& app, cDocSearch::Kind kind, QWidget* owner)
    : QWidget(owner, Qt::Window), m_app(app), m_search(*app.DB(), *app.Docs(), kind)
{
    setObjectName(cDocSearch::FormName(kind));
    setWindowTitle(cDocSearch::Caption(kind));
    const cImageList& icons = app.imlBar16();

    lblTitle = new QLabel(QStringLiteral("Simulazione impegno di produzione"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    Label1 = new QLabel(cDocSearch::Title(kind), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    hLine = new Line3D(this);
    hLine->setObjectName(QStringLiteral("hLine"));

    freHeader = new QGroupBox(cDocSearch::FrameCaption(kind), this);
    freHeader->setObjectName(QStringLiteral("freHeader"));
    Label2 = new QLabel(QStringLiteral("Materiale"), freHeader);
    cmbMatID = new cPickCombo(freHeader);
    cmbMatID->setObjectName(QStringLiteral("cmbMatID"));
    cmbMatID->setEditable(true);
    lblMatDes = new QLabel(QStringLiteral("Descrizione materiale"), freHeader);
    lblMatDes->setObjectName(QStringLiteral("lblMatDes"));
    lbMalolLot = new QLabel(QStringLiteral("Lotto"), freHeader);
    lbMalolLot->setObjectName(QStringLiteral("lbMalolLot"));
    cmbSecond = new cPickCombo(freHeader);
    cmbSecond->setObjectName(kind == cDocSearch::Lot ? QStringLiteral("cmbMatLot") : QStringLiteral("cmbSerial"));
    cmbSecond->setEditable(true);
    cmdOk = new QPushButton(QStringLiteral("Cerca"), freHeader);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    auto* grid = new QGridLayout(freHeader);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(cmbMatID, 0, 1);
    grid->addWidget(lblMatDes, 0, 2, 1, 2);
    grid->addWidget(lbMalolLot, 1, 0);
    grid->addWidget(cmbSecond, 1, 1);
    grid->addWidget(cmdOk, 1, 3);

    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvList->setVisible(false);
    lvList->setRootIsDecorated(false);
    lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets a section be as narrow as its entry in kColumns asks, down to zero; the header's
    // default minimum would widen it.
    lvList->header()->setMinimumSectionSize(0);
    lvList->header()->setStretchLastSection(false);
    lvList->setColumnCount(int(std::size(kColumns)));
    QStringList titles;
    for (const Column& c : kColumns)
        titles << (c.title ? QString::fromUtf8(c.title) : cDocSearch::NoteHeader(kind));
    lvList->setHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        // A negative kind leaves the role unset, as for the class column.
        if (kColumns[i].sortKind >= 0)
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, kColumns[i].sortKind);
        lvList->setColumnWidth(i, kColumns[i].twips / 15);
    }
    // The column is hidden rather than left out, because its text must stay readable for the
    // double click.
    lvList->setColumnHidden(kClassColumn, true);
    lvList->setVisible(true);

    cmdPrint = new QPushButton(icons.Icon(QStringLiteral("PRT")), QStringLiteral("Stampa"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(QStringLiteral("Stampa il risultato"));
    CmdToXls = new QPushButton(icons.Icon(QStringLiteral("XLS")), QStringLiteral("Excel"), this);
    CmdToXls->setObjectName(QStringLiteral("CmdToXls"));
    CmdToXls->setToolTip(QStringLiteral("Esporta in Excel"));
    cmdCancel = new QPushButton(icons.Icon(QStringLiteral("OK")), QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(CmdToXls);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblTitle);
    main->addWidget(Label1);
    main->addWidget(hLine);
    main->addWidget(freHeader);
    main->addWidget(lvViews, 1);
    main->addLayout(buttons);
    resize(820, 520);

    connect(cmbMatID, &cPickCombo::dropDown, this, &frmSearchDocs::cmbMatID_DropDown);
    connect(cmbSecond, &cPickCombo::dropDown, this, &frmSearchDocs::cmbSecond_DropDown);
    connect(cmdOk, &QPushButton::clicked, this, &frmSearchDocs::cmdOk_Click);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) { lvList_DblClick(row); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmSearchDocs::cmdPrint_Click);
    connect(CmdToXls, &QPushButton::clicked, this, &frmSearchDocs::CmdToXls_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmSearchDocs::cmbMatID_DropDown()
{
    Handled("cmbMatID_DropDown", [this] {
        cMaterials& mat = *m_app.MatMan();
        const QString id = mat.SearchMaterial(0, QStringLiteral("Ricerca materiale per simulazione"));
        // An empty id leaves the code and the description as they were, unlike the second picker,
        // which takes over an empty result.
        if (id.isEmpty())
            return;
        cmbMatID->setEditText(id);
        lblMatDes->setText(mat.GetMaterialAttr(0, id).toString());
    });
}

void frmSearchDocs::cmbSecond_DropDown()
{
    Handled("cmbSecond_DropDown", [this] {
        // A cancelled pick empties the box.
        const QString lot = m_app.MatMan()->SelectLot(cmbMatID->currentText());
        cmbSecond->setProperty("Tag", lot);
        cmbSecond->setEditText(lot);
    });
}

void frmSearchDocs::cmdOk_Click()
{
    Handled("cmdOk_Click", [this] {
        if (!m_search.Available()) {
            cApplication::ShowNotAvailable();
            return;
        }
        const auto rows = m_search.Find(cmbMatID->currentText(), cmbSecond->currentText());
        // Without a result the rows already shown stay; a result with no rows gets past this test
        // and empties the list.
        if (!rows)
            return;
        lvList->clear();
        QList<QTreeWidgetItem*> items;
        for (const cDocSearch::Row& r : *rows) {
            // The texts follow kColumns by position: the note goes to position 4 under the kind's
            // own header, the class to position 5.
            auto* item = new QTreeWidgetItem({r.desc, r.number, r.date, r.partner, r.note, r.cls});
            item->setData(0, Qt::UserRole, r.docId);
            items << item;
        }
        lvList->addTopLevelItems(items);
    });
}

void frmSearchDocs::lvList_DblClick(QTreeWidgetItem* row)
{
    if (!row)
        return;
    Handled("lvList_DblClick", [this, row] {
        m_app.Docs()->OpenRifDoc(row->text(kClassColumn), row->data(0, Qt::UserRole).toString(), false);
    });
}

void frmSearchDocs::cmdPrint_Click()
{
    Handled("cmdPrint_Click", [this] { modServices::PrintList(lvList, Label1->text()); });
}

// The tree's header carries the sort kinds that the constructor stored under ListSortKindRole.
void frmSearchDocs::CmdToXls_Click()
{
    Handled("CmdToXls_Click", [this] { modDDIC::ExportListToExcel(lvList, Label1->text()); });
}
