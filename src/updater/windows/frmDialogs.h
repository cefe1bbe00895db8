#pragma once

#include "windows/ccXPButton.h"
#include "windows/modFrame.h"

#include <QPlainTextEdit>
#include <QString>

// The common look of the program's question windows: drawn frame and caption,
// drawn texts, drawn buttons; the caption follows the window's activation.
class cUpdDialog : public cFramedForm
{
    Q_OBJECT

public:
    cUpdDialog(int widthTwips, int heightTwips, const QString& title, bool inTaskBar);
    ~cUpdDialog() override;

    QString CaptionText() const { return m_caption; }

protected:
    ccXPButton* AddButton(const QString& name, const QString& caption, int leftTwips, int topTwips);
    // The caption button raises FormActivate; the focus button takes the focus.
    void SetCaptionButtons(ccXPButton* captionButton, ccXPButton* focusButton, const QString& caption);
    void DrawIcon(int id, int x, int y);
    // A text with word wrap and the "&" prefix (off: "&" shows as it is).
    void DrawText(const QString& text, int left, int top, int right, int bottom, bool prefix = true);
    void closeEvent(QCloseEvent* e) override;
    // Brings the wizard back to the front when the dialog closes.
    bool m_backToWizard = true;

private:
    QString m_caption;
    ccXPButton* m_focusButton = nullptr;
};

// The exit question: 1 Yes, 0 No (also when closed another way).
class frmExit : public cUpdDialog
{
    Q_OBJECT

public:
    frmExit();
    static int ShowYesNo();

    ccXPButton* cmdYes;
    ccXPButton* cmdNo;
    QString Text() const { return m_text; }
    int Answer = 0;

private:
    QString m_text;
};

// After a failed download: 0 Retry (also when closed another way), 1 Continue, 2 Cancel.
class frmDLError : public cUpdDialog
{
    Q_OBJECT

public:
    frmDLError(int fileNumber, int errorKind);
    static int RequestAction(const QString& fileNumber, int errorKind);

    ccXPButton* cmd[3];
    QString FirstText() const { return m_first; }
    QString SecondText() const { return m_second; }
    int Answer = 0;

private:
    QString m_first, m_second;
};

// The application to update is still running: true when Continue was pressed.
class frmCloseApp : public cUpdDialog
{
    Q_OBJECT

public:
    frmCloseApp();
    static bool WarnAppIsRunning();

    ccXPButton* cmdContinue;
    QString Text() const { return m_text; }
    bool Answer = false;

private:
    QString m_text;
};

// The messages collected while installing.
class frmUpdateMessage : public cUpdDialog
{
    Q_OBJECT

public:
    frmUpdateMessage();
    static void ShowMessages();

    ccXPButton* cmdOK;
    QPlainTextEdit* txtInfo;
    QString Text() const { return m_text; }

private:
    QString m_text;
};
