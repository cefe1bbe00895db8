#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// Gives a text box the behaviour of a number field: only digits, control
// keys and (where decimals are allowed) the decimal separator can be typed;
// the text becomes a plain number when the box gets the focus and is
// formatted with the mask when it loses it. The window creates one per box,
// sets the options and hands it the box.
class CTexNum : public QObject
{
    Q_OBJECT

public:
    explicit CTexNum(QObject* parent = nullptr);
    ~CTexNum() override;

    bool IsDecimal = false;
    // Applied when the box loses the focus; empty: no formatting.
    QString FormatMask;
    bool SelectOnEntry = false;
    // Bounds the window keeps with the box; the box checks neither.
    QVariant Min;
    QVariant Max;
    // The minus and plus keys change the sign instead of being refused.
    bool AsNegative = false;

    QLineEdit* TextBox() const { return m_box; }
    // Attaches the object to the box's keys and focus changes.
    void SetTextBox(QLineEdit* box);

    // The text reduced to its number characters, without trailing decimal zeros.
    static QString CleanNumber(const QString& text, QChar separator);

signals:
    void EnterPressed();
    void AfterLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is dropped.
    bool KeyPress(QChar k);
    void GotFocus();
    void LostFocus();
    double Number() const;
    // A separator typed after full stops that became separators: they were
    // thousands points ("1.234,50"), and go back to points. False when the
    // box holds a separator of another origin.
    bool PointsWereThousands();

    QPointer<QLineEdit> m_box;
    // Where typed full stops became the decimal separator in this edit.
    QList<int> m_points;
};
