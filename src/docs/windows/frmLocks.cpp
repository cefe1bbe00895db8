/*
 * Fills a window with the rows that ListLocks returns and runs the commands of its side panel on
 * them. The rows live once, in the tree's own model; the other views are one QListView that
 * borrows this model and its selection, so a row picked in one view stays picked in the others.
 * The constructor builds the panel, then the columns and the shared model, then reads the rows.
 * After that a click hands its key to RunCommand. Raw values in the first cell of a row carry the
 * lock's identity from RefreshList to pDelLock.
 */
#include "frmLocks.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cDocs.h"
#include "cImageList.h"
#include "cUserManage.h"
#include "cUserSession.h"
#include "Recordset.h"
#include "controls/cExplorerBar.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modDocs.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Used as the window title, which RunCommand also hands to the printout and the Excel export.
const QString Caption = QStringLiteral("Gestione blocchi documenti");
const QString FormPlace = QStringLiteral(" of Form frmLocks");

// The tile view shows the description under the document's number.
class TileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Switched by SetView, true for view 1 only.
    bool tiles = false;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills option->text from the index, so the second line can only be
        // appended after it. The model's own text stays unchanged, and the tree, the printout and
        // the export don't get the addition.
        QStyledItemDelegate::initStyleOption(option, index);
        if (tiles)
            option->text += u'\n' + index.siblingAtColumn(1).data().toString();
    }
};

struct Column
{
    const char* key;
    const char* title;
    // Turned into pixels by pInitList, at 15 twips each.
    int twips;
};
// RefreshList writes cells 0 to 4 by number and TileDelegate takes the description from column 1,
// so a column moved here has to be moved there too.
const Column kColumns[] = {
    {"DOCID", "Documento", 1440}, {"TYPE", "Descrizione", 2000}, {"USER", "Utente", 2000},
    {"HOST", "Postazione", 1440}, {"DATE", "Data e ora", 2000},
};

} // namespace

frmLocks::frmLocks(cApplication& app, QWidget* owner)
    : QWidget(owner, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmLocks"));
    setWindowTitle(Caption);
    ebcCmd = new cExplorerBar(this);
    ebcCmd->setObjectName(QStringLiteral("ebcCmd"));
    ebcCmd->setFixedWidth(180);
    // Both views are made without a parent; the stack takes them over in addWidget. The tree goes
    // in first and is therefore the page shown at the start.
    lvLocks = new QTreeWidget;
    lvLocks->setObjectName(QStringLiteral("lvLocks"));
    lvTiles = new QListView;
    lvTiles->setObjectName(QStringLiteral("lvTiles"));
    m_views = new QStackedWidget;
    m_views->addWidget(lvLocks);
    m_views->addWidget(lvTiles);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebcCmd);
    layout->addWidget(m_views, 1);
    resize(760, 420);
    connect(ebcCmd, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) { RunCommand(item->Key()); });

    // The order matters: pInitList sets the columns and connects the shared model before
    // RefreshList adds rows. Each of the three reports its own errors, so a failed read still
    // opens the window.
    pSetCmdBar();
    pInitList();
    RefreshList();
}

// Clear() comes before the bars are added, so a second call rebuilds the panel instead of doubling
// it. The item keys are the ones RunCommand compares.
void frmLocks::pSetCmdBar()
{
    try {
        ebcCmd->setUpdatesEnabled(false);
        ebcCmd->Clear();
        ebcCmd->SetImageList(&m_app.imlBar16());
        cExplorerBar::Bar* bar = ebcCmd->AddBar(QStringLiteral("LOCK"), QStringLiteral("Gestione blocchi"));
        bar->SetToolTipText(QStringLiteral("Gestione blocchi documenti"));
        bar->AddItem(QStringLiteral("DEL"), QStringLiteral("Elimina blocco"), 6)
            ->SetToolTipText(QStringLiteral("Elimina il blocco selezionto"));
        bar = ebcCmd->AddBar(QStringLiteral("VIEW"), QStringLiteral("Visualizzazione"));
        bar->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
        bar->AddItem(QStringLiteral("VIEW1"), QStringLiteral("Titoli"), 18);
        bar->AddItem(QStringLiteral("VIEW2"), QStringLiteral("Icone"), 17);
        bar->AddItem(QStringLiteral("VIEW3"), QStringLiteral("Elenco"), 19);
        bar->AddItem(QStringLiteral("VIEW4"), QStringLiteral("Dettagli"), 20);
        bar = ebcCmd->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        bar->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26);
        bar->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21);
        bar->AddItem(QStringLiteral("2XLS"), QStringLiteral("Exp. Excel"), 60)
            ->SetToolTipText(QStringLiteral("Esporta lista in excel"));
        ebcCmd->setUpdatesEnabled(true);
    } catch (...) {
        // Updates are switched on again here too, or a failure half-way would leave the panel
        // frozen.
        ebcCmd->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar") + FormPlace);
    }
}

void frmLocks::pInitList()
{
    try {
        lvLocks->setVisible(false);
        QFont rows = lvLocks->font();
        rows.setPointSize(10);
        lvLocks->setFont(rows);
        lvTiles->setFont(rows);
        lvLocks->setRootIsDecorated(false);
        lvLocks->setSelectionMode(QAbstractItemView::SingleSelection);
        lvLocks->setSortingEnabled(false);
        // Without this the style's minimum section size would limit how narrow a column can get.
        lvLocks->header()->setMinimumSectionSize(0);
        lvLocks->header()->setStretchLastSection(false);
        lvLocks->setColumnCount(int(std::size(kColumns)));
        QStringList titles;
        for (const Column& c : kColumns)
            titles << QString::fromUtf8(c.title);
        lvLocks->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            lvLocks->headerItem()->setData(i, modDDIC::ListSortKindRole, 0);
            // 1440 twips become 96 pixels and 2000 become 133, the remainder being dropped.
            lvLocks->setColumnWidth(i, kColumns[i].twips / 15);
        }
        // The other views show the same rows and the same selection.
        lvTiles->setModel(lvLocks->model());
        // setModel gives the list view a selection model of its own, so the shared one has to be
        // set after it. RunCommand asks only the tree for the selection and relies on this while
        // another view is in front.
        lvTiles->setSelectionModel(lvLocks->selectionModel());
        // SetView casts the delegate back to TileDelegate without a check, so no other type may be
        // installed here.
        lvTiles->setItemDelegate(new TileDelegate(lvTiles));
        lvTiles->setResizeMode(QListView::Adjust);
        lvTiles->setWordWrap(true);
        lvLocks->setVisible(true);
    } catch (...) {
        lvLocks->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList") + FormPlace);
    }
}

// The service check and the query come before clear(), so the rows already shown stay if either
// fails; an error inside the loop leaves the rows added so far.
void frmLocks::RefreshList()
{
    try {
        // Unset means no filter by user, which takes one of the two rights. Without them it holds
        // a value even when there is no session, so that case doesn't turn into an unfiltered
        // request.
        std::optional<QString> holder;
        if (!m_app.CheckAuth(QStringLiteral("DBALL")) && !m_app.CheckAuth(QStringLiteral("ALL")))
            holder = m_app.Session() ? m_app.Session()->UserName() : QString();
        if (!m_app.Docs())
            throw TorvikError(91, QStringLiteral("frmLocks"), QStringLiteral("Il servizio documenti non è disponibile"));
        cDocs& docs = *m_app.Docs();
        const RecordsetPtr rs = docs.ListLocks(holder);
        lvLocks->clear();
        const QIcon icon = m_app.imlBar16().Icon(QStringLiteral("LOCK"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString cls = modDBMain::NullToStr(rs->Value(QStringLiteral("RFDOC")));
            const qint32 id = qint32(modDBMain::NullToLng(rs->Value(QStringLiteral("DOCID"))));
            const QString type = modDBMain::NullToStr(rs->Value(QStringLiteral("RFTYP"))).trimmed();
            // Hides the outer filter of the same name: inside the loop it is the row's stored
            // user. The raw value goes into HolderRole, the readable login only into the shown
            // text.
            const QVariant holder = rs->Value(QStringLiteral("USRADD"));
            const QString login = modDocs::ShownLogin(modDBMain::NullToStr(holder));
            // The tree owns the item and appends it at the end; with sorting off the rows keep the
            // recordset's order.
            auto* row = new QTreeWidgetItem(lvLocks);
            row->setText(0, docs.GetRifDocNum(cls, QString::number(id)));
            row->setIcon(0, icon);
            row->setData(0, ClassRole, cls);
            row->setData(0, DocIdRole, id);
            // This and the next two stay variants, so the conversion to text for display can't
            // alter what RemoveListedLock receives.
            row->setData(0, HolderRole, holder);
            row->setData(0, HostRole, rs->Value(QStringLiteral("HNAME")));
            row->setData(0, TakenRole, rs->Value(QStringLiteral("DTADD")));
            // Trimming makes a type of blanks count as empty; such a row falls back to the text of
            // its document class.
            row->setText(1, type.isEmpty() ? docs.GetRifDocText(cls) : docs.GetDocTypeText(type));
            // Without a user manager the login itself is shown.
            row->setText(2, m_app.UsMa() ? m_app.UsMa()->getUserNameInfo(login) : login);
            row->setText(3, modDBMain::NullToStr(rs->Value(QStringLiteral("HNAME"))));
            row->setText(4, modDBMain::NullToStr(rs->Value(QStringLiteral("DTADD"))));
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList") + FormPlace);
    }
}

void frmLocks::RunCommand(const QString& key)
{
    if (key == QLatin1String("DEL")) {
        const QList<QTreeWidgetItem*> selected = lvLocks->selectedItems();
        if (selected.isEmpty())
            modMessage::Info(QStringLiteral("Non è stato selezionato nessun blocco."));
        else
            pDelLock(*selected.first());
    } else if (key.startsWith(QLatin1String("VIEW"))) {
        // The digits after the four letters are the view number: "VIEW3" gives 3.
        SetView(key.mid(4).toInt());
    } else if (key == QLatin1String("REFRESH")) {
        RefreshList();
    } else if (key == QLatin1String("PRTL")) {
        // The tree is passed whichever view is in front, so the printout and the export don't
        // depend on the chosen view.
        modServices::PrintList(lvLocks, windowTitle());
    } else if (key == QLatin1String("2XLS")) {
        modDDIC::ExportListToExcel(lvLocks, windowTitle());
    }
}

// View 4 is the tree. The rest are one list view with different settings: 1 has large icons and
// two lines of text, 2 large icons and the number alone, 3 a list with small icons.
void frmLocks::SetView(int view)
{
    if (view == 4) {
        m_views->setCurrentWidget(lvLocks);
        return;
    }
    auto* delegate = static_cast<TileDelegate*>(lvTiles->itemDelegate());
    delegate->tiles = view == 1;
    lvTiles->setViewMode(view == 3 ? QListView::ListMode : QListView::IconMode);
    lvTiles->setIconSize(view == 3 ? QSize(16, 16) : QSize(32, 32));
    // An empty QSize turns the grid off, and the items take their own size.
    lvTiles->setGridSize(view == 1 ? QSize(200, 64) : QSize());
    // Changing tiles sends no signal, so the sizes measured for the earlier text have to be worked
    // out again here.
    lvTiles->doItemsLayout();
    m_views->setCurrentWidget(lvTiles);
}

// Deletes the row the list shows and nothing else: when the lock was released
// and taken again meanwhile, the new holder's lock stays.
void frmLocks::pDelLock(const QTreeWidgetItem& row)
{
    try {
        if (modMessage::MsgBox(QStringLiteral("Eliminare il blocco al documento ") + row.text(0) + u'?',
                               modMessage::YesNo | modMessage::Question, modMessage::ErrorTitle, this)
            != modMessage::Yes)
            return;
        if (!m_app.Docs())
            throw TorvikError(91, QStringLiteral("frmLocks"), QStringLiteral("Il servizio documenti non è disponibile"));
        m_app.Docs()->RemoveListedLock(row.data(0, ClassRole).toString(), row.data(0, DocIdRole).toInt(),
                                       row.data(0, HolderRole), row.data(0, HostRole), row.data(0, TakenRole));
    } catch (...) {
        modMessage::ReportErrorEn(QStringLiteral("pDelLock") + FormPlace, TorvikError::FromCurrent());
        // No reload after a failure: the row and its selection stay.
        return;
    }
    // Clears the tree and so destroys the item behind row, which must not be used after this.
    RefreshList();
}
