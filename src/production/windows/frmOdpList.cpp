/*
 * Shows production documents in a list window, by order or by position, and keeps the filter that
 * selects them in one shared condition set, oCond. InitList has to follow construction: it fixes
 * the mode, builds the command bar and the columns for it, then selects a quick filter, which
 * loads the rows. The quick filter, "Esegui" and "Rimuovi" change oCond and then call LoadList,
 * which reads the recordset rs and hands over to RefreshList to build the rows. Each row carries
 * its DOCID in the first column, and the commands and the double click find the document through
 * it.
 */
#include "windows/frmOdpList.h"

#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cProdStock.h"
#include "cRsFields.h"
#include "cSetting.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "controls/cValueSortItem.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modEnvironment.h"
#include "modMessage.h"
#include "services/ListWindowParts.h"
#include "services/modServices.h"
#include "services/DialogParts.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QVarLengthArray>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("FilterList");

// One list column. The title is UTF-8 and must go through fromUtf8 because of signs such as "°"
// and "à"; the key is plain ASCII and ends up in the header's UserRole. The width is in twips and
// pInitList turns it into pixels.
struct Column
{
    const char* title;
    const char* key;
    int twips;
    int sortKind; // as the list export reads it: 0 text, 2 number, 3 date
};
// Columns of the list by order (mode 0). RefreshList fills cells by number, so the order here is
// binding: index 3 is the document date, 4 the end date, 7 the customer. Moving an entry means
// changing the matching texts[n] there; the numbers in the keys play no part in it.
const Column kOrderColumns[] = {
    {"N°Doc.", "COL1", 1440, 0},  {"Tipo Doc.", "COL2", 1440, 0}, {"Stato", "COL3", 1440, 0},
    {"Dt Doc.", "COL4", 1440, 3}, {"Dt Fine", "COL6", 1440, 3},   {"Rif.Odv", "COL7", 1440, 0},
    {"Rif.Acq", "COL8", 1440, 0}, {"Cliente", "COL9", 1440, 0},
};
// Columns of the list by position (mode 1), with the same tie to RefreshList: index 2 is the
// position, 6 and 7 the quantities, 8 the date, 10 the last. The two tables differ in length, so a
// cell number valid here can be out of range in mode 0.
const Column kPositionColumns[] = {
    {"N°Doc.", "COL1", 1440, 0},      {"Tipo Doc.", "COL2", 1440, 0}, {"Pos.", "COL7", 550, 2},
    {"Stato Pos", "COL3", 1440, 0},   {"Materiale", "COL4", 1440, 0}, {"Descrizione", "COL12", 1440, 0},
    {"Q.tà ord.", "COL9", 1440, 2},   {"Q.tà av.", "COL10", 1440, 2}, {"Dt Con.", "COL11", 1440, 3},
    {"Cliente", "COL6", 1440, 0},     {"Rif.Acq", "COL8", 1440, 0},
};

// One completer with nothing to complete, shared by the pick boxes' line edits.
QCompleter* InertCompleter()
{
    // The completer belongs to the application object, so closing a window that uses it does not
    // delete it for the others. The QPointer turns null when the application object takes it down,
    // and a later call then makes a new one instead of returning a dangling pointer.
    static QPointer<QCompleter> inert;
    if (!inert) {
        inert = new QCompleter(QCoreApplication::instance());
        // Inline: no list popup of its own either.
        inert->setCompletionMode(QCompleter::InlineCompletion);
    }
    return inert;
}

// The index of an entry is its meaning: pFastFilter switches on it and InitList selects entry 8,
// "Aperti/In corso", by number. A new entry belongs at the end, with a case of its own; inserting
// one in the middle would shift the filters behind it.
const char* const kFast[] = {"Doc. Aperti",       "Doc. in corso", "Doc. Completi", "Tutti del mese", "Fine nel mese",
                             "In ritardo",        "Tutti i documenti", "Annullati", "Aperti/In corso"};

QString Standard(const Quantity& q) { return q.ToDisplay(2, true); }

// An empty value gives an invalid QDate, which the caller has to test with isValid before it
// formats or sorts by it.
QDate DateOf(const QVariant& v) { return HasValue(v) ? cCalendar::ReadDate(v) : QDate(); }

// A panel's caption above the box that follows it.
void AddCaption(QWidget* parent, const char* text, QVBoxLayout* l) { l->addWidget(new QLabel(QString::fromUtf8(text), parent)); }

// Adds one IN condition that accepts the states OP and OW. Two separate conditions joined by "and"
// would ask one field to hold both values and match nothing; as a single item it can be joined by
// "and" to the other filters. The caller names the field, as the state is in DOCST or in POSST.
void InOpenOrInWork(cConditions& c, const QString& field)
{
    cCondItem in;
    in.SetFieldName(field);
    in.SetOperator(opIn);
    in.SetRelation(relAnd);
    in.IN_AddValue(QStringLiteral("OP"), QString());
    in.IN_AddValue(QStringLiteral("OW"), QString());
    c.AddCond(in);
}

} // namespace

// Builds the controls and connects them, but loads nothing: the mode, the columns and the command
// bar come with InitList. cmbFast and picFilter are made here and placed in the bar later by
// pSetCmdBar.
frmOdpList::frmOdpList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmOdpList"));
    setWindowTitle(Caption);
    const ListWindowParts::Frame frame = ListWindowParts::MakeFrame(*this);
    ebList = frame.bar;
    lvList = frame.list;
    lvViews = frame.views;

    cmbFast = new QComboBox(this);
    cmbFast->setObjectName(QStringLiteral("cmbFast"));
    for (const char* e : kFast)
        cmbFast->addItem(QString::fromUtf8(e));
    // A filled combo box selects its first entry by itself. Clearing that before the signal is
    // connected keeps the quick filter from running here, and lets the later selection in InitList
    // count as a change.
    cmbFast->setCurrentIndex(-1);

    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    // Makes a captioned pick box in the filter panel and returns it, so that the three boxes are
    // built alike and stacked in the order of the calls.
    auto pick = [&](const char* name, const char* caption) {
        AddCaption(picFilter, caption, fl);
        auto* c = new cPickCombo(picFilter);
        c->setObjectName(QLatin1String(name));
        // Editable through a line edit of its own: its drop-down asks the
        // window for a pick list, so the box needs no list popup of its own.
        auto* edit = new QLineEdit(c);
        // Nor completion over its own entries (it has none): a line edit
        // without a completer would get one made for it by the box.
        edit->setCompleter(InertCompleter());
        c->setLineEdit(edit);
        // The text is only a prompt. pFilterList does not read these boxes; their drop-down
        // handlers pass oCond on together with the box. pRemoveFilter puts the same prompt back.
        c->setEditText(QStringLiteral("Selezionare"));
        fl->addWidget(c);
        return c;
    };
    cmbDocState = pick("cmbDocState", "Stato Documento");
    cmbDocType = pick("cmbDocType", "Tipo Documento");
    cmbDtDoc = pick("cmbDtDoc", "Data Documento");
    AddCaption(picFilter, "Limite Righe a:", fl);
    // The row limit starts from the MaxRow setting, with 200 as the default handed to GetElement.
    // It is read again from the box at each load, so an edit takes effect with the next one.
    txtNRow = new QLineEdit(m_app.Setting().GetElement(QStringLiteral("MaxRow"), Section, 200), picFilter);
    CTexNum::Attach(txtNRow, false);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    fl->addWidget(txtNRow);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (item)
            Guarded("ebList_ItemClick", [&] { ItemClick(item->Key()); });
    });
    // Not wrapped in Guarded, because pFastFilter and the load it starts catch and report their
    // own errors.
    connect(cmbFast, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { pFastFilter(index); });
    // The drop-down works on oCond through the document services and does not reload the list. The
    // rows follow at the next load, for example with "Esegui". Without document services the click
    // does nothing.
    connect(cmbDocState, &cPickCombo::dropDown, this, [this] {
        Guarded("cmbDocState_DropDown", [this] {
            if (cDocs* docs = m_app.Docs()) {
                MatchDef def;
                (void)docs->FilterDocState(def, oCond, cmbDocState);
            }
        });
    });
    connect(cmbDocType, &cPickCombo::dropDown, this, [this] {
        Guarded("cmbDocType_DropDown", [this] {
            if (cDocs* docs = m_app.Docs()) {
                MatchDef def;
                (void)docs->FilterDocType(def, oCond, QStringLiteral("O"), cmbDocType);
            }
        });
    });
    // Same pattern for the document date, through the calendar and on the field ORDDT. The start,
    // end and between values are local and dropped after the call; oCond and the box are passed in
    // beside them.
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] {
        Guarded("cmbDtDoc_DropDown", [this] {
            if (cCalendar* cal = m_app.Cal()) {
                QString start, end;
                bool between = true;
                (void)cal->GetBWDate(start, end, between, QStringLiteral("ORDDT"), &oCond, cmbDtDoc);
            }
        });
    });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Guarded("lvList_DblClick", [&] { OpenRow(item); }); });
    // Sorting is done by hand on a header click, since RefreshList switches the view's own sorting
    // off. m_sort belongs to the window and outlives a reload, so it is passed in at each click.
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Guarded("lvList_ColumnClick", [&] { modServices::SortListColumn(*lvList, m_sort, column); });
    });
}

frmOdpList::~frmOdpList() = default;

// Runs a handler's body and turns any exception into a message that names the handler. Qt does not
// support exceptions thrown through its signal delivery, so handlers connected to signals must not
// let one escape.
void frmOdpList::Guarded(const char* handler, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdpList->") + QLatin1String(handler));
    }
}

// Prepares the window for a mode and loads it. The order matters: the mode is set first because
// the panel, bar and column steps read it, and the position panel must exist before pSetCmdBar
// places it in the bar. Without conditions the window starts from an empty set.
void frmOdpList::InitList(qint32 mode, const cConditions* conditions)
{
    m_mode = mode;
    oCond = conditions ? *conditions : cConditions();
    if (m_mode == 1)
        pMakePosPanel();
    else if (picPos)
        picPos->setVisible(false);
    pSetCmdBar();
    pInitList();
    modServices::ShowColumnLegend(*lvList, *ebList);
    // Selecting the entry runs the quick filter, which loads the list.
    if (cmbFast->currentIndex() == 8)
        pFastFilter(8);
    else
        cmbFast->setCurrentIndex(8);
}

// Makes the item and quantity filters on first use and afterwards just shows them again, so what
// was typed there survives another InitList. The member pointers stay null until this has run,
// which is why pFilterList tests them.
void frmOdpList::pMakePosPanel()
{
    if (picPos) {
        picPos->setVisible(true);
        return;
    }
    picPos = new QWidget(this);
    picPos->setObjectName(QStringLiteral("picPos"));
    auto* pl = new QVBoxLayout(picPos);
    AddCaption(picPos, "Codice Materiale", pl);
    txtMatCode = new QLineEdit(picPos);
    txtMatCode->setObjectName(QStringLiteral("txtMatCode"));
    pl->addWidget(txtMatCode);
    AddCaption(picPos, "Descrizione", pl);
    txtMatDes = new QLineEdit(picPos);
    txtMatDes->setObjectName(QStringLiteral("txtMatDes"));
    pl->addWidget(txtMatDes);
    const ListWindowParts::QuantityFilter qty =
        ListWindowParts::AddQuantityFilter(*picPos, *pl, QStringLiteral("Quantità ordine"));
    cmbQty = qty.compare;
    txtQty = qty.qty;
}

// Rebuilds the whole command bar for the current mode. The keys given here are the ones ItemClick
// compares, so a key changed on one side alone leaves a command without effect. Clear comes first,
// so that a second InitList does not add the bars twice.
void frmOdpList::pSetCmdBar()
{
    try {
        // Painting is off while the bar is rebuilt, to avoid flicker. Both the normal end and the
        // catch block switch it on again; a path that missed this would leave the bar frozen on
        // screen.
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("BLK1"), QStringLiteral("Lista Ord.Prod."));
        b->SetToolTipText(QStringLiteral("List documenti di produzione"));
        b->SetIconIndex(9);
        b->SetIsSpecial(true);
        b->AddItem(QStringLiteral("CMD1"), QStringLiteral("Apri OdP"), 6)
            ->SetToolTipText(QStringLiteral("Apre il documento selezionato"));
        b->AddItem(QStringLiteral("CMD2"), QStringLiteral("Visualizza"), 6)
            ->SetToolTipText(QStringLiteral("Visualizza il documento selezionato"));
        b->AddItem(QStringLiteral("CMD3"), QStringLiteral("Stampa Doc"), 21)
            ->SetToolTipText(QStringLiteral("Stampa il documento di produzione selezionato"));
        b->AddItem(QStringLiteral("CMD4"), QStringLiteral("Flusso Doc"), 62)
            ->SetToolTipText(QStringLiteral("Visualizza il flusso del documento di vendita selezionato"));
        b->AddItem(QStringLiteral("sep1"), QString(), -1, cExplorerBar::itText);
        b->AddItem(QStringLiteral("FTXT"), QStringLiteral("Fitro rapido"), 28, cExplorerBar::itText);
        b->AddItem(QStringLiteral("FFAST"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
        b->AddControl(cmbFast);
        cExplorerBar::Bar* f = ebList->AddBar(QStringLiteral("FILTER"), QStringLiteral("Filtra dati lista"));
        f->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
        f->AddItem(QStringLiteral("FILTER"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
        f->AddControl(picFilter);
        // Only mode 1 has the position panel. InitList has made picPos by now, so the pointer is
        // not null here.
        if (m_mode == 1) {
            f->AddItem(QStringLiteral("FILTER2"), QStringLiteral("Fitro"), 8, cExplorerBar::itText);
            f->AddControl(picPos);
        }
        f->AddItem(QStringLiteral("ADDFILT"), QStringLiteral("Esegui"), 28)
            ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
        f->AddItem(QStringLiteral("REMFILT"), QStringLiteral("Rimuovi"), 29)
            ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        // ItemClick offers a key that none of its earlier branches knows to the view control, so
        // the view entries need no branch of their own there.
        modServices::AddViewBar(*ebList);
        cExplorerBar::Bar* o = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        o->SetToolTipText(QStringLiteral("Opzioni varie"));
        o->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26);
        o->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21);
        o->AddItem(QStringLiteral("2XLS"), QStringLiteral("Exp. Excel"), 60)
            ->SetToolTipText(QStringLiteral("Esporta lista in excel"));
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

// Sets up the columns for the current mode. The list is hidden during the work and shown again on
// both ways out, also after an error. It must run before RefreshList, which takes the number of
// cells per row from the list's column count.
void frmOdpList::pInitList()
{
    try {
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        // One line of one font per row: the view need not measure each row.
        lvList->setUniformRowHeights(true);
        // Lets a narrow column keep its table width; the style's default minimum could otherwise
        // widen it.
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        lvList->header()->setSectionsClickable(true);
        const Column* cols = m_mode == 1 ? kPositionColumns : kOrderColumns;
        const int n = m_mode == 1 ? int(std::size(kPositionColumns)) : int(std::size(kOrderColumns));
        lvList->setColumnCount(n);
        QStringList titles;
        for (int i = 0; i < n; ++i)
            titles << QString::fromUtf8(cols[i].title);
        lvList->setHeaderLabels(titles);
        for (int i = 0; i < n; ++i) {
            lvList->headerItem()->setData(i, modDDIC::ListSortKindRole, cols[i].sortKind);
            // On the header, UserRole holds the column key; on a row, the same role in column 0
            // holds the DOCID. The two must not be mixed up when reading the list.
            lvList->headerItem()->setData(i, Qt::UserRole, QLatin1String(cols[i].key));
            lvList->setColumnWidth(i, cols[i].twips / modServices::TwipsPerPixel);
        }
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Replaces the current filter with the one for the entry and loads the list. An index without a
// case, such as 6 ("Tutti i documenti") or -1 for no selection, adds no condition of its own. If
// building the conditions fails, the error is reported and no load is started.
void frmOdpList::pFastFilter(int index)
{
    try {
        oCond.Clear(false);
        // The state filter follows what a row stands for: the state of the position in mode 1, the
        // state of the document in mode 0.
        const QString state = m_mode == 1 ? QStringLiteral("POSST") : QStringLiteral("DOCST");
        cCalendar* cal = m_app.Cal();
        const QDate today = QDate::currentDate();
        switch (index) {
        case 0: oCond.Add(state, QStringLiteral("OP"), opEqual, relAnd); break;
        case 1: oCond.Add(state, QStringLiteral("OW"), opEqual, relAnd); break;
        case 2: oCond.Add(state, QStringLiteral("CL"), opEqual, relAnd); break;
        case 3:
        case 4: {
            // The month runs from its first to its last day on the field REQDT. A between
            // condition takes the lower bound as its value and the upper one as the last argument.
            const QDate first = cCalendar::GetFirstDayofMonth(QDateTime(today, QTime())).date();
            const QDate last = cCalendar::GetLastDayfMonth(QDateTime(today, QTime())).date();
            oCond.Add(QStringLiteral("REQDT"), first, opBetween, relAnd, QString(), last);
            break;
        }
        case 5:
            // Late means still open or in work, with a REQDT up to and including today. Today
            // comes from the calendar object if there is one, otherwise from the system date as
            // text.
            InOpenOrInWork(oCond, QStringLiteral("DOCST"));
            oCond.Add(QStringLiteral("REQDT"), cal ? cal->GetToday() : cCalendar::DateText(today), opLessEqual, relAnd);
            break;
        case 7: oCond.Add(QStringLiteral("DOCST"), QStringLiteral("CA"), opEqual, relAnd); break;
        case 8: InOpenOrInWork(oCond, state); break;
        default: break;
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdpList->pFastFilter"));
        return;
    }
    LoadList();
}

// Runs "Esegui": it takes the item and quantity conditions out of oCond, adds them again from the
// boxes and loads. Conditions on other fields, such as state or date, stay. Pending edits are
// ended first, and if that is refused nothing has changed yet.
void frmOdpList::pFilterList()
{
    if (!modServices::EndFieldEdits(*this))
        return;
    // The item and quantity conditions of the last "Esegui" go, whatever else stays.
    for (int i = oCond.Count(); i >= 1; --i) {
        const cCondItem& c = oCond.Condition(i);
        if (c.NamesField(QStringLiteral("MATID")) || c.NamesField(QStringLiteral("HMATID")) ||
            c.NamesField(QStringLiteral("ORQTY")))
            oCond.Remove(i);
    }
    // The list by order has no position panel: no item or quantity to filter by.
    const QString code = txtMatCode ? txtMatCode->text().trimmed() : QString();
    if (!code.isEmpty()) {
        const QString pattern = clsDB::ConvWildcard(code);
        // The code may match the item of the position or that of the header. Both tests form one
        // group, MATID like the pattern or HMATID like it, joined to the rest by "and". Added as
        // two plain conditions, the "or" would loosen the other filters too.
        cCondItem group;
        group.SetFieldName(QStringLiteral("MATID"));
        group.SetOperator(opLike);
        group.SetFieldValue(pattern);
        group.SetRelation(relAnd);
        cCondItem header;
        header.SetFieldName(QStringLiteral("HMATID"));
        header.SetOperator(opLike);
        header.SetFieldValue(pattern);
        header.SetRelation(relOr);
        group.AddAlternative(header);
        oCond.AddCond(group);
    }
    const QString cmp = cmbQty ? cmbQty->currentText().trimmed() : QString();
    const QString qtyText = txtQty ? txtQty->text().trimmed() : QString();
    // A quantity condition needs both the comparison and the number; with either one empty the
    // quantity does not filter. A number that cannot be read ends the method before the load, so
    // the rows on screen stay.
    if (!cmp.isEmpty() && !qtyText.isEmpty()) {
        const std::optional<Quantity> qty = CTexNum::Read<Quantity>(txtQty);
        if (!qty)
            return;
        // A comparison text that is not recognised comes back negative and is treated as "equal".
        int op = ListWindowParts::CompareOperator(cmp);
        if (op < 0)
            op = opEqual;
        oCond.Add(QStringLiteral("ORQTY"), QVariant::fromValue(*qty), op, relAnd);
    }
    LoadList();
}

// Clears the filter, sets the three pick boxes back to their prompt and loads again. As in
// pFastFilter, an error while clearing is reported and ends the method before the load.
void frmOdpList::pRemoveFilter()
{
    try {
        oCond.Clear(false);
        for (cPickCombo* c : {cmbDocState, cmbDocType, cmbDtDoc})
            c->setEditText(QStringLiteral("Selezionare"));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmOdvList->pRemoveFilter"));
        return;
    }
    LoadList();
}

// Reads the rows for oCond into rs and then rebuilds the list. If the limit is not valid or the
// read fails, RefreshList is not called, so the rows of the last good load stay visible.
void frmOdpList::LoadList()
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        clsDB* db = m_app.DB();
        // Thrown to reach the catch block below, so that a lost connection is reported in the same
        // way as a failed read.
        if (!db)
            throw TorvikError(91, QStringLiteral("frmOdpList"), QStringLiteral("Nessuna connessione al database"));
        const QString source = m_mode == 1 ? QStringLiteral("LODPLISTDET") : QStringLiteral("LODPLIST");
        // The descending read needs both a limit above zero and the LastMode setting. With 500
        // matching orders and a limit of 200, the 200 highest DOCIDs are read, highest first, and
        // RefreshList turns them round. With limit 0 the descending flag stays off.
        const qint32 limit = DialogParts::RowLimit(txtNRow);
        const bool last = cSetting::IsTrue(m_app.Setting().GetElement(QStringLiteral("LastMode"), Section, -1));
        // With a limit only those rows are read: the last ones by DOCID
        // descending (shown ascending), or the first ones.
        // A negative limit shows no rows.
        if (limit < 0)
            rs = Recordset::Create();
        else
            rs = db->GetDataRSTop(source, nullptr, &oCond, QStringLiteral("DOCID"), limit > 0 && last, limit);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    RefreshList();
}

// Rebuilds the rows from rs without reading the database, so it may be called alone to redraw. The
// list is emptied first; with no recordset, or one without fields, it stays empty.
void frmOdpList::RefreshList()
{
    cHGlass hourglass;
    try {
        // Off, so that the rows stay in the order they are added and the view does not sort them
        // itself.
        lvList->setSortingEnabled(false);
        lvList->clear();
        if (!rs || rs->FieldCount() == 0)
            return;
        QFont font = lvList->font();
        font.setPointSize(10);
        const int count = rs->RecordCount();
        // A descending read (the last rows) is shown ascending.
        bool descending = false;
        // The direction is taken from the data, by comparing the first and the last DOCID. For 30,
        // 20, 10 the last is smaller, so the loop reads positions 3, 2, 1 and shows 10, 20, 30.
        // Equal ids, as with several positions of one order, count as ascending.
        if (count > 1) {
            rs->SetAbsolutePosition(1);
            const qint64 a = modDBMain::NullToLng(rs->Value(QStringLiteral("DOCID")));
            rs->SetAbsolutePosition(count);
            descending = modDBMain::NullToLng(rs->Value(QStringLiteral("DOCID"))) < a;
        }
        // Field positions are looked up once before the loop rather than by name for each row.
        // Fields of the other mode get -1, which the text and date helpers below turn into an
        // empty cell.
        auto at = [&](const char* name) { return rs->FieldIndex(QLatin1String(name)); };
        const int fDoc = at("DOCID"), fNr = at("DOCNR"), fYe = at("docye"), fType = at("tdoct"), fState = at("TSTATE"),
                  fSt = at("DOCST"), fReq = at("reqdt"), fOrd = at("ordsd"), fName = at("Name1");
        const int fOrdDt = m_mode == 0 ? at("orddt") : -1, fSdNr = m_mode == 0 ? at("sdnr") : -1,
                  fSdYe = m_mode == 0 ? at("sdye") : -1;
        const int fNew = m_mode == 1 ? at("newop") : -1, fPos = m_mode == 1 ? at("PosID") : -1,
                  fPState = m_mode == 1 ? at("PSTATE") : -1, fMat = m_mode == 1 ? at("MatID") : -1,
                  fMatTx = m_mode == 1 ? at("MATXT") : -1, fQty = m_mode == 1 ? at("orQty") : -1,
                  fQtyUm = m_mode == 1 ? at("qtyum") : -1, fHMat = m_mode == 1 ? at("HMatID") : -1,
                  fHMatTx = m_mode == 1 ? at("HMATXT") : -1, fHQty = m_mode == 1 ? at("HorQty") : -1,
                  fHQtyUm = m_mode == 1 ? at("Hqtyum") : -1;
        auto text = [&](int f) { return f >= 0 ? modDBMain::NullToStr(rs->Value(f)) : QString(); };
        // Read once, so that all rows of one load are coloured against the same day, even around
        // midnight.
        const QDate today = modEnvironment::Today();
        const int columns = lvList->columnCount();
        QList<QTreeWidgetItem*> items;
        items.reserve(count);
        for (int i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(descending ? count - i : i + 1);
            auto* item = new cValueSortItem;
            // The texts first, taken by the row at once; the roles after them.
            QStringList texts(columns);
            struct Role
            {
                int column, role;
                QVariant value;
            };
            // Eight places are enough without a heap allocation per row: a position row needs at
            // most seven, that is one for the DOCID, one for the position number, four for the two
            // quantities and one for the date.
            QVarLengthArray<Role, 8> roles;
            const qint32 docId = qint32(modDBMain::NullToLng(rs->Value(fDoc)));
            // Number and year form the shown document number: 125 and 2024 give "125.2024". The
            // DOCID beside it is what identifies the document to the commands.
            texts[0] = text(fNr).trimmed() + u'.' + text(fYe);
            roles.append({0, Qt::UserRole, docId});
            texts[1] = text(fType);
            auto date = [&](int col, int f) {
                const QDate d = f >= 0 ? DateOf(rs->Value(f)) : QDate();
                texts[col] = d.isValid() ? cCalendar::DateText(d) : QString();
                // Sorts by the day number, as date text would sort by its leading characters. A
                // missing date gets 0, far below the day number of any present-day date, so it
                // does not mix with real dates.
                roles.append({col, cValueSortItem::SortValueRole, d.isValid() ? d.toJulianDay() : 0});
            };
            auto qty = [&](int col, int f) {
                const QVariant v = rs->Value(f);
                const Quantity q = StockValues::ToQty(v);
                texts[col] = HasValue(v) ? Standard(q) : QString();
                // Sorts by the raw number behind the quantity, since as text "10" would come
                // before "9". A null value shows an empty cell rather than a zero.
                roles.append({col, cValueSortItem::SortValueRole, qlonglong(q.Raw())});
                roles.append({col, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter)});
            };
            if (m_mode == 0) {
                texts[2] = text(fState).trimmed();
                date(3, fOrdDt);
                date(4, fReq);
                const QString sdnr = text(fSdNr).trimmed();
                texts[5] = sdnr.isEmpty() ? QString() : sdnr + u'.' + text(fSdYe).trimmed();
                texts[6] = text(fOrd);
                texts[7] = text(fName);
            } else {
                const QString flag = text(fNew).trimmed();
                // The flag may arrive as a number or as a Boolean word in Italian or English, so
                // "1", "Vero" and "True" count alike, the words in any case. Any other text, also
                // an empty one, means a normal position.
                const bool phased = flag == u"1" || flag.compare(QStringLiteral("Vero"), Qt::CaseInsensitive) == 0 ||
                                    flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
                // Such a row stands for the order itself: it shows "-" as its position and takes
                // the state, item and quantities from the header fields instead of the position
                // fields.
                if (phased) {
                    texts[2] = QStringLiteral("-");
                    texts[3] = text(fState).trimmed();
                    texts[4] = text(fHMat).trimmed();
                    texts[5] = text(fHMatTx);
                    qty(6, fHQty);
                    qty(7, fHQtyUm);
                } else {
                    texts[2] = text(fPos);
                    // The position also gets a numeric sort value, so that 10 follows 9 and not 1.
                    roles.append({2, cValueSortItem::SortValueRole, qlonglong(modDBMain::NullToLng(rs->Value(fPos)))});
                    texts[3] = text(fPState).trimmed();
                    texts[4] = text(fMat).trimmed();
                    texts[5] = text(fMatTx);
                    qty(6, fQty);
                    qty(7, fQtyUm);
                }
                date(8, fReq);
                texts[9] = text(fName);
                texts[10] = text(fOrd);
            }
            item->SetTexts(std::move(texts));
            item->SetRowFont(font);
            for (const Role& r : roles)
                item->setData(r.column, r.role, r.value);
            QString st = text(fSt);
            modServices::SetDocRowColorOn(today, *item, QStringLiteral("EPP"), st, i + 1,
                                          fReq >= 0 ? rs->Value(fReq) : QVariant());
            items << item;
        }
        // The rows go in together once they are built, which spares the view an update per row.
        // From here on the list owns them, and the next clear deletes them.
        lvList->addTopLevelItems(items);
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmOdpList"));
    }
}

// The current item may be one that is not selected, for example after the selection was cleared.
// It therefore counts only if it is selected too; otherwise 0 is returned, and the commands on a
// document take that as nothing to do.
qint32 frmOdpList::SelectedDocId() const
{
    const QList<QTreeWidgetItem*> sel = lvList->selectedItems();
    QTreeWidgetItem* item = sel.isEmpty() ? lvList->currentItem() : sel.first();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Opens the row's document for viewing, with edit off, as "Visualizza" does. It takes the item
// from the double click rather than from the selection, and does nothing without an item or
// without the production object.
void frmOdpList::OpenRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (cProdStock* stock = m_app.PeS()) {
        bool edit = false;
        stock->showDoc(QString::number(item->data(0, Qt::UserRole).toInt()), edit);
    }
}

// Carries out the command with the given key. The document commands need a selected row and their
// service object and otherwise do nothing. Errors are not caught here: the connected handler wraps
// the call in Guarded, and another caller has to deal with them itself.
void frmOdpList::ItemClick(const QString& key)
{
    const qint32 doc = SelectedDocId();
    cProdStock* stock = m_app.PeS();
    if (key == u"CMD1" || key == u"CMD2") {
        if (doc == 0 || !stock)
            return;
        // "Visualizza" opens it for viewing, like the double click.
        bool edit = key == u"CMD1";
        stock->showDoc(QString::number(doc), edit);
    } else if (key == u"CMD3") {
        if (doc != 0 && stock)
            stock->PrintOdpEx(QString::number(doc), false);
    } else if (key == u"CMD4") {
        if (doc != 0 && m_app.Docs())
            m_app.Docs()->DocFlow(QStringLiteral("P"), QString::number(doc));
    } else if (key == u"REFRESH") {
        LoadList();
    } else if (key == u"ADDFILT") {
        pFilterList();
    } else if (key == u"REMFILT") {
        pRemoveFilter();
    } else if (lvViews->SetViewByKey(key)) {
        // the display switched
    } else if (key == u"PRTL") {
        modServices::PrintList(lvList, QStringLiteral("Lista Ordini di produzione"));
    } else if (key == u"2XLS") {
        modDDIC::ExportListToExcel(lvList, windowTitle());
    }
}
