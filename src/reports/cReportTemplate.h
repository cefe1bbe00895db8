#pragma once

#include "XmlGuard.h"
#include "cReportExpr.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// A report template as read from its file: the page, the parameters, the
// datasets, the styles and the bands. Reading is strict: a file that is not
// exactly a template of this format is refused whole with a TorvikError whose
// Italian text names the file and, for XML, the line and column.
namespace report {

inline constexpr int FormatVersion = 1;
// The one database alias a template may name: the program's open connection.
inline const QString ProgramAlias = QStringLiteral("BRANTEL");

enum class ParamType { Integer, Number, Money, Text, Bool, Date };

// Where a part of the template stands in its file.
struct SourcePos
{
    qint64 line = 0;
    qint64 column = 0;
};

struct ParamDef
{
    QString name;
    ParamType type = ParamType::Text;
    QVariant def;
    QString label;
    bool user = false;
};

struct DatasetDef
{
    QString name;
    QString alias;
    QString sql;
    bool external = false;
    // A detail dataset: the rows whose field equals the master's current field.
    QString master;
    QList<QPair<QString, QString>> link; // (this dataset's field, the master's field)
    SourcePos pos;
};

struct StyleDef
{
    QString name;
    QString font = QStringLiteral("Arial");
    float size = 9;
    bool bold = false;
    bool italic = false;
    int align = 0;  // 0 left, 1 centre, 2 right
    int border = 0; // bits: 1 top, 2 bottom, 4 left, 8 right
    int shading = -1;
    float top = 0; // space above, mm
};

struct ItemDef
{
    enum Kind { Text, Image };
    Kind kind = Text;
    float left = 0;
    float width = 0;
    float top = 0;    // images
    float height = 0; // images
    QString style;
    bool beside = false;
    QString format;
    bool nullAsZero = false;
    ExprPtr expr; // a text's value; an image's field
    SourcePos pos;
};

struct LineDef
{
    ExprPtr when; // null: always shown
    QList<ItemDef> items;
    SourcePos pos;
};

struct BandDef
{
    QList<LineDef> lines;
    bool IsEmpty() const { return lines.isEmpty(); }
};

// A part of the body: a band printed once, or a detail over a dataset with an
// optional group (header and footer around each run of equal values).
struct SectionDef
{
    enum Kind { Band, Detail };
    Kind kind = Band;
    BandDef band;
    QString dataset;
    QString groupField;
    BandDef groupHeader;
    BandDef row;
    BandDef groupFooter;
    QList<SectionDef> children; // detail datasets printed after each row
    SourcePos pos;
};

struct PageDef
{
    int orientation = 1; // 1 portrait, 2 landscape
    float left = 15;
    float right = 15;
    float top = 10;
    float bottom = 10;
};

struct TemplateDef
{
    QString fileName;
    PageDef page;
    QList<ParamDef> params;
    QList<DatasetDef> datasets;
    QMap<QString, StyleDef> styles;
    BandDef pageHeader;
    BandDef pageFooter;
    QList<SectionDef> body;

    const ParamDef* Param(const QString& name) const;
    const DatasetDef* Dataset(const QString& name) const;
};

// The error number of a refused or missing template.
inline constexpr long ErrTemplate = 31001;
// A template larger than this is not a template.
inline constexpr qint64 MaxTemplateBytes = XmlGuard::ReportTemplate.bytes;

// Reads the file's bytes as a template; fileName is the name the messages give.
TemplateDef ReadTemplate(const QByteArray& bytes, const QString& fileName);
// The text of a refusal at a place of the file.
QString InvalidText(const QString& fileName, const SourcePos& pos, const QString& reason);
[[noreturn]] void Refuse(const QString& fileName, const SourcePos& pos, const QString& reason);

// A parameter value converted to its declared type; throws the reason text.
QVariant ConvertParam(const ParamDef& def, const QVariant& value, QString* error);

} // namespace report
