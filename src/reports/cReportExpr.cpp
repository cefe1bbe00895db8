/*
 * Turns the text of a report expression into a tree and computes the tree's value. ParseExpr runs
 * a recursive-descent parser with one method per precedence level, fed one token at a time by
 * Next. EvalExpr walks the finished nodes and asks the ExprContext for fields, parameters, totals
 * and the page number; it changes no node, so one parse can serve many evaluations. Sums and
 * number comparisons meet in a 128-bit integer at nine decimals, which lets values of different
 * fixed scales mix exactly. Syntax errors are thrown as ExprError with their offset in the text.
 */
#include "cReportExpr.h"

#include "Fixed.h"
#include "ValueRules.h"

#include <QDate>
#include <QDateTime>

namespace report {

namespace {

// The text excludes the quotes of a string and the @ of a parameter. The offset points at the
// token's first character and serves the error messages. End is the default kind, so a fresh Token
// means the text is used up.
struct Token
{
    enum Kind { End, Name, Param, String, Number, Punct };
    Kind kind = End;
    QString text;
    int at = 0;
};

// The current token is the one not yet consumed, and each rule stops at the first token it cannot
// use. From loosest to tightest the levels are or, and, not, comparison, &, + and -, primary. So
// 'A' & 1 + 2 = 'A3' reads as ('A' & (1 + 2)) = 'A3' and is true.
class Parser
{
public:
    // Reading the first token here means that the constructor can already throw.
    explicit Parser(const QString& text) : m_s(text) { Next(); }

    ExprPtr Parse()
    {
        ExprPtr e = ParseOr();
        // Without this check "1 2" would be accepted as 1 and the rest silently dropped.
        if (m_tok.kind != Token::End)
            throw ExprError(QStringLiteral("testo inatteso \"%1\" nell'espressione").arg(m_tok.text), m_tok.at);
        return e;
    }

private:
    static std::shared_ptr<ExprNode> Node(ExprNode::Op op) { auto n = std::make_shared<ExprNode>(); n->op = op; return n; }
    bool IsWord(const char* w) const
    {
        // Keywords match in either case and only as Name tokens, so a quoted 'or' stays a string.
        return m_tok.kind == Token::Name && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool IsPunct(const char* p) const { return m_tok.kind == Token::Punct && m_tok.text == QLatin1String(p); }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            throw ExprError(QStringLiteral("atteso \"%1\" nell'espressione").arg(QLatin1String(p)), m_tok.at);
        Next();
    }

    ExprPtr ParseOr()
    {
        ExprPtr left = ParseAnd();
        while (IsWord("or")) {
            Next();
            auto n = Node(ExprNode::Or);
            n->args = {left, ParseAnd()};
            left = n;
        }
        return left;
    }
    ExprPtr ParseAnd()
    {
        ExprPtr left = ParseNot();
        while (IsWord("and")) {
            Next();
            auto n = Node(ExprNode::And);
            n->args = {left, ParseNot()};
            left = n;
        }
        return left;
    }
    ExprPtr ParseNot()
    {
        // Calling itself allows "not not x". Because the operand is a whole comparison, "not a =
        // b" means not (a = b).
        if (IsWord("not")) {
            Next();
            auto n = Node(ExprNode::Not);
            n->args = {ParseNot()};
            return n;
        }
        return ParseCompare();
    }
    ExprPtr ParseCompare()
    {
        ExprPtr left = ParseConcat();
        // There is no loop, so comparisons do not chain: in "a = b = c" the second sign is left
        // over and rejected by the caller.
        if (IsPunct("=") || IsPunct("<>")) {
            // The node is made before Next, which overwrites the token that tells = from <>.
            auto n = Node(IsPunct("=") ? ExprNode::Eq : ExprNode::Ne);
            Next();
            n->args = {left, ParseConcat()};
            return n;
        }
        return left;
    }
    ExprPtr ParseConcat()
    {
        ExprPtr left = ParseSum();
        while (IsPunct("&")) {
            Next();
            auto n = Node(ExprNode::Concat);
            n->args = {left, ParseSum()};
            left = n;
        }
        return left;
    }
    ExprPtr ParseSum()
    {
        ExprPtr left = ParsePrimary();
        // The loop makes the finished left side the first operand of the next node, so 10 - 3 - 2
        // is (10 - 3) - 2 = 5; recursion on the right side would give 9.
        while (IsPunct("+") || IsPunct("-")) {
            auto n = Node(IsPunct("+") ? ExprNode::Add : ExprNode::Sub);
            Next();
            n->args = {left, ParsePrimary()};
            left = n;
        }
        return left;
    }
    // DS.FIELD as one reference.
    void ParseFieldRef(ExprNode& n)
    {
        if (m_tok.kind != Token::Name)
            throw ExprError(QStringLiteral("atteso un campo (DATASET.CAMPO)"), m_tok.at);
        const QString ref = m_tok.text;
        const int dot = ref.indexOf(u'.');
        // The tokenizer keeps dots inside names, so DATASET.FIELD arrives as one token and must
        // hold exactly one dot with text on both sides: A.B passes, while AB, A. and A.B.C are
        // refused.
        if (dot <= 0 || dot == ref.size() - 1 || ref.indexOf(u'.', dot + 1) >= 0)
            throw ExprError(QStringLiteral("riferimento a un campo non valido \"%1\"").arg(ref), m_tok.at);
        n.dataset = ref.left(dot);
        n.name = ref.mid(dot + 1);
        Next();
    }
    ExprPtr ParsePrimary()
    {
        // A copy is needed because Next overwrites m_tok while the cases still read the old
        // token's text and offset.
        const Token t = m_tok;
        switch (t.kind) {
        case Token::String: {
            Next();
            auto n = Node(ExprNode::Literal);
            n->value = t.text;
            return n;
        }
        case Token::Number: {
            Next();
            auto n = Node(ExprNode::Literal);
            // The dot decides the type, and with it the scale of later sums: 2.50 becomes a
            // Quantity, 2 stays a whole number.
            if (t.text.contains(u'.'))
                n->value = QVariant::fromValue(*Quantity::Parse(t.text));
            else
                n->value = t.text.toLongLong();
            return n;
        }
        case Token::Param: {
            Next();
            auto n = Node(ExprNode::Param);
            n->name = t.text;
            return n;
        }
        case Token::Punct:
            if (t.text == QLatin1String("(")) {
                Next();
                // Parentheses start again at the loosest level, so any expression may stand inside
                // them.
                ExprPtr e = ParseOr();
                Expect(")");
                return e;
            }
            if (t.text == QLatin1String("-")) {
                // A negative literal.
                Next();
                if (m_tok.kind != Token::Number)
                    throw ExprError(QStringLiteral("atteso un numero dopo \"-\""), m_tok.at);
                // The value is built as 0 - n, which needs no operator of its own; the
                // whole-number zero does not change the scale, so -2.5 remains a Quantity. Only a
                // number may follow this minus, not a name or a parenthesis.
                auto zero = Node(ExprNode::Literal);
                zero->value = qlonglong(0);
                auto n = Node(ExprNode::Sub);
                n->args = {zero, ParsePrimary()};
                return n;
            }
            break;
        case Token::Name: {
            Next();
            if (IsPunct("(")) {
                Next();
                return ParseCall(t);
            }
            // These words hold no dot, so they cannot clash with a DATASET.FIELD reference.
            if (t.text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
                auto n = Node(ExprNode::Literal);
                n->value = t.text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
                return n;
            }
            auto n = Node(ExprNode::Field);
            const int dot = t.text.indexOf(u'.');
            if (dot <= 0 || dot == t.text.size() - 1 || t.text.indexOf(u'.', dot + 1) >= 0)
                throw ExprError(QStringLiteral("riferimento sconosciuto \"%1\"").arg(t.text), t.at);
            n->dataset = t.text.left(dot);
            n->name = t.text.mid(dot + 1);
            return n;
        }
        case Token::End:
            break;
        }
        throw ExprError(t.kind == Token::End ? QStringLiteral("espressione incompleta")
                                             : QStringLiteral("testo inatteso \"%1\" nell'espressione").arg(t.text),
                        t.at);
    }
    ExprPtr ParseCall(const Token& fn)
    {
        const QString f = fn.text.toLower();
        // The opening parenthesis is already consumed. Sum and count take a field name instead of
        // an expression, because the context computes the total from the dataset and field names.
        if (f == QLatin1String("sum") || f == QLatin1String("count")) {
            auto n = Node(f == QLatin1String("sum") ? ExprNode::Sum : ExprNode::Count);
            ParseFieldRef(*n);
            Expect(")");
            return n;
        }
        std::vector<ExprPtr> args;
        if (!IsPunct(")")) {
            args.push_back(ParseOr());
            while (IsPunct(",")) {
                Next();
                args.push_back(ParseOr());
            }
        }
        Expect(")");
        std::shared_ptr<ExprNode> n;
        // Argument counts are settled here, which lets EvalExpr index the arguments without
        // checking. Choose needs at least a key, one value to match and its result.
        if (f == QLatin1String("empty") && args.size() == 1)
            n = Node(ExprNode::Empty);
        else if (f == QLatin1String("if") && args.size() == 3)
            n = Node(ExprNode::If);
        else if (f == QLatin1String("choose") && args.size() >= 3)
            n = Node(ExprNode::Choose);
        else if (f == QLatin1String("page") && args.empty())
            n = Node(ExprNode::Page);
        else
            throw ExprError(QStringLiteral("funzione sconosciuta o argomenti errati \"%1\"").arg(fn.text), fn.at);
        n->args = std::move(args);
        return n;
    }

    void Next()
    {
        const qsizetype n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace())
            ++m_i;
        // The old token is reset before the end test, so calling again at the end of the text
        // keeps giving End. The offset is taken after the blanks are skipped.
        m_tok = Token{};
        m_tok.at = int(m_i);
        if (m_i >= n)
            return;
        const QChar c = m_s[m_i];
        auto wordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_' || ch == u'.'; };
        if (c == u'\'') {
            QString text;
            ++m_i;
            for (;;) {
                if (m_i >= n)
                    throw ExprError(QStringLiteral("testo tra apici non chiuso"), m_tok.at);
                if (m_s[m_i] == u'\'') {
                    // A doubled quote stands for one quote inside the string: 'l''ora' gives
                    // l'ora. A single one closes it, so '' alone is an empty string.
                    if (m_i + 1 < n && m_s[m_i + 1] == u'\'') {
                        text += u'\'';
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s[m_i++];
            }
            m_tok.kind = Token::String;
            m_tok.text = text;
        } else if (c.isDigit()) {
            const qsizetype b = m_i;
            // Digits and dots are gathered greedily so that 1.2.3 is refused as one bad number
            // instead of being split; "5." is refused too.
            while (m_i < n && (m_s[m_i].isDigit() || m_s[m_i] == u'.'))
                ++m_i;
            m_tok.kind = Token::Number;
            m_tok.text = m_s.mid(b, m_i - b);
            if (m_tok.text.count(u'.') > 1 || m_tok.text.endsWith(u'.'))
                throw ExprError(QStringLiteral("numero non valido \"%1\"").arg(m_tok.text), m_tok.at);
        } else if (c == u'@') {
            const qsizetype b = ++m_i;
            while (m_i < n && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'_'))
                ++m_i;
            if (m_i == b)
                throw ExprError(QStringLiteral("nome di parametro mancante dopo \"@\""), m_tok.at);
            m_tok.kind = Token::Param;
            m_tok.text = m_s.mid(b, m_i - b);
        } else if (c.isLetter() || c == u'_') {
            const qsizetype b = m_i;
            while (m_i < n && wordChar(m_s[m_i]))
                ++m_i;
            m_tok.kind = Token::Name;
            m_tok.text = m_s.mid(b, m_i - b);
        } else if (c == u'<' && m_i + 1 < n && m_s[m_i + 1] == u'>') {
            // A lone < or > is not among the single characters below and ends in the error branch.
            m_tok.kind = Token::Punct;
            m_tok.text = QStringLiteral("<>");
            m_i += 2;
        } else if (QStringView(u"=&+-(),").contains(c)) {
            m_tok.kind = Token::Punct;
            m_tok.text = c;
            ++m_i;
        } else {
            throw ExprError(QStringLiteral("carattere non ammesso \"%1\" nell'espressione").arg(c), m_tok.at);
        }
    }

    // Only a reference is held, so the text must outlive the parser.
    const QString& m_s;
    qsizetype m_i = 0;
    Token m_tok;
};

constexpr __int128 Pow10_128(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// A number at scale 9 and the scale it carries (0 for whole numbers).
__int128 Raw9(const QVariant& v, int& scale)
{
    const int s = FixedScale(v);
    if (s >= 0) {
        scale = s;
        return FixedRaw9(v);
    }
    const auto type = v.metaType().id();
    // Floating-point values are first rounded to six decimals, then multiplied by 1000 to reach
    // scale 9: 1.5 becomes 1500000, then 1500000000.
    if (type == QMetaType::Double || type == QMetaType::Float) {
        scale = 6;
        return __int128(Quantity::FromDouble(v.toDouble()).Raw()) * 1000;
    }
    scale = 0;
    // The product needs 128 bits: ten billion at scale 9 is 10^19, beyond a signed 64-bit integer.
    return __int128(v.toLongLong()) * Pow10_128(9);
}

QVariant FromRaw9(__int128 raw, int scale)
{
    if (scale == 0)
        return qlonglong(raw / Pow10_128(9));
    // Rounding works on the magnitude, so halves go away from zero on both sides: at scale 4,
    // -0.00005 has the raw value -50000, the divisor is 100000, and the result is -0.0001.
    const __int128 div = Pow10_128(9 - scale);
    const bool neg = raw < 0;
    __int128 a = neg ? -raw : raw;
    __int128 q = a / div;
    if ((a % div) * 2 >= div)
        ++q;
    const std::int64_t r = std::int64_t(neg ? -q : q);
    // The scale picks the narrowest type that can carry it: Currency up to 4, Quantity up to 6,
    // Factor above.
    if (scale <= 4)
        return QVariant::fromValue(Currency::FromRaw(r));
    if (scale <= 6)
        return QVariant::fromValue(Quantity::FromRaw(r));
    return QVariant::fromValue(Factor::FromRaw(r));
}

bool Equal(const QVariant& a, const QVariant& b)
{
    // Two numbers compare by value whatever their types, so 2 equals 2.00. Other pairs compare as
    // display text without trailing blanks: 'AB ' equals 'AB', ' AB' does not, and a null equals
    // an empty string.
    if (IsNumber(a) && IsNumber(b)) {
        int sa = 0, sb = 0;
        return Raw9(a, sa) == Raw9(b, sb);
    }
    auto trimmed = [](QString s) {
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    };
    return trimmed(ValueText(a)) == trimmed(ValueText(b));
}

} // namespace

ExprPtr ParseExpr(const QString& text)
{
    // The nodes hold their own names and values, so the text is not needed once parsing is done.
    Parser p(text);
    return p.Parse();
}

bool IsNumber(const QVariant& v) { return ValueRules::IsNumber(v); }

QVariant AddValues(const QVariant& a, const QVariant& b, bool subtract)
{
    // A Null counts as nothing to add.
    if (a.isNull() && !IsNumber(b))
        return QVariant();
    // The result takes the larger scale, so a Currency plus a Quantity gives a Quantity. A null
    // adds neither value nor scale: null minus 5 is -5. Operands that are neither null nor numbers
    // must be refused beforehand, as EvalExpr does.
    int sa = 0, sb = 0;
    const __int128 x = a.isNull() ? 0 : Raw9(a, sa);
    const __int128 y = b.isNull() ? 0 : Raw9(b, sb);
    return FromRaw9(subtract ? x - y : x + y, std::max(sa, sb));
}

QString ValueText(const QVariant& v)
{
    // This text is used for joining, for comparing non-numbers and for the empty test, so changing
    // a format here also changes what counts as equal.
    if (v.isNull() || !v.isValid())
        return QString();
    const int s = FixedScale(v);
    if (s == 4)
        return v.value<Currency>().ToPlainDisplay();
    if (s == 6)
        return v.value<Quantity>().ToPlainDisplay();
    if (s == 9)
        return v.value<Factor>().ToPlainDisplay();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        // Seconds are left out, so two times within the same minute compare as equal.
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return Quantity::FromDouble(v.toDouble()).ToPlainDisplay();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    default:
        return v.toString();
    }
}

bool IsTrue(const QVariant& v)
{
    // Text is true when it has a character, even a blank or '0', whereas the empty() function
    // trims first. Numbers are true when they differ from zero at scale 9.
    if (v.isNull() || !v.isValid())
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (IsNumber(v)) {
        int s = 0;
        return Raw9(v, s) != 0;
    }
    return !v.toString().isEmpty();
}

QVariant EvalExpr(const ExprNode& n, const ExprContext& ctx)
{
    // Arguments are computed only when asked for: and/or stop as soon as the result is known, and
    // if/choose evaluate just the result they return.
    auto arg = [&](size_t i) { return EvalExpr(*n.args[i], ctx); };
    switch (n.op) {
    case ExprNode::Literal:
        return n.value;
    case ExprNode::Field:
        return ctx.FieldValue(n.dataset, n.name);
    case ExprNode::Param:
        return ctx.ParamValue(n.name);
    case ExprNode::Sum:
    case ExprNode::Count:
        return ctx.Total(n.op, n.dataset, n.name);
    case ExprNode::Page:
        return ctx.PageNumber();
    case ExprNode::Not:
        return !IsTrue(arg(0));
    case ExprNode::And:
        return IsTrue(arg(0)) && IsTrue(arg(1));
    case ExprNode::Or:
        return IsTrue(arg(0)) || IsTrue(arg(1));
    case ExprNode::Eq:
        return Equal(arg(0), arg(1));
    case ExprNode::Ne:
        return !Equal(arg(0), arg(1));
    case ExprNode::Add:
    case ExprNode::Sub: {
        const QVariant a = arg(0), b = arg(1);
        // The type check comes before the null check, so text is refused even beside a null. Two
        // nulls stay null; a single null counts as zero.
        if ((!a.isNull() && !IsNumber(a)) || (!b.isNull() && !IsNumber(b)))
            throw ExprError(QStringLiteral("\"+\" e \"-\" vogliono due numeri"), 0);
        if (a.isNull() && b.isNull())
            return QVariant();
        return AddValues(a, b, n.op == ExprNode::Sub);
    }
    case ExprNode::Concat:
        return ValueText(arg(0)) + ValueText(arg(1));
    case ExprNode::Empty: {
        const QVariant v = arg(0);
        return v.isNull() || !v.isValid() || ValueText(v).trimmed().isEmpty();
    }
    case ExprNode::If:
        return IsTrue(arg(0)) ? arg(1) : arg(2);
    case ExprNode::Choose: {
        // The key is computed once and the first match wins. In choose(k, 1, 'A', 2, 'B', 'C') the
        // index goes 1, 3 and stops at 5, where 'C' is the default; without that last argument the
        // result is null.
        const QVariant key = arg(0);
        size_t i = 1;
        for (; i + 1 < n.args.size(); i += 2)
            if (Equal(key, arg(i)))
                return arg(i + 1);
        return i < n.args.size() ? arg(i) : QVariant();
    }
    }
    return QVariant();
}

void VisitRefs(const ExprNode& node, const std::function<void(const ExprNode&)>& fn)
{
    // Visits a node before its arguments and enters every branch, including those that evaluation
    // would skip. A reference used twice is reported twice, and page() is not reported.
    if (node.op == ExprNode::Field || node.op == ExprNode::Param || node.op == ExprNode::Sum
        || node.op == ExprNode::Count)
        fn(node);
    for (const ExprPtr& a : node.args)
        VisitRefs(*a, fn);
}

} // namespace report
