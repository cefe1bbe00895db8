/*
 * Reads a data-shape command and builds the hierarchical recordset it describes. Parse walks the
 * text once with Reader, whose methods each take one piece and move the position on, and refuses
 * whatever departs from the two known forms. Relate then works on rows already fetched: it copies
 * both sets, files the child rows under a text key made from their relation fields, and gives each
 * parent row a recordset of the child rows with the same key. Running the selects between the two
 * steps is left to the caller.
 */
#include "RecordsetShape.h"

#include "DataError.h"
#include "RecordsetCore.h"
#include "SqlText.h"
#include "ValueRules.h"
#include "Variant.h"

#include <QHash>

namespace {

const QString Source = QStringLiteral("clsDB");

[[noreturn]] void Refuse(const QString& text, const QString& why)
{
    DataError::Throw(DataError::InvalidArgument, Source,
                     QStringLiteral("Comando SHAPE non riconosciuto (%1): %2").arg(why, text.simplified()));
}

// Reads the command left to right.
class Reader
{
public:
    // The text is held by reference, so it must outlive the reader; Parse keeps both within one
    // call.
    explicit Reader(const QString& text) : m_text(text) {}

    void Space()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool AtEnd()
    {
        Space();
        return m_pos >= m_text.size();
    }
    // A keyword, in any case, followed by something that is not part of a word.
    bool Keyword(QLatin1StringView word)
    {
        Space();
        const qsizetype end = m_pos + word.size();
        if (end > m_text.size() || QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Without this test a name that begins with the keyword would be cut: in "ASSET" the AS
        // would be taken and "SET" left as the name. A bracket may follow directly, so "AS[x]"
        // still reads as keyword and name.
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }
    bool Char(QChar c)
    {
        Space();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // The text between braces; braces inside literals and quoted names do not count.
    std::optional<QString> Braced()
    {
        if (!Char(u'{'))
            return std::nullopt;
        const qsizetype start = m_pos;
        int depth = 1;
        // The select is split into SQL tokens so that only real braces count: in "{select '}' as
        // x}" the first closing brace sits in a literal and is passed over. Token positions are
        // relative to start, hence the additions below.
        for (const SqlText::Token& t : SqlText::Tokenize(QStringView(m_text).mid(start))) {
            if (t.kind != SqlText::TokenKind::Punct && t.kind != SqlText::TokenKind::Placeholder)
                continue;
            for (qsizetype i = 0; i < t.len; ++i) {
                const QChar c = m_text[start + t.pos + i];
                if (c == u'{')
                    ++depth;
                else if (c == u'}' && --depth == 0) {
                    // The position moves past the closing brace while the text returned stops
                    // before it. If the braces never balance, the result is nullopt and Parse
                    // refuses the command.
                    m_pos = start + t.pos + i + 1;
                    return m_text.mid(start, t.pos + i).trimmed();
                }
            }
        }
        return std::nullopt;
    }
    // A name, plain or in brackets.
    std::optional<QString> Name()
    {
        Space();
        if (Char(u'[')) {
            // A bracketed name ends at the first closing bracket and may hold blanks, as in "[POS
            // ID]". Empty brackets give no name.
            const qsizetype close = m_text.indexOf(u']', m_pos);
            if (close < 0)
                return std::nullopt;
            const QString name = m_text.mid(m_pos, close - m_pos).trimmed();
            m_pos = close + 1;
            return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        return m_pos > start ? std::optional<QString>(m_text.mid(start, m_pos - start)) : std::nullopt;
    }
    // "[AS] name"
    std::optional<QString> Alias()
    {
        // The result is ignored on purpose, since the word AS may be missing.
        Keyword(QLatin1StringView("AS"));
        return Name();
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

// A key under which related rows meet: texts as the database compares them.
QString RelateKey(const QVariant& v)
{
    if (!HasValue(v))
        return QString();
    // The letter in front keeps the types apart: the number 5 becomes "n5" and the text "5"
    // becomes "t5", so they never meet. Numbers go through double, so an integer 5 meets a decimal
    // 5 whatever their column types.
    if (ValueRules::IsNumber(v))
        return u'n' + QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return u'd' + v.toDateTime().toString(Qt::ISODate);
    QString t = v.toString();
    while (t.endsWith(u' '))
        t.chop(1);
    // The prefix also makes an empty text a key of its own, "t", distinct from the empty string
    // that stands for no value.
    return u't' + t.toCaseFolded();
}

// One key for all relation fields of a row, or an empty string as soon as one of them has no
// value. The separator after each part keeps ("a", "bc") from giving the same key as ("ab", "c").
QString JoinedKey(const QVariant* row, const std::vector<int>& fields)
{
    QString key;
    for (int f : fields) {
        const QString k = RelateKey(row[f]);
        if (k.isEmpty())
            return QString();
        key += k + QChar(0x1F);
    }
    return key;
}

// Turns field names into positions once, before the rows are walked, so that a misspelt field is
// reported even when a set is empty.
std::vector<int> FieldIndexes(const Recordset& rs, const QStringList& names, const QString& rowset)
{
    std::vector<int> out;
    for (const QString& n : names) {
        const int i = rs.FieldIndex(n);
        if (i < 0)
            DataError::Throw(DataError::ItemNotFound, Source,
                             QStringLiteral("Il campo %1 della relazione non esiste nel rowset %2").arg(n, rowset));
        out.push_back(i);
    }
    return out;
}

// A read-only in-memory core with the fields of rs and the rows it shows.
std::shared_ptr<RecordsetCore> Snapshot(Recordset& rs)
{
    auto core = std::make_shared<RecordsetCore>();
    for (int i = 0; i < rs.FieldCount(); ++i) {
        FieldInfo f = rs.Info(i);
        f.writable = false;
        core->fields.push_back(std::move(f));
    }
    core->Index();
    // The walk uses a clone, and only the rows that clone shows are copied.
    const RecordsetPtr cursor = rs.Clone();
    for (cursor->MoveFirst(); !cursor->Eof(); cursor->MoveNext()) {
        const int row = core->AppendRow();
        for (int i = 0; i < core->Cols(); ++i)
            core->Cell(row, i) = cursor->Value(i);
    }
    return core;
}

} // namespace

namespace RecordsetShape {

std::optional<Command> Parse(const QString& text)
{
    Reader r(text);
    // A text that does not begin with SHAPE is an ordinary statement and gives nullopt. From here
    // on a mismatch throws instead, since the caller has clearly sent a shape command.
    if (!r.Keyword(QLatin1StringView("SHAPE")))
        return std::nullopt;
    Command c;
    const auto sql = r.Braced();
    if (!sql || sql->isEmpty())
        Refuse(text, QStringLiteral("manca il comando tra parentesi graffe"));
    c.sql = *sql;
    const auto name = r.Alias();
    if (!name)
        Refuse(text, QStringLiteral("manca il nome del rowset"));
    c.name = *name;
    // The short form ends here, with childSql empty, which is what HasChild tests.
    if (r.AtEnd())
        return c;
    if (!r.Keyword(QLatin1StringView("APPEND")) || !r.Char(u'('))
        Refuse(text, QStringLiteral("atteso APPEND"));
    const auto childSql = r.Braced();
    if (!childSql || childSql->isEmpty())
        Refuse(text, QStringLiteral("manca il comando del rowset figlio"));
    c.childSql = *childSql;
    const auto childName = r.Alias();
    if (!childName)
        Refuse(text, QStringLiteral("manca il nome del rowset figlio"));
    c.childName = *childName;
    if (!r.Keyword(QLatin1StringView("RELATE")))
        Refuse(text, QStringLiteral("atteso RELATE"));
    // At least one pair is required, and the two lists grow together, so entry i of one always
    // belongs to entry i of the other.
    do {
        const auto parentField = r.Name();
        if (!parentField || !r.Keyword(QLatin1StringView("TO")))
            Refuse(text, QStringLiteral("relazione non valida"));
        const auto childField = r.Name();
        if (!childField)
            Refuse(text, QStringLiteral("relazione non valida"));
        c.relateParent << *parentField;
        c.relateChild << *childField;
    } while (r.Char(u','));
    if (!r.Char(u')'))
        Refuse(text, QStringLiteral("attesa la parentesi di chiusura"));
    const auto chapter = r.Alias();
    if (!chapter)
        Refuse(text, QStringLiteral("manca il nome del capitolo"));
    c.chapterName = *chapter;
    if (!r.AtEnd())
        Refuse(text, QStringLiteral("testo in eccesso dopo il comando"));
    return c;
}

RecordsetPtr Relate(Recordset& parent, Recordset& child, const Command& shape)
{
    const std::vector<int> parentKeys = FieldIndexes(parent, shape.relateParent, shape.name);
    const std::vector<int> childKeys = FieldIndexes(child, shape.relateChild, shape.childName);

    const std::shared_ptr<RecordsetCore> children = Snapshot(child);
    // Filing the child rows by key first means each parent row needs one lookup instead of a pass
    // over all children. Row numbers are added in ascending order, which keeps the child's order
    // inside every chapter.
    QHash<QString, std::vector<int>> byKey;
    for (int r = 0; r < children->rows; ++r) {
        const QString key = JoinedKey(children->Row(r), childKeys);
        if (!key.isEmpty())
            byKey[key].push_back(r);
    }

    auto info = std::make_shared<ChapterInfo>();
    info->shapeName = shape.childName;
    info->fields = children->fields;
    info->relateParent = shape.relateParent;
    info->relateChild = shape.relateChild;

    const std::shared_ptr<RecordsetCore> top = Snapshot(parent);
    const int chapter = top->Cols();
    FieldInfo f;
    f.name = shape.chapterName;
    f.kind = ColumnKind::Chapter;
    f.type = adChapter;
    f.chapter = info;
    std::vector<QVariant> cells;
    // The table is rebuilt because every row grows by one cell: with 3 parent fields, row 2 starts
    // at cell 8 instead of 6.
    cells.reserve(size_t(top->rows) * size_t(chapter + 1));
    for (int r = 0; r < top->rows; ++r) {
        for (int c = 0; c < chapter; ++c)
            cells.push_back(std::move(top->Cell(r, c)));
        auto rows = std::make_shared<RecordsetCore>();
        rows->fields = children->fields;
        rows->byName = children->byName;
        rows->reshapeName = shape.childName;
        // The key is read from the new table, because the parent's cells have just been moved out
        // of top.
        const QString key = JoinedKey(cells.data() + size_t(r) * size_t(chapter + 1), parentKeys);
        if (!key.isEmpty())
            for (int cr : byKey.value(key)) {
                const int row = rows->AppendRow();
                for (int c = 0; c < rows->Cols(); ++c)
                    rows->Cell(row, c) = children->Cell(cr, c);
            }
        // A parent row without related children still gets a recordset, an empty one, so code
        // reading the chapter finds a set in every row.
        cells.push_back(QVariant::fromValue(std::make_shared<Recordset>(rows)));
    }
    top->fields.push_back(f);
    top->cells = std::move(cells);
    // The name index is rebuilt after the chapter field joined the list, or the chapter could not
    // be found by name.
    top->Index();
    top->reshapeName = shape.name;
    return std::make_shared<Recordset>(top);
}

} // namespace RecordsetShape
