#include "FrmDBScript.h"

#include "cDbScript.h"
#include "clsDB.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

FrmDBScript::FrmDBScript(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDBScript"));
    setWindowTitle(QStringLiteral("Visualizza script"));
    txtScript = new QPlainTextEdit(this);
    txtScript->setObjectName(QStringLiteral("txtScript"));
    txtScript->setReadOnly(true);
    txtScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 0, 0);
    layout->addWidget(txtScript);
    resize(640, 480);
}

void FrmDBScript::SetScript(const QString& text) { txtScript->setPlainText(text); }

QString FrmDBScript::Script() const { return txtScript->toPlainText(); }

frmDBData::frmDBData(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDBData"));
    setWindowTitle(QStringLiteral("Visualizzazione dati"));
    model = new QStandardItemModel(this);
    dbGrid = new QTableView(this);
    dbGrid->setObjectName(QStringLiteral("dbGrid"));
    dbGrid->setAccessibleName(QStringLiteral("Visualizzazione dati Database"));
    dbGrid->setModel(model);
    dbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dbGrid);
    resize(640, 400);
}

void frmDBData::Show(clsDB& db, const QString& object)
{
    QStandardItemModel* next = new QStandardItemModel(this);
    QStringList headers;
    for (const ColumnInfo& c : db.ScriptColumns(object))
        headers << c.name;
    next->setHorizontalHeaderLabels(headers);
    db.ReadRows(QStringLiteral("SELECT * FROM ") + cDbScript::Quoted(object), {}, [&](const QVariantList& v) {
        QList<QStandardItem*> row;
        for (const QVariant& x : v) {
            auto* item = new QStandardItem(x.isNull() ? QString() : x.toString());
            item->setEditable(false);
            row << item;
        }
        next->appendRow(row);
    });
    dbGrid->setModel(next);
    delete model;
    model = next;
}
