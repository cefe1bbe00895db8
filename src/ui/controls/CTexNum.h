#pragma once

#include "Fixed.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>

class QDropEvent;
struct FieldInfo;

// Gives a text box the behaviour of a number field: only digits, control
// keys and (where decimals are allowed) the decimal separator can be typed;
// the text becomes a plain number when the box gets the focus and is
// formatted with the mask when it loses it. A text the keys could not have
// typed (pasted, dropped or put in any other way: no number, "12,3,4", a sign
// or a decimal separator the box does not take, more characters than the box
// takes) or a number of more whole digits than its column holds stays in the
// box, whole, to be corrected: leaving the box says so once, naming the field
// by its caption, and the box gets the focus back; a window asks again before
// it uses its boxes (CheckBoxes, through modServices::EndFieldEdits), which
// says it at every confirm. The window creates one per box, sets the options
// and hands it the box.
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
    // Bounds the window keeps with the box; the box checks neither unless
    // it keeps its bounds.
    QVariant Min;
    QVariant Max;
    // The box refuses a number outside Min and Max (each where set), and a
    // number with decimals where it takes whole numbers, as it refuses a
    // text that is no number.
    bool KeepsBounds = false;
    // The minus and plus keys change the sign instead of being refused.
    bool AsNegative = false;
    // The name a refusal gives the field; empty: the caption of the box's label.
    QString Caption;
    // The whole digits the box takes; 0: those of the column the box is bound
    // to (modServices::SetFieldData), DefaultDigits for a box bound to none.
    int WholeDigits = 0;

    // Whole digits of the columns, within what their fixed-point types hold
    // (a Currency reaches 922.337.203.685.477, so not every 15-digit amount).
    static constexpr int AmountDigits = 14;   // DECIMAL(19,4): amounts, prices, costs
    static constexpr int QuantityDigits = 12; // DECIMAL(19,6): quantities, times, measures
    static constexpr int RateDigits = 5;      // DECIMAL(9,4): percentages, rates, cost factors
    static constexpr int FactorDigits = 9;    // DECIMAL(19,9): conversion factors
    static constexpr int IntegerDigits = 9;   // INTEGER
    // Held by every fixed-point type and by an INTEGER column.
    static constexpr int DefaultDigits = 9;
    // The whole digits a column holds (and its type reads); DefaultDigits for
    // one of no known kind.
    static int ColumnDigits(const FieldInfo& field);

    QLineEdit* TextBox() const { return m_box; }
    // Attaches the object to the box's keys and focus changes.
    void SetTextBox(QLineEdit* box);
    // A rule made for the box and kept by it: whole numbers or decimals, the
    // text selected on entry, formatted with mask when left.
    static CTexNum* Attach(QLineEdit* box, bool decimal, const QString& mask = QString());

    // The text reduced to its number characters, without trailing decimal zeros.
    static QString CleanNumber(const QString& text, QChar separator);

    // The rule a box keeps; null for a box that has none.
    static CTexNum* Of(const QWidget* box);
    // A text that reads as a number in the user's notation: digits, a sign,
    // the decimal comma and thousands points where they belong ("1.234,50");
    // not the empty text.
    static bool IsNumber(const QString& text);
    // The box is empty or holds a number (one its rule takes, for a box that has one).
    static bool HoldsNumber(const QLineEdit* box);
    // The number a box shows, at the type's scale; none for an empty box,
    // for a text that is no number and for one the box's rule refuses (which
    // the window's CheckBoxes has said).
    template <class T>
    static std::optional<T> Read(const QLineEdit* box)
    {
        const QString text = box ? box->text().trimmed() : QString();
        const CTexNum* rule = Of(box);
        if (!IsNumber(text) || (rule && !rule->Holds()))
            return std::nullopt;
        return T::ParseDisplay(text);
    }
    // The number a figure computed from the box stands on (a line's amounts
    // recomputed as the user types): the number the box shows, or, while it
    // holds a text that is no number, the one it held when last accepted;
    // none for an empty box.
    template <class T>
    static std::optional<T> Figure(const QLineEdit* box)
    {
        const QString text = StandingText(box);
        if (!IsNumber(text))
            return std::nullopt;
        return T::ParseDisplay(text.trimmed());
    }
    // Before a window uses what its boxes hold: the first number box of the
    // window whose text is no number is refused (said each time) and gets the
    // focus; false then.
    [[nodiscard]] static bool CheckBoxes(QWidget& window);
    // The same for the boxes an action reads alone (a list's row limit).
    [[nodiscard]] static bool CheckBoxes(std::initializer_list<QLineEdit*> boxes);
    // The name the box's field is given in a refusal.
    QString FieldName() const;
    // The whole digits the box takes now.
    int Digits() const;
    // The characters of a number as typed (without thousands points) the box
    // takes: the box's own length, also while a longer text it holds lifts it.
    int Length() const;
    // Says that the box's text is no number (or is beyond the bounds the box
    // keeps): always when asked again, otherwise only for a text not said
    // before.
    void Refuse(bool again);
    // A list's cell editor about to give its text to its cell: true when it
    // holds a number or nothing (within the bounds it keeps); otherwise the
    // text is refused (once for the same text) and the editor is to keep it.
    bool Accepts();
    // The box holds nothing or a number it takes.
    bool Holds() const;
    // Says that the box's text is no number for the field, and puts the
    // focus back into the box.
    static void Tell(QLineEdit& box, const QString& text, const QString& field);
    // What is said: "Il valore 'abc' non è un numero valido per il campo 'Q.tà Ord.'.".
    static QString RefusalText(const QString& text, const QString& field);
    // What the box says of a number it does not take: a box keeping its
    // bounds of one beyond them, "Il valore '125' non è valido per il campo
    // 'Sconto': indicare un numero intero compreso tra 0 e 99."; any box of a
    // sign or a separator it does not take ("indicare un numero senza segno.")
    // and of too many digits ("indicare un numero con non più di 5 cifre
    // prima della virgola.").
    QString BoundsText(const QString& text) const;
    // The message that refuses a text in the box: RefusalText for one that is
    // no number, BoundsText for a number the box does not take.
    QString Refusal(const QString& text) const;

signals:
    void EnterPressed();
    // The box was left holding a number or nothing.
    void AfterLeave();
    // A refusal of the box's text is being said.
    void Refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a text breaks of the box's rule.
    enum Fault : unsigned {
        NoFault = 0,
        NoNumber = 1,
        Signed = 2,      // a sign where none can be typed
        Decimals = 4,    // a decimal separator in a box of whole numbers
        TooManyDigits = 8,
        TooLong = 16,    // more characters than the box takes
        OutOfBounds = 32,
    };
    unsigned Faults(const QString& text) const;
    // The faults the box refuses its text for: a number the window itself
    // set, unchanged by the user since (a stored negative, or decimals, in a
    // box a user cannot type them into), is its own: only its digits and
    // bounds count.
    unsigned Refusals() const;

    // True when the key is dropped.
    bool KeyPress(QChar k);
    void GotFocus();
    void LostFocus(Qt::FocusReason reason);
    // The box's text with its sign changed ("-" negative, else positive).
    QString SignChanged(QChar key) const;
    // Before a text comes in past the keys: when the box's length would cut
    // it, the length is lifted, so that the whole text stays to be refused.
    void MakeRoom(const QString& incoming);
    // The box's length lifted, its own kept as the length typing keeps to.
    void Lift();
    // The box's own length back once its text fits it.
    void Fit();
    // A drop given to the box, its text then the user's edit; true: done.
    bool Drop(QDropEvent& drop);
    // The box's length set, keeping its cursor, selection and modified flag.
    void SetMaxLength(int length);
    // The box's text, or the text it held when last accepted while it holds
    // one that is no number.
    static QString StandingText(const QLineEdit* box);
    // The number is one the box takes: within its bounds, whole where it
    // takes whole numbers (true for a box that keeps no bounds).
    bool InBounds(double value) const;
    // The box's text is what it last accepted.
    void Accepted();
    static void Say(QLineEdit& box, const QString& message);
    // A separator typed after full stops that became separators: they were
    // thousands points ("1.234,50"), and go back to points. False when the
    // box holds a separator of another origin.
    bool PointsWereThousands();

    QPointer<QLineEdit> m_box;
    // Where typed full stops became the decimal separator in this edit.
    QList<int> m_points;
    // The text last refused, said once when the box is left.
    QString m_refused;
    // The text the box held when it was last accepted: on entry, when left
    // with a number or nothing, or set by the window while not edited.
    QString m_accepted;
    // The box's own length while a longer text lifts it; -1 when not lifted.
    int m_length = -1;
    // A drop being given to the box: its text is the user's, not the window's.
    bool m_dropping = false;
};
