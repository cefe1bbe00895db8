/*
 * Shows stock movements in a list with a side bar of filters, one row per position in mode 1 and
 * one per document otherwise. The filters gather in oCond; LoadList turns them into a bound query,
 * reads the rows into m_read and adds reason and partner texts, and RefreshList orders what was
 * read and hands it to the model. InitList has to run first, because it sets the mode on which
 * bar, columns and query depend and starts the first load. A failed load is reported and leaves
 * the earlier rows in m_read.
 */
#include "windows/frmMovList.h"

#include "windows/cMovListModel.h"

#include "DbConnection.h"
#include "InChunks.h"
#include "StockValues.h"
#include "TableInfo.h"
#include "TorvikError.h"
#include "Variant.h"
#include "cApplication.h"
#include "cCalendar.h"
#include "cDocs.h"
#include "cHGlass.h"
#include "cImageList.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cListViews.h"
#include "controls/cPickCombo.h"
#include "modDBMain.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "services/ListWindowParts.h"
#include "services/DialogParts.h"
#include "services/modServices.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The rows of the details view: one line of plain text on the row's colours,
// drawn directly. The style's own item drawing lays out every cell's text
// as a paragraph, several times slower for a screen of thousands of rows.
// The list's cells have no icon, check box or font of their own.
class MovRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in three layers, the row panel, the text and the focus frame, so that a later one is
    // not covered by an earlier one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view's option is used without initStyleOption, so each role a cell needs is fetched
        // by hand here. A further role given by the model, such as a font, would have no effect
        // until it is read in this method.
        QStyleOptionViewItem opt(option);
        opt.index = index;
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.canConvert<QBrush>())
            opt.backgroundBrush = back.value<QBrush>();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                               : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                    : QPalette::Inactive;
            QColor colour = opt.palette.color(group, QPalette::Text);
            if (opt.state & QStyle::State_Selected) {
                // A selected row ignores the model's own text colour, because that colour is meant
                // for the normal background and not for the highlight.
                colour = opt.palette.color(group, QPalette::HighlightedText);
            } else {
                const QVariant fore = index.data(Qt::ForegroundRole);
                if (fore.canConvert<QBrush>())
                    colour = fore.value<QBrush>().color();
            }
            // The margin is taken off both sides: with a frame margin of 2 it is 3, and a cell 100
            // pixels wide leaves 94 for the text.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
            const QVariant align = index.data(Qt::TextAlignmentRole);
            const int alignment = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            const QFontMetrics metrics(opt.font);
            // The text is shortened just when it is wider than the cell, which spares the extra
            // work for the others.
            const QString shown = metrics.horizontalAdvance(text) > r.width()
                                      ? metrics.elidedText(text, opt.textElideMode, r.width())
                                      : text;
            // The view uses the same painter for the following cells, so font and pen must be put
            // back.
            painter->save();
            painter->setFont(opt.font);
            painter->setPen(colour);
            painter->drawText(r, alignment | Qt::TextSingleLine, shown);
            painter->restore();
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Just the common base part is copied, since the cell option and the focus option are
            // different derived types. The keyboard state is added below because some styles do
            // not draw the frame without it.
            focus.QStyleOption::operator=(opt);
            focus.rect = opt.rect;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = opt.palette.color(QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

} // namespace

// Builds the widgets and connections but reads no data; rows arrive when InitList is called.
frmMovList::frmMovList(cApplication& app, QWidget* owner) : QWidget(owner), m_app(app)
{
    setObjectName(QStringLiteral("frmMovList"));
    setWindowTitle(Title);
    ebList = new cExplorerBar(this);
    ebList->setObjectName(QStringLiteral("ebList"));
    ebList->setFixedWidth(200);
    lvList = new QTreeView;
    lvList->setObjectName(QStringLiteral("lvList"));
    lvModel = new cMovListModel(this);
    lvList->setModel(lvModel);
    lvViews = new cListViews(lvList, this);
    lvViews->SetTileDetailColumn(1);
    lvList->setItemDelegate(new MovRowDelegate(lvList));
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ebList);
        // The layout takes lvViews, which was given the tree, and not lvList itself, so that the
        // display can be switched inside it.
        layout->addWidget(lvViews, 1);
        resize(1000, 560);
    }

    // The two filter panels are made once here; pSetCmdBar places them in the side bar each time
    // it rebuilds it.
    picFilter = new QWidget(this);
    picFilter->setObjectName(QStringLiteral("picFilter"));
    auto* fl = new QVBoxLayout(picFilter);
    fl->addWidget(new QLabel(QStringLiteral("Casale Movimento"), picFilter));
    cmbMovType = new cPickCombo(picFilter);
    cmbMovType->setObjectName(QStringLiteral("cmbMovType"));
    cmbMovType->setEditable(true);
    fl->addWidget(cmbMovType);
    fl->addWidget(new QLabel(QStringLiteral("Data Movimento"), picFilter));
    cmbDtDoc = new cPickCombo(picFilter);
    cmbDtDoc->setObjectName(QStringLiteral("cmbDtDoc"));
    cmbDtDoc->setEditable(true);
    fl->addWidget(cmbDtDoc);
    fl->addWidget(new QLabel(QStringLiteral("Limite Righe a:"), picFilter));
    txtNRow = new QLineEdit(QStringLiteral("200"), picFilter);
    txtNRow->setObjectName(QStringLiteral("txtNRow"));
    fl->addWidget(txtNRow);
    CTexNum::Attach(txtNRow, false);

    picPos = new QWidget(this);
    picPos->setObjectName(QStringLiteral("picPos"));
    auto* pl = new QVBoxLayout(picPos);
    pl->addWidget(new QLabel(QStringLiteral("Codice Materiale"), picPos));
    txtMatCode = new QLineEdit(picPos);
    txtMatCode->setObjectName(QStringLiteral("txtMatCode"));
    pl->addWidget(txtMatCode);
    const ListWindowParts::QuantityFilter qty =
        ListWindowParts::AddQuantityFilter(*picPos, *pl, QStringLiteral("Quantità"));
    cmbQty = qty.compare;
    txtQty = qty.qty;
    picPos->setVisible(false);

    connect(ebList, &cExplorerBar::ItemClick, this, [this](cExplorerBar::Item* item) {
        if (!item)
            return;
        // Caught inside the handler, as in the ones below, because an exception must not travel
        // through Qt's signal delivery.
        try {
            ItemClick(item->Key());
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->ebList_ItemClick"));
        }
    });
    connect(cmbMovType, &cPickCombo::dropDown, this, [this] {
        try {
            MovTypeDropDown();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->cmbMovType_DropDown"));
        }
    });
    connect(cmbDtDoc, &cPickCombo::dropDown, this, [this] {
        try {
            DateDropDown();
        } catch (...) {
            modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->cmbDtDoc_DropDown"));
        }
    });
    // The number is the row as displayed, not a position in m_read; the model finds the matching
    // row in OpenRow.
    connect(lvList, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.isValid() ? index.row() : -1); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, &frmMovList::SortColumn);
}

frmMovList::~frmMovList() = default;

// The mode is stored before anything else because the steps below read it. Without conditions
// oCond stays as it is. The last step, pRemoveFilter, also performs the first load.
void frmMovList::InitList(qint32 mode, const cConditions* conditions)
{
    m_mode = mode;
    if (conditions)
        oCond = *conditions;
    picPos->setVisible(m_mode == 1);
    pSetCmdBar();
    pInitList();
    modServices::ShowColumnLegend(*lvList, *ebList);
    pRemoveFilter();
}

// The item keys given here are the ones ItemClick compares, so a key must be changed in both
// places.
void frmMovList::pSetCmdBar()
{
    try {
        ebList->setUpdatesEnabled(false);
        ebList->Clear();
        ebList->SetImageList(&m_app.imlBar16());
        modServices::AddFilterBar(*ebList, picFilter);
        if (m_mode == 1) {
            cExplorerBar::Bar* b = ebList->AddBar(QStringLiteral("FILTER2"), QStringLiteral("Filtro dati Posizioni"));
            b->SetToolTipText(QStringLiteral("Esegue un filtro secondo le indicazioni"));
            b->AddItem(QStringLiteral("FILTER2"), QStringLiteral("Fitro"), 8);
            b->AddControl(picPos);
            b->AddItem(QStringLiteral("ADDFILT2"), QStringLiteral("Esegui"), 28)
                ->SetToolTipText(QStringLiteral("Esegue il filtro selezionato"));
            b->AddItem(QStringLiteral("REMFILT2"), QStringLiteral("Rimuovi"), 29)
                ->SetToolTipText(QStringLiteral("Rimuove il filtro selezionato"));
        }
        modServices::AddViewBar(*ebList);
        cExplorerBar::Bar* bar = ebList->AddBar(QStringLiteral("OPT"), QStringLiteral("Opzioni"));
        bar->SetToolTipText(QStringLiteral("Opzioni varie"));
        bar->AddItem(QStringLiteral("REFRESH"), QStringLiteral("Aggiorna"), 26);
        bar->AddItem(QStringLiteral("PRTL"), QStringLiteral("Stampa lista"), 21);
        bar->AddItem(QStringLiteral("E2XLS"), QStringLiteral("Esporta in Excel"), 60);
        ebList->setUpdatesEnabled(true);
    } catch (...) {
        // Painting has to be switched on again here too, or the bar would stay frozen after an
        // error.
        ebList->setUpdatesEnabled(true);
        modMessage::ReportCurrentError(QStringLiteral("pSetCmdBar of Form frmNListForm"));
    }
}

void frmMovList::pInitList()
{
    try {
        // Hidden while it is set up, so the steps in between are not drawn; the error path shows
        // it again as well.
        lvList->setVisible(false);
        lvList->setRootIsDecorated(false);
        lvList->setSelectionMode(QAbstractItemView::SingleSelection);
        lvList->setAllColumnsShowFocus(true);
        // Every row is one line of the same font: the view need not measure each row.
        lvList->setUniformRowHeights(true);
        lvList->header()->setMinimumSectionSize(0);
        lvList->header()->setStretchLastSection(false);
        lvList->header()->setSectionsClickable(true);
        // The mode goes to the model before the loop asks it for the number of columns and their
        // widths.
        lvModel->SetByLine(m_mode == 1);
        for (int i = 0; i < lvModel->columnCount(); ++i)
            lvList->setColumnWidth(i, cMovListModel::Twips(i) / modServices::TwipsPerPixel);
        lvViews->SetView(cListViews::vwDetails);
        lvList->setVisible(true);
    } catch (...) {
        lvList->setVisible(true);
        modMessage::ReportCurrentError(QStringLiteral("pInitList of Form frmNListForm"));
    }
}

// Does not show everything: it puts the list back to today's movements and reads them. If the
// conditions cannot be set up, it returns without loading and the present rows stay.
void frmMovList::pRemoveFilter()
{
    try {
        oCond.Clear(true);
        // Without a calendar object the system date is used, written in the calendar's own text
        // form.
        const QString today = m_app.Cal() ? m_app.Cal()->GetToday() : cCalendar::DateText(QDate::currentDate());
        oCond.Add(QStringLiteral("MOVDT"), today, opEqual, relNone, QString(), QVariant(), true);
        cmbDtDoc->setEditText(today);
        txtMatCode->clear();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pRemoveFilter "));
        return;
    }
    LoadList();
}

void frmMovList::pFilterList()
{
    // Ends the edit in progress first, so that the text still being typed is part of the filter.
    if (!modServices::EndFieldEdits(*this))
        return;
    try {
        oCond.Clear(false);
        // The first condition must have no link to one before it. If Clear left one in oCond, the
        // material is joined with relAnd; if it left none, it gets relNone. The quantity follows
        // the same rule.
        if (!txtMatCode->text().isEmpty())
            oCond.Add(QStringLiteral("MATID"), clsDB::ConvWildcard(txtMatCode->text()), opLike,
                      oCond.Count() == 0 ? relNone : relAnd);
        const QString cmp = cmbQty->currentText().trimmed();
        const QString qtyText = txtQty->text().trimmed();
        // Comparison and number count as a pair: if one is missing, there is no quantity
        // condition.
        if (!cmp.isEmpty() && !qtyText.isEmpty()) {
            const int op = ListWindowParts::CompareOperator(cmp);
            const std::optional<Quantity> qty = CTexNum::Read<Quantity>(txtQty);
            // An unknown comparison or an unreadable number is raised as a type error, which the
            // handler below reports before returning without a new read.
            if (op < 0 || !qty)
                throw TorvikError(13, QStringLiteral("frmMovList"), QStringLiteral("Tipo non corrispondente"));
            oCond.Add(QStringLiteral("MVQTY"), QVariant::fromValue(*qty), op, oCond.Count() == 0 ? relNone : relAnd);
        }
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("pFilterList "));
        return;
    }
    LoadList();
}

// A negative limit becomes 0, and LoadList takes 0 as no limit.
int frmMovList::RowLimit() const { return std::max(0, DialogParts::RowLimit(txtNRow)); }

namespace {

// A code as the database's collation compares it: case folded, trailing blanks ignored.
QString CodeKey(const QString& code)
{
    // "AB" followed by two blanks goes from length 4 to 2 and gives "ab". Leading blanks count and
    // are kept.
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ')
        --n;
    return code.left(n).toCaseFolded();
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// Reads into local containers and replaces m_read at the very end, so an error on the way leaves
// the list as it was. Reasons and partners are added after the main read, from queries of their
// own.
void frmMovList::LoadList()
{
    // The row limit is read with the rows.
    if (!CTexNum::CheckBoxes({txtNRow}))
        return;
    try {
        clsDB* db = m_app.DB();
        if (!db)
            throw TorvikError(91, QStringLiteral("frmMovList"), QStringLiteral("Nessuna connessione al database"));
        const bool byLine = m_mode == 1;
        const QString source = byLine ? QStringLiteral("LMOVDET") : QStringLiteral("LHMOV");
        // Only the columns the list shows, each read once straight into its row.
        // The reason's and the partner's codes rather than their texts: the
        // views' joins for them are then left out by both engines, and the
        // few texts are read once below.
        enum { cDoc, cDate, cReason, cText, cRifType, cRif, cPos, cItem, cItemText, cQty, cUnit, cDispo, cPartner };
        // The order must match the enum above, whose values are used as column numbers when the
        // cells are read. Without lines just the first six columns exist.
        QStringList columns{QStringLiteral("DOCID"), QStringLiteral("MOVDT"), QStringLiteral("MOVID"), QStringLiteral("HTEXT"),
                            QStringLiteral("TDCRIF"), QStringLiteral("DOCRIF")};
        if (byLine)
            columns << QStringLiteral("POSID") << QStringLiteral("MATID") << QStringLiteral("MTEXT") << QStringLiteral("MVQTY")
                    << QStringLiteral("UMMOV") << QStringLiteral("DISPO") << QStringLiteral("BPSID");
        QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + source;
        const std::shared_ptr<const TableInfo> info = db->TableInfoOf(source);
        const cConditions::Bound where = oCond.BoundText([&info](const QString& field) {
            // Drops a table prefix before the lookup: "LMOVDET.MOVDT" becomes "MOVDT". Without a
            // dot lastIndexOf gives -1, so the text is taken from 0, unchanged.
            const ColumnInfo* col = info ? info->Column(field.mid(field.lastIndexOf(u'.') + 1)) : nullptr;
            return col ? col->type.kind : ColumnKind::Unknown;
        });
        if (!where.text.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.text;
        QVariantList params;
        // The values are bound by position, so their order has to stay that of the condition text.
        // A value with no matching kind is bound as Unknown.
        for (qsizetype i = 0; i < where.params.size(); ++i)
            params << db->Dialect().BindValue(where.params[i], size_t(i) < where.kinds.size() ? where.kinds[size_t(i)]
                                                                                              : ColumnKind::Unknown);
        // The newest rows up to the limit, shown oldest first. Without a limit
        // the fill puts the rows in that order itself: sorting the joined rows
        // in the server would cost a work table there (MariaDB).
        const int limit = RowLimit();
        if (limit > 0)
            sql = db->Dialect().LimitRows(sql + (byLine ? QStringLiteral(" ORDER BY MOVDT DESC, DOCID DESC, POSID DESC")
                                                        : QStringLiteral(" ORDER BY MOVDT DESC, DOCID DESC")),
                                          limit);

        auto rows = std::make_shared<cMovListModel::Rows>();
        // These lists run beside the rows and are matched by index, so each row must add its entry
        // even when the value is empty. partnerIds is filled just for lines.
        std::vector<QString> reasons, rifTypes, rifs;
        std::vector<qint32> partnerIds;
        db->ReadCells(sql, params, [&](const RowCells& v) {
            cMovListModel::Row& row = rows->emplace_back();
            row.docId = v.Integer(cDoc);
            row.date = v.Date(cDate);
            reasons.push_back(v.Text(cReason));
            row.text = v.Text(cText);
            rifTypes.push_back(v.Text(cRifType).trimmed());
            // A reference number means nothing without its type, so it is left empty then and no
            // partner is looked up for it.
            rifs.push_back(rifTypes.back().isEmpty() ? QString() : v.Text(cRif).trimmed());
            // The document view ends here, because the columns below are not in its query.
            if (!byLine)
                return;
            // Keeps a position that is null apart from a real 0.
            row.posGiven = !v.Null(cPos);
            row.posId = v.Integer(cPos);
            row.item = v.Text(cItem).trimmed();
            row.itemText = v.Text(cItemText).trimmed();
            // A missing quantity counts as 0, so the sum below can still be formed.
            row.qty = v.Decimal<6>(cQty).value_or(Quantity(0));
            row.unit = v.Text(cUnit);
            if (const std::optional<Quantity> dispo = v.Decimal<6>(cDispo))
                row.before = row.qty + *dispo;
            partnerIds.push_back(v.Null(cPartner) ? 0 : qint32(v.Integer(cPartner)));
        });

        // The reasons' texts, as the views join them.
        QHash<QString, QString> reasonText;
        // The table is read whole, and both sides of the lookup go through CodeKey, so "a1" with a
        // trailing blank finds "A1". If two codes fold to the same key, the later one wins.
        db->ReadForward(QStringLiteral("SELECT MOVID, STEXT FROM BMOVM"), {}, nullptr,
                        [&](std::vector<QVariant>& v) { reasonText.insert(CodeKey(Text(v[0])), Text(v[1])); });
        // The partners of the lines, each read once.
        QHash<qint32, QString> partnerName;
        {
            QStringList ids;
            QSet<qint32> seen;
            // Gathers each id once and skips 0, which stands for no partner: 7, 0, 7, 9 gives 7
            // and 9.
            for (qint32 id : partnerIds)
                if (id != 0 && !seen.contains(id)) {
                    seen.insert(id);
                    ids << QString::number(id);
                }
            InChunks::ForEach(ids, {}, [&](const QString& marks, const QVariantList& values) {
                QVariantList keys;
                // The ids went in as text and are turned back into integers, so that they are
                // bound as numbers against BPSID.
                for (const QVariant& k : values)
                    keys << k.toInt();
                db->ReadForward(QStringLiteral("SELECT BPSID, NAME1 FROM MBPS1 WHERE BPSID IN (") + marks + u')', keys,
                                nullptr, [&](std::vector<QVariant>& v) { partnerName.insert(v[0].toInt(), Text(v[1])); });
            });
        }
        // One question per referenced document.
        QMap<QString, QString> rifPartners;
        cDocs* docs = m_app.Docs();
        for (size_t r = 0; r < rows->size(); ++r) {
            cMovListModel::Row& row = (*rows)[r];
            // A reason code that is not in the table gives an empty text and not an error.
            if (!reasons[r].isNull())
                row.reason = reasonText.value(CodeKey(reasons[r]));
            if (!rifTypes[r].isEmpty() && docs) {
                const QString key = rifTypes[r] + u'-' + rifs[r];
                auto it = rifPartners.find(key);
                // The answer is kept even when it is empty, so a document without a partner name
                // is not asked for again on the next row.
                if (it == rifPartners.end())
                    it = rifPartners.insert(key, docs->GetRifDocBPName(rifTypes[r], rifs[r]));
                row.partner = *it;
            }
            // The referenced document's partner comes first and the line's own is the fallback.
            // byLine must be tested before partnerIds, which is empty in the document view.
            if (byLine && row.partner.isEmpty() && partnerIds[r] != 0)
                row.partner = partnerName.value(partnerIds[r]);
        }
        m_read = std::move(rows);
        // Has to change together with m_read, because RefreshList relies on it to know how the
        // rows lie.
        m_readNewestFirst = limit > 0;
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("LoadList "));
        return;
    }
    RefreshList();
}

// Works on m_read without asking the database, and arranges row numbers while the rows themselves
// stay where they are.
void frmMovList::RefreshList()
{
    cHGlass hourglass;
    try {
        // Set just when it differs, since a font change makes the view lay itself out again.
        if (lvList->font().pointSize() != 10) {
            QFont font = lvList->font();
            font.setPointSize(10);
            lvList->setFont(font);
        }
        lvModel->SetPalette(lvList->palette());
        if (!m_read) {
            lvModel->Clear();
            return;
        }
        const cMovListModel::Rows& rows = *m_read;
        std::vector<int> order(rows.size());
        // Oldest first: by date (none first, as the server orders), document and position.
        if (m_readNewestFirst) {
            // The rows came newest first, so counting backwards is enough: three rows give the
            // order 2, 1, 0.
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(order.size() - 1 - i);
        } else {
            std::iota(order.begin(), order.end(), 0);
            auto key = [&rows](int i) {
                const cMovListModel::Row& m = rows[size_t(i)];
                // An invalid date takes the smallest number and so comes before every real date.
                // Rows of the same date compare by document, then by position.
                return std::tuple(m.date.isValid() ? m.date.toJulianDay() : std::numeric_limits<qint64>::min(), m.docId,
                                  m.posId);
            };
            auto before = [&key](int a, int b) { return key(a) < key(b); };
            // Rows that already arrived in order skip the sort. The stable sort keeps rows with
            // equal keys in the order they were read.
            if (!std::is_sorted(order.begin(), order.end(), before))
                std::stable_sort(order.begin(), order.end(), before);
        }
        lvModel->SetRows(m_read, std::move(order));
    } catch (...) {
        // An error empties the model, so that no half-built list stays on the screen.
        lvModel->Clear();
        modMessage::ReportCurrentError(QStringLiteral("RefreshList of Form frmMovList"));
    }
}

// Each column remembers its own direction. One not clicked before counts as descending, so its
// first click sorts ascending and the second descending.
void frmMovList::SortColumn(int column)
{
    const Qt::SortOrder order =
        m_sort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sort[column] = order;
    lvModel->Sort(column, order);
}

void frmMovList::MovTypeDropDown()
{
    cDocs* docs = m_app.Docs();
    if (!docs) {
        cApplication::ShowNotAvailable();
        return;
    }
    MatchDef def;
    // The call works on oCond directly, and a false result ends the method before the marking
    // below. Nothing is loaded here, so the list itself waits for a filter or refresh command.
    if (!docs->FilterMovType(def, oCond, cmbMovType))
        return;
    // The reason choice stays through "Esegui", one reason as well as several.
    for (int i = 1; i <= oCond.Count(); ++i)
        if (oCond.Condition(i).FieldName().compare(QStringLiteral("MOVID"), Qt::CaseInsensitive) == 0)
            oCond.Condition(i).SetProtected(true);
}

void frmMovList::DateDropDown()
{
    cCalendar* cal = m_app.Cal();
    if (!cal) {
        cApplication::ShowNotAvailable();
        return;
    }
    // These take the answer of the call but are not used afterwards; the calendar is also given
    // oCond and the date box to work on.
    QString start, end;
    bool between = false;
    (void)cal->GetBWDate(start, end, between, QStringLiteral("MOVDT"), &oCond, cmbDtDoc);
}

void frmMovList::OpenRow(int index)
{
    // A number without a row gives null and the double click does nothing. In the position view
    // too it is the whole document of the row that is opened, by its docId.
    const cMovListModel::Row* row = lvModel->RowAt(index);
    if (!row)
        return;
    try {
        if (cMaterials* mat = m_app.MatMan())
            mat->OpenMovDoc(int(row->docId));
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Form frmMovList->lvList_ItemDblClick"));
    }
}

// Both filter bars share the same methods, so either "Esegui" applies the conditions of both
// panels together. SetViewByKey tests the key and switches the display in one call, which is why
// its branch is empty. A key that no branch knows is ignored.
void frmMovList::ItemClick(const QString& key)
{
    if (key == u"REFRESH") {
        LoadList();
    } else if (key == u"ADDFILT" || key == u"ADDFILT2") {
        pFilterList();
    } else if (key == u"REMFILT" || key == u"REMFILT2") {
        pRemoveFilter();
    } else if (lvViews->SetViewByKey(key)) {
        // the display switched
    } else if (key == u"PRTL") {
        modServices::PrintList(lvList, QStringLiteral("Lista Documenti materiali"));
    } else if (key == u"E2XLS") {
        modDDIC::ExportListToExcel(lvList, QStringLiteral("Lista movimenti"));
    }
}
