#pragma once

#include "Recordset.h"
#include "cConditions.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class cApplication;
class cExplorerBar;

// The explosion of one bill as a list: the multi-level view (mode 0, indented
// by level) or the compact view (mode 1, one row per component with its
// uses). It only filters and reads the list its opener hands it; it never
// writes. Every handler reports its own failure, so the window stays usable.
class frmDBas2 : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBas2(cApplication& app, QWidget* owner = nullptr);
    ~frmDBas2() override;

    static inline const QString Caption = QStringLiteral("Visualizzazione Distinta Multi livello");
    static inline const QString CompactCaption = QStringLiteral("Visualizzazione compatta distinta base");
    // The indentation of one level, in pixels of the first column.
    static constexpr int IndentStep = 12;
    // The row's parent code (MatID), on the first column.
    static constexpr int ParentRole = Qt::UserRole;
    // The row's level, on the first column (its indentation is LEVEL - 1 steps).
    static constexpr int IndentRole = Qt::UserRole + 1;

    RecordsetPtr rsList;
    // The bill type shown ("DB", "DL"): the type "Apri Distinta" opens.
    QString DBType = QStringLiteral("DB");
    // Builds the command bar and the columns of the mode (0 multi-level, 1 compact).
    void SetMode(qint32 mode);
    qint32 Mode() const { return m_mode; }
    void RefreshList();
    // The command bar's item, as a click runs it.
    void ItemClick(const QString& key);
    void cmbMatID_DblClick();

    QGroupBox* freHeader = nullptr;
    QComboBox* cmbMatID = nullptr;
    QLabel* lblMatDes = nullptr;
    QLineEdit* txtText = nullptr;
    QTreeWidget* lvList = nullptr;
    cExplorerBar* ebList = nullptr;
    QWidget* picSearch = nullptr;
    QLineEdit* txtMatCode = nullptr;
    QLineEdit* txtDesc = nullptr;
    QLineEdit* txtDist = nullptr;

    // The conditions of the last filter.
    cConditions oCond;

private:
    void pSetCmdBar();
    void pInitList();
    void pSetFilter();
    void pRemoveFilter();
    void pPrint();
    void Guarded(const QString& place, const std::function<void()>& step);

    cApplication& m_app;
    qint32 m_mode = 0;
};
