#pragma once

#include "Recordset.h"
#include "controls/cListViews.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class cExplorerBar;
class cMessages;
class cPickCombo;

// The user's mailbox: the folders "Nuovi messaggi", "Ricevuti" and "Spediti"
// with the commands beside the list, a filter by sender and four views of the
// list. One for the program, owned by the message manager.
class frmMessages : public QWidget
{
    Q_OBJECT

public:
    // The row's MSGID as text, on its first column.
    static inline constexpr int KeyRole = Qt::UserRole + 1;
    explicit frmMessages(cMessages& manager, QWidget* parent = nullptr);
    ~frmMessages() override;

    // The window's load: bar, list, then the first folder (the new messages
    // when there are some, else the received ones) and its rows.
    void Load();
    // The current folder's rows, read again (the filter goes).
    void LoadList();
    // The list from the rows read, the filter applied.
    void RefreshList();
    // Reads the new messages into the list's rows; true when there is one.
    bool CheckNewMsg();
    // Makes folder (0 new, 1 received, 2 sent) current and loads it.
    void ShowFolder(int folder);
    // A click on the bar item of the key, as the user makes it.
    void ItemClick(const QString& key);

    int CurrentFolder() const { return m_folder; }
    cListViews::View CurrentView() const { return lvViews->CurrentView(); }
    // The list's shown rows (the filter applied): their MSGIDs from the top.
    QList<qint32> ShownIds() const;
    // The MSGID of the selected row; 0 without one.
    qint32 SelectedId() const;

    cExplorerBar* ebList = nullptr;
    cListViews* lvViews = nullptr;
    QTreeWidget* lvList = nullptr; // the details view of lvViews
    QWidget* picFilter = nullptr;
    QLabel* lblFilter = nullptr;
    cPickCombo* cmbFilter1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pSetCmdBar();
    void pInitList();
    void pFilterList();
    void pRemoveFilter();
    void MarkFolder(bool on);
    void OpenSelected();
    void DeleteSelected(bool reloadAlways);
    QString User() const;

    cMessages& m_manager;
    int m_folder = 0;
    RecordsetPtr m_rs;
    QString m_filter; // the sender kept; empty: none
};
