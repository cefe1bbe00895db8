#pragma once

#include <QColor>
#include <QToolBox>

class QListWidget;
class QListWidgetItem;

// The side bar of the main window: groups that fold open one at a time, each
// a list of large-icon items carrying a function code.
class cListBar : public QToolBox
{
    Q_OBJECT

public:
    explicit cListBar(QWidget* parent = nullptr);

    void Clear();
    QListWidget* AddGroup(const QString& key, const QString& caption, const QString& toolTip);
    void AddItem(QListWidget* group, const QString& code, const QString& caption, const QString& toolTip,
                 const QIcon& icon);

    int GroupCount() const { return count(); }
    QListWidget* Group(int index) const;
    QString GroupKey(int index) const;
    QStringList ItemCodes(int group) const;

    void SetColors(const QColor& back, const QColor& text);

    // Makes the bar as wide as its widest entry. Called once the menus are
    // built (every entry measured once, not after each one added) and on a
    // change of font.
    void FitWidth();

signals:
    // An item clicked, once the list has ended handling the click.
    void itemActivated(const QString& code);

protected:
    void changeEvent(QEvent* event) override;

private:
    QColor m_back;
    QColor m_text;
};
