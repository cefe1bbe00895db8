/*
 * Shows bills waiting for import in a two-pane window, an action bar beside a flat list, and
 * writes the listed rows to the database on request. The constructor builds both panes and routes
 * bar clicks by item key to the import. The import reads its rows straight from lvList and its
 * type from DBasType, so both must be filled before it runs.
 */
#include "windows/frmDBasImport.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cDisBasFile.h"
#include "cHGlass.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

const QString Place = QStringLiteral("Form frmDBasList->pImportDB");

struct Column
{
    const char* key;
    const char* title;
    // Width in twips, divided by TwipsPerPixel when applied. 0 hides the column, yet its cells
    // still hold data.
    int twips;
};
// The position in this array is the column index in the list. The size is fixed by
// cDisBasFile::Columns: an extra entry fails to compile, a missing one would leave a null title
// and width 0.
const Column kColumns[cDisBasFile::Columns] = {
    {"COL0", "Pos.", 1440},    {"COL1", "Cod. Mater.", 1440}, {"COL2", "Desc. Materiale", 2500},
    {"COL3", "Q.tà", 700},     {"COL4", "UM", 500},           {"COL5", "Desc. Distinta", 2500},
    {"COL6", "stato", 0},      {"COL7", "tipo", 0},           {"COL8", "categ", 0},
    {"COL9", "tipap", 0},      {"COL10", "stoid", 0},         {"COL11", "matos", 0},
    {"COL12", "desid", 0},     {"COL13", "qtymin", 0},        {"COL14", "qtyseq", 0}};

} // namespace

frmDBasImport::frmDBasImport(cApplication& app, QWidget* owner)
    : QWidget(owner)
    , m_app(app)
{
    setObjectName(QStringLiteral("frmDBasImport"));
    setWindowTitle(Caption);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvList, 1);
    resize(1000, 560);
    pSetCmdBar();
    pInitList();
    // A null item is dropped here, before its key is read.
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
}

frmDBasImport::~frmDBasImport() = default;

void frmDBasImport::pSetCmdBar()
{
    ebList->SetImageList(&m_app.imlBar16());
    cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Distinte Basi"));
    bar->SetIsSpecial(true);
    bar->SetIconIndex(9);
    bar->SetToolTipText(QStringLiteral("Azioni per distinte basi"));
    bar->AddItem(QStringLiteral("IMP1"), QStringLiteral("Importa distinte"), 43)
        ->SetToolTipText(QStringLiteral("Importa le distinte elencate"));
}

void frmDBasImport::pInitList()
{
    lvList->setVisible(false);
    lvList->setRootIsDecorated(false);
    lvList->setUniformRowHeights(true);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The preview keeps the file's order: no sorting by a title.
    lvList->setSortingEnabled(false);
    lvList->header()->setSectionsClickable(false);
    lvList->setColumnCount(cDisBasFile::Columns);
    QStringList titles;
    for (const Column& c : kColumns)
        titles << QString::fromUtf8(c.title);
    lvList->setHeaderLabels(titles);
    for (int i = 0; i < cDisBasFile::Columns; ++i) {
        if (kColumns[i].twips == 0)
            lvList->setColumnHidden(i, true);
        else
            lvList->setColumnWidth(i, kColumns[i].twips / modServices::TwipsPerPixel);
    }
    // Column 3 is the quantity. The index is written out, so moving that entry in kColumns means
    // changing it here too.
    lvList->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lvList->setVisible(true);
}

void frmDBasImport::ItemClick(const QString& key)
{
    if (key == u"IMP1")
        pImportDB();
}

void frmDBasImport::pImportDB()
{
    // The call comes from a Qt signal, so every exception has to end in one of the handlers below.
    try {
        clsDB& db = modServices::ConnectedDB();
        {
            // The inner block ends the hourglass before the message box opens; otherwise the wait
            // cursor would last until the user answers.
            cHGlass hourglass;
            cDisBasFile::Write(db, cDisBasFile::ListRows(*lvList, DBasType));
        }
        modMessage::Info(DonePrompt);
        // Reached only when Write has returned without throwing.
        close();
    } catch (const TorvikError& e) {
        // Nothing was written: the list stays for another attempt.
        if (e.Number() == cBillService::CycleRefused)
            modMessage::Warn(e.Description());
        else
            modMessage::ReportError(Place, e);
    } catch (...) {
        modMessage::ReportCurrentError(Place);
    }
}
