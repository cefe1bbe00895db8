/*
 * Shows the item list in a tree beside a command bar, and turns bar keys into filters, searches,
 * grouping, printing, export and calls on the item manager. Conditions gathered in m_filter or
 * m_search go through Load, which reads either one limited set of rows or, for a limit of 0, page
 * after page from the event loop. AddRows turns each recordset into tree rows. The paging state
 * (m_fill, m_loaded, m_lastCode, m_pending) is shared by Load, ReadPage and CompleteFill. Sorting,
 * grouping, printing and exporting first call CompleteFill, because they need the whole list.
 */
#include "windows/frmMaterials.h"

#include "ItemsShared.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cBase.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "cRsFields.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cAnchor.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/modServices.h"
#include "services/DialogParts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sizes in this file are written in twips and divided by this to get pixels; the division is an
// integer one, so fractions are dropped.
constexpr int Tw = modServices::TwipsPerPixel;
const QString Section = QStringLiteral("FilterList");

// One column of the list. A width of 0 twips hides the column, and a null field leaves its cells
// empty. A trimmed column loses its outer blanks before the text reaches the cell, which is also
// the text GroupList compares and uses for titles.
struct ColumnDef
{
    const char* key;
    const char* header;
    int twips;
    const char* field; // the view's column the cell shows
    bool trimmed;
};
// The position in this table is the column index used throughout, so the rows must stay in the
// order of the column enum. A field named here must also be listed in ListFields, which limits
// what the view is asked for.
const ColumnDef kColumns[frmMaterials::colCount] = {
    {"MATID", "Codice Materiale", 1440, "MATID", false},
    {"STEXT", "Descrizione breve", 1440, "MTEXT", false},
    {"STATE", "Stato", 1440, "STATETX", true},
    {"TYPMTX", "Tipo Materiale", 1440, "TYPMTX", true},
    {"CATGTX", "Categoria", 1440, "CATGTX", true},
    {"NAME1", "Fornitore", 1440, "NAME1", false},
    {"UMBAS", "UM Base", 1440, "UMBASTX", false},
    {"DISBAS", "Esiste distinta base", 0, nullptr, false},
    {"STOTX", "Mag.Pr.", 1440, "STOTX", false},
    {"TAPTX", "T.Ap.", 1440, "TAPTX", false},
};

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

// With an owner, Qt::Window keeps this a separate window instead of a child drawn inside the
// owner. The controls are built first, then placed, then handed to the bar, and the signals are
// connected last.
frmMaterials::frmMaterials(cApplication& app, QWidget* owner)
    : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags()), m_app(app)
{
    setObjectName(QStringLiteral("frmMaterials"));
    setWindowTitle(QStringLiteral("Gestione anagrafica materiali"));

    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    lvList = new QTreeWidget;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvViews = new cListViews(lvList, this);
    lvViews->setObjectName(QStringLiteral("lvViews"));
    lvViews->SetTileDetailColumns({colText, colType, colCateg});

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    cmbFast->addItems(FastEntries);
    // Filling an empty QComboBox selects its first entry; -1 leaves the box blank, so that no
    // quick filter looks active before one is picked.
    cmbFast->setCurrentIndex(-1);

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    fl->setContentsMargins(2, 2, 2, 2);
    auto* rowLimit = new QWidget(picFilter);
    auto* rl = new QHBoxLayout(rowLimit);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Limite Righe a:"), rowLimit));
    txtNRow = Box(rowLimit, "txtNRow");
    txtNRow->setText(QStringLiteral("200"));
    rl->addWidget(txtNRow);
    fl->addWidget(rowLimit);
    // Each entry holds the address of a member pointer, so one loop both creates the combo and
    // stores it. The object name matters beyond styling: Pick passes it on to say which pick list
    // is wanted.
    const struct
    {
        const char* caption;
        const char* name;
        cPickCombo** combo;
    } combos[] = {{"Stato", "cmbState", &cmbState},
                  {"Tipo Materiale", "cmbMatType", &cmbMatType},
                  {"Categoria", "cmbCateg", &cmbCateg},
                  {"Fornitore", "cmbVendor", &cmbVendor},
                  {"UM di base", "cmbUMBase", &cmbUMBase},
                  {"Magazzino", "cmbStore", &cmbStore},
                  {"Tipo Approvigionamento", "cmbTApp", &cmbTApp},
                  {"Tipo gestione Magazzino", "cmbTgestMag", &cmbTgestMag}};
    for (const auto& c : combos) {
        fl->addWidget(new QLabel(QString::fromUtf8(c.caption), picFilter));
        *c.combo = items_detail::FilterCombo(picFilter, c.name);
        fl->addWidget(*c.combo);
    }

    picSearch = new QWidget(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    auto* sl = new QVBoxLayout(picSearch);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->addWidget(new QLabel(QStringLiteral("Codice Materiale"), picSearch));
    txtMatCode = Box(picSearch, "txtMatCode");
    sl->addWidget(txtMatCode);
    sl->addWidget(new QLabel(QStringLiteral("Descrizione"), picSearch));
    txtDesc = Box(picSearch, "txtDesc");
    sl->addWidget(txtDesc);
    sl->addWidget(new QLabel(QStringLiteral("Testo Esteso"), picSearch));
    txtTxEx = Box(picSearch, "txtTxEx");
    sl->addWidget(txtTxEx);

    // Load.
    NumBox = new CTexNum(this);
    // 0 must stay allowed: Load takes it as no limit and reads every item in pages.
    NumBox->Min = 0;
    NumBox->Max = 1000;
    NumBox->SelectOnEntry = true;
    NumBox->SetTextBox(txtNRow);
    const int barWidth = 3015 / Tw;
    resize(barWidth + 7 * 1440 / Tw + 20, 8355 / Tw);
    ebList->setGeometry(0, 0, barWidth, 8355 / Tw);
    lvViews->setGeometry(barWidth, 0, width() - barWidth - 1, height() - 1);
    m_anchor = new cAnchor(this);
    m_anchor->SetAnchorForm(*this);
    m_anchor->Anchor(*lvViews, cAnchor::anTop | cAnchor::anLeft | cAnchor::anBottom | cAnchor::anRight);
    // The bar takes in cmbFast, picFilter and picSearch, so all three have to exist by now.
    pSetCmdBar();
    pInitList();
    // The limit from the settings replaces the 200 typed in above, before any load can read the
    // box.
    txtNRow->setText(app.Setting().GetElement(QStringLiteral("MaxRow"), Section, 200));
    // Puts the default conditions in m_filter. The constructor reads no rows; that starts with the
    // first load.
    pRemoveFilter();

    // QComboBox::activated comes from a user's choice, even when the same entry is picked again,
    // so re-picking runs the filter anew. No Guard is needed, since pFastFilter and LoadList catch
    // their own errors.
    connect(cmbFast, &QComboBox::activated, this, [this](int index) { pFastFilter(index); });
    for (cPickCombo* c : FilterCombos())
        connect(c, &cPickCombo::dropDown, this, [this, c] { Guard("Pick", [this, c] { Pick(c); }); });
    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guard("ebList_ItemClick", [this, item] { ItemClick(item->Key()); });
    });
    connect(lvList->header(), &QHeaderView::sectionClicked, this,
            [this](int col) { Guard("lvList_ColumnClick", [this, col] { SortColumn(col); }); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Group titles are tree items too and can be double-clicked, but they hold no item code.
        if (!item || item->data(0, modDDIC::ListGroupTitleRole).toBool())
            return;
        Guard("lvList_DblClick",
              [this, item] { m_app.MatMan()->ShowMaterial(item->data(0, Qt::UserRole).toString(), true); });
    });
}

frmMaterials::~frmMaterials() = default;

// Runs a handler's body and reports whatever it throws. Qt does not support exceptions leaving a
// slot, so the handlers connected above that can throw go through here.
void frmMaterials::Guard(const char* place, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMaterials->") + QLatin1String(place));
    }
}

// The constructor must have created the combos before this is called, as the pointers are copied
// into the returned list. A new filter combo has to be added here to get its drop-down connected
// and its text reset.
QList<cPickCombo*> frmMaterials::FilterCombos() const
{
    return {cmbState, cmbMatType, cmbCateg, cmbVendor, cmbUMBase, cmbStore, cmbTApp, cmbTgestMag};
}

// Builds the bar from nothing, with repainting off until it is complete; the catch turns
// repainting on again, or a failure would leave the bar frozen. The key given to an item here is
// the string ItemClick later receives.
void frmMaterials::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        using B = cExplorerBar;
        // Adds one entry, a link unless told otherwise. Entries of type itText serve as captions,
        // spacers or the place before an embedded control.
        auto add = [](B::Bar* bar, const char* key, const char* text, int icon, const char* tip,
                      int type = B::itLink) {
            B::Item* i = bar->AddItem(QLatin1String(key), QString::fromUtf8(text), icon, type);
            if (tip)
                i->SetToolTipText(QString::fromUtf8(tip));
        };
        B::Bar* bar = ebList->AddBar(QStringLiteral("ANMAT"), QStringLiteral("An. Materiali"));
        bar->SetIsSpecial(true);
        bar->SetToolTipText(QStringLiteral("Azioni per anagrafica materiali"));
        add(bar, "MatShow", "Visualizza Materiale", 43, nullptr);
        add(bar, "MatAdd", "Aggiungi Materiale", 38, "Aggiunge un nuovo Materiale");
        add(bar, "MatEdit", "Modifica Materiale", 45, "Modifica i dati del Materiale");
        add(bar, "MatCopy", "Copia Materiale", 44, "Crea un nuovo Materiale in copia");
        add(bar, "MatRev", "Crea revisione", 46, "Crea un nuova revisione del materiale");
        add(bar, "DBFND", "Impiego in Dist.", 40, "Ricerca eventuali impieghi in distinta");
        add(bar, "sep2", "", -1, nullptr, B::itText);
        add(bar, "FTXT", "Fitro rapido", 28, nullptr, B::itText);
        add(bar, "FFAST", "", 8, nullptr, B::itText);
        bar->AddControl(cmbFast);

        modServices::AddFilterBar(*ebList, picFilter);

        // The application always draws the styled bars: "GROUP" is always there.
        bar = ebList->AddBar(QStringLiteral("GROUP"), QStringLiteral("Raggruppa lista per"));
        add(bar, "GRP4", "Stato", 28, "Raggruppa per stato");
        add(bar, "GRP1", "Tipo Materiale", 28, "Raggruppa per tipo materiale");
        add(bar, "GRP2", "Categoria", 28, "Raggruppa per categoria");
        add(bar, "GRP3", "Fornitore", 28, "Raggruppa per Fornitore");
        add(bar, "GRP5", "Magaz.Pred.", 28, "Raggruppa per Magazzino predefinito");
        add(bar, "GRP6", "Tipo App.", 28, "Raggruppa per tipo approvigionamento");
        add(bar, "GRP0", "Rimuovi Raggrup.", 29, "Rimuove il raggruppamento");

        bar = ebList->AddBar(QStringLiteral("SEARCH"), QStringLiteral("Effettua ricerca"));
        bar->SetToolTipText(QStringLiteral("Esegue una ricerca avanzata"));
        add(bar, "SEARCH", "", 8, nullptr, B::itText);
        bar->AddControl(picSearch);
        add(bar, "ADDSRC", "Cerca", 28, "Esegue la ricerca impostata");
        add(bar, "REMSRC", "Ripristina", 29, "Ripristina la situazione precedente");

        modServices::AddViewBar(*ebList);

        bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        add(bar, "REFRESH", "Aggiorna", 26, nullptr);
        add(bar, "PRTL", "Stampa lista", 21, nullptr);
        add(bar, "2XLS", "Exp. Excel", 60, "Esporta lista in excel");
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmMaterials::pInitList()
{
    try {
        lvList->setVisible(false);
        lvViews->PrepareDetails(QAbstractItemView::ExtendedSelection);
        // Lets Qt measure one row instead of all of them, which matters for long lists; it
        // requires that no row be taller than the others.
        lvList->setUniformRowHeights(true);
        lvList->setColumnCount(colCount);
        auto* header = new QTreeWidgetItem;
        for (int i = 0; i < colCount; ++i) {
            header->setText(i, QString::fromUtf8(kColumns[i].header));
            header->setData(i, Qt::UserRole, QLatin1String(kColumns[i].key));
            header->setData(i, modDDIC::ListSortKindRole, 0);
        }
        lvList->setHeaderItem(header);
        for (int i = 0; i < colCount; ++i) {
            lvList->setColumnWidth(i, kColumns[i].twips / Tw);
            // The bill of materials column is the one with width 0: AddRows shows its content as
            // the icon in the first column instead.
            if (kColumns[i].twips == 0)
                lvList->setColumnHidden(i, true);
        }
        QFont font = lvList->font();
        font.setPointSize(10);
        lvList->setFont(font);
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// The columns the list shows and colours by, and no others.
static const cRsFields& ListFields()
{
    // Built on the first call and then shared by all reads. STATE and DISBAS belong here although
    // no visible cell shows them: AddRows needs them for the row colour and the icon and looks
    // them up by name.
    static const cRsFields fields = [] {
        cRsFields f;
        for (const char* name : {"MATID", "MTEXT", "STATE", "DISBAS", "STATETX", "TYPMTX", "CATGTX", "NAME1",
                                 "UMBASTX", "STOTX", "TAPTX"})
            f.Add(QLatin1String(name));
        return f;
    }();
    return fields;
}

// Reports its own errors and returns normally, so callers can use it without a Guard. An invalid
// row limit stops it before anything is read or cleared.
void frmMaterials::LoadList(cConditions& cond)
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        Load(cond);
    } catch (...) {
        // AddRows switches repainting off and an exception would skip its last line, leaving the
        // list frozen.
        lvList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("LoadList of Form frmMaterials"));
    }
}

// Replaces the shown rows with those matching cond, and throws on failure, so that LoadList and
// pSearchList can each report it under their own name.
void frmMaterials::Load(const cConditions& cond)
{
    cHGlass hourglass;
    const int n = DialogParts::RowLimit(txtNRow);
    // The next fill number is worked out here but stored only after a read succeeds. Until then an
    // earlier fill still counts as current and may go on adding its pages.
    const qint64 fill = m_fill + 1;
    if (n == 0) {
        // Every item: the first page now, the others from the event loop.
        const cConditions previous = m_loaded;
        // ReadPage takes its conditions from m_loaded, so they must be in place before the call.
        // The copy also keeps later pages independent of changes to m_filter or m_search.
        m_loaded = cond;
        try {
            ReadPage(fill, QString());
        } catch (...) {
            // The first page failed before m_fill moved, so pages of the earlier fill may still be
            // due and need their own conditions back.
            m_loaded = previous;
            throw;
        }
        return;
    }
    // The same flag goes to GetMatList and to AddRows, which reverses the rows when it is set.
    // Paged reads pass false in both places.
    const bool last = cSetting::IsTrue(m_app.Setting().GetElement(QStringLiteral("LastMode"), Section, -1));
    // The rows are read before the list changes: a failed read leaves the rows shown.
    RecordsetPtr rs = m_app.MatMan()->GetMatList(1, &cond, &ListFields(), n, last);
    if (!rs)
        throw TorvikError(91, QStringLiteral("frmMaterials"), QStringLiteral("Vista materiali non disponibile"));
    // From here the new load counts: a page timer still queued finds another fill number and
    // stops, and CompleteFill finds nothing pending.
    m_fill = fill;
    m_pending = false;
    m_loaded = cond;
    m_rs = rs;
    // Clearing the tree alone would drop the groups but leave the root decoration that GroupList
    // switched on.
    Ungroup();
    lvList->clear();
    m_shown = 0;
    AddRows(rs, last);
}

// Reads one page and queues the next. Paging goes by key, not by offset: if a page ends with code
// B07, the next one asks for MATID greater than B07. This relies on the rows arriving in ascending
// MATID order. An empty after means the first page.
void frmMaterials::ReadPage(qint64 fill, const QString& after)
{
    // A first page starts a new fill; a later one belongs to the fill under way.
    if (!after.isEmpty() && fill != m_fill)
        return;
    // The bound is added to a copy. Added to m_loaded itself, it would pile up, one more with
    // every page.
    cConditions cond = m_loaded;
    // The first condition of a set takes relNone and later ones relAnd, so the relation depends on
    // whether the filter was empty.
    if (!after.isEmpty())
        cond.Add(QStringLiteral("MATID"), after, opGreater, cond.Count() == 0 ? relNone : relAnd);
    RecordsetPtr rs = m_app.MatMan()->GetMatList(1, &cond, &ListFields(), PageRows, false);
    if (!rs)
        throw TorvikError(91, QStringLiteral("frmMaterials"), QStringLiteral("Vista materiali non disponibile"));
    // The old rows go only now, after the read has succeeded, and the new fill number retires any
    // page timer of the previous fill.
    if (after.isEmpty()) {
        m_fill = fill;
        m_rs = rs;
        Ungroup();
        lvList->clear();
        m_shown = 0;
    }
    const int count = rs->RecordCount();
    AddRows(rs, false);
    // A full page means there may be more. If the total is an exact multiple of PageRows, one
    // further read returns 0 rows and ends the fill.
    m_pending = count == PageRows;
    if (!m_pending)
        return;
    QPointer<frmMaterials> self(this);
    // A zero timer fires once the event loop has handled its waiting events, so the window stays
    // usable between pages.
    QTimer::singleShot(0, this, [self, fill] {
        // The page is dropped if a newer load has taken over or if CompleteFill has already
        // fetched the rest. CompleteFill reads through ReadPage, which queues timers as well, and
        // this test makes those harmless.
        if (!self || fill != self->m_fill || !self->m_pending)
            return;
        try {
            self->ReadPage(fill, self->m_lastCode);
        } catch (...) {
            // A failed page ends the fill: the rows read so far stay, and nothing retries.
            self->m_pending = false;
            modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmMaterials"));
        }
    });
}

// Reads the remaining pages at once instead of waiting for the timers. The flag is cleared before
// each read and ReadPage sets it again after a full page, so an exception leaves the fill stopped,
// with no timer repeating the failed read.
void frmMaterials::CompleteFill()
{
    while (m_pending) {
        m_pending = false;
        ReadPage(m_fill, m_lastCode);
    }
}

// Appends the rows of one recordset to the list, without clearing it. The caller empties the list
// and resets m_shown when a new fill starts.
void frmMaterials::AddRows(const RecordsetPtr& rs, bool reversed)
{
    lvList->setUpdatesEnabled(false);
    // Field positions are looked up once per recordset rather than once per cell; -1 marks a
    // column without a field.
    int at[colCount];
    for (int i = 0; i < colCount; ++i)
        at[i] = kColumns[i].field ? rs->FieldIndex(QLatin1String(kColumns[i].field)) : -1;
    const int atBill = rs->FieldIndex(QStringLiteral("DISBAS"));
    const int atState = rs->FieldIndex(QStringLiteral("STATE"));
    const QIcon withBill = m_app.imlBar16().Icon(5);
    const QIcon noBill = m_app.imlBar16().Icon(6);
    QList<QTreeWidgetItem*> rows;
    QStringList states;
    rows.reserve(rs->RecordCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < colCount; ++c) {
            if (at[c] < 0)
                continue;
            const QString text = modDBMain::NullToStr(rs->Value(at[c]));
            item->setText(c, kColumns[c].trimmed ? text.trimmed() : text);
        }
        // The code is kept as data on the first column, where SelectedKey and the double-click
        // handler read it.
        item->setData(0, Qt::UserRole, item->text(colMatID));
        const QVariant bill = rs->Value(atBill);
        // Only a value that is present but empty gives icon 6. Any text gives icon 5, and so does
        // null.
        const bool noBillRow = !bill.isNull() && bill.toString().isEmpty();
        item->setIcon(0, noBillRow ? noBill : withBill);
        item->setData(0, IconRole, noBillRow ? 6 : 5);
        rows << item;
        states << modDBMain::NullToStr(rs->Value(atState));
    }
    // Taken before any reversal, so it is the last row as read and the starting point of the next
    // page. An empty page leaves the earlier code in place.
    if (!rows.isEmpty())
        m_lastCode = rows.last()->text(colMatID);
    if (reversed) {
        // Rows and states are matched by index below, so both lists have to be turned together.
        std::reverse(rows.begin(), rows.end());
        std::reverse(states.begin(), states.end());
    }
    // The row number runs on across pages: with PageRows rows shown, the next page starts at
    // PageRows + 1, so colouring that depends on the number does not restart.
    for (int i = 0; i < rows.size(); ++i)
        modServices::SetMasterRowColor(*rows[i], states[i], ++m_shown);
    lvList->addTopLevelItems(rows);
    lvList->setUpdatesEnabled(true);
}

// Makes the list flat again and returns early if it holds no group titles. The rows keep the order
// they had within the groups; an earlier sort is not restored.
void frmMaterials::Ungroup()
{
    QList<QTreeWidgetItem*> rows;
    bool grouped = false;
    for (int i = lvList->topLevelItemCount() - 1; i >= 0 && !grouped; --i)
        grouped = lvList->topLevelItem(i)->data(0, modDDIC::ListGroupTitleRole).toBool();
    if (!grouped)
        return;
    // Taken all at once: one by one from the top is quadratic.
    for (QTreeWidgetItem* top : lvList->invisibleRootItem()->takeChildren()) {
        if (top->data(0, modDDIC::ListGroupTitleRole).toBool()) {
            // The children must be taken out before the title is deleted, because a
            // QTreeWidgetItem deletes its children with it.
            rows << top->takeChildren();
            delete top;
        } else {
            rows << top;
        }
    }
    lvList->addTopLevelItems(rows);
    lvList->setRootIsDecorated(false);
}

// Sorts by the chosen column, then cuts the rows into runs of equal text, each under its own
// title. Values Alfa, Beta, Alfa sort to Alfa, Alfa, Beta and give two titles, with two rows and
// one row.
void frmMaterials::GroupList(const QString& key)
{
    try {
        // Pages arriving after the grouping would be appended as loose rows below the titles.
        CompleteFill();
        static const QHash<QString, int> columns{{QStringLiteral("GRP4"), colState},  {QStringLiteral("GRP1"), colType},
                                                 {QStringLiteral("GRP2"), colCateg},  {QStringLiteral("GRP3"), colSupplier},
                                                 {QStringLiteral("GRP5"), colStore},  {QStringLiteral("GRP6"), colTApp}};
        const int column = columns.value(key, -1);
        if (column < 0)
            return;
        lvList->setUpdatesEnabled(false);
        // Existing titles must go first, or they would be sorted and grouped like items.
        Ungroup();
        m_sort[column] = Qt::AscendingOrder;
        lvList->headerItem()->setData(column, modDDIC::ListSortKindRole, 0);
        // Equal values have to be adjacent, since the loop below compares each row only with the
        // one before it.
        lvList->sortItems(column, Qt::AscendingOrder);
        const QList<QTreeWidgetItem*> rows = lvList->invisibleRootItem()->takeChildren();
        QList<QTreeWidgetItem*> titles;
        std::vector<QList<QTreeWidgetItem*>> members;
        QString previous;
        bool first = true;
        for (QTreeWidgetItem* row : rows) {
            const QString value = row->text(column);
            // The first flag covers a list that starts with an empty value: it equals the initial
            // previous, so without the flag no title would exist and members.back() would be
            // called on an empty vector.
            if (first || value != previous) {
                first = false;
                previous = value;
                auto* title = new QTreeWidgetItem;
                title->setText(0, value.isEmpty() ? NoTitleText : value);
                title->setData(0, modDDIC::ListGroupTitleRole, true);
                // Enabled but not selectable, so a title never becomes part of the selection.
                title->setFlags(Qt::ItemIsEnabled);
                QFont bold = lvList->font();
                bold.setBold(true);
                title->setFont(0, bold);
                titles << title;
                members.emplace_back();
            }
            members.back() << row;
        }
        // Rows are attached while the titles are still outside the tree, so the view is told once
        // about finished groups instead of about every row.
        for (int i = 0; i < titles.size(); ++i)
            titles[i]->addChildren(members[size_t(i)]);
        lvList->addTopLevelItems(titles);
        // Spanning is kept by the view, so it has no effect until the title has been added to the
        // tree.
        for (QTreeWidgetItem* t : titles)
            t->setFirstColumnSpanned(true);
        lvList->setRootIsDecorated(true);
        lvList->expandAll();
        lvList->setUpdatesEnabled(true);
    } catch (...) {
        lvList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("Form frmMaterials->GroupList"));
    }
}

// CompleteFill may throw; the Guard around the header click reports it.
void frmMaterials::SortColumn(int column)
{
    CompleteFill();
    modServices::SortListColumn(*lvList, m_sort, column);
}

// Several rows can be selected, but the commands work on one: the first one found in the
// selection. Returns an empty string when no row is selected.
QString frmMaterials::SelectedKey() const
{
    for (QTreeWidgetItem* item : lvList->selectedItems())
        if (!item->data(0, modDDIC::ListGroupTitleRole).toBool())
            return item->data(0, Qt::UserRole).toString();
    return {};
}

void frmMaterials::ItemClick(const QString& key)
{
    // Keys that switch the view are used up here; what remains is a command.
    if (lvViews->SetViewByKey(key))
        return;
    cMaterials* mat = m_app.MatMan();
    // Returns the selected code, or tells the user to select a row and returns an empty string, on
    // which the caller must stop.
    auto needRow = [this]() -> QString {
        const QString id = SelectedKey();
        if (id.isEmpty())
            modMessage::MsgBox(QStringLiteral("Selezionare una riga."), modMessage::OkOnly | modMessage::Information,
                               modMessage::ErrorTitle);
        return id;
    };
    if (key == QLatin1String("MatAdd")) {
        (void)mat->AddMaterial();
    } else if (key == QLatin1String("MatEdit") || key == QLatin1String("MatShow")) {
        const QString id = needRow();
        if (id.isEmpty())
            return;
        mat->ShowMaterial(id, key == QLatin1String("MatEdit"));
        // The item may have changed, so the list is read again with m_filter. This replaces the
        // results of a search and removes any grouping.
        LoadList(m_filter);
    } else if (key == QLatin1String("MatCopy")) {
        const QString id = needRow();
        if (id.isEmpty())
            return;
        mat->CopyMaterial(id);
        LoadList(m_filter);
    } else if (key == QLatin1String("DBFND")) {
        // Unlike the commands that use needRow, this one does nothing, without a message, when no
        // row is selected.
        const QString id = SelectedKey();
        if (!id.isEmpty())
            mat->FindDBUsed(id);
    } else if (key == QLatin1String("ADDFILT")) {
        pFilterList();
    } else if (key == QLatin1String("REMFILT") || key == QLatin1String("REMSRC")) {
        pRemoveFilter();
    } else if (key == QLatin1String("REFRESH")) {
        LoadList(m_filter);
    } else if (key == QLatin1String("ADDSRC")) {
        pSearchList();
    } else if (key == QLatin1String("PRTL")) {
        CompleteFill();
        modServices::PrintList(lvList, QStringLiteral("Lista Materiali"));
    } else if (key == QLatin1String("GRP0")) {
        // Has to be tested before the GRP prefix below, which GRP0 also matches; GroupList has no
        // column for it and would leave the groups standing.
        Ungroup();
    } else if (key.startsWith(QLatin1String("GRP"))) {
        GroupList(key);
    } else if (key == QLatin1String("2XLS")) {
        CompleteFill();
        modDDIC::ExportListToExcel(lvList, windowTitle());
    }
}

void frmMaterials::pFastFilter(int index)
{
    try {
        // Starts from an empty filter, so the exclusion of states DL and ST set by pRemoveFilter
        // goes too, unless the chosen entry adds such conditions itself.
        m_filter.Clear(true);
        // "Tutti!" (7) adds nothing: every item.
        (void)items_detail::FastFilter(m_filter, index);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmSearchMat->pFastFilter"));
        // The filter may be half built at this point, so no rows are read with it.
        return;
    }
    LoadList(m_filter);
}

// Reads the list with the conditions that the filter combos have gathered in m_filter through
// Pick.
void frmMaterials::pFilterList()
{
    try {
        LoadList(m_filter);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pFilterList of Form frmMaterials"));
    }
}

// The default filter is not empty: it leaves out items in state DL or ST. Only the conditions and
// the combo texts change here; reading rows is up to the caller.
void frmMaterials::pRemoveFilter()
{
    try {
        m_filter.Clear(true);
        m_filter.Add(QStringLiteral("STATE"), QStringLiteral("DL"), opNotEqual, relNone, QStringLiteral("Cancellato"));
        m_filter.Add(QStringLiteral("STATE"), QStringLiteral("ST"), opNotEqual, relAnd, QStringLiteral("Sostituito"));
        // Two conditions on STATE are in force, so its combo shows the text for multiple values
        // while the others show the one for no filter.
        for (cPickCombo* c : FilterCombos())
            items_detail::ResetFilterCombo(c, c == cmbState ? modServices::MultiFilterText : modServices::NoFilterText);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter of Form frmMaterials"));
    }
}

// Searches with conditions of its own and leaves m_filter alone, so a later refresh returns to the
// filtered list. The default state exclusions are not applied, so items in state DL or ST can be
// found as well.
void frmMaterials::pSearchList()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    try {
        m_search.Clear(true);
        // Skips empty boxes and links the rest with and. With a code and a description filled in,
        // MATID gets relNone and MTEXT relAnd; with the description alone, MTEXT comes first and
        // gets relNone.
        auto like = [this](const char* field, const QString& text) {
            if (!text.isEmpty())
                m_search.Add(QLatin1String(field), clsDB::ConvWildcard(text), opLike,
                             m_search.Count() == 0 ? relNone : relAnd);
        };
        like("MATID", txtMatCode->text());
        like("ETEXT", txtTxEx->text());
        like("MTEXT", txtDesc->text());
        // With all three boxes empty there is nothing to search for, and the rows shown stay;
        // going on would load every item up to the limit.
        if (m_search.Count() == 0)
            return;
        // A failed search is reported as the search's own: the rows shown
        // before stay and are not taken for its answer.
        Load(m_search);
    } catch (...) {
        lvList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSearchList of Form frmMaterials"));
    }
}

// The combo's object name tells PickListFilter which list to offer, so renaming a combo in the
// constructor breaks its pick list. No rows are read here; the list follows when the filter is
// applied.
void frmMaterials::Pick(cPickCombo* combo)
{
    (void)m_app.MatMan()->PickListFilter(combo->objectName(), m_filter, combo);
}
