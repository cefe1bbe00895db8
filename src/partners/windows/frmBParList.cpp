/*
 * Shows the partners as list rows beside a command bar, and turns each click into a call on the
 * partner object, a filter, a change of view, a print or an export. The constructor builds the bar
 * and the columns but reads no rows; those come with the first LoadList, which also takes over the
 * caller's conditions. From then on m_cond holds those conditions plus the filter boxes'
 * comparisons. LoadList queries with it into rsList, and RefreshList turns rsList into rows. Each
 * row carries its partner id as hidden data, which the commands and the double click read back.
 */
#include "windows/frmBParList.h"

#include "Recordset.h"
#include "cApplication.h"
#include "cBPartner.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cRsFields.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// A position in kColumns, counted from 0, so it has to move with the "N°BP" entry. The sort
// comparison and the header's sort kind both depend on it.
constexpr int NumberColumn = 10; // "N°BP"

// A row that sorts the partner number as a number.
class PartnerItem : public cListItem
{
public:
    using cListItem::cListItem;
    // Called by the tree while it sorts. As text "10" would come before "9"; as numbers 9 comes
    // first. Text that is no number counts as 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item outside a tree has no sort column, so column 0 is compared.
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (col == NumberColumn)
            return text(col).toLongLong() < other.text(col).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

struct Column
{
    const char* key;
    const char* caption;
    // Width in twips, divided by TwipsPerPixel when the columns are set up. 0 hides the column,
    // while its text stays available to the tile view.
    int twips;
};
// The order here is the column order on screen. RefreshList fills the cells by position, so an
// entry added or moved here needs the same change in its values array, and in NumberColumn if the
// number shifts.
const Column kColumns[] = {{"COL1", "Ragione Sociale", 2500}, {"COL2", "Ricerca", 0},   {"COL3", "Città", 1440},
                           {"COL3b", "Indirizzo", 1440},      {"COL3c", "PR", 500},     {"COL4", "C.A.P.", 800},
                           {"COL5", "Telefono", 1440},        {"COL6", "P.IVA", 1440},  {"COL6b", "C.Fisc", 1440},
                           {"COL7", "Email", 1440},           {"COL0", "N°BP", 700},    {"COL9", "Priv.", 900}};

// The partner's columns the rows show, and nothing more: a list of thousands
// of partners reads these alone.
enum Field { Id, Kind, Name, Key, City, Addr, Civ, Reg, Zip, Tel, Iva, Fisc, Mail, Priv, FieldCount };
// Same order as the Field enum, which indexes it. The names serve twice: as the columns asked of
// the query and to find each column's position in the result.
const char* const kFields[FieldCount] = {"BPSID", "BPTYP", "NAME1", "FNKEY", "CITYN", "ADDR1", "CIVNR",
                                         "REGID", "ZIPCD", "TELP1", "IVACD", "FISCD", "EMAIL", "PRIVF"};

} // namespace

// The window deletes itself when closed, so a plain pointer to it doesn't outlive the close. The
// filter boxes must exist before pSetCmdBar, which puts them into the bar.
frmBParList::frmBParList(cApplication& app, QWidget* owner)
    : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmBParList"));
    setWindowTitle(QStringLiteral("Visualizzazione lista"));
    setAttribute(Qt::WA_DeleteOnClose);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(190);
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1); // the search key under the name
    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    txtName = new QLineEdit(picFilter);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtCity = new QLineEdit(picFilter);
    txtCity->setObjectName(QStringLiteral("txtCity"));
    auto* f = new QFormLayout(picFilter);
    f->addRow(QStringLiteral("Nome"), txtName);
    f->addRow(QStringLiteral("Città"), txtCity);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ebList);
    layout->addWidget(lvViews, 1);
    resize(900, 520);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            ItemClick(item->Key());
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item || !m_app.BPartner())
            return;
        bool edit = true;
        m_app.BPartner()->ShowBPItem(item->data(0, Qt::UserRole).toString(), edit);
    });
    // The tree's own sorting stays off, so a header click sorts only through SortColumn.
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmBParList::SortColumn);
    pSetCmdBar();
    pInitList();
}

frmBParList::~frmBParList() = default;

// Rebuilds the bar from empty, with repainting held back until it is complete; the catch turns
// repainting on again too, or a failure would leave the bar frozen. The item keys are the strings
// ItemClick compares, so both must change together.
void frmBParList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        // A null tip leaves the item's tooltip untouched, while "" sets an empty one. Captions and
        // tips go through UTF-8 because they may hold accented letters; keys are plain ASCII.
        auto add = [](cExplorerBar::Bar* bar, const char* key, const char* text, int icon, const char* tip) {
            cExplorerBar::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon);
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
        };
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Bus. Partner"));
        bar->SetIsSpecial(true);
        bar->SetToolTipText(QStringLiteral("Anagrafica busness partner"));
        add(bar, "CMD1", "Visualizza", 25, "Visualizza ");
        add(bar, "CMD2", "Modifica", 41, "Modifica");
        add(bar, "CMD3", "Crea", 38, "Crea");
        bar = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        bar->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        add(bar, "FILTER", "Fitro", 8, nullptr);
        bar->AddControl(picFilter);
        add(bar, "ADDFILT", "Esegui", 28, "Esegue il filtro selezionato");
        add(bar, "REMFILT", "Rimuovi", 29, "Rimuove il filtro selezionato");
        bar = ebList->AddBar(QStringLiteral("VIEW"), QStringLiteral("Visualizzazione"));
        bar->SetToolTipText(QStringLiteral("Tipo visualizzazione della lista"));
        add(bar, "VIEW1", "Titoli", 18, nullptr);
        add(bar, "VIEW2", "Icone", 17, nullptr);
        add(bar, "VIEW3", "Elenco", 19, nullptr);
        add(bar, "VIEW4", "Dettagli", 20, nullptr);
        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "REFRESH", "Aggiorna", 26, "");
        add(bar, "PRTL", "Stampa lista", 21, "");
        add(bar, "2XLS", "Esp. Excel", 60, "");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmBParList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        // Without this the style's minimum section width would keep the 0-wide column visible.
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        lvList->header()->setSectionsClickable(true);
        lvList->setColumnCount(int(std::size(kColumns)));
        QStringList titles;
        for (const Column& c : kColumns)
            titles << QString::fromUtf8(c.caption);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, i == NumberColumn ? 2 : 0);
            lvList->setColumnWidth(i, kColumns[i].twips / modServices::TwipsPerPixel);
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Only the first call reads the argument; later calls work on m_cond whatever they are given,
// which is why the other methods simply pass m_cond itself. If the query throws, rsList and the
// rows on screen stay as they were.
void frmBParList::LoadList(cConditions& cond)
{
    try {
        if (!m_adopted) {
            m_cond = cond;
            m_adopted = true;
        }
        // The boxes' comparisons replace the earlier ones; the kind's stay.
        m_cond.Clear(false);
        // An empty box adds nothing. The first comparison in the set takes no relation and the
        // later ones are joined with And: with no kept conditions, a name and a city give relNone,
        // then relAnd; with one kept condition both take relAnd.
        auto like = [this](const QString& field, const QString& text) {
            if (!text.isEmpty())
                m_cond.Add(field, clsDB::ConvWildcard(text), opLike, m_cond.Count() == 0 ? relNone : relAnd);
        };
        like(QStringLiteral("NAME1"), txtName->text());
        like(QStringLiteral("CITYN"), txtCity->text());
        cRsFields fields;
        for (const char* f : kFields)
            fields.Add(QLatin1String(f));
        rsList = m_app.DB()->GetDataRS(QStringLiteral("MBPS1"), &fields, &m_cond, 0, 3, false);
        RefreshList();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
    }
}

// Reads rsList from where it stands to its end and doesn't rewind it, so it expects a freshly read
// recordset. Without one the list is left empty.
void frmBParList::RefreshList()
{
    try {
        cHGlass hourglass;
        // Keeps the rows in the order they were read while the list is refilled.
        lvList->setSortingEnabled(false);
        lvList->clear();
        if (!rsList)
            return;
        // One 10-point font for every row.
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        const QIcon customer = m_app.imlBar16().Icon(63);
        const QIcon other = m_app.imlBar16().Icon(64);
        // The columns by position, looked up once.
        int at[FieldCount];
        for (int i = 0; i < FieldCount; ++i)
            at[i] = rsList->FieldIndex(QLatin1String(kFields[i]));
        auto text = [this, &at](int f) { return modDBMain::NullToStr(rsList->Value(at[f])); };
        QList<QTreeWidgetItem*> items;
        items.reserve(rsList->RecordCount());
        int position = 0;
        for (; !rsList->Eof(); rsList->MoveNext()) {
            auto* item = new PartnerItem;
            const QString bpsid = text(Id);
            item->setText(0, text(Name));
            // The id that SelectedKey and the double click hand to ShowBPItem.
            item->setData(0, Qt::UserRole, bpsid);
            // Kinds compared trimmed: the padded "C " reads back either way.
            const bool isCustomer = text(Kind).trimmed() == QLatin1String("C");
            item->setIcon(0, isCustomer ? customer : other);
            item->setData(0, IconRole, isCustomer ? 63 : 64);
            // In the order of kColumns from its second entry on. Street and house number share one
            // cell: "Via Roma" and "12" give "Via Roma 12".
            const QString values[] = {text(Key),  text(City), text(Addr) + u' ' + text(Civ), text(Reg), text(Zip),
                                      text(Tel),  text(Iva),  text(Fisc), text(Mail), bpsid,
                                      modDBMain::NullToBool(rsList->Value(at[Priv])) ? QStringLiteral("Si")
                                                                                    : QString()};
            // Column 0 already holds the name, hence the shift by one: bpsid at index 9 lands in
            // column 10, NumberColumn.
            for (int c = 0; c < int(std::size(values)); ++c)
                item->setText(c + 1, values[c]);
            QString state;
            // Positions count from 1, as in Recolour, so a row gets the same stripe for the same
            // place in both.
            modServices::SetMasterRowColor(*item, state, ++position);
            items << item;
        }
        lvList->addTopLevelItems(items);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmBParList"));
    }
}

// The boxes must be emptied before LoadList, which builds the comparisons again from their text.
void frmBParList::pRemoveFilter()
{
    try {
        m_cond.Clear(false);
        txtCity->clear();
        txtName->clear();
        LoadList(m_cond);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
    }
}

// Empty when nothing is selected, which callers take as nothing to do. The selected row goes
// before the merely current one.
QString frmBParList::SelectedKey() const
{
    if (!modServices::CheckLVSel(lvList))
        return {};
    const QList<QTreeWidgetItem*> sel = lvList->selectedItems();
    QTreeWidgetItem* item = sel.isEmpty() ? lvList->currentItem() : sel.first();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void frmBParList::ItemClick(const QString& key)
{
    cBPartner* bp = m_app.BPartner();
    if (key == QLatin1String("CMD1") || key == QLatin1String("CMD2")) {
        const QString id = SelectedKey();
        if (id.isEmpty() || !bp)
            return;
        bool edit = key == QLatin1String("CMD2");
        bp->ShowBPItem(id, edit);
        // A change may alter what the row shows or whether it still matches the filter, so the
        // rows are read again; viewing skips this.
        if (key == QLatin1String("CMD2"))
            LoadList(m_cond);
    } else if (key == QLatin1String("CMD3")) {
        if (bp)
            bp->AddBP(eType);
    } else if (key == QLatin1String("ADDFILT") || key == QLatin1String("REFRESH")) {
        // Both keys read the boxes anew, so a refresh also applies filter text typed since the
        // last load.
        LoadList(m_cond);
    } else if (key == QLatin1String("REMFILT")) {
        pRemoveFilter();
    } else if (key == QLatin1String("VIEW1")) {
        lvViews->SetView(cListViews::vwTile);
    } else if (key == QLatin1String("VIEW2")) {
        lvViews->SetView(cListViews::vwIcon);
    } else if (key == QLatin1String("VIEW3")) {
        lvViews->SetView(cListViews::vwList);
    } else if (key == QLatin1String("VIEW4")) {
        lvViews->SetView(cListViews::vwDetails);
    } else if (key == QLatin1String("PRTL")) {
        modServices::PrintList(lvList, windowTitle());
    } else if (key == QLatin1String("2XLS")) {
        modDDIC::ExportListToExcel(lvList, windowTitle());
    }
}

// Each column remembers its own last direction. An unknown column counts as descending, so its
// first click sorts ascending, the second descending; clicking another column in between doesn't
// reset it.
void frmBParList::SortColumn(int column)
{
    const Qt::SortOrder order =
        m_sort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sort[column] = order;
    lvList->sortItems(column, order);
    Recolour();
}

// The stripes follow the new order when the user's setting asks for them.
void frmBParList::Recolour()
{
    // With any other value the rows keep the colours they got on loading and carry them along to
    // their new places.
    if (m_app.Setting().GetElement(QStringLiteral("ERA"), modServices::ColorSection, 1) !=
        QLatin1String("1"))
        return;
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        QString state;
        modServices::SetMasterRowColor(*lvList->topLevelItem(i), state, i + 1);
    }
}
