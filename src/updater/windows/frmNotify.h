#pragma once

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The notice that rises out of the task bar when the program runs unattended:
// "Updates Available" after a check, "Update Complete" after an installation.
class frmNotify : public QWidget
{
    Q_OBJECT

public:
    static constexpr int W = 196;
    static constexpr int H = 82;
    static const QRect kCloseRect;     // hover and click
    static const QRect kLinkHoverRect;
    static const QRect kLinkClickRect;

    // Shows the notice; on a failure the wizard closes instead.
    static frmNotify* Notify(bool complete);
    // The one on screen, if any.
    static frmNotify* Current();

    QString TitleText() const { return m_title; }
    QString LinkText() const { return m_link; }
    bool UsesDownloadedIcon() const { return m_downloadedIcon; }
    int ShownHeight() const { return m_h; }
    bool Opened() const { return m_opened; }
    bool HotCross() const { return m_hot; }
    // X and the baseline Y of the notice on the screen.
    QPoint Anchor() const { return {m_x, m_y}; }

    QTimer tmrShowForm;
    QTimer tmrHideForm;
    void ShowTick();
    void HideTick();
    // A click at a point of the notice, as the mouse gives it.
    void ClickAt(const QPoint& p);
    void CloseNotice();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    explicit frmNotify(bool complete);
    void Place(int height);
    void MoveTo(const QPoint& p);

    QImage m_image;
    QString m_title, m_link;
    bool m_downloadedIcon = false;
    bool m_hot = false;
    bool m_opened = false;
    bool m_firstTick = true;
    int m_h = 0;
    int m_k = H;
    int m_x = 0, m_y = 0;
    QPoint m_last{-1, -1};
};
