/*
 * Prepares and clears away the surroundings of a statistics test: a database with the shipped
 * schema, a temporary user folder, and an application object with a session and the statistics
 * attached. It also finds open statistics windows and renders query results as text that compares
 * equal on both back ends.
 */
#include "StatsFixture.h"

#include "StatisticsRows.h"

#include "Fixed.h"
#include "Recordset.h"
#include "clsDB.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace stats_test {

void StatsTest::SetUp()
{
    BothBackends::SetUp();
    // A failed ASSERT leaves SetUp early with app still null; TearDown runs all the same, and
    // resetting a null app does nothing.
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    ASSERT_TRUE(user.isValid());
    modEnvironment::SetUserDataFolder(user.path());
    app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app->SetDB(&DB());
    app->SetUsMa(nullptr, &session);
    modStatistics::Attach(*app);
}

void StatsTest::TearDown()
{
    modModal::ClearHandlers();
    // Windows go first, so that none outlives the application object released next.
    CloseWindows();
    app.reset();
    modEnvironment::SetUserDataFolder({});
    BothBackends::TearDown();
}

void StatsTest::CloseWindows()
{
    for (frmStat* w : StatWindows())
        delete w;
}

// Hidden top-level windows are found too; a frmStat embedded in another widget is not.
std::vector<frmStat*> StatsTest::StatWindows()
{
    std::vector<frmStat*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<frmStat*>(w))
            out.push_back(s);
    return out;
}

void StatsTest::Seed()
{
    testdb::FillStatisticsViews(DB());
}

QStringList StatsTest::Rows(const QString& sql)
{
    QStringList rows;
    for (RecordsetPtr rs = DB().GetRS(sql); !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Value(i);
            // Null is tested before the types, and reads the same as an empty string.
            if (v.isNull())
                cells << QString();
            else if (v.typeId() == QMetaType::QDate)
                cells << v.toDate().toString(Qt::ISODate);
            else if (v.typeId() == QMetaType::QDateTime)
                cells << v.toDateTime().date().toString(Qt::ISODate);
            else if (FixedScale(v) >= 0 || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                     || v.typeId() == QMetaType::LongLong)
                cells << QString::number(v.toDouble(), 'g', 12);
            else {
                // A date kept as text (SQLite) reads as its day.
                static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
                const QString text = v.toString();
                // "2024-03-05 00:00:00" becomes "2024-03-05"; any other text that begins with such
                // a date is cut to ten characters as well.
                cells << (day.match(text).hasMatch() ? text.left(10) : text);
            }
        }
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace stats_test
