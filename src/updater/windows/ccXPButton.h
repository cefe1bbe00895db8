#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

// The update program's drawn push-button: a rounded face with five looks
// (disabled, normal, focused, hot, pressed). It raises Click as a command
// button does, and FormActivate when its window becomes active or inactive.
class ccXPButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum { StDisabled = 0, StNormal = 1, StFocused = 2, StHot = 3, StPressed = 4 };

    // Without a caption the button takes the first of "&OK", "&Cancel" and
    // "&Apply" its window's buttons do not have yet, else its control name.
    explicit ccXPButton(QWidget* parent, const QString& controlName, const QString& caption = QString());

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    // The letter after the first single "&", in lower case; null when none.
    QChar AccessKey() const { return m_accessKey; }
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& c);
    bool FocusRect() const { return m_focusRect; }
    void SetFocusRect(bool on);
    // The container shows the button as its default button.
    void SetDisplayAsDefault(bool on);
    int State() const { return m_state; }
    // Raises Click as a press would (a disabled button does nothing).
    void PerformClick();
    void SnapMouseTo();

    QSize sizeHint() const override { return size(); }

signals:
    void Click();
    void DblClick();
    void MouseMove(int button, int shift, float x, float y);
    void FormActivate(int State);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetState(int state, bool always = false);
    void WatchWindow();
    void ParentActivated(bool active);

    int m_state = StNormal;
    QChar m_accessKey;
    QColor m_foreColor = Qt::black;
    bool m_focusRect = true;
    bool m_hasFocus = false;
    bool m_over = false;
    bool m_armed = false;
    bool m_leftHeld = false;
    bool m_spaceHeld = false;
    bool m_parentActive = false;
    bool m_default = false;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    QPointer<QWidget> m_watched;
};
