/*
 * Shows the user's message folders as a list, with a command bar beside it. LoadList reads the
 * current folder into m_rs and drops the filter, while RefreshList only redraws the rows already
 * in m_rs through m_filter, so filtering needs no new query. Bar clicks go by key through
 * ItemClick; double clicks and the Enter and Delete keys reach the same open and delete steps
 * directly. Those steps find their message through the MSGID stored on the selected row. Load must
 * run first, as it builds the bar and the columns the rest works on.
 */
#include "windows/frmMessages.h"

#include "cApplication.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMessageStore.h"
#include "cMessages.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QResizeEvent>
#include <QTreeWidget>

namespace {

constexpr int BarWidth = 200;
// 1440 twips are one inch; at 15 twips per pixel this would give 96 pixels.
constexpr int ColumnWidth = 1440 / modServices::TwipsPerPixel;
// One position serves both the 16 and the 32 pixel image list, so the picture must stand at the
// same place in each.
constexpr int RowPicture = 8;
// The division is between integers: at 15 twips per pixel 10 / 15 gives 0, and the lower bound
// keeps one pixel.
const int SlackPx = std::max(1, 10 / modServices::TwipsPerPixel);

struct FolderItem
{
    const char* key;
    const char* caption;
    const char* image;
    const char* tip;
};
// The order is fixed: m_folder indexes this table, and ItemClick derives the same number from the
// digit in the key.
const FolderItem kFolders[] = {
    {"FLD1", "Nuovi messaggi", "MSGUNR", "Nuovi messaggi in entrata"},
    {"FLD2", "Ricevuti", "MSGREC", "Lista messaggi ricevuti"},
    {"FLD3", "Spediti", "MSGSND", "Lista messaggi spediti"},
};

int Pos16(const char* key) { return App().imlBar16().IndexOf(QLatin1String(key)); }

} // namespace

frmMessages::frmMessages(cMessages& manager, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("frmMessages"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    resize(820, 520);

    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));

    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setRootIsDecorated(false);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvList->setAllColumnsShowFocus(true);
    lvViews = new cListViews(lvList, this);
    lvViews->Other()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* filterRow = new QHBoxLayout(picFilter);
    filterRow->setContentsMargins(4, 2, 4, 2);
    lblFilter = new QLabel(QStringLiteral("Mittente"), picFilter);
    cmbFilter1 = new cPickCombo(picFilter);
    cmbFilter1->setObjectName(QStringLiteral("cmbFilter1"));
    cmbFilter1->setEditable(true);
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(cmbFilter1, 1);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    // The drop-down calls the manager's receiver selection instead of filtering. The list changes
    // only when the ADDFILT item is clicked and pFilterList reads the box's text.
    connect(cmbFilter1, &cPickCombo::dropDown, this, [this] {
        MatchDef def;
        (void)m_manager.SelectReceiver(def, cmbFilter1, nullptr);
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    connect(lvViews->Other(), &QListView::doubleClicked, this, [this] { OpenSelected(); });
    // Key presses go to whichever view has the focus, so both are watched.
    lvList->installEventFilter(this);
    lvViews->Other()->installEventFilter(this);
}

frmMessages::~frmMessages() = default;

QString frmMessages::User() const { return cMessages::CurrentUser(); }

// The bar must come first, because MarkFolder looks for its item there and does nothing when it is
// absent.
void frmMessages::Load()
{
    pSetCmdBar();
    pInitList();
    // A failed check counts as no new messages and leads to the received folder. The rows read by
    // the check are not drawn; LoadList reads the chosen folder again.
    m_folder = CheckNewMsg() ? cMessageStore::NewMessages : cMessageStore::Received;
    MarkFolder(true);
    LoadList();
}

void frmMessages::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        // Items hold positions, not pictures, and Pos16 looks them up in this same list; another
        // list here would show wrong images.
        ebList->SetImageList(&App().imlBar16());
        auto add = [](cExplorerBar::Bar* bar, const char* key, const QString& text, int image, const QString& tip) {
            bar->AddItem(QLatin1String(key), text, image)->SetToolTipText(tip);
        };

        cExplorerBar::Bar* folders = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Elenco cartelle"));
        folders->SetToolTipText(QStringLiteral("Cartelle messaggi"));
        folders->SetIsSpecial(true);
        for (const FolderItem& f : kFolders)
            add(folders, f.key, QString::fromUtf8(f.caption), Pos16(f.image), QString::fromUtf8(f.tip));
        // An empty text without image, set between the folders and the commands; ItemClick has no
        // action for its key.
        folders->AddItem(QStringLiteral("SEPTR"), QString(), -1, cExplorerBar::itText);
        add(folders, "FLD4", QStringLiteral("Nuovo messaggio"), Pos16("MSGNEW"), QStringLiteral("Crea nuovo messaggio"));
        add(folders, "FLD5", QStringLiteral("Cancella messaggio"), Pos16("MSGDEL"), QString());

        cExplorerBar::Bar* filter = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        filter->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        filter->SetIsSpecial(false);
        add(filter, "FILTER", QStringLiteral("Fitro"), Pos16("US1"), QString());
        // The sender box made in the constructor is placed inside the bar here, between the
        // heading item and the two filter commands.
        filter->AddControl(picFilter);
        add(filter, "ADDFILT", QStringLiteral("Esegui"), Pos16("ADFILT"), QStringLiteral("Esegue il filtro"));
        add(filter, "REMFILT", QStringLiteral("Rimuovi"), Pos16("RMFILT"), QStringLiteral("Rimuove il filtro"));

        cExplorerBar::Bar* view = ebList->AddBar(QStringLiteral("VIEW"), QStringLiteral("Visualizzazione"));
        view->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
        view->SetIsSpecial(false);
        add(view, "VIEW1", QStringLiteral("Titoli"), Pos16("LV2"), QString());
        add(view, "VIEW2", QStringLiteral("Icone"), Pos16("LV1"), QString());
        add(view, "VIEW3", QStringLiteral("Elenco"), Pos16("LV3"), QString());
        add(view, "VIEW4", QStringLiteral("Dettagli"), Pos16("LV4"), QString());

        cExplorerBar::Bar* opt = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        opt->SetToolTipText(QStringLiteral("Opzioni varie"));
        opt->SetIsSpecial(false);
        add(opt, "REFRESH", QStringLiteral("Aggiorna"), Pos16("REFR"), QString());
        add(opt, "PRTL", QStringLiteral("Stampa lista"), Pos16("PRT"), QString());
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Painting must be switched on again here too, or a failure would leave the bar frozen.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmMessages::pInitList()
{
    try {
        lvViews->hide();
        lvList->clear();
        lvList->setColumnCount(4);
        lvList->setHeaderLabels(
            {QStringLiteral("Mittente"), QStringLiteral("Destinatario"), QStringLiteral("Data"), QStringLiteral("Oggetto")});
        for (int c = 0; c < 4; ++c)
            lvList->setColumnWidth(c, ColumnWidth);
        lvList->setIconSize(QSize(16, 16));
        lvViews->SetView(cListViews::vwDetails);
        lvViews->show();
    } catch (...) {
        // The views were hidden while the columns were set up; without this a failure would leave
        // the window with no list.
        lvViews->show();
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Replaces m_rs but leaves m_folder and the drawn list alone. Until LoadList runs, a redraw would
// show the new messages under whatever folder is marked.
bool frmMessages::CheckNewMsg()
{
    try {
        m_rs = cMessageStore(modServices::ConnectedDB()).FolderRows(cMessageStore::NewMessages, User());
        return m_rs->RecordCount() > 0;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pCheckNewMsg "));
        return false;
    }
}

// The filter is cleared before the query, so even after a failed read the next redraw shows every
// row of the old m_rs. The text in cmbFilter1 stays; only pRemoveFilter empties it.
void frmMessages::LoadList()
{
    try {
        m_filter.clear();
        m_rs = cMessageStore(modServices::ConnectedDB()).FolderRows(m_folder, User());
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

void frmMessages::RefreshList()
{
    cHGlass glass;
    try {
        lvList->clear();
        // Before the first successful read there is no recordset, and the list just stays empty.
        if (!m_rs)
            return;
        QFont font = lvList->font();
        font.setPointSize(10);
        QIcon picture;
        // Two sizes in one icon let the small and the large views each take a fitting picture.
        picture.addPixmap(App().imlBar16().Picture(RowPicture));
        picture.addPixmap(App().imlBar32().Picture(RowPicture));
        // The same recordset is walked at each redraw and the last walk left it at its end, so it
        // must go back to the first row.
        for (m_rs->MoveFirst(); !m_rs->Eof(); m_rs->MoveNext()) {
            const QString sender = modDBMain::NullToStr(m_rs->Value(QStringLiteral("SENDER")));
            // The database's comparison: letter case and trailing blanks do not count.
            if (!m_filter.isEmpty() && sender.trimmed().compare(m_filter, Qt::CaseInsensitive) != 0)
                continue;
            // Giving the tree as parent appends the row at the bottom and makes the tree its
            // owner; the clear() above deletes the rows of the previous drawing.
            auto* row = new QTreeWidgetItem(lvList);
            row->setText(0, sender);
            row->setText(1, modDBMain::NullToStr(m_rs->Value(QStringLiteral("RECEIV"))));
            row->setText(2, modDBMain::NullToStr(m_rs->Value(QStringLiteral("MSGDT"))));
            row->setText(3, modDBMain::NullToStr(m_rs->Value(QStringLiteral("MSGOBJ"))));
            // ShownIds and SelectedId turn this text back into a number; text that is not a number
            // would come back as 0, which means no message.
            row->setData(0, KeyRole, modDBMain::NullToStr(m_rs->Value(QStringLiteral("MSGID"))));
            row->setIcon(0, picture);
            for (int c = 0; c < 4; ++c)
                row->setFont(c, font);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmMessagges"));
    }
}

void frmMessages::ShowFolder(int folder)
{
    // MarkFolder works on m_folder, so the old folder must lose its bold type before the number
    // changes.
    MarkFolder(false);
    m_folder = folder;
    MarkFolder(true);
    LoadList();
}

void frmMessages::MarkFolder(bool on)
{
    // Keeps the index within kFolders, as ShowFolder takes its number from the caller unchecked.
    if (m_folder < 0 || m_folder > 2)
        return;
    cExplorerBar::Bar* bar = ebList->BarByKey(QStringLiteral("BLK1"));
    cExplorerBar::Item* item = bar ? bar->ItemByKey(QLatin1String(kFolders[m_folder].key)) : nullptr;
    if (!item)
        return;
    QFont f = item->font();
    f.setBold(on);
    item->setFont(f);
}

// The mark is taken off before the command and put back after it, because a folder key changes
// m_folder in between. With other keys, known or not, the same folder is simply marked again.
void frmMessages::ItemClick(const QString& key)
{
    MarkFolder(false);
    if (key == QLatin1String("FLD1") || key == QLatin1String("FLD2") || key == QLatin1String("FLD3")) {
        // The last digit less one is the folder number: "FLD2" gives 1, the received messages.
        m_folder = key.back().digitValue() - 1;
        LoadList();
    } else if (key == QLatin1String("FLD4")) {
        m_manager.NewMessage(QString(), QString(), QString());
        LoadList();
    } else if (key == QLatin1String("FLD5")) {
        DeleteSelected(true);
    } else if (key == QLatin1String("REFRESH")) {
        LoadList();
    } else if (key == QLatin1String("VIEW1")) {
        // The digits in the VIEW keys only number the items and are no view values. VIEW4 means
        // the details here, while on the bar of frmMessage the same key sends the message.
        lvViews->SetView(cListViews::vwTile);
    } else if (key == QLatin1String("VIEW2")) {
        lvViews->SetView(cListViews::vwIcon);
    } else if (key == QLatin1String("VIEW3")) {
        lvViews->SetView(cListViews::vwList);
    } else if (key == QLatin1String("VIEW4")) {
        lvViews->SetView(cListViews::vwDetails);
    } else if (key == QLatin1String("PRTL")) {
        modServices::PrintList(lvList, QStringLiteral("Lista Messaggi"));
    } else if (key == QLatin1String("ADDFILT")) {
        pFilterList();
    } else if (key == QLatin1String("REMFILT")) {
        pRemoveFilter();
    }
    MarkFolder(true);
}

QList<qint32> frmMessages::ShownIds() const
{
    QList<qint32> ids;
    for (int i = 0; i < lvList->topLevelItemCount(); ++i)
        ids << lvList->topLevelItem(i)->data(0, KeyRole).toString().toInt();
    return ids;
}

// The selection is read from lvList even when the click or key came from the other view, so the
// two views must share one selection. Zero means that no row is selected.
qint32 frmMessages::SelectedId() const
{
    const QList<QTreeWidgetItem*> selected = lvList->selectedItems();
    return selected.isEmpty() ? 0 : selected.front()->data(0, KeyRole).toString().toInt();
}

void frmMessages::OpenSelected()
{
    const qint32 id = SelectedId();
    if (id == 0)
        return;
    m_manager.OpenMsg(id);
    // Reloading rebuilds all rows, so the selection and any filter are gone after a message is
    // opened.
    LoadList();
}

void frmMessages::DeleteSelected(bool reloadAlways)
{
    const qint32 id = SelectedId();
    if (id == 0)
        return;
    // DeleteMsg must stay on the left: with reloadAlways first, a true value would skip the call
    // and nothing would be deleted. The bar command passes true and reloads whatever the result,
    // the Delete key only after a deletion.
    if (m_manager.DeleteMsg(id, User()) || reloadAlways)
        LoadList();
}

void frmMessages::pFilterList()
{
    try {
        m_filter.clear();
        // Both sides are trimmed and compared whole, ignoring case: " anna " finds "ANNA" but
        // "ann" does not. An empty box gives an empty filter and shows all rows.
        m_filter = cmbFilter1->currentText().trimmed();
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pFilterList "));
    }
}

void frmMessages::pRemoveFilter()
{
    try {
        m_filter.clear();
        RefreshList();
        cmbFilter1->setEditText(QString());
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
    }
}

bool frmMessages::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == lvList || watched == lvViews->Other()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt tells the main Enter key from the one on the number pad. Returning true keeps the key
        // from the view's own handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteSelected(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMessages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    try {
        const QSize inner = event->size();
        ebList->setGeometry(0, 0, BarWidth, inner.height());
        const QRect bar = ebList->geometry();
        // With a window of 820 by 520, a bar of 200 and a slack of 1, the views start at 200 and
        // measure 619 by 519. The lower bound of 0 covers a window narrower than the bar.
        lvViews->setGeometry(bar.left() + bar.width(), 0, std::max(0, inner.width() - bar.width() - SlackPx),
                             std::max(0, inner.height() - SlackPx));
    } catch (...) {
    }
}
