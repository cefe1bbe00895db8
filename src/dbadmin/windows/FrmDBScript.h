#pragma once

#include <QWidget>

class QPlainTextEdit;

// "Visualizza script": the text of a script, read-only; a new text replaces the old.
class FrmDBScript : public QWidget
{
    Q_OBJECT

public:
    explicit FrmDBScript(QWidget* parent = nullptr);
    void SetScript(const QString& text);
    QString Script() const;

    QPlainTextEdit* txtScript;
};

// "Visualizzazione dati": the rows of a table or view, read-only.
class QStandardItemModel;
class QTableView;
class clsDB;
class frmDBData : public QWidget
{
    Q_OBJECT

public:
    explicit frmDBData(QWidget* parent = nullptr);
    // Every row of the object, read through db.
    void Show(clsDB& db, const QString& object);

    QTableView* dbGrid;
    QStandardItemModel* model;
};
