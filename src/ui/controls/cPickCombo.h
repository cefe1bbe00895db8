#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

// A combo box whose drop-down button asks its window for a pick list
// instead of opening a list of its own.
class cPickCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit cPickCombo(QWidget* parent = nullptr) : QComboBox(parent)
    {
        // What the window picks arrives as text, seldom as an item: the box
        // asks a layout for the room of the text it shows.
        connect(this, &QComboBox::editTextChanged, this, [this] { updateGeometry(); });
        connect(this, &QComboBox::currentTextChanged, this, [this] { updateGeometry(); });
    }
    void showPopup() override { emit dropDown(); }

    QSize sizeHint() const override { return QComboBox::sizeHint().expandedTo(SizeFor(*this, ShownText(*this))); }
    QSize minimumSizeHint() const override
    {
        return QComboBox::minimumSizeHint().expandedTo(SizeFor(*this, ShownText(*this)));
    }

    // The text a combo box shows: its editor's, or its current item's.
    static QString ShownText(const QComboBox& box)
    {
        return box.isEditable() && box.lineEdit() ? box.lineEdit()->text() : box.currentText();
    }
    // The size a combo box needs to show text whole; nothing for no text.
    static QSize SizeFor(const QComboBox& box, const QString& text)
    {
        if (text.isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = box.isEditable();
        option.frame = box.hasFrame();
        // An editor keeps two pixels each side and one for the cursor.
        const QSize contents(box.fontMetrics().horizontalAdvance(text) + 5, box.fontMetrics().height());
        return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &box);
    }

signals:
    void dropDown();
};
