/*
 * Cuts SQL text into tokens and answers questions about a statement from those tokens rather than
 * by searching the raw text. A keyword inside a literal, a quoted name or a comment is therefore
 * not mistaken for one. A token holds only a position and a length, so it means something only
 * together with the text it was cut from. The functions that look at structure pass over blanks
 * and comments and read the significant tokens in order; the rewriting ones copy all other text
 * unchanged. FirstWord scans by itself, without the tokenizer, and IsDdl builds on it. Nothing is
 * kept between calls.
 */
#include "SqlText.h"

namespace SqlText {

namespace {

// Digits and "$" may continue a word but not start one, so "12" reaches the number branch of
// Tokenize. "@" and "#" may stand first, as in @name and #name.
bool IsWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#'; }

// The end (one past) of a quoted run starting at pos with the given closing
// character; a doubled closing character stands for itself.
qsizetype QuotedEnd(QStringView s, qsizetype pos, QChar close)
{
    qsizetype i = pos + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            // A doubled closing character is stepped over as a pair: in 'a''b' the quote at 2 has
            // another behind it, the scan goes on at 4, meets the closing quote at 5 and returns
            // 6. A name in brackets ends at its first "]".
            if (i + 1 < s.size() && s[i + 1] == close && close != u']') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // A quote that is never closed takes the rest of the text.
    return s.size();
}

bool Significant(TokenKind k) { return k != TokenKind::Space && k != TokenKind::Comment; }

// Only a bare word can match: [From] and 'from' are tokens of other kinds and never count as the
// keyword.
bool WordIs(QStringView sql, const Token& t, QLatin1StringView word)
{
    return t.kind == TokenKind::Word && sql.mid(t.pos, t.len).compare(word, Qt::CaseInsensitive) == 0;
}

// A view into sql, not a copy: it holds only as long as that text lives unchanged.
QStringView Text(QStringView sql, const Token& t) { return sql.mid(t.pos, t.len); }

} // namespace

// The tokens follow each other without gap or overlap, and each has at least one character because
// j starts at i + 1. ExpandPlaceholders relies on this when it rebuilds a statement by joining its
// tokens. A character that no branch claims becomes a Punct of length 1.
std::vector<Token> Tokenize(QStringView s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        TokenKind kind = TokenKind::Punct;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            kind = TokenKind::Space;
        } else if (c == u'-' && j < n && s[j] == u'-') {
            // The line feed stays outside the comment and opens the Space token that follows.
            while (j < n && s[j] != u'\n')
                ++j;
            kind = TokenKind::Comment;
        } else if (c == u'/' && j < n && s[j] == u'*') {
            const qsizetype end = s.indexOf(u"*/", j + 1);
            j = end < 0 ? n : end + 2;
            kind = TokenKind::Comment;
        } else if (c == u'\'') {
            j = QuotedEnd(s, i, u'\'');
            kind = TokenKind::String;
        } else if (c == u'"' || c == u'`') {
            j = QuotedEnd(s, i, c);
            kind = TokenKind::QuotedIdent;
        } else if (c == u'[') {
            j = QuotedEnd(s, i, u']');
            kind = TokenKind::QuotedIdent;
        } else if (c == u'{') {
            // Only letters, digits and underscores between braces make a placeholder, as in {CI}.
            // For {} or {!X} j stays where it was: the "{" becomes a Punct by itself and the text
            // behind it is tokenized as usual.
            qsizetype k = j;
            while (k < n && (s[k].isLetterOrNumber() || s[k] == u'_'))
                ++k;
            if (k > j && k < n && s[k] == u'}') {
                j = k + 1;
                kind = TokenKind::Placeholder;
            }
        } else if (IsWordStart(c)) {
            while (j < n && IsWordChar(s[j]))
                ++j;
            kind = TokenKind::Word;
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            // The exponent is taken only when a digit follows: "1e-3" is one token, while "1em"
            // gives the number 1 and the word em.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            kind = TokenKind::Number;
        } else if (c == u'?') {
            kind = TokenKind::Param;
        }
        out.push_back({kind, i, j - i});
        i = j;
    }
    return out;
}

QStringList SplitStatements(const QString& script, bool goBatches)
{
    QStringList out;
    const std::vector<Token> tokens = Tokenize(script);
    // Start of the current statement's text, including comments ahead of it, which are kept with
    // the statement. hasContent turns true only at a significant token, so comments alone produce
    // no statement.
    qsizetype start = 0;
    bool hasContent = false;
    bool inTrigger = false;
    int blockDepth = 0;
    std::vector<QString> leading; // first words of the current statement
    auto flush = [&](qsizetype end) {
        if (hasContent)
            out << script.mid(start, end - start).trimmed();
        start = end + 1;
        hasContent = false;
        inTrigger = false;
        blockDepth = 0;
        leading.clear();
    };
    // A word "GO" alone on its line ends a batch, and so the statement.
    auto goLine = [&](const Token& t) {
        if (!goBatches || !WordIs(script, t, QLatin1StringView("GO")))
            return false;
        // Both sides of the word are read up to the ends of its line. Anything but blanks there,
        // even a comment or a semicolon, leaves GO an ordinary word of the statement.
        for (qsizetype k = t.pos - 1; k >= 0 && script[k] != u'\n'; --k)
            if (!script[k].isSpace())
                return false;
        for (qsizetype k = t.pos + t.len; k < script.size() && script[k] != u'\n'; ++k)
            if (!script[k].isSpace())
                return false;
        return true;
    };
    for (const Token& t : tokens) {
        if (!Significant(t.kind))
            continue;
        // Tested before the semicolon and the block depth, so a batch end also cuts a trigger
        // whose BEGIN is still open.
        if (goLine(t)) {
            flush(t.pos);
            // flush has set start one past the "G"; without this line the next statement would
            // begin with the "O".
            start = t.pos + t.len;
            continue;
        }
        if (t.kind == TokenKind::Punct && script[t.pos] == u';') {
            // In "CREATE TRIGGER r ... BEGIN DELETE FROM a; END;" BEGIN raises the depth to 1, the
            // first semicolon is kept, END brings the depth back to 0 and the last semicolon ends
            // the statement.
            if (inTrigger && blockDepth > 0)
                continue;
            flush(t.pos);
            continue;
        }
        hasContent = true;
        if (t.kind == TokenKind::Word) {
            // Three words are enough to see CREATE TRIGGER with up to one word between, as in
            // CREATE TEMP TRIGGER.
            if (leading.size() < 3) {
                leading.push_back(Text(script, t).toString().toUpper());
                if (leading.front() == u"CREATE" && leading.back() == u"TRIGGER")
                    inTrigger = true;
            }
            if (inTrigger) {
                // CASE is counted because it closes with END as well. Otherwise its END would
                // bring the depth to 0 and the next semicolon would cut the body in two.
                if (WordIs(script, t, QLatin1StringView("BEGIN")) || WordIs(script, t, QLatin1StringView("CASE")))
                    ++blockDepth;
                else if (WordIs(script, t, QLatin1StringView("END")) && blockDepth > 0)
                    --blockDepth;
            }
        }
    }
    // The last statement needs no semicolon behind it.
    flush(script.size());
    return out;
}

MainTable FindMainTable(const QString& sql)
{
    MainTable result;
    const std::vector<Token> tokens = Tokenize(sql);
    int depth = 0;
    size_t i = 0;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Punct) {
            // The depth keeps a subquery's FROM from being taken: "SELECT (SELECT Max(n) FROM b)
            // FROM a" finds a.
            if (sql[t.pos] == u'(')
                ++depth;
            else if (sql[t.pos] == u')')
                --depth;
        } else if (depth == 0 && WordIs(sql, t, QLatin1StringView("FROM"))) {
            break;
        }
    }
    if (i == tokens.size())
        return result;
    // The identifier, possibly qualified: a.b.c gives c.
    QString name;
    bool expectName = true;
    // The index carries on from FROM and stops at the first token that is not part of the name,
    // where the scan for further sources begins.
    for (++i; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (!Significant(t.kind))
            continue;
        if (expectName && (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdent)) {
            name = Unquote(Text(sql, t));
            expectName = false;
        } else if (!expectName && t.kind == TokenKind::Punct && sql[t.pos] == u'.') {
            expectName = true;
        } else {
            break;
        }
    }
    // No usable name, as with a subquery after FROM or a name that ends in a dot: the result has
    // an empty name and single stays false.
    if (name.isEmpty() || expectName)
        return result;
    result.name = name;
    result.single = true;
    static const QLatin1StringView clauseEnd[] = {
        QLatin1StringView("WHERE"), QLatin1StringView("GROUP"), QLatin1StringView("ORDER"),
        QLatin1StringView("HAVING"), QLatin1StringView("LIMIT")};
    static const QLatin1StringView multi[] = {QLatin1StringView("JOIN"), QLatin1StringView("UNION"),
                                              QLatin1StringView("EXCEPT"), QLatin1StringView("INTERSECT")};
    // A comma means another source only ahead of the first clause word: "FROM a, b" clears single,
    // "FROM a ORDER BY x, y" does not. The join and set words clear it anywhere outside
    // parentheses, so a UNION behind a WHERE counts too.
    bool inSourceList = true;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Punct) {
            if (sql[t.pos] == u'(')
                ++depth;
            else if (sql[t.pos] == u')')
                --depth;
            else if (depth == 0 && inSourceList && sql[t.pos] == u',')
                result.single = false;
            continue;
        }
        if (depth != 0 || t.kind != TokenKind::Word)
            continue;
        for (auto w : clauseEnd)
            if (WordIs(sql, t, w))
                inSourceList = false;
        for (auto w : multi)
            if (WordIs(sql, t, w))
                result.single = false;
    }
    return result;
}

QString WrittenTable(const QString& sql)
{
    const std::vector<Token> tokens = Tokenize(sql);
    // Points into tokens, which must stay unchanged while sig is used.
    std::vector<const Token*> sig;
    for (const Token& t : tokens)
        if (Significant(t.kind))
            sig.push_back(&t);
    if (sig.empty())
        return QString();
    size_t k = 1;
    // Passes over the given words in any order until a full pass finds none, which leaves k on the
    // first part of the table name. For "INSERT OR REPLACE INTO t" k goes from 1 to 4. A quoted
    // name is not a Word, so a table written [Ignore] is not skipped.
    auto skip = [&](std::initializer_list<const char*> words) {
        for (bool again = true; again;) {
            again = false;
            for (const char* w : words)
                if (k < sig.size() && WordIs(sql, *sig[k], QLatin1StringView(w))) {
                    ++k;
                    again = true;
                }
        }
    };
    if (WordIs(sql, *sig[0], QLatin1StringView("INSERT")) || WordIs(sql, *sig[0], QLatin1StringView("REPLACE")))
        skip({"LOW_PRIORITY", "DELAYED", "HIGH_PRIORITY", "IGNORE", "OR", "REPLACE", "ABORT", "FAIL", "ROLLBACK", "INTO"});
    else if (WordIs(sql, *sig[0], QLatin1StringView("UPDATE")))
        skip({"LOW_PRIORITY", "IGNORE", "OR", "ABORT", "FAIL", "ROLLBACK"});
    else
        return QString();
    QString name;
    while (k < sig.size() && (sig[k]->kind == TokenKind::Word || sig[k]->kind == TokenKind::QuotedIdent)) {
        // Each further part overwrites the one before, so main.t ends as t.
        name = Unquote(Text(sql, *sig[k]));
        if (k + 1 < sig.size() && sig[k + 1]->kind == TokenKind::Punct && sql[sig[k + 1]->pos] == u'.')
            k += 2;
        else
            break;
    }
    return name;
}

std::optional<Token> CreatedTableName(QStringView sql)
{
    std::vector<Token> sig;
    for (const Token& t : Tokenize(sql))
        if (Significant(t.kind))
            sig.push_back(t);
    auto word = [&](size_t k, const char* w) { return k < sig.size() && WordIs(sql, sig[k], QLatin1StringView(w)); };
    if (!word(0, "CREATE"))
        return std::nullopt;
    size_t k = word(1, "TEMP") || word(1, "TEMPORARY") ? 2 : 1;
    if (!word(k, "TABLE"))
        return std::nullopt;
    ++k;
    if (word(k, "IF") && word(k + 1, "NOT") && word(k + 2, "EXISTS"))
        k += 3;
    // Moves by two, over a name and its dot: for main.T the dot behind main leads on to T, which
    // has none and is returned. The token's position refers to sql, so a caller can find the name
    // in the statement.
    for (; k < sig.size() && (sig[k].kind == TokenKind::Word || sig[k].kind == TokenKind::QuotedIdent); k += 2)
        if (!(k + 1 < sig.size() && sig[k + 1].kind == TokenKind::Punct && sql[sig[k + 1].pos] == u'.'))
            return sig[k];
    return std::nullopt;
}

QString RewriteForPortableDialect(const QString& sql)
{
    // Most statements have neither word: skip the tokenizer for them.
    if (!sql.contains(QLatin1StringView("delete"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1StringView("percent"), Qt::CaseInsensitive))
        return sql;
    const std::vector<Token> tokens = Tokenize(sql);
    std::vector<const Token*> sig;
    for (const Token& t : tokens)
        if (Significant(t.kind))
            sig.push_back(&t);
    QString out = sql;
    // Edits from the end backwards, so earlier positions stay valid.
    struct Edit { qsizetype pos; qsizetype len; QString text; };
    std::vector<Edit> edits;
    // An insertion of length 0 ahead of the table name. Only a DELETE that opens the statement is
    // looked at, and one that already has its FROM is left alone.
    if (sig.size() >= 2 && WordIs(sql, *sig[0], QLatin1StringView("DELETE"))
        && (sig[1]->kind == TokenKind::Word || sig[1]->kind == TokenKind::QuotedIdent)
        && !WordIs(sql, *sig[1], QLatin1StringView("FROM")))
        edits.push_back({sig[1]->pos, 0, QStringLiteral("FROM ")});
    for (size_t k = 0; k + 2 < sig.size(); ++k) {
        if (WordIs(sql, *sig[k], QLatin1StringView("TOP")) && sig[k + 1]->kind == TokenKind::Number
            && Text(sql, *sig[k + 1]) == u"100" && WordIs(sql, *sig[k + 2], QLatin1StringView("PERCENT"))) {
            // The blanks behind PERCENT go too: in "SELECT TOP 100 PERCENT * FROM t" the edit
            // covers positions 7 to 22 and leaves "SELECT * FROM t".
            qsizetype end = sig[k + 2]->pos + sig[k + 2]->len;
            while (end < sql.size() && sql[end] == u' ')
                ++end;
            edits.push_back({sig[k]->pos, end - sig[k]->pos, QString()});
        }
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        out.replace(it->pos, it->len, it->text);
    return out;
}

QString ExpandPlaceholders(const QString& sql, const std::function<std::optional<QString>(QStringView)>& expand)
{
    if (!sql.contains(u'{'))
        return sql;
    QString out;
    out.reserve(sql.size() + 64);
    for (const Token& t : Tokenize(sql)) {
        const QStringView text = Text(sql, t);
        // Braces inside literals, quoted names and comments belong to those tokens and are copied
        // as written. A placeholder for which expand gives nullopt stays in the text, while an
        // empty text removes it.
        if (t.kind == TokenKind::Placeholder) {
            if (const auto value = expand(text.mid(1, text.size() - 2))) {
                out += *value;
                continue;
            }
        }
        out += text;
    }
    return out;
}

QString FirstWord(const QString& sql)
{
    // Runs for every statement: reads only up to the first word.
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql[i] == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && (sql[j].isLetter() || sql[j] == u'_'))
        ++j;
    // Empty when no word stands here, as for "(SELECT 1)" or a text of only comments.
    return sql.mid(i, j - i).toUpper();
}

bool IsDdl(const QString& sql)
{
    // FirstWord skips leading comments and gives upper case, so exact comparison is enough.
    const QString w = FirstWord(sql);
    return w == u"CREATE" || w == u"ALTER" || w == u"DROP" || w == u"RENAME" || w == u"TRUNCATE";
}

QString Unquote(QStringView ident)
{
    // Two characters are needed, or a lone quote would count as both ends. Only the outer pair
    // goes; what stands between is returned as written.
    if (ident.size() >= 2) {
        const QChar a = ident.front(), b = ident.back();
        if ((a == u'[' && b == u']') || (a == u'"' && b == u'"') || (a == u'`' && b == u'`'))
            return ident.mid(1, ident.size() - 2).toString();
    }
    return ident.toString();
}

} // namespace SqlText
