#include "cBillService.h"

#include "DataError.h"
#include "InChunks.h"
#include "JsonCodes.h"
#include "RecordsetRows.h"
#include "RetryingUnit.h"
#include "TableInfo.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "clsDB.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmListDet.h"

#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <deque>
#include <tuple>

namespace {

const QString CountPlace = QStringLiteral("Modulo di classe cMaterials->GetDBCount");
const QString UsedPlace = QStringLiteral("Modulo di classe cMaterials->FindDBUsed");

// Codes compare as the database compares them: without case.
QString Key(const QString& code) { return code.toUpper(); }

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

Quantity ToQty(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (FixedScale(v) >= 0)
        return v.value<Quantity>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Quantity::FromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Quantity::FromDouble(v.toDouble());
    default:
        if (auto q = Quantity::Parse(v.toString().trimmed()))
            return *q;
        return Quantity::FromDouble(v.toDouble());
    }
}

// MAQTY x incoming / DBQTY: multiplied first, rounded once, half away from zero.
Quantity Requirement(Quantity maQty, Quantity incoming, Quantity dbQty)
{
    return MulDiv(maQty, incoming, dbQty);
}

// A whole number written in the text, trimmed; none otherwise.
std::optional<qint32> WholeNumber(const QString& text)
{
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

[[noreturn]] void Fail(const QString& text) { throw TorvikError(cBillService::ExplosionError, cBillService::ExplosionPlace, text); }

// The parts of items bound per statement, each padded to one of a few
// fixed sizes by repeating its last code (a code listed twice matches the
// same rows): a statement text is made and prepared once, then reused from
// the connection's cache whatever the number of codes.
std::vector<QStringList> Parts(const QStringList& items)
{
    static constexpr int Sizes[] = {1, 4, 16, 64, 256, InChunks::Size};
    std::vector<QStringList> parts;
    for (qsizetype at = 0; at < items.size(); at += InChunks::Size) {
        QStringList part = items.mid(at, InChunks::Size);
        const int size = *std::find_if(std::begin(Sizes), std::end(Sizes), [&](int n) { return n >= part.size(); });
        const QString last = part.back();
        while (part.size() < size)
            part << last;
        parts.push_back(std::move(part));
    }
    return parts;
}

// The items as bound in one statement's "IN (...)": its inside and its
// values. SQLite takes all of them as one JSON array; elsewhere a part of
// Parts, as "?" marks.
struct BoundIn
{
    QString marks;
    QVariantList values;
};
std::vector<BoundIn> BoundParts(const clsDB& db, const QStringList& items)
{
    std::vector<BoundIn> out;
    if (items.isEmpty())
        return out;
    if (db.Kind() == DbKind::SQLite) {
        out.push_back({QString::fromLatin1(JsonCodes::InSelect), {JsonCodes::Array(items)}});
        return out;
    }
    for (const QStringList& part : Parts(items)) {
        BoundIn b{InChunks::Marks(part.size()), {}};
        b.values.reserve(part.size());
        for (const QString& item : part)
            b.values << item;
        out.push_back(std::move(b));
    }
    return out;
}

// The rows of sql (its "IN (%1)" filled) for every part of items, first
// binding head.
void ReadChunks(clsDB& db, const QString& sql, const QVariantList& head, const QStringList& items, qint64& count,
                const std::function<void(std::vector<QVariant>&)>& row)
{
    for (const BoundIn& part : BoundParts(db, items)) {
        QVariantList params = head;
        params += part.values;
        ++count;
        db.ReadForward(sql.arg(part.marks), params, [](const std::vector<ReadColumn>&) {}, row);
    }
}

} // namespace

cBillService::cBillService(cApplication& app)
    : m_app(&app)
{
}

cBillService::cBillService(clsDB& db)
    : m_db(&db)
{
}

clsDB& cBillService::DB() const
{
    if (m_db)
        return *m_db;
    clsDB* db = m_app ? m_app->DB() : nullptr;
    if (!db)
        DataError::Throw(DataError::NotOpen, QStringLiteral("cBillService"), QStringLiteral("Nessuna connessione al database"));
    return *db;
}

// ---- Count and where-used -----------------------------------------------------------

qint32 cBillService::GetDBCount(const QString& sMatID, const QString& sTypeDB)
{
    try {
        QString where = QStringLiteral("MATID = ?");
        QVariantList params{sMatID};
        if (!sTypeDB.isEmpty()) {
            where += QStringLiteral(" AND TDBID = ?");
            params << sTypeDB;
        }
        // The header view has one row per header: its table is counted (on
        // MariaDB a statement kept prepared over a view slows at every run).
        return DB().GetFieldVal(QStringLiteral("MDISB1"), QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    } catch (...) {
        modMessage::ReportCurrentError(CountPlace);
        return 0;
    }
}

void cBillService::FindDBUsed(const QString& sMatID)
{
    try {
        struct Use
        {
            QString type, parent, component, text, qty;
        };
        std::vector<Use> uses;
        QStringList parents;
        QSet<QString> seen;
        DB().ReadForward(QStringLiteral("SELECT TDBID, MATID, MATSE, PTEXT, MAQTY FROM LPDISBAS WHERE MATSE = ? "
                                        "ORDER BY MATID, TDBID"),
                         {sMatID}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                             Use u{Text(v[0]), Text(v[1]), Text(v[2]), Text(v[3]),
                                   v[4].isNull() ? QString() : ToQty(v[4]).ToPlainDisplay()};
                             if (!seen.contains(Key(u.parent))) {
                                 seen.insert(Key(u.parent));
                                 parents << u.parent;
                             }
                             uses.push_back(std::move(u));
                         });
        if (uses.empty()) {
            modMessage::MsgBox(QStringLiteral("Non sono stati trovati impieghi in distinte basi per il materiale: ") + sMatID,
                               modMessage::OkOnly | modMessage::Information, modMessage::UserTitle);
            return;
        }
        QHash<QString, QString> names;
        qint64 reads = 0;
        ReadChunks(DB(), QStringLiteral("SELECT MATID, MTEXT FROM LMATS02 WHERE MATID IN (%1)"), {}, parents, reads,
                   [&](std::vector<QVariant>& v) { names.insert(Key(Text(v[0])), Text(v[1])); });

        frmListDet frm;
        frm.setWindowTitle(QStringLiteral("Visualizzazione impieghi in distinta per materiale: ") + sMatID);
        QTreeWidget* lv = frm.lvList;
        const struct
        {
            const char* caption;
            int twips;
        } columns[] = {{"Tipo Distinta", 1500},     {"Materiale Padre", 1500}, {"Descrizione Padre", 2500},
                       {"Materiale Figlio", 1500},  {"Descrizione Distinta", 2500}, {"Q.tà Distinta", 900}};
        QStringList headers;
        for (const auto& c : columns)
            headers << QString::fromUtf8(c.caption);
        lv->setColumnCount(int(headers.size()));
        lv->setHeaderLabels(headers);
        for (int i = 0; i < int(std::size(columns)); ++i)
            lv->header()->resizeSection(i, columns[i].twips / 15);
        lv->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        for (const Use& u : uses) {
            auto* item = new QTreeWidgetItem(lv);
            item->setText(0, u.type == QLatin1String("DB") ? QStringLiteral("Distinta tecnica")
                                                           : QStringLiteral("Distinta Esterna"));
            item->setData(0, frmListDet::TagRole, u.type);
            item->setText(1, u.parent);
            item->setText(2, names.value(Key(u.parent)));
            item->setText(3, u.component);
            item->setText(4, u.text);
            item->setText(5, u.qty);
            item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        }
        frm.MaterialCol = 1;
        frm.DBTypeCol = 0;
        frm.Action = 3;
        frm.resize(int(frm.width() * 1.4), frm.height());
        modModal::ShowModal(frm);
    } catch (...) {
        modMessage::ReportCurrentError(UsedPlace);
    }
}

// ---- Reading the structure ----------------------------------------------------------------

cBillService::Structure cBillService::Load(const QStringList& items, const QString& type, bool wholeStructure,
                                           bool everyBill)
{
    Structure s;
    clsDB& db = DB();
    // The positions come grouped by parent: the parent's bill is looked up
    // again only when it changes. Adding a bill may move the others.
    QString lastParent;
    Bill* lastBill = nullptr;
    auto header = [&](std::vector<QVariant>& v) {
        lastBill = nullptr;
        Bill& b = s[Key(Text(v[0]))];
        if (!b.hasHeader) {
            b.hasHeader = true;
            b.dbQty = ToQty(v[1]);
        }
    };
    // A new position of the parent in v[0], of the component in v[1].
    auto Add = [&](std::vector<QVariant>& v) -> Position& {
        const QString parent = Text(v[0]);
        if (!lastBill || parent != lastParent) {
            lastParent = parent;
            lastBill = &s[Key(parent)];
        }
        Position& p = lastBill->positions.emplace_back();
        p.matSe = Text(v[1]);
        p.key = Key(p.matSe);
        return p;
    };
    auto position = [&](std::vector<QVariant>& v) {
        Position& p = Add(v);
        p.maQty = ToQty(v[2]);
        p.umQty = Text(v[3]);
        p.pText = Text(v[4]);
        p.posNr = Text(v[5]);
        p.seqNr = v[6].isNull() ? 1 : v[6].toInt();
        p.mText = Text(v[7]);
        p.typMid = Text(v[8]);
        p.state = Text(v[9]);
        p.tipAp = Text(v[10]);
        p.suppId = v[11].isNull() ? 0 : v[11].toInt();
        p.posNumber = WholeNumber(p.posNr).value_or(0);
    };
    const QString columns = QStringLiteral("p.MATID, p.MATSE, p.MAQTY, p.UMQTY, p.PTEXT, p.POSNR, p.SEQNR, m.MTEXT, "
                                           "m.TYPMID, m.STATE, m.TIPAP, m.SUPPID");
    // Level by level: the parents of one level in one read of their headers
    // and positions (in chunks); each bill is read once, however often it
    // is used, so a damaged (cyclic) structure ends too. The columns of the
    // bill views are read from their tables (the component's from its item
    // row): on MariaDB a statement kept prepared over a view slows at every run.
    if (everyBill) {
        // Every bill of the type: one scan of the headers and one of the
        // positions' codes and quantities, no list of items, no texts.
        m_statements += 2;
        db.ReadForward(QStringLiteral("SELECT h.MATID, h.DBQTY FROM MDISB1 h WHERE h.TDBID = ?"), {type},
                       [](const std::vector<ReadColumn>&) {}, header);
        db.ReadForward(QStringLiteral("SELECT b.MATID, b.MATSE, b.MAQTY, b.POSNR, b.SEQNR FROM MDISB2 b "
                                      "WHERE b.TDBID = ?"),
                       {type}, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                           Position& p = Add(v);
                           p.maQty = ToQty(v[2]);
                           p.posNr = Text(v[3]);
                           p.seqNr = v[4].isNull() ? 1 : v[4].toInt();
                           p.posNumber = WholeNumber(p.posNr).value_or(0);
                       });
        SortPositions(s);
        return s;
    }
    // A level's row: a header (no component, its base quantity in v[12]) or a position.
    auto headerOrPosition = [&](std::vector<QVariant>& v) -> const Position* {
        if (v[1].isNull()) {
            std::vector<QVariant> h{v[0], v[12]};
            header(h);
            return nullptr;
        }
        position(v);
        return &lastBill->positions.back();
    };
    QStringList frontier;
    QSet<QString> queued;
    for (const QString& item : items) {
        if (!queued.contains(Key(item))) {
            queued.insert(Key(item));
            frontier << item;
        }
    }
    if (db.Kind() == DbKind::SQLite) {
        // SQLite probes in process: a code costs a probe, not a round trip.
        // Level by level: the positions of the parents of one level and their
        // headers in one statement (a header row has no component). Every
        // component not read yet makes the next level, where its header and its
        // positions are found, or nothing: a code is probed once however many
        // positions hold it, and no position row asks for its component's bill.
        const QString level = QStringLiteral("SELECT ") + columns
                              + QStringLiteral(", NULL FROM MDISB2 p LEFT JOIN MMAT1 m ON m.MATID = p.MATSE "
                                               "WHERE p.TDBID = ? AND p.MATID IN (%1) "
                                               "UNION ALL SELECT h.MATID, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                               "NULL, NULL, NULL, NULL, h.DBQTY FROM MDISB1 h WHERE h.TDBID = ? "
                                               "AND h.MATID IN (%1)");
        while (!frontier.isEmpty()) {
            QStringList next;
            for (const BoundIn& part : BoundParts(db, frontier)) {
                QVariantList params{type};
                params += part.values;
                params << type;
                params += part.values;
                ++m_statements;
                db.ReadForward(level.arg(part.marks), params, [](const std::vector<ReadColumn>&) {},
                               [&](std::vector<QVariant>& v) {
                                   const Position* p = headerOrPosition(v);
                                   if (p && wholeStructure && !queued.contains(p->key)) {
                                       queued.insert(p->key);
                                       next << p->matSe;
                                   }
                               });
            }
            lastBill = nullptr;
            frontier = next;
        }
        SortPositions(s);
        return s;
    }
    // MariaDB: the server answers every position's questions in the same
    // round trip, and the leaves are never sent.
    // Each position also says whether its component has a header of the
    // type (and its base quantity) and positions of its own: only the
    // components with positions make the next level, so the leaves, most of
    // the codes of a structure, are never bound.
    const QString level = QStringLiteral("SELECT ") + columns
                          + QStringLiteral(", c.DBQTY, CASE WHEN c.MATID IS NULL THEN 0 ELSE 1 END, "
                                           "CASE WHEN EXISTS (SELECT 1 FROM MDISB2 x WHERE x.TDBID = p.TDBID AND "
                                           "x.MATID = p.MATSE) THEN 1 ELSE 0 END FROM MDISB2 p "
                                           "LEFT JOIN MMAT1 m ON m.MATID = p.MATSE "
                                           "LEFT JOIN MDISB1 c ON c.TDBID = p.TDBID AND c.MATID = p.MATSE "
                                           "WHERE p.TDBID = ? AND p.MATID IN (%1)");
    // The first level reads its parents' headers too: a header row has no component.
    const QString roots = QStringLiteral(" UNION ALL SELECT h.MATID, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                         "NULL, NULL, NULL, NULL, h.DBQTY, 1, 0 FROM MDISB1 h WHERE h.TDBID = ? "
                                         "AND h.MATID IN (%1)");
    bool first = true;
    while (!frontier.isEmpty()) {
        QStringList next;
        QHash<QString, Quantity> subHeaders; // component -> its base quantity
        for (const QStringList& part : Parts(frontier)) {
            const QString marks = InChunks::Marks(part.size());
            QVariantList params{type};
            for (const QString& code : part)
                params << code;
            QString sql = level.arg(marks);
            if (first) {
                sql += roots.arg(marks);
                params << type;
                for (const QString& code : part)
                    params << code;
            }
            ++m_statements;
            db.ReadForward(sql, params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                const Position* at = headerOrPosition(v);
                if (!at)
                    return;
                const Position& p = *at;
                if (v[13].toInt() != 0 && !subHeaders.contains(p.key))
                    subHeaders.insert(p.key, ToQty(v[12]));
                if (wholeStructure && v[14].toInt() != 0 && !queued.contains(p.key)) {
                    queued.insert(p.key);
                    next << p.matSe;
                }
            });
        }
        // Added after the reads: a new bill may move the others.
        lastBill = nullptr;
        for (auto it = subHeaders.cbegin(); it != subHeaders.cend(); ++it) {
            Bill& b = s[it.key()];
            if (!b.hasHeader) {
                b.hasHeader = true;
                b.dbQty = it.value();
            }
        }
        first = false;
        frontier = next;
    }
    SortPositions(s);
    return s;
}

void cBillService::SortPositions(Structure& s)
{
    // SEQNR, then POSNR by number, then the component: both databases break ties alike.
    for (Bill& b : s)
        std::stable_sort(b.positions.begin(), b.positions.end(), [](const Position& a, const Position& c) {
            return std::tie(a.seqNr, a.posNumber, a.key) < std::tie(c.seqNr, c.posNumber, c.key);
        });
}

void cBillService::CheckCycles(const Structure& s, const QString& item) const { CheckCycles(s, QStringList{item}); }

void cBillService::CheckCycles(const Structure& s, const QStringList& items) const
{
    // Depth first without recursion: a damaged structure may be deep. The
    // colours are shared by the roots: a bill finished under one root holds
    // no cycle, and is not walked again under the next.
    enum : char { White = 0, Grey = 1, Black = 2 };
    QHash<QString, char> colour;
    struct Frame
    {
        QString code, key;
        const Bill* bill;
        size_t next = 0;
    };
    auto bill = [&s](const QString& key) {
        const auto it = s.constFind(key);
        return it == s.constEnd() ? nullptr : &*it;
    };
    for (const QString& item : items) {
        if (colour.value(Key(item), White) != White)
            continue;
        std::vector<Frame> stack{{item, Key(item), bill(Key(item)), 0}};
        colour.insert(stack.back().key, Grey);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (!f.bill || f.next >= f.bill->positions.size()) {
                colour[f.key] = Black;
                stack.pop_back();
                continue;
            }
            const Position& p = f.bill->positions[f.next++];
            const char c = colour.value(p.key, White);
            if (c == Grey) {
                QStringList path;
                for (const Frame& on : stack)
                    path << on.code;
                path << p.matSe;
                Fail(QStringLiteral("Distinta ciclica (") + path.join(QStringLiteral(" > "))
                     + QStringLiteral("): esplosione della distinta di ") + item + QStringLiteral(" interrotta."));
            }
            if (c == White) {
                colour.insert(p.key, Grey);
                stack.push_back({p.matSe, p.key, bill(p.key), 0});
            }
        }
    }
}

const cBillService::Bill* cBillService::Visit(const Structure& s, const QString& item, const QString& type) const
{
    return VisitKey(s, Key(item), item, type);
}

const cBillService::Bill* cBillService::VisitKey(const Structure& s, const QString& key, const QString& item,
                                                 const QString& type) const
{
    const auto it = s.constFind(key);
    if (it == s.constEnd() || it->positions.empty())
        return nullptr;
    if (!it->hasHeader)
        Fail(QStringLiteral("Distinta ") + item + QStringLiteral(" (") + type
             + QStringLiteral(") senza testata: esplosione interrotta."));
    if (it->dbQty <= Quantity())
        Fail(QStringLiteral("Distinta ") + item + QStringLiteral(" (") + type
             + QStringLiteral(") senza quantità base valida: esplosione interrotta."));
    return &*it;
}

void cBillService::SetAvailability(AvailabilityFn dispo, AvailabilityFn inWork)
{
    m_dispo = std::move(dispo);
    m_inWork = std::move(inWork);
}

QHash<QString, Quantity> cBillService::Availability(const Structure& s, const QString& item, bool wholeStructure)
{
    QStringList general, inWork;
    QSet<QString> seen;
    auto collect = [&](const Bill& b) {
        for (const Position& p : b.positions) {
            if (seen.contains(p.key))
                continue;
            seen.insert(p.key);
            (p.tipAp == QLatin1String("CL") ? inWork : general) << p.matSe;
        }
    };
    if (wholeStructure) {
        for (const Bill& b : s)
            collect(b);
    } else if (const auto it = s.constFind(Key(item)); it != s.constEnd()) {
        collect(*it);
    }
    QHash<QString, Quantity> result;
    auto read = [&](const AvailabilityFn& fn, const QStringList& items) {
        if (items.isEmpty())
            return;
        if (!fn)
            Fail(QStringLiteral("Disponibilità dei materiali: Funzione non disponibile in questa installazione."));
        ++m_statements;
        const QHash<QString, Quantity> got = fn(items);
        for (auto it = got.constBegin(); it != got.constEnd(); ++it)
            result.insert(Key(it.key()), it.value());
    };
    read(m_dispo, general);
    read(m_inWork, inWork);
    return result;
}

// ---- The explosions ------------------------------------------------------------------------

BillRows cBillService::MultiRows(const QString& sMatID, Quantity& dQty, const QString& sDBType)
{
    return MultiRows(sMatID, dQty, sDBType, nullptr);
}

BillRows cBillService::MultiRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool* depthReached)
{
    return Multi(Load({sMatID}, sDBType, true), sMatID, dQty, sDBType, depthReached);
}

std::optional<BillRows> cBillService::MultiRowsOfBill(const QString& sMatID, Quantity& dQty, const QString& sDBType,
                                                      bool* depthReached)
{
    const Structure s = Load({sMatID}, sDBType, true);
    if (!s.value(Key(sMatID)).hasHeader)
        return std::nullopt;
    return Multi(s, sMatID, dQty, sDBType, depthReached);
}

BillRows cBillService::Multi(const Structure& s, const QString& sMatID, Quantity& dQty, const QString& sDBType,
                             bool* depthReached)
{
    CheckCycles(s, sMatID);
    BillRows rows;
    if (!Visit(s, sMatID, sDBType))
        return rows;
    const QHash<QString, Quantity> dispo = Availability(s, sMatID, true);
    bool warned = false;
    // By the code and its key (the position's own): no code is folded per row.
    const auto level = [&](const auto& self, const QString& x, const QString& key, int L, Quantity q, Quantity* caller,
                           int parentRow) -> void {
            const auto found = s.constFind(key);
            if (found == s.constEnd() || found->positions.empty())
                return;
            if (L + 1 > MaxLevel) {
                if (!warned) {
                    warned = true;
                    if (depthReached) {
                        *depthReached = true;
                        return;
                    }
                    modMessage::MsgBox(
                        QStringLiteral("raggiunto livello di attenzione, possibile ciclo infinito per errore distinta."),
                        modMessage::OkOnly | modMessage::Critical, modMessage::ErrorTitle);
                }
                return;
            }
            const Bill& b = *VisitKey(s, key, x, sDBType);
            if (parentRow >= 0)
                rows[size_t(parentRow)].subLev = true;
            if (q.IsZero()) {
                q = b.dbQty;
                if (caller)
                    *caller = q;
            }
            for (const Position& p : b.positions) {
                BillRow r;
                r.level = L + 1;
                r.matId = x;
                r.matSe = p.matSe;
                r.qty = Requirement(p.maQty, q, b.dbQty);
                r.dbQty = p.maQty;
                r.umQty = p.umQty;
                r.dbText = p.pText;
                r.dispo = dispo.value(p.key);
                r.maText = p.mText;
                r.typMid = p.typMid;
                r.state = p.state;
                r.tipAp = p.tipAp;
                r.supId = p.suppId;
                rows.push_back(std::move(r));
                const Quantity child = rows.back().qty;
                self(self, p.matSe, p.key, L + 1, child, nullptr, int(rows.size()) - 1);
            }
        };
    level(level, sMatID, Key(sMatID), 0, dQty, &dQty, -1);
    return rows;
}

BillRows cBillService::LevelRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool getDispo)
{
    const Structure s = Load({sMatID}, sDBType, false);
    if (!Visit(s, sMatID, sDBType))
        return {};
    QHash<QString, Quantity> dispo;
    if (getDispo)
        dispo = Availability(s, sMatID, false);
    return Level(s, getDispo ? &dispo : nullptr, sMatID, dQty, sDBType);
}

std::vector<BillRows> cBillService::LevelRowsSet(const QStringList& items, const std::vector<Quantity>& qtys,
                                                 const QString& sDBType)
{
    std::vector<BillRows> lists(size_t(items.size()));
    if (items.isEmpty())
        return lists;
    const Structure s = Load(items, sDBType, false);
    for (qsizetype i = 0; i < items.size(); ++i) {
        Quantity q = i < qsizetype(qtys.size()) ? qtys[size_t(i)] : Quantity();
        lists[size_t(i)] = Level(s, nullptr, items[i], q, sDBType);
    }
    return lists;
}

BillRows cBillService::Level(const Structure& s, const QHash<QString, Quantity>* dispo, const QString& sMatID,
                             Quantity& dQty, const QString& sDBType) const
{
    BillRows rows;
    const Bill* b = Visit(s, sMatID, sDBType);
    if (!b)
        return rows;
    if (dQty.IsZero())
        dQty = b->dbQty;
    for (const Position& p : b->positions) {
        BillRow r;
        r.matId = sMatID;
        r.matSe = p.matSe;
        r.qty = Requirement(p.maQty, dQty, b->dbQty);
        r.dbQty = p.maQty;
        r.umQty = p.umQty;
        r.dbText = p.pText;
        r.seqNr = p.posNr.trimmed().isEmpty() ? p.seqNr : WholeNumber(p.posNr).value_or(p.seqNr);
        if (dispo)
            r.dispo = dispo->value(p.key);
        r.maText = p.mText;
        r.typMid = p.typMid;
        r.state = p.state;
        r.tipAp = p.tipAp;
        r.supId = p.suppId;
        rows.push_back(std::move(r));
    }
    return rows;
}

BillRows cBillService::CompactRows(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool explodeAll,
                                   bool excludeNotDispo)
{
    const Structure s = Load({sMatID}, sDBType, true);
    CheckCycles(s, sMatID);
    if (!Visit(s, sMatID, sDBType))
        return {};
    const QHash<QString, Quantity> dispo = Availability(s, sMatID, true);
    return Compact(s, dispo, sMatID, dQty, sDBType, explodeAll, excludeNotDispo);
}

namespace {

// A compact row shows the parent and the texts of its position.
void TakeTexts(BillRow& r, const QString& parent, const cBillService::Position& p)
{
    r.matId = parent;
    r.matSe = p.matSe;
    r.umQty = p.umQty;
    r.dbText = p.pText;
    r.maText = p.mText;
    r.typMid = p.typMid;
    r.state = p.state;
    r.tipAp = p.tipAp;
    r.supId = p.suppId;
}

// The all-level compact explosion (every position kept) over a structure
// read once, for one parent or many in turn. Each bill is numbered and
// checked at its first visit, so a walk costs an array step per occurrence
// instead of two lookups by code.
class CompactWalk
{
public:
    using Bill = cBillService::Bill;
    using Position = cBillService::Position;
    // The bill to explode under a code (null: none, or without positions); throws for a damaged one.
    using VisitFn = std::function<const Bill*(const QString& key, const QString& item)>;

    explicit CompactWalk(VisitFn visit)
        : m_visit(std::move(visit))
    {
    }

    // dQty 0 on entry becomes the bill's base quantity.
    // Every occurrence under the parent item, depth first in list order:
    // visit(node, position, requirement). dQty 0 on entry becomes the bill's
    // base quantity; false when the item has no bill to explode.
    template <class Visit>
    bool Walk(const QString& item, Quantity& dQty, Visit&& visit)
    {
        const QString key = Key(item);
        const Node& root = Open(NodeOf(key), key, item);
        if (!root.bill)
            return false;
        if (dQty.IsZero())
            dQty = root.bill->dbQty;
        const auto walk = [&](const auto& self, const Node& n, Quantity q) -> void {
            for (const Edge& e : n.edges) {
                const Position& p = *e.pos;
                const Quantity req = Requirement(p.maQty, q, n.bill->dbQty);
                visit(e.node, p, req);
                // A zero requirement explodes the sub-bill for its base quantity.
                const Node& sub = Open(e.node, p.key, p.matSe);
                if (sub.bill)
                    self(self, sub, req.IsZero() ? sub.bill->dbQty : req);
            }
        };
        walk(walk, root, dQty);
        return true;
    }

    // The compact list of one parent.
    BillRows Rows(const QString& item, Quantity& dQty, const QHash<QString, Quantity>& dispo)
    {
        BillRows rows;
        std::vector<const Position*> last; // per row: the occurrence met last, whose texts it shows
        std::vector<qint32> touched;
        Walk(item, dQty, [&](qint32 node, const Position& p, Quantity req) {
            qint32& slot = Slot(node);
            if (slot < 0) {
                slot = qint32(rows.size());
                touched.push_back(node);
                rows.emplace_back();
                rows.back().dispo = DispoOf(node, p.key, dispo);
                last.push_back(&p);
            } else {
                last[size_t(slot)] = &p;
            }
            BillRow& r = rows[size_t(slot)];
            r.level += 1;
            r.qty += req;
            r.dbQty += p.maQty;
        });
        for (qint32 node : touched)
            m_slot[size_t(node)] = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            TakeTexts(rows[i], item, *last[i]);
        return rows;
    }

    // The requirements of many parents summed per component, each component
    // once in the order the parents' lists first list it.
    std::vector<cBillService::ComponentTotal> Totals(const QStringList& items, const std::vector<Quantity>& qtys)
    {
        std::vector<cBillService::ComponentTotal> totals;
        std::vector<const Position*> spelt; // per total: its code as the first parent's list shows it
        for (qsizetype i = 0; i < items.size(); ++i) {
            Quantity q = i < qsizetype(qtys.size()) ? qtys[size_t(i)] : Quantity();
            Walk(items[i], q, [&](qint32 node, const Position& p, Quantity req) {
                qint32& slot = Slot(node);
                if (slot < 0) {
                    slot = qint32(totals.size());
                    totals.push_back({QString(), Quantity(), i});
                    spelt.push_back(&p);
                } else if (totals[size_t(slot)].parent == i) {
                    spelt[size_t(slot)] = &p;
                }
                totals[size_t(slot)].qty += req;
            });
        }
        for (size_t t = 0; t < totals.size(); ++t)
            totals[t].matSe = spelt[t]->matSe;
        for (qint32& slot : m_slot)
            slot = -1;
        return totals;
    }

private:
    struct Edge
    {
        qint32 node;
        const Position* pos;
    };
    struct Node
    {
        bool open = false;
        const Bill* bill = nullptr;
        std::vector<Edge> edges;
    };

    // The availability of a node's item, looked up once for all the lists
    // built from the same availability.
    Quantity DispoOf(qint32 node, const QString& key, const QHash<QString, Quantity>& dispo)
    {
        if (m_dispoFrom != &dispo) {
            m_dispoFrom = &dispo;
            m_dispo.clear();
        }
        if (m_dispo.size() <= size_t(node))
            m_dispo.resize(m_nodes.size());
        std::optional<Quantity>& d = m_dispo[size_t(node)];
        if (!d)
            d = dispo.value(key);
        return *d;
    }
    qint32& Slot(qint32 node)
    {
        if (m_slot.size() <= size_t(node))
            m_slot.resize(m_nodes.size(), -1);
        return m_slot[size_t(node)];
    }
    qint32 NodeOf(const QString& key)
    {
        if (const auto it = m_ids.constFind(key); it != m_ids.constEnd())
            return *it;
        const qint32 id = qint32(m_nodes.size());
        m_ids.insert(key, id);
        m_nodes.emplace_back();
        return id;
    }
    const Node& Open(qint32 id, const QString& key, const QString& item)
    {
        if (!m_nodes[size_t(id)].open) {
            const Bill* b = m_visit(key, item);
            std::vector<Edge> edges;
            if (b) {
                edges.reserve(b->positions.size());
                for (const Position& p : b->positions)
                    edges.push_back({NodeOf(p.key), &p});
            }
            Node& n = m_nodes[size_t(id)];
            n.bill = b;
            n.edges = std::move(edges);
            n.open = true;
        }
        return m_nodes[size_t(id)];
    }

    VisitFn m_visit;
    QHash<QString, qint32> m_ids;
    std::deque<Node> m_nodes; // stays in place as it grows
    std::vector<qint32> m_slot; // node -> row of the list being built, -1 none
    const QHash<QString, Quantity>* m_dispoFrom = nullptr;
    std::vector<std::optional<Quantity>> m_dispo; // node -> its availability in m_dispoFrom
};

} // namespace

std::vector<BillRows> cBillService::CompactRowsSet(const QStringList& items, const std::vector<Quantity>& qtys,
                                                   const QString& sDBType, bool withDispo)
{
    std::vector<BillRows> lists(size_t(items.size()));
    if (items.isEmpty())
        return lists;
    const Structure s = Load(items, sDBType, true);
    CheckCycles(s, items);
    // The availability of every component once, for all the lists.
    QHash<QString, Quantity> dispo;
    if (withDispo)
        dispo = Availability(s, QString(), true);
    // One walk over the structure for all the lists: each bill is opened once.
    CompactWalk walk([&](const QString& key, const QString& item) { return VisitKey(s, key, item, sDBType); });
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!Visit(s, items[i], sDBType))
            continue;
        Quantity q = i < qsizetype(qtys.size()) ? qtys[size_t(i)] : Quantity();
        lists[size_t(i)] = walk.Rows(items[i], q, dispo);
    }
    return lists;
}

std::vector<cBillService::ComponentTotal> cBillService::CompactTotals(const QStringList& items,
                                                                      const std::vector<Quantity>& qtys,
                                                                      const QString& sDBType, bool everyBill)
{
    if (items.isEmpty())
        return {};
    const Structure s = Load(items, sDBType, true, everyBill);
    CheckCycles(s, items);
    CompactWalk walk([&](const QString& key, const QString& item) { return VisitKey(s, key, item, sDBType); });
    return walk.Totals(items, qtys);
}

BillRows cBillService::Compact(const Structure& s, const QHash<QString, Quantity>& dispo, const QString& sMatID,
                               Quantity& dQty, const QString& sDBType, bool explodeAll, bool excludeNotDispo) const
{
    BillRows rows;
    QHash<QString, size_t> index;
    if (explodeAll) {
        CompactWalk walk([&](const QString& key, const QString& item) { return VisitKey(s, key, item, sDBType); });
        return walk.Rows(sMatID, dQty, dispo);
    }
    // One more occurrence of a position in a compact row.
    auto Add = [&sMatID](BillRow& r, const Position& p, Quantity req) {
        r.level += 1;
        r.qty += req;
        r.dbQty += p.maQty;
        TakeTexts(r, sMatID, p);
    };
    // The structure has no cycle: the recursion ends.
    std::function<void(const QString&, Quantity, Quantity*, bool)> level = [&](const QString& x, Quantity q,
                                                                              Quantity* caller, bool N) {
        const Bill* b = Visit(s, x, sDBType);
        if (!b)
            return;
        if (q.IsZero()) {
            q = b->dbQty;
            if (caller)
                *caller = q;
        }
        for (const Position& p : b->positions) {
            const QString& key = p.key;
            const Quantity req = Requirement(p.maQty, q, b->dbQty);
            const auto at = index.constFind(key);
            if (explodeAll) {
                // Every row is kept: updated in place, without a copy.
                const size_t pos = at != index.constEnd() ? *at : rows.size();
                if (pos == rows.size()) {
                    index.insert(key, pos);
                    rows.emplace_back();
                    rows.back().dispo = dispo.value(key);
                }
                BillRow& r = rows[pos];
                Add(r, p, req);
                level(p.matSe, req, nullptr, true);
                continue;
            }
            BillRow r;
            if (at != index.constEnd()) {
                r = rows[*at];
            } else {
                r.dispo = dispo.value(key);
            }
            Add(r, p, req);
            auto keep = [&] {
                if (at != index.constEnd()) {
                    rows[*at] = r;
                } else {
                    index.insert(key, rows.size());
                    rows.push_back(r);
                }
            };
            if (explodeAll) {
                keep();
                level(p.matSe, req, nullptr, true);
            } else if (!s.value(key).hasHeader) {
                keep();
            } else if (r.qty > r.dispo.value_or(Quantity())) {
                if (!N)
                    keep();
                level(p.matSe, req, nullptr, true);
            } else {
                keep();
            }
        }
    };
    level(sMatID, dQty, &dQty, excludeNotDispo);
    return rows;
}

RecordsetPtr cBillService::ToRecordset(const BillRows& rows, ListKind kind)
{
    RecordsetPtr rs = Recordset::Create();
    auto& f = rs->Fields();
    if (kind != ListKind::Level)
        f.Append(QStringLiteral("LEVEL"), adInteger);
    f.Append(QStringLiteral("MATID"), adVarChar, 50);
    f.Append(QStringLiteral("MATSE"), adVarChar, 50);
    f.Append(QStringLiteral("QTY"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("DBQTY"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("UMQTY"), adVarChar, 5);
    f.Append(QStringLiteral("DBTEXT"), adVarChar, 80);
    if (kind == ListKind::Level)
        f.Append(QStringLiteral("SEQNR"), adInteger);
    else
        f.Append(QStringLiteral("SEQNR"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("DISPO"), adNumeric, 0, adFldUnspecified, 6);
    f.Append(QStringLiteral("MATEXT"), adVarChar, 40);
    f.Append(QStringLiteral("TYPMID"), adVarChar, 6);
    f.Append(QStringLiteral("STATE"), adVarChar, 2);
    f.Append(QStringLiteral("TIPAP"), adVarChar, 2);
    f.Append(QStringLiteral("SUPID"), adInteger);
    f.Append(QStringLiteral("SUBLEV"), adBoolean);
    // The rows in one pass: the set takes its values as SetValue would.
    const int o = kind == ListKind::Level ? -1 : 0;
    const size_t cols = size_t(f.Count());
    std::vector<QVariant> cells(rows.size() * cols);
    QVariant* c = cells.data();
    for (const BillRow& r : rows) {
        if (kind != ListKind::Level)
            c[0] = r.level;
        c[o + 1] = r.matId;
        c[o + 2] = r.matSe;
        c[o + 3] = QVariant::fromValue(r.qty);
        c[o + 4] = QVariant::fromValue(r.dbQty);
        c[o + 5] = r.umQty;
        c[o + 6] = r.dbText;
        if (r.seqNr)
            c[o + 7] = *r.seqNr;
        if (r.dispo)
            c[o + 8] = QVariant::fromValue(*r.dispo);
        c[o + 9] = r.maText;
        c[o + 10] = r.typMid;
        c[o + 11] = r.state;
        c[o + 12] = r.tipAp;
        c[o + 13] = r.supId;
        if (r.subLev)
            c[o + 14] = true;
        c += cols;
    }
    return FabricatedWithRows(*rs, std::move(cells));
}

RecordsetPtr cBillService::GetMultiDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType)
{
    return ToRecordset(MultiRows(sMatID, dQty, sDBType), ListKind::Multi);
}

RecordsetPtr cBillService::GetDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType, bool getDispo)
{
    return ToRecordset(LevelRows(sMatID, dQty, sDBType, getDispo), ListKind::Level);
}

RecordsetPtr cBillService::GetCompDBList(const QString& sMatID, Quantity& dQty, const QString& sDBType,
                                         bool ExplodeAllDBDispo, bool ExcludeNotDispo)
{
    return ToRecordset(CompactRows(sMatID, dQty, sDBType, ExplodeAllDBDispo, ExcludeNotDispo), ListKind::Compact);
}

// ---- The cycle guard ---------------------------------------------------------------------------

namespace {

// Breadth first from start through the stored bills of the type until a
// position holds target: the codes from start to target, or empty.
QStringList Walk(clsDB& db, const QString& start, const QString& target, const QString& type, bool locking)
{
    const QString lock = locking && db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString();
    QHash<QString, QString> predecessor; // key -> key of the bill holding it
    QHash<QString, QString> code{{Key(start), start}};
    QSet<QString> visited{Key(start)};
    QStringList frontier{start};
    qint64 reads = 0;
    while (!frontier.isEmpty()) {
        QStringList next;
        QStringList found;
        ReadChunks(db,
                   QStringLiteral("SELECT MATID, MATSE FROM MDISB2 WHERE TDBID = ? AND MATID IN (%1) "
                                  "ORDER BY MATID, MATSE")
                       + lock,
                   {type}, frontier, reads, [&](std::vector<QVariant>& v) {
                       if (!found.isEmpty())
                           return;
                       const QString parent = Text(v[0]);
                       const QString component = Text(v[1]);
                       if (Key(component) == Key(target)) {
                           for (QString k = Key(parent);; k = predecessor.value(k)) {
                               found.prepend(code.value(k));
                               if (k == Key(start))
                                   break;
                           }
                           found << component;
                           return;
                       }
                       if (visited.contains(Key(component)))
                           return;
                       visited.insert(Key(component));
                       predecessor.insert(Key(component), Key(parent));
                       code.insert(Key(component), component);
                       next << component;
                   });
        if (!found.isEmpty())
            return found;
        frontier = next;
    }
    return {};
}

} // namespace

QStringList cBillService::CyclePath(clsDB& db, const QString& parent, const QString& component, const QString& type,
                                    bool locking)
{
    if (Key(parent) == Key(component))
        return {parent, component};
    QStringList path = Walk(db, component, parent, type, locking);
    if (!path.isEmpty())
        path.prepend(parent);
    return path;
}

QStringList cBillService::StoredCycle(clsDB& db, const QString& parent, const QString& type, bool locking)
{
    return Walk(db, parent, parent, type, locking);
}

QString cBillService::CycleText(const QStringList& path)
{
    return QStringLiteral("Attenzione: distinta ciclica (") + path.join(QStringLiteral(" > "))
         + QStringLiteral("): un materiale non può contenere se stesso, né direttamente né tramite i suoi componenti.");
}

void cBillService::LockCycles(clsDB& db, const QString& type)
{
    RetryingUnit::LockSeries(db, QStringLiteral("MDISB2"), {type.trimmed().toUpper()});
}

void cBillService::CheckPair(clsDB& db, const QString& parent, const QString& /*component*/, const QString& type)
{
    // Under the guard no other unit adds positions of the type: plain reads
    // see what every earlier holder committed, and lock nothing a unit
    // editing a component's bill would wait for.
    const QStringList path = StoredCycle(db, parent, type, false);
    if (!path.isEmpty())
        throw TorvikError(CycleRefused, QStringLiteral("cDisBas"), CycleText(path));
}

