/*
 * Turns criterion text into a flat list of nodes that can be tested against one row after another,
 * and turns a sort list into field indices. Lex cuts the text into tokens, then the Parser
 * descends through OR, AND and single tests, appending nodes to the filter being built. Field
 * names are resolved and literals converted once, during compiling, so Eval only reads cells by
 * index and compares. The finished filter keeps no link to the RecordsetCore: its indices stand
 * for the field order the core had at compile time.
 */
#include "RecordsetFilter.h"

#include "DataError.h"
#include "RecordsetCore.h"
#include "ValueRules.h"
#include "Variant.h"

namespace {

const QString Source = QStringLiteral("Recordset");

// Keywords have no kind of their own: AND, OR, LIKE, IS, NOT and NULL arrive as Ident and are told
// apart by Is.
enum class Tok { Ident, Str, Num, Date, Op, LParen, RParen, End };

struct Token
{
    Tok kind = Tok::End;
    QString text;
};

// Both texts go in through one arg call, which substitutes in a single pass, so a criterion
// holding LIKE '%2' is shown as typed; chained calls would replace the marker inside it. Callers
// rely on this not returning: Literal dereferences its parsed date right after the check.
[[noreturn]] void Bad(const QString& criterion, const QString& why)
{
    DataError::Throw(DataError::InvalidArgument, Source,
                     QStringLiteral("Criterio non valido \"%1\": %2").arg(criterion, why));
}

// The index returned is never negative, which lets Eval use a node's field on the row without a
// check.
int FieldOf(const RecordsetCore& core, const QString& name)
{
    const int i = core.IndexOf(name);
    if (i < 0)
        DataError::Throw(DataError::ItemNotFound, Source,
                         QStringLiteral("Elemento non trovato nell'insieme: il campo '%1' non esiste").arg(name));
    return i;
}

// The first character of a token decides its kind. Unclosed quotes, # or [ throw here, before the
// parser has looked at a single field name.
std::vector<Token> Lex(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            QString text;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote stands for one quote: 'it''s' gives it's. The other kind of
                    // quote is an ordinary character, so "it's" needs no doubling.
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed)
                Bad(s, QStringLiteral("testo senza apice di chiusura"));
            t.kind = Tok::Str;
            t.text = text;
            i = j;
        } else if (c == u'#') {
            const qsizetype j = s.indexOf(u'#', i + 1);
            if (j < 0)
                Bad(s, QStringLiteral("data senza # di chiusura"));
            t.kind = Tok::Date;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'[') {
            const qsizetype j = s.indexOf(u']', i + 1);
            if (j < 0)
                Bad(s, QStringLiteral("nome di campo senza ] di chiusura"));
            t.kind = Tok::Ident;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            qsizetype j = i + 1;
            // Takes a second character only for an = or for the > of <>. Thus A>=-5 yields A, >=
            // and -5, while => falls apart into two operators and is rejected by the parser.
            if (j < n && (s[j] == u'=' || (c == u'<' && s[j] == u'>')))
                ++j;
            t.kind = Tok::Op;
            t.text = s.mid(i, j - i);
            if (t.text == u"!")
                Bad(s, QStringLiteral("operatore sconosciuto"));
            i = j;
        } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < n && (s[i + 1].isDigit() || s[i + 1] == u'.'))) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            t.kind = Tok::Num;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            // A point is part of the name, so T.F stays one token and goes to the field look-up
            // whole.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            Bad(s, QStringLiteral("carattere inatteso '%1'").arg(c));
        }
        out.push_back(t);
    }
    // The closing End token keeps the list non-empty. Peek and Next depend on it to stay in range,
    // even for empty text.
    out.push_back(Token{});
    return out;
}

// A quoted 'and' is a Str token and so does not pass for the keyword.
bool Is(const Token& t, const char* word)
{
    return t.kind == Tok::Ident && t.text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

// Translates character by character: AB%_1 becomes \AAB.*.1\z. The anchors make the pattern cover
// the whole text, and \z is used because $ would also match before a final line break. The dot has
// to match line breaks too, or % would stop at the end of a line in a multi-line text.
QRegularExpression LikePattern(const QString& pattern)
{
    QString rx = QStringLiteral("\\A");
    for (const QChar c : pattern) {
        if (c == u'%' || c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += QStringLiteral("\\z");
    return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// Recursive descent: Criterion calls Term, Term calls Factor, and Factor calls Criterion again
// inside parentheses. Each returns the index of the node that heads what it read. The text and the
// core are held by reference, so both must outlive the parser; Compile keeps it only for one call.
class RecordsetFilter::Parser
{
public:
    Parser(const QString& text, const RecordsetCore& core, RecordsetFilter& out)
        : m_text(text), m_core(core), m_out(out), m_tokens(Lex(text))
    {
    }

    // AND binds tighter because Term collects its ANDs before an OR is looked for. A=1 OR B=2 AND
    // C=3 stores the tests as nodes 0, 1 and 2, then And(1,2) as 3 and Or(0,3) as 4, which is the
    // root.
    int Criterion()
    {
        int left = Term();
        while (Is(Peek(), "OR")) {
            ++m_pos;
            left = Join(Node::Or, left, Term());
        }
        return left;
    }

    // Criterion stops at the first token it cannot use. Without this check the rest of A=1 B=2
    // would be dropped silently and the filter would match too many rows.
    void ExpectEnd()
    {
        if (Peek().kind != Tok::End)
            Bad(m_text, QStringLiteral("testo in più dopo \"%1\"").arg(Peek().text));
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    // Stays on the End token instead of moving past it. The direct ++m_pos elsewhere follows a
    // Peek that matched a real token, so it cannot overrun either.
    const Token& Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    // Children are linked by index, since push_back may move the nodes and would leave pointers
    // dangling.
    int Join(Node::Kind kind, int left, int right)
    {
        Node n;
        n.kind = kind;
        n.left = left;
        n.right = right;
        m_out.m_nodes.push_back(n);
        return int(m_out.m_nodes.size()) - 1;
    }

    int Term()
    {
        int left = Factor();
        while (Is(Peek(), "AND")) {
            ++m_pos;
            left = Join(Node::And, left, Factor());
        }
        return left;
    }

    int Factor()
    {
        // Parentheses leave no node behind; they only decide which index is returned.
        if (Peek().kind == Tok::LParen) {
            ++m_pos;
            const int inner = Criterion();
            if (Next().kind != Tok::RParen)
                Bad(m_text, QStringLiteral("manca la parentesi di chiusura"));
            return inner;
        }
        const Token name = Next();
        if (name.kind != Tok::Ident || Is(name, "AND") || Is(name, "OR"))
            Bad(m_text, QStringLiteral("atteso un nome di campo"));
        Node n;
        n.field = FieldOf(m_core, name.text);
        const Token op = Next();
        if (Is(op, "IS")) {
            bool negate = false;
            if (Is(Peek(), "NOT")) {
                negate = true;
                ++m_pos;
            }
            if (!Is(Next(), "NULL"))
                Bad(m_text, QStringLiteral("atteso NULL dopo IS"));
            n.op = negate ? Op::IsNotNull : Op::IsNull;
        } else if (Is(op, "LIKE") || (Is(op, "NOT") && Is(Peek(), "LIKE"))) {
            // For NOT LIKE, op holds the NOT and the LIKE has only been peeked at, so it is
            // skipped here before the pattern is read.
            if (Is(op, "NOT"))
                ++m_pos;
            n.op = Is(op, "NOT") ? Op::NotLike : Op::Like;
            const Token v = Next();
            if (v.kind != Tok::Str && v.kind != Tok::Num)
                Bad(m_text, QStringLiteral("atteso un modello dopo LIKE"));
            n.pattern = LikePattern(v.text);
        } else if (op.kind == Tok::Op) {
            static const struct { const char16_t* text; Op op; } ops[] = {
                {u"=", Op::Eq}, {u"==", Op::Eq}, {u"<>", Op::Ne}, {u"!=", Op::Ne}, {u"<", Op::Lt},
                {u">", Op::Gt}, {u"<=", Op::Le}, {u">=", Op::Ge}};
            bool found = false;
            for (const auto& o : ops)
                if (op.text == QStringView(o.text)) {
                    n.op = o.op;
                    found = true;
                }
            if (!found)
                Bad(m_text, QStringLiteral("operatore sconosciuto \"%1\"").arg(op.text));
            const Token v = Next();
            // A comparison with NULL is turned into a null test, because Eval answers false to a
            // comparison on a missing value and A = NULL would then match no row.
            if (Is(v, "NULL")) {
                if (n.op != Op::Eq && n.op != Op::Ne)
                    Bad(m_text, QStringLiteral("NULL si confronta solo con = o <>"));
                n.op = n.op == Op::Eq ? Op::IsNull : Op::IsNotNull;
            } else {
                n.value = Literal(v, m_core.fields[size_t(n.field)]);
            }
        } else {
            Bad(m_text, QStringLiteral("atteso un operatore dopo %1").arg(name.text));
        }
        m_out.m_nodes.push_back(n);
        return int(m_out.m_nodes.size()) - 1;
    }

    // The literal in the field's own type where it reads as one, so the
    // comparison of each row is a plain one.
    QVariant Literal(const Token& v, const FieldInfo& f)
    {
        QVariant raw;
        switch (v.kind) {
        case Tok::Str:
            raw = v.text;
            break;
        case Tok::Date: {
            const auto d = ParseDateText(v.text);
            if (!d)
                Bad(m_text, QStringLiteral("data non valida #%1#").arg(v.text));
            // A date without a time becomes a QDate, not a QDateTime at midnight.
            raw = d->hasTime ? QVariant(d->value) : QVariant(d->value.date());
            break;
        }
        case Tok::Num:
            // For a text field the number keeps its typed form: CODE = 007 compares with "007",
            // not with 7.
            if (IsTextKind(f.kind))
                return QVariant(v.text);
            if (v.text.contains(u'.'))
                raw = v.text.toDouble();
            else
                raw = v.text.toLongLong();
            break;
        default:
            Bad(m_text, QStringLiteral("atteso un valore"));
        }
        if (IsNumericKind(f.kind) || IsDateKind(f.kind) || f.kind == ColumnKind::Boolean) {
            try {
                return ValueRules::Coerce(raw, f.kind, 0, false, f.name);
            } catch (const std::exception&) {
                return raw; // not a value of the field's type: compared as it stands
            }
        }
        return raw;
    }

    const QString& m_text;
    const RecordsetCore& m_core;
    RecordsetFilter& m_out;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// Empty or blank text is an error here, as Factor finds no field name; a caller that means "no
// filter" must not compile it.
std::shared_ptr<const RecordsetFilter> RecordsetFilter::Compile(const QString& text, const RecordsetCore& core)
{
    auto f = std::make_shared<RecordsetFilter>();
    Parser p(text, core, *f);
    f->m_root = p.Criterion();
    p.ExpectEnd();
    return f;
}

// Walks the nodes from index, skipping the right side when the left one settles the result. The
// row must hold a cell for each field index used in the criterion.
bool RecordsetFilter::Eval(int index, const QVariant* row) const
{
    const Node& n = m_nodes[size_t(index)];
    switch (n.kind) {
    case Node::And: return Eval(n.left, row) && Eval(n.right, row);
    case Node::Or: return Eval(n.left, row) || Eval(n.right, row);
    case Node::Test: break;
    }
    const QVariant& v = row[n.field];
    const bool missing = !HasValue(v);
    switch (n.op) {
    case Op::IsNull: return missing;
    case Op::IsNotNull: return !missing;
    case Op::Like:
    case Op::NotLike: {
        // A missing value fails NOT LIKE as well as LIKE, as in SQL; the same holds below for <>.
        // Only the null tests can accept such a row.
        if (missing)
            return false;
        const bool m = n.pattern.match(v.toString()).hasMatch();
        return n.op == Op::Like ? m : !m;
    }
    default: break;
    }
    if (missing)
        return false;
    const int c = ValueRules::Compare(v, n.value);
    switch (n.op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
    }
}

std::vector<SortKey> ParseSort(const QString& text, const RecordsetCore& core)
{
    std::vector<SortKey> keys;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        bool desc = false;
        const QString upper = item.toUpper();
        // The direction is cut off before the brackets are looked at: "[F 3] ASC" becomes "[F 3]"
        // and then "F 3". The blank in the suffix keeps a field whose name merely ends in DESC
        // intact.
        if (upper.endsWith(QLatin1StringView(" DESC"))) {
            desc = true;
            item.chop(5);
        } else if (upper.endsWith(QLatin1StringView(" ASC"))) {
            item.chop(4);
        }
        item = item.trimmed();
        if (item.startsWith(u'[') && item.endsWith(u']'))
            item = item.mid(1, item.size() - 2);
        keys.push_back({FieldOf(core, item), desc});
    }
    return keys;
}
