#pragma once

#include "ccDownload.h"
#include "windows/ccXPButton.h"
#include "windows/modFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

// The update program's own namespace for its wizard: the main program has a
// frmMain of its own, and the tests link both.
namespace Caskel {

// The wizard: welcome, the check of the signed script, the list of the
// components, the downloads, the installation and the finished pages. In the
// silent modes it stays hidden and speaks only through the notice.
class frmMain : public cFramedForm
{
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;
    static frmMain* Current();

    // The window load; false when the program ends there (settings missing).
    bool Load();
    // Closes as the close glyph does (the exit question may keep it open).
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }
    // The link of the notice: the wizard shows on its list.
    void ShowFromNotice();

    // The page on show: "W", "L1", "D", "L2", "E1", "E2", "F1", "F2", "X".
    QString Page() const { return m_page; }
    int ErrorKind() const { return m_errorKind; }
    QString FrameCaption() const { return frmList->title(); }
    QString RowStatus(int i) const;
    bool RowRed(int i) const;

    ccXPButton* cmdReport;
    ccXPButton* cmdCancel;
    ccXPButton* cmdNext;
    ccDownload ucDL;
    QGroupBox* frm;
    QLabel* lblOpening;
    QLabel* lblLastUpdated;
    QGroupBox* frmError;
    QLabel* imgWarnIcon;
    QLabel* lblErrTitle;
    QLabel* lblErrExplain;
    QLabel* lblExit;
    QGroupBox* frmList;
    QTreeWidget* lvFiles;
    QProgressBar* pbDownload;
    QLabel* lblTotal;
    QLabel* lblContinue;

    // Window state
    int Step = 0;
    qint32 TotalBytes = 0;
    qint32 ReceivedBytes = 0;
    bool ScriptLoaded = false;
    bool Finished = false;
    bool RelaunchApp = false;
    bool IconFallback = false;
    QString LastProgressID;
    bool AltURLTried = false;
    int IconCount = 0;

    void ucDL_DownloadProgress(const QString& Identifier, qint64 RecvdBytes, qint64 CurBytes, qint64 MaxBytes);
    void ucDL_DownloadComplete(const QString& Identifier, int Result);

signals:
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void cmdNext_Click();
    void cmdCancel_Click();
    bool QueryUnload();
    void DoUnload();
    void CloseQuietly();
    void ReadDownloadedScript();
    void ShowUpdateList();
    void ShowErrorPage(int kind);
    void CleanWorkFolder();
    QIcon GetFileIcon(const QString& path);
    void SetFileIcon(int i);
    void SetRow(int i, const QString& status, bool red = false);
    void DownloadNextFile();
    void RecalcProgress();
    void InstallUpdates();
    bool TestInstallFiles();
    void SetPage(const QString& page);
    void ReportInCancelsPlace(bool inCancelsPlace);
    void DrawCaption(int state);
    bool Silent() const;

    QString m_page = QStringLiteral("W");
    int m_errorKind = -1;
    QString m_scriptUrl;
    bool m_unloaded = false;
    bool m_unloading = false;
    bool m_messagesShown = false;
};

} // namespace Caskel
