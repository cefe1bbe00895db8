#pragma once

#include <QDialog>

class QCalendarWidget;
class QGroupBox;
class QPushButton;
class Line3D;
class cExplorerBar;

// The calendar dialog of cCalendar: one date, one date with a switch to an
// interval, or an interval with a switch back, beside a panel of quick
// selections. The caller sets the calendars, shows it and reads OK, DEL and
// the calendars after it has hidden; the window is only ever hidden.
class frmMatchDate : public QDialog
{
    Q_OBJECT

public:
    explicit frmMatchDate(QWidget* owner = nullptr);
    ~frmMatchDate() override;

    bool OK = false;
    bool DEL = false;

    // Sets the mode; an interval is never shown in one-date-only mode.
    void InitForm(bool& bSingleModeOnly, bool& bShowBetWeenMode);
    bool SingleModeOnly() const { return m_singleOnly; }
    bool ShowBetWeen() const { return m_between; }
    // A click on the panel item of the key, as the user makes it.
    void ItemClick(const QString& key);

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* FreStart = nullptr;
    QCalendarWidget* dtStart = nullptr;
    QGroupBox* FreEnd = nullptr;
    QCalendarWidget* dtEnd = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pSetCmdBar();
    void pRepaintForm();
    void Confirm();
    void Cancel();

    bool m_singleOnly = false;
    bool m_between = false;
};
