#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>
#include <vector>

// Keeps the controls of a resizable window at their distances from the edges
// of their container (the window, or the panel that holds them; a panel is
// laid out before its controls, in whichever order they were registered:
// controls registered at their design places before their panel grows keep
// their design distances) while the window is resized, and limits how
// small and how large the window can be dragged and where it goes when
// maximised. The window creates one object when it loads, sets the limits it
// wants, binds it with SetAnchorForm and registers its controls with Anchor.
//
// Lengths given by callers are twips; the limits are kept in pixels. The
// layout itself works in pixels, in 32 bits: windows on today's screens are
// far wider than 32767 twips.
class cAnchor : public QObject
{
    Q_OBJECT

public:
    // The sides a control keeps its distance to; anchorPoints is their sum.
    enum Sides : qint32 { anTop = 2, anLeft = 4, anBottom = 8, anRight = 16 };

    static inline constexpr int TwipsPerPixel = 15;

    explicit cAnchor(QObject* parent = nullptr);
    ~cAnchor() override;

    // Limits: set in twips, read back in pixels; 0 (or below) leaves the
    // window's own limit. Setting MaxLeft (MaxTop) takes its pixels off a
    // MaxWidth (MaxHeight) already set.
    float MaxWidth() const { return float(m_MaxWidth); }
    void SetMaxWidth(float twips);
    float MinWidth() const { return float(m_MinWidth); }
    void SetMinWidth(float twips);
    float MinHeight() const { return float(m_MinHeight); }
    void SetMinHeight(float twips);
    float MaxHeight() const { return float(m_MaxHeight); }
    void SetMaxHeight(float twips);
    float MaxLeft() const { return float(m_MaxLeft); }
    void SetMaxLeft(float twips);
    float MaxTop() const { return float(m_MaxTop); }
    void SetMaxTop(float twips);

    // Binds the window: a limit not set becomes the screen's free area (less
    // MaxLeft and MaxTop), and from now on every resize lays the controls out.
    void SetAnchorForm(QWidget& yourForm);
    // Registers a control at its current place, its container's current size
    // being its reference.
    void Anchor(QWidget& Control, qint32 anchorPoints);
    // Registers an anchored control again at its current place (it was moved
    // or widened for its text, its container growing by as much): it keeps the
    // distances it was registered with to its container's right and bottom
    // edges. A control not anchored is left alone.
    void Reanchor(QWidget& control);

    int Count() const { return int(m_entries.size()); }

    // A registered control and the distances it keeps to its container's right
    // and bottom edges as the window is resized; none where it keeps none (it
    // neither stretches nor moves that way in step with the window).
    struct Kept
    {
        QPointer<QWidget> control;
        qint32 points;
        std::optional<qint32> right;
        std::optional<qint32> bottom;
        bool stretchesAcross;
        bool stretchesDown;
    };
    std::vector<Kept> KeptDistances() const;

    QWidget* Form() const { return m_form; }

    // Where the window goes when it is maximised with MaxLeft or MaxTop set:
    // the screen's free area less those values, within the maximum size.
    QRect MaximizedGeometry() const;
    // The window shows as maximised beside the main window's left bar.
    bool IsMaximizedBeside() const { return m_beside; }

    // Name of the window's dynamic property that tells the window-position
    // settings a window is maximised beside the left bar.
    static inline const char* const MaximizedProperty = "cAnchorMaximized";
    // The anchor bound to the window, if any.
    static const cAnchor* Of(const QWidget& form);
    static cAnchor* Of(QWidget& form);
    static inline const char* const FormProperty = "cAnchorObject";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const QWidget& Container(const QWidget& control);

    struct Entry
    {
        QPointer<QWidget> control;
        qint32 points;
        qint32 right;  // container width - (left + width)
        qint32 bottom; // container height - (top + height)
        qint32 left;
        qint32 top;
        qint32 width0; // the container's size at registration
        qint32 height0;
    };

    static Entry Registered(QWidget& control, qint32 anchorPoints);
    // Every control, or only those of one container.
    void LayoutPass(const QWidget* container = nullptr) noexcept;
    void ApplyLimits();
    void Maximized();
    void MaximizeBeside();
    void LeaveBeside(bool restoreNormal);
    void PlaceNormal(const QRect& target);
    void FollowTarget();
    static qint32 ToPixels(float twips);
    void SetLimit(qint32& field, float twips);

    qint32 m_MaxWidth = 0;
    qint32 m_MinWidth = 0;
    qint32 m_MinHeight = 0;
    qint32 m_MaxHeight = 0;
    qint32 m_MaxLeft = 0;
    qint32 m_MaxTop = 0;
    std::vector<Entry> m_entries;
    QPointer<QWidget> m_form;
    // The panels holding anchored controls, watched for their own resizes.
    QList<QPointer<QWidget>> m_containers;

    // The window's own limits, given back when a limit goes to 0.
    QSize m_ownMinimum;
    QSize m_ownMaximum;
    // Maximised beside the left bar: shown normal over MaximizedGeometry().
    bool m_beside = false;
    bool m_placing = false;
    QRect m_normalGeometry;
    QSize m_besideSize;
    // A normal place asked for and not reached yet.
    QRect m_target;
    int m_retries = 0;
};
