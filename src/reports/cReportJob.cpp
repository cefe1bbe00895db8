/*
 * Loads a print template, reads the rows of its datasets into memory and lays its bands out as
 * text blocks and images on a printer's document. Run asks for the user's parameters and then
 * calls Build, which converts the parameters, fills the tables, checks the field names and starts
 * the renderer, in that order. The tables are the shared state: RenderSection moves their scope
 * and current row, and FieldValue and Total read these whenever an expression is evaluated. A
 * template must be loaded first, and connections and external recordsets must be given before
 * Build. Names of datasets, fields, parameters and aliases are keyed in upper case, so their case
 * does not matter.
 */
#include "cReportJob.h"

#include "Recordset.h"
#include "RecordsetLoader.h"
#include "SqlText.h"
#include "TorvikError.h"
#include "clsDB.h"
#include "modEnvironment.h"
#include "modReportFormat.h"

#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>

using namespace report;

namespace {

const QString Source = QStringLiteral("cReportJob");

// Statements a dataset may never hold: it reads, and only reads.
const char* const WritingWords[] = {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE", "DROP", "CREATE", "ALTER",
                                    "TRUNCATE", "ATTACH", "DETACH", "PRAGMA", "GRANT", "REVOKE", "CALL", "EXEC",
                                    "EXECUTE", "LOCK", "UNLOCK", "VACUUM", "REINDEX", "HANDLER", "INTO", "LOAD",
                                    "RENAME", "SET", "BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "OUTFILE"};

} // namespace

// The rows of one dataset, held for the layout.
struct Table
{
    // When two columns share a name the later one wins, because insert replaces the earlier
    // position.
    QHash<QString, int> index; // upper-case field name
    std::vector<std::vector<QVariant>> rows;
    // Holds indexes into rows, not rows, so narrowing to a master row copies no values. Without a
    // master it lists every row.
    std::vector<int> scope;    // the rows of the current master row
    int current = 0;           // index into rows; -1 none
    // Half-open range: groupBegin 1 and groupEnd 3 mean scope[1] and scope[2]. -1 makes Total run
    // over the whole scope.
    int groupBegin = -1;       // index into scope while a group prints
    int groupEnd = -1;

    int Field(const QString& name) const { return index.value(name.toUpper(), -1); }
};

struct cReportJob::Data
{
    QHash<QString, Table> tables; // by upper-case name
};

// Data is complete only in this source file, and deleting it through a unique_ptr needs the
// complete type, so both are defined here and not in the class.
cReportJob::cReportJob() = default;
cReportJob::~cReportJob() = default;

// Trims the name and joins it to the res folder: " a.xml " gives res/a.xml, while "../a.xml",
// "C:a.xml" and ".a" throw. Whether the file exists is left to SetTemplateFile.
QString cReportJob::TemplatePath(const QString& fileName)
{
    // The name comes from the company parameters: only a plain name of the folder.
    const QString name = fileName.trimmed();
    const bool plain = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
                       && name != QLatin1String(".") && name != QLatin1String("..") && !name.startsWith(u'.')
                       && !name.contains(QChar(0)) && QFileInfo(name).isRelative();
    if (!plain)
        throw TorvikError(ErrTemplate, Source,
                          QStringLiteral("Nome del modello di stampa non valido: %1 (è ammesso solo il nome di un "
                                         "file della cartella res)")
                              .arg(fileName));
    return QDir(modEnvironment::ProgramFolder()).filePath(QStringLiteral("res/") + name);
}

void cReportJob::SetTemplateFile(const QString& fileName)
{
    // Dropped before the checks, so that after a failed load Template() throws instead of handing
    // out the previous template under the new file name.
    m_template.reset();
    m_fileName = fileName;
    const QString path = TemplatePath(fileName);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw TorvikError(ErrTemplate, Source, QStringLiteral("Modello di stampa non trovato: %1").arg(fileName));
    // Checked before readAll, so an oversized file is not read into memory.
    if (file.size() > MaxTemplateBytes)
        Refuse(fileName, {}, QStringLiteral("il file è troppo grande per un modello"));
    m_template = std::make_unique<TemplateDef>(ReadTemplate(file.readAll(), fileName));
}

// The reference is into m_template, so the next SetTemplateFile invalidates it.
const TemplateDef& cReportJob::Template() const
{
    if (!m_template)
        throw TorvikError(91, Source, QStringLiteral("Nessun modello di stampa caricato"));
    return *m_template;
}

// Keeps a bare pointer: the connection stays the caller's and must live until LoadData has read
// from it. A second call with the same alias replaces the first.
void cReportJob::SetConnection(const QString& alias, clsDB& db) { m_aliases.insert(alias.toUpper(), &db); }

// The value is stored as given; Build converts it to the declared type. The second map keeps the
// caller's spelling, which the upper-case key loses.
void cReportJob::SetParam(const QString& name, const QVariant& value)
{
    m_params.insert(name.toUpper(), value);
    m_paramNames.insert(name.toUpper(), name);
}

QVariant cReportJob::Param(const QString& name) const
{
    // Tests with contains, so a parameter explicitly set to Null stays Null and does not fall back
    // to the template's default. The default needs a loaded template; failing both, the result is
    // a null QVariant.
    const QString key = name.toUpper();
    if (m_params.contains(key))
        return m_params.value(key);
    if (m_template)
        if (const ParamDef* p = m_template->Param(name))
            return p->def;
    return QVariant();
}

void cReportJob::SetDataset(const QString& name, std::shared_ptr<Recordset> rs)
{
    // Shares ownership of the recordset. LoadData looks it up only for datasets the template marks
    // as external, and requires it to be open by then.
    m_external.insert(name.toUpper(), std::move(rs));
}

namespace {

// A dataset's statement checked and turned into one with "?" for each ":NAME".
QString BindStatement(const TemplateDef& def, const DatasetDef& ds, const QHash<QString, QVariant>& values,
                      QVariantList& params)
{
    using SqlText::TokenKind;
    // Works on tokens, so words inside comments are not checked. Each comment is replaced by a
    // blank, which keeps the words on either side of it apart.
    const std::vector<SqlText::Token> tokens = SqlText::Tokenize(ds.sql);
    auto refuse = [&](const QString& why) { Refuse(def.fileName, ds.pos, QStringLiteral("dataset \"%1\": %2").arg(ds.name, why)); };
    QString out;
    bool first = true;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlText::Token& t = tokens[i];
        const QString text = ds.sql.mid(t.pos, t.len);
        if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) {
            out += u' ';
            continue;
        }
        // The first token that is neither blank nor comment decides the kind of statement. If
        // there is none, first stays true and the text is refused as empty after the loop.
        if (first) {
            const QString w = text.toUpper();
            if (t.kind != TokenKind::Word || (w != QLatin1String("SELECT") && w != QLatin1String("WITH")))
                refuse(QStringLiteral("è ammessa solo un'istruzione di lettura (SELECT o WITH)"));
            first = false;
        }
        // Also refuses a semicolon at the very end, as in "SELECT 1;".
        if (t.kind == TokenKind::Punct && text == QLatin1String(";"))
            refuse(QStringLiteral("è ammessa una sola istruzione"));
        // Values are bound by position, so a placeholder already in the text would shift all
        // values after it.
        if (t.kind == TokenKind::Param || t.kind == TokenKind::Placeholder)
            refuse(QStringLiteral("i parametri si scrivono :NOME"));
        // Compares whole words wherever they stand, so a function or bare column with one of these
        // names, such as REPLACE(...), is refused too.
        if (t.kind == TokenKind::Word)
            for (const char* w : WritingWords)
                if (text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                    refuse(QStringLiteral("è ammessa solo un'istruzione di lettura (trovato \"%1\")").arg(text));
        // The colon and the word must be adjacent tokens. "A > :LOW AND B < :HIGH AND C > :LOW"
        // becomes "A > ? AND B < ? AND C > ?" with the values of LOW, HIGH, LOW: a repeated name
        // is added again to keep one value for each "?". The name's token is skipped, so it is not
        // compared with WritingWords.
        if (t.kind == TokenKind::Punct && text == QLatin1String(":") && i + 1 < tokens.size()
            && tokens[i + 1].kind == TokenKind::Word) {
            const QString name = ds.sql.mid(tokens[i + 1].pos, tokens[i + 1].len);
            if (!def.Param(name))
                refuse(QStringLiteral("parametro sconosciuto \"%1\"").arg(name));
            params << values.value(name.toUpper());
            out += u'?';
            ++i;
            continue;
        }
        out += text;
    }
    if (first)
        refuse(QStringLiteral("istruzione vuota"));
    return out;
}

} // namespace

// Reads each dataset completely before any layout, because totals and groups need rows that lie
// ahead of the one being printed. Uses m_params as they stand, so Build must have converted them
// first.
void cReportJob::LoadData()
{
    const TemplateDef& def = Template();
    m_data = std::make_unique<Data>();
    for (const DatasetDef& ds : def.datasets) {
        Table t;
        if (ds.external) {
            const std::shared_ptr<Recordset> rs = m_external.value(ds.name.toUpper());
            if (!rs || !rs->IsOpen())
                Refuse(def.fileName, ds.pos, QStringLiteral("il dataset esterno \"%1\" non è stato fornito").arg(ds.name));
            for (int i = 0; i < rs->FieldCount(); ++i)
                t.index.insert(rs->Info(i).name.toUpper(), i);
            // MoveFirst is called only when there are records; an empty recordset still gets its
            // field index, so CheckFields can check its names.
            if (rs->RecordCount() > 0) {
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                    std::vector<QVariant> row(size_t(rs->FieldCount()));
                    for (int i = 0; i < rs->FieldCount(); ++i)
                        row[size_t(i)] = rs->Value(i);
                    t.rows.push_back(std::move(row));
                }
                // The loop leaves the recordset past its end; this puts it back on the first
                // record, not on the one it was at before.
                rs->MoveFirst();
            }
        } else {
            clsDB* db = m_aliases.value(ds.alias.toUpper());
            if (!db)
                Refuse(def.fileName, ds.pos, QStringLiteral("l'alias \"%1\" non è collegato a una connessione").arg(ds.alias));
            QVariantList params;
            // Outside the try, so a refused statement is reported as it is and not as a failed
            // read.
            const QString sql = BindStatement(def, ds, m_params, params);
            // A database error is reported again with the dataset's name and its position in the
            // template.
            try {
                db->ReadForward(
                    sql, params,
                    [&t](const std::vector<ReadColumn>& columns) {
                        for (size_t i = 0; i < columns.size(); ++i)
                            t.index.insert(columns[i].name.toUpper(), int(i));
                    },
                    [&t](std::vector<QVariant>& row) {
                        // The values may be moved out; the row itself is the reader's.
                        t.rows.emplace_back(std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
                    });
            } catch (const TorvikError& e) {
                Refuse(def.fileName, ds.pos,
                       QStringLiteral("lettura del dataset \"%1\" non riuscita (%2)").arg(ds.name, e.Description()));
            }
        }
        // Starts with all rows in scope: three rows give {0, 1, 2} and current 0. With no rows
        // current is -1, for which FieldValue returns Null.
        t.scope.resize(t.rows.size());
        for (size_t i = 0; i < t.rows.size(); ++i)
            t.scope[i] = int(i);
        t.current = t.rows.empty() ? -1 : 0;
        m_data->tables.insert(ds.name.toUpper(), std::move(t));
    }
}

// Runs after LoadData, since the columns are known only once the statements have run, and before
// the renderer, which uses the result of Field() as an index in totals, links and groups without
// testing for -1.
void cReportJob::CheckFields() const
{
    const TemplateDef& def = Template();
    auto fieldOf = [&](const QString& dataset, const QString& field, const SourcePos& pos) {
        const Table& t = m_data->tables[dataset.toUpper()];
        if (t.Field(field) < 0)
            Refuse(def.fileName, pos, QStringLiteral("campo sconosciuto \"%1.%2\"").arg(dataset, field));
    };
    std::function<void(const BandDef&)> band = [&](const BandDef& b) {
        for (const LineDef& line : b.lines) {
            auto refs = [&](const ExprPtr& e, const SourcePos& pos) {
                // A line without a condition has a null expression, which counts as no references.
                if (e)
                    VisitRefs(*e, [&](const ExprNode& n) {
                        // Parameters belong to no dataset, so only fields and totals are looked
                        // up.
                        if (n.op != ExprNode::Param)
                            fieldOf(n.dataset, n.name, pos);
                    });
            };
            refs(line.when, line.pos);
            for (const ItemDef& item : line.items)
                refs(item.expr, item.pos);
        }
    };
    // A std::function rather than auto, because the lambda calls itself for child sections.
    std::function<void(const SectionDef&)> section = [&](const SectionDef& s) {
        band(s.band);
        band(s.groupHeader);
        band(s.row);
        band(s.groupFooter);
        if (!s.groupField.isEmpty())
            fieldOf(s.dataset, s.groupField, s.pos);
        for (const SectionDef& c : s.children)
            section(c);
    };
    for (const DatasetDef& ds : def.datasets)
        for (const auto& [mine, theirs] : ds.link) {
            // In each link pair the first name is a field of the dataset itself, the second one of
            // its master.
            fieldOf(ds.name, mine, ds.pos);
            fieldOf(ds.master, theirs, ds.pos);
        }
    band(def.pageHeader);
    band(def.pageFooter);
    for (const SectionDef& s : def.body)
        section(s);
}

namespace {

bool SameValue(const QVariant& a, const QVariant& b)
{
    // Builds the expression "a = b" from two literals and evaluates it, so links and groups treat
    // values as equal exactly when "=" in a template does.
    ExprNode eq;
    eq.op = ExprNode::Eq;
    auto la = std::make_shared<ExprNode>();
    la->value = a;
    auto lb = std::make_shared<ExprNode>();
    lb->value = b;
    eq.args = {la, lb};
    // EvalExpr needs a context, but two literals read nothing from it.
    struct None : ExprContext
    {
        QVariant FieldValue(const QString&, const QString&) const override { return {}; }
        QVariant ParamValue(const QString&) const override { return {}; }
        QVariant Total(ExprNode::Op, const QString&, const QString&) const override { return {}; }
    } none;
    return IsTrue(EvalExpr(eq, none));
}

// Lays a template's bands out as text blocks on templates, breaking the
// pages itself from the library's measured row heights.
class Renderer : public ExprContext
{
public:
    // Keeps references only, so template, tables, parameters and document must outlive the
    // renderer. Scope, current row and group range in the tables change while it runs.
    Renderer(const TemplateDef& def, QHash<QString, Table>& tables, const QHash<QString, QVariant>& params,
             zcDocument& doc)
        : m_def(def), m_tables(tables), m_params(params), m_doc(doc)
    {
    }

    // SetUpPage comes first because page breaks depend on the body height it measures. Returns the
    // page count by the renderer's own reckoning.
    int Render()
    {
        SetUpPage();
        m_page = 1;
        m_running = 0;
        PlacePageHeader(false);
        for (const SectionDef& s : m_def.body)
            RenderSection(s);
        return m_page;
    }

    QVariant FieldValue(const QString& dataset, const QString& field) const override
    {
        const Table& t = m_tables[dataset.toUpper()];
        const int f = t.Field(field);
        // A dataset without a current row gives Null, so a band outside any section can still name
        // fields of an empty dataset.
        if (t.current < 0 || t.current >= int(t.rows.size()) || f < 0)
            return QVariant();
        return t.rows[size_t(t.current)][size_t(f)];
    }
    QVariant ParamValue(const QString& name) const override { return m_params.value(name.toUpper()); }
    qlonglong PageNumber() const override { return m_page; }
    QVariant Total(ExprNode::Op op, const QString& dataset, const QString& field) const override
    {
        // With scope {4, 5, 6, 7} and the group range 1 to 3, rows 5 and 6 are added up. Field
        // names must have passed CheckFields, as f is used as an index unchecked.
        const Table& t = m_tables[dataset.toUpper()];
        const int f = t.Field(field);
        int from = 0, to = int(t.scope.size());
        if (t.groupBegin >= 0) {
            from = t.groupBegin;
            to = t.groupEnd;
        }
        // Stays Null when no number is found, so an empty sum differs from a sum of 0; the item's
        // nullAsZero is handed to FormatValue for that case. Count takes every value that is not
        // Null, Sum skips those that are not numbers.
        QVariant sum;
        qlonglong count = 0;
        for (int i = from; i < to; ++i) {
            const QVariant& v = t.rows[size_t(t.scope[size_t(i)])][size_t(f)];
            if (v.isNull())
                continue;
            ++count;
            if (op == ExprNode::Sum && IsNumber(v))
                sum = sum.isNull() ? AddValues(QVariant(qlonglong(0)), v, false) : AddValues(sum, v, false);
        }
        if (op == ExprNode::Count)
            return count;
        return sum;
    }

private:
    struct PendingImage
    {
        // Images wait here until their band's page is settled. Placed at once, they would stay
        // behind on the old page when the band moves to the next.
        QImage picture;
        // Points into the template, which must not change while bands are being placed.
        const ItemDef* item;
        float top; // mm from the body's top
    };

    void SetUpPage()
    {
        m_doc.Reset();
        m_doc.SetPageSize(eA4size);
        m_doc.SetScaleMode(eMillimetre);
        m_doc.SetMarginLeft(m_def.page.left);
        m_doc.SetMarginRight(m_def.page.right);
        m_doc.SetMarginTop(m_def.page.top);
        m_doc.SetMarginBottom(m_def.page.bottom);
        // The page footer is the library's, so that it knows the page count.
        if (!m_def.pageFooter.IsEmpty()) {
            // Footer expressions are evaluated once, before any band is laid out, so fields give
            // the values of each dataset's first row.
            QStringList lines;
            const ItemDef* first = nullptr;
            for (const LineDef& line : m_def.pageFooter.lines) {
                if (line.when && !IsTrue(EvalExpr(*line.when, *this)))
                    continue;
                QStringList parts;
                for (const ItemDef& item : line.items) {
                    // The footer is a single text, so the style, left and width of its first shown
                    // item apply to all of it.
                    if (!first)
                        first = &item;
                    parts << modReportFormat::FormatValue(EvalExpr(*item.expr, *this), item.format, item.nullAsZero);
                }
                lines << parts.join(u' ');
            }
            if (first) {
                const StyleDef& s = m_def.styles[first->style];
                m_doc.SetFooterContent(Standard_hf, lines.join(QStringLiteral("\r\n")), s.font, s.size, s.bold,
                                       s.italic, false, 0, static_cast<zePrinterAlign>(s.align), first->left, 0,
                                       first->width);
                m_doc.SetFooter(Standard_hf, true);
            }
        }
        // The body height is read after margins and footer have been set and these calls made. It
        // is in twips, while the margins are in millimetres.
        m_doc.AvailableHeight();
        m_doc.HeadFootHeights(1, false, false);
        m_body = modDeclare::Layout().BodyHeight;
    }

    QString TemplateKey(const ItemDef& item)
    {
        // Items with the same style, left and width share one template block, created on first
        // use. Whatever else is set from the item here must join the key, or items that differ in
        // it would share the first one's block.
        const QString key = QStringLiteral("%1|%2|%3").arg(item.style).arg(item.left).arg(item.width);
        if (!m_doc.Templates().KeyExists(key)) {
            const StyleDef& s = m_def.styles[item.style];
            m_doc.AddTemplateBlock(s.font, s.size, key, s.bold, s.italic, false, 0, static_cast<zePrinterAlign>(s.align),
                                   item.left, 0, item.width, false, false);
            const auto tpl = m_doc.Templates().ItemAs<zcFormatBlock>(key);
            tpl->SetBorderMargin(0.5f);
            tpl->SetTop(s.top);
            if (s.border != 0) {
                tpl->SetShowBorder(true);
                tpl->SetBorderLine(1);
                tpl->SetBorderColor(0);
                tpl->SetBorderStyle(s.border);
            }
            // A negative shading means none; 0 is a valid value and is set.
            if (s.shading >= 0)
                tpl->SetBorderShading(s.shading);
        }
        return key;
    }

    // Adds the band's shown lines to the flow; gives their height in twips.
    float AddLines(const BandDef& band, std::vector<PendingImage>& images, float topMm)
    {
        // Adding is also the measuring: rows are put into the document and their heights read
        // back, so PlaceBand has to remove them again if the band does not fit.
        float height = 0;
        zcolDocItems& items = m_doc.DocumentItems();
        for (const LineDef& line : band.lines) {
            if (line.when && !IsTrue(EvalExpr(*line.when, *this)))
                continue;
            // The position the line's first item will get; the collection counts from 1.
            const qint32 first = items.Count() + 1;
            for (const ItemDef& item : line.items) {
                if (item.kind == ItemDef::Image) {
                    const QVariant v = EvalExpr(*item.expr, *this);
                    QImage picture;
                    if (!v.isNull())
                        picture = QImage::fromData(v.toByteArray());
                    // An image takes no room in the flow. Its top is the band's top plus the lines
                    // above it: 40 mm and 567 twips (10 mm) give 50 mm. Null or undecodable data
                    // prints nothing.
                    if (!picture.isNull())
                        images.push_back({picture, &item, topMm + modDeclare::TwipsToUnit(eMillimetre, height)});
                    continue;
                }
                const QString text =
                    modReportFormat::FormatValue(EvalExpr(*item.expr, *this), item.format, item.nullAsZero);
                m_doc.AddTextBlock(text, TemplateKey(item), false, true, item.beside, QString(), QVariant(), QVariant(),
                                   true, false);
            }
            // False for a line of images only, which adds no height.
            if (items.Count() >= first) {
                // A line that ends chained would take the next line's items into its row.
                if (auto t = items.RecentText())
                    t->SetVAlignNextItem(false);
                height += m_doc.RowHeight(first);
            }
        }
        return height;
    }

    void PlaceImages(const std::vector<PendingImage>& images, qint16 page)
    {
        // Item tops are relative to their line, so they are added to the top that AddLines
        // recorded.
        for (const PendingImage& p : images) {
            m_doc.AddImage(true, p.picture);
            const auto image = m_doc.AbsoluteItems().RecentImage();
            image->ResetSize();
            image->SetAbsPage(page);
            image->SetLeft(p.item->left);
            image->SetTop(p.top + p.item->top);
            image->SetWidth(p.item->width);
            image->SetHeight(p.item->height);
        }
    }

    void RemoveFrom(qint32 first)
    {
        // Removes from the end, so the remaining positions do not shift. With first at Count() + 1
        // nothing is removed.
        zcolDocItems& items = m_doc.DocumentItems();
        while (items.Count() >= first)
            items.Remove(items.Count());
    }

    // The page header band at the top of a page (its images on every page).
    void PlacePageHeader(bool newPage)
    {
        const qint32 first = m_doc.DocumentItems().Count() + 1;
        std::vector<PendingImage> images;
        // Restarts the fill of the page: the header's height is all that is used so far.
        m_running = AddLines(m_def.pageHeader, images, 0);
        // A page's header may differ from the first one's (lines shown by page()).
        m_headerHeight = m_running;
        // The break is carried by the header's first item. If the header laid out nothing, the
        // break is left pending for the first item of the band that follows.
        if (newPage && m_doc.DocumentItems().Count() >= first)
            SetNewPage(first);
        else
            m_pendingBreak = newPage;
        // The images of the first page's header serve the whole document, so those gathered for
        // later headers are dropped.
        if (!m_headerImagesPlaced) {
            PlaceImages(images, 0);
            m_headerImagesPlaced = true;
        }
    }

    void SetNewPage(qint32 index)
    {
        zcObject* o = m_doc.DocumentItems().At(index);
        if (auto* t = dynamic_cast<zcTextBlock*>(o))
            t->SetNewPage(Before_np);
        else if (auto* f = dynamic_cast<zcFormatBlock*>(o))
            f->SetNewPage(Before_np);
    }

    void PlaceBand(const BandDef& band)
    {
        if (band.IsEmpty())
            return;
        zcolDocItems& items = m_doc.DocumentItems();
        qint32 first = items.Count() + 1;
        std::vector<PendingImage> images;
        // Laid out on trial at the current position, to learn the height.
        float height = AddLines(band, images, modDeclare::TwipsToUnit(eMillimetre, m_running));
        if (items.Count() < first)
            return;
        // A band is never split: one that does not fit starts the next page,
        // after the repeated page header.
        const float headerHeight = m_headerHeight < 0 ? 0 : m_headerHeight;
        // With a body of 14000 twips, a header of 1000 and 13500 filled, a band of 600 reaches
        // 14100 and moves on; the new page is then filled to 1600. The first condition keeps a
        // band where it is if the page holds just its header, since a new page would offer no more
        // room. The small margins absorb rounding.
        if (m_running > headerHeight + 0.5f && m_running + height > m_body - 1) {
            RemoveFrom(first);
            images.clear();
            // Counted up before the header and the band are laid out again, as both may use
            // page(). The band is measured anew because its lines, texts and image tops can differ
            // on the new page.
            ++m_page;
            PlacePageHeader(true);
            first = items.Count() + 1;
            height = AddLines(band, images, modDeclare::TwipsToUnit(eMillimetre, m_running));
        }
        // Still pending if the band laid out nothing on the new page; a later band then carries
        // the break.
        if (m_pendingBreak && items.Count() >= first) {
            SetNewPage(first);
            m_pendingBreak = false;
        }
        PlaceImages(images, qint16(m_page));
        m_running += height;
        // A band taller than a page flows on over the next pages.
        while (m_running > m_body) {
            ++m_page;
            m_running -= m_body;
        }
    }

    void RenderSection(const SectionDef& s)
    {
        if (s.kind == SectionDef::Band) {
            PlaceBand(s.band);
            return;
        }
        Table& t = m_tables[s.dataset.toUpper()];
        const DatasetDef* ds = m_def.Dataset(s.dataset);
        // Copied because the scope is narrowed below. The same section runs again for each master
        // row and must start from the full set.
        const std::vector<int> savedScope = t.scope;
        const int savedCurrent = t.current;
        if (!ds->master.isEmpty()) {
            // The rows of the master's current row.
            const Table& m = m_tables[ds->master.toUpper()];
            std::vector<int> rows;
            for (int r : savedScope) {
                // Without a current master row nothing matches and the section prints nothing.
                // Otherwise all link pairs must agree, and the first that differs ends the
                // comparison.
                bool match = m.current >= 0;
                for (const auto& [mine, theirs] : ds->link) {
                    if (!match)
                        break;
                    match = SameValue(t.rows[size_t(r)][size_t(t.Field(mine))],
                                      m.rows[size_t(m.current)][size_t(m.Field(theirs))]);
                }
                if (match)
                    rows.push_back(r);
            }
            t.scope = rows;
        }
        const int n = int(t.scope.size());
        const int g = s.groupField.isEmpty() ? -1 : t.Field(s.groupField);
        // Each pass handles one group, rows i to j - 1. Only neighbouring rows are joined: A, A,
        // B, A gives three groups, so the dataset has to arrive sorted by the group field. Without
        // a group field all rows form one pass. An empty scope prints no header or footer.
        for (int i = 0; i < n;) {
            int j = i + 1;
            if (g >= 0)
                while (j < n && SameValue(t.rows[size_t(t.scope[size_t(j)])][size_t(g)],
                                          t.rows[size_t(t.scope[size_t(i)])][size_t(g)]))
                    ++j;
            else
                j = n;
            if (g >= 0) {
                t.groupBegin = i;
                t.groupEnd = j;
            }
            // The group header reads its fields from the group's first row, the footer from its
            // last.
            t.current = t.scope[size_t(i)];
            PlaceBand(s.groupHeader);
            for (int k = i; k < j; ++k) {
                t.current = t.scope[size_t(k)];
                PlaceBand(s.row);
                // Children run while t.current is on this row, which is how a linked dataset finds
                // its master's values.
                for (const SectionDef& c : s.children)
                    RenderSection(c);
            }
            t.current = t.scope[size_t(j - 1)];
            PlaceBand(s.groupFooter);
            t.groupBegin = t.groupEnd = -1;
            i = j;
        }
        // Puts back what the section found, so the next master row or a later section on the same
        // dataset sees all its rows again.
        t.scope = savedScope;
        t.current = savedCurrent;
    }

    const TemplateDef& m_def;
    QHash<QString, Table>& m_tables;
    const QHash<QString, QVariant>& m_params;
    zcDocument& m_doc;
    float m_body = 0;          // twips
    float m_running = 0;       // twips filled on the current page
    float m_headerHeight = -1; // twips of the current page's header band
    int m_page = 1;
    // A page break owed because the repeated header had no item to carry it.
    bool m_pendingBreak = false;
    bool m_headerImagesPlaced = false;
};

} // namespace

void cReportJob::Build(zcPrinter& printer)
{
    const TemplateDef& def = Template();
    // The declared parameters in their types, the defaults where none was given.
    QHash<QString, QVariant> values;
    // Defaults go in first and are then overwritten by the values set. Names the template does not
    // declare are kept as they are, unconverted.
    for (const ParamDef& p : def.params)
        values.insert(p.name.toUpper(), p.def);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        const ParamDef* p = def.Param(it.key());
        if (!p) {
            values.insert(it.key(), it.value());
            continue;
        }
        QString error;
        const QVariant v = ConvertParam(*p, it.value(), &error);
        if (!error.isEmpty())
            Refuse(def.fileName, {}, error);
        values.insert(it.key(), v);
    }
    // Stored before LoadData, which binds the statements from m_params. Afterwards Param() gives
    // the converted values.
    m_params = values;
    LoadData();
    CheckFields();
    // Set before the renderer measures the page body.
    printer.SetOrientation(def.page.orientation);
    zcDocument& doc = *printer.Document();
    Renderer renderer(def, m_data->tables, m_params, doc);
    renderer.Render();
    doc.SetAppName(m_title);
    m_pages = doc.Pages();
}

// Returns false only when the user cancels; failures leave as exceptions. With a PDF file set, the
// preview flag is not consulted.
bool cReportJob::Run()
{
    const TemplateDef& def = Template();
    // The user's parameters first: Cancel leaves everything as it was.
    QList<UserParam> asked;
    // Each question is prefilled with Param(): the value set by the caller, else the template's
    // default. Without a label the parameter's name is shown.
    for (const ParamDef& p : def.params)
        if (p.user)
            asked.append({p.name, p.label.isEmpty() ? p.name : p.label, p.type, Param(p.name)});
    if (!asked.isEmpty()) {
        if (!AskUserParams(m_title, asked))
            return false;
        for (const UserParam& u : asked)
            SetParam(u.name, u.value);
    }
    zcPrinter printer;
    if (!m_pdfFile.isEmpty()) {
        // The PDF printer is current while the pages are laid out and printed.
        zPrinterDevice& device = zPrinterDevice::Current();
        const int previous = device.CurrentIndex();
        const QString previousFile = zPrinterDevice::OutputFileName();
        const QList<zPrinterEntry> printers = device.Printers();
        // If the current printer does not print to a file, the last entry of the list is selected,
        // so the PDF printer is expected there.
        if (!printers[previous].PrintsToFile)
            device.Select(int(printers.size()) - 1);
        // Restores in its destructor, so the file name and printer also return when Build or
        // PrintDoc throws. It is set up before the new file name is assigned and holds the old
        // one.
        struct Restore
        {
            zPrinterDevice& device;
            int index;
            QString file;
            bool select;
            ~Restore()
            {
                zPrinterDevice::SetOutputFileName(file);
                if (select)
                    device.Select(index);
            }
        } restore{device, previous, previousFile, !printers[previous].PrintsToFile};
        zPrinterDevice::SetOutputFileName(m_pdfFile);
        Build(printer);
        printer.PrintDoc();
    } else {
        Build(printer);
        if (m_preview)
            printer.Preview(1, false);
        else
            printer.PrintDoc();
    }
    return true;
}
