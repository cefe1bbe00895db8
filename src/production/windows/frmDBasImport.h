#pragma once

#include <QString>
#include <QWidget>

class QTreeWidget;
class cApplication;
class cExplorerBar;

// The bills read from a data file, before they are imported: one header row
// per bill followed by its positions, in file order, the item data of the
// file in hidden columns. "Importa distinte" writes them all or nothing; the
// window closes after a complete import and stays open with its list after
// a failure. Closing it writes nothing.
class frmDBasImport : public QWidget
{
    Q_OBJECT

public:
    explicit frmDBasImport(cApplication& app, QWidget* owner = nullptr);
    ~frmDBasImport() override;

    static inline const QString Caption = QStringLiteral("Importazione distinte basi tecniche");
    static inline const QString DonePrompt = QStringLiteral("Importazione completata correttamente");

    // The file's type: every row is written with it.
    QString DBasType;
    void ItemClick(const QString& key);
    void pImportDB();

    cExplorerBar* ebList = nullptr;
    QTreeWidget* lvList = nullptr;

private:
    void pSetCmdBar();
    void pInitList();

    cApplication& m_app;
};
