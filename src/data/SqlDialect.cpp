#include "SqlDialect.h"

#include "DataError.h"
#include "Fixed.h"
#include "SqlText.h"
#include "Variant.h"

#include <QLocale>

#include <cmath>

QString SqlDialect::Rewrite(const QString& sql) const
{
    if (m_kind == DbKind::SQLServer)
        return sql;
    return SqlText::RewriteForPortableDialect(sql);
}

QString SqlDialect::ExpandSchema(const QString& script) const
{
    const DbKind kind = m_kind;
    return SqlText::ExpandPlaceholders(script, [kind](QStringView name) -> std::optional<QString> {
        const bool lite = kind == DbKind::SQLite;
        const bool maria = kind == DbKind::MariaDB;
        if (name == u"IDENTITY")
            return lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                        : maria ? QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY")
                                : QStringLiteral("INT IDENTITY(1,1) NOT NULL PRIMARY KEY");
        if (name == u"CI")
            return lite ? QStringLiteral("COLLATE TORVIK_CI") : QString();
        if (name == u"BLOB")
            return lite ? QStringLiteral("BLOB") : maria ? QStringLiteral("LONGBLOB") : QStringLiteral("VARBINARY(MAX)");
        if (name == u"INSERT_IGNORE")
            return lite ? QStringLiteral("INSERT OR IGNORE") : maria ? QStringLiteral("INSERT IGNORE") : QStringLiteral("INSERT");
        if (name == u"IF_NOT_EXISTS")
            return maria ? QStringLiteral("IF NOT EXISTS") : QString();
        return std::nullopt;
    });
}

QString SqlDialect::Literal(const QVariant& value) const
{
    if (!HasValue(value))
        return QStringLiteral("NULL");
    const int scale = FixedScale(value);
    if (scale > 0)
        return value.toString();
    const bool mssql = m_kind == DbKind::SQLServer;
    switch (value.typeId()) {
    case QMetaType::QString: {
        QString s = value.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    case QMetaType::QChar:
        return Literal(QString(value.toChar()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            DataError::Throw(DataError::TypeMismatch, QStringLiteral("clsDB"), QStringLiteral("Numero non valido"));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return u'\'' + value.toDate().toString(mssql ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd")) + u'\'';
    case QMetaType::QDateTime:
        return u'\''
            + value.toDateTime().toString(mssql ? QStringLiteral("yyyyMMdd hh:mm:ss") : QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            + u'\'';
    case QMetaType::QTime:
        return u'\'' + value.toTime().toString(QStringLiteral("hh:mm:ss")) + u'\'';
    case QMetaType::QByteArray: {
        const QString hex = QString::fromLatin1(value.toByteArray().toHex());
        return mssql ? QStringLiteral("0x") + hex : QStringLiteral("X'") + hex + u'\'';
    }
    default:
        break;
    }
    DataError::Throw(DataError::TypeMismatch, QStringLiteral("clsDB"),
                     QStringLiteral("Tipo di valore non scrivibile in SQL: %1").arg(QString::fromLatin1(value.typeName())));
}

QString SqlDialect::Concat(const QStringList& parts) const
{
    if (parts.size() == 1)
        return parts.front();
    return u'(' + parts.join(m_kind == DbKind::SQLServer ? QStringLiteral(" + ") : QStringLiteral(" || ")) + u')';
}

QString SqlDialect::InsertDefaultValues(const QString& table) const
{
    if (m_kind == DbKind::MariaDB)
        return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
}

QVariant SqlDialect::BindValue(const QVariant& value, ColumnKind target) const
{
    if (!HasValue(value))
        return QVariant(QMetaType::fromType<QString>());
    const bool lite = m_kind == DbKind::SQLite;
    const int scale = FixedScale(value);
    if (scale > 0)
        return lite ? QVariant(value.toDouble()) : QVariant(value.toString());
    QVariant v = value;
    if (IsDateKind(target) && v.typeId() == QMetaType::QString) {
        const auto parsed = ParseDateText(v.toString());
        if (!parsed)
            return v;
        v = parsed->hasTime ? QVariant(parsed->value) : QVariant(parsed->value.date());
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!lite)
            return target == ColumnKind::DateTime ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(d);
        return target == ColumnKind::DateTime ? QVariant(IsoDateTime(QDateTime(d, QTime(0, 0)))) : QVariant(IsoDate(d));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = DbDateTime(v.toDateTime());
        if (!lite)
            return target == ColumnKind::Date ? QVariant(dt.date()) : QVariant(dt);
        return target == ColumnKind::Date ? QVariant(IsoDate(dt.date())) : QVariant(IsoDateTime(dt));
    }
    case QMetaType::Nullptr:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return v;
    }
}
