#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Line3D;
class cExplorerBar;
class cMessages;

// One message: shown (answer, forward, delete, print) or being written
// (send, print). The message manager fills it and shows it without owner.
class frmMessage : public QWidget
{
    Q_OBJECT

public:
    // The subject box's width, that of MSGOBJ.
    static inline constexpr int SubjectWidth = 100;

    explicit frmMessage(cMessages& manager, QWidget* parent = nullptr);
    ~frmMessage() override;

    // The view bar: answer, forward, delete; print, close.
    void SetCmdBar();
    // The compose bar: send; print, close.
    void SetCmdBarNew();
    // A click on the bar item of the key, as the user makes it.
    void ItemClick(const QString& key);

    // The MSGID shown; 0 while composing.
    qint32 MsgId = 0;

    cExplorerBar* ebcShow = nullptr;
    Line3D* vLine = nullptr;
    QGroupBox* fraHeader = nullptr;
    QLineEdit* txtSender = nullptr;
    QLineEdit* txtReceiver = nullptr;
    QToolButton* cmdSender = nullptr;
    QLineEdit* txtObject = nullptr;
    QGroupBox* fraBody = nullptr;
    QPlainTextEdit* txtBody = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildBar(bool compose);
    void pSendMsg();
    void cmdSender_Click();

    cMessages& m_manager;
    QWidget* m_content = nullptr;
};
