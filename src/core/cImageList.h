#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// An image list: pictures by position (from 0) and by text key.
class cImageList
{
public:
    cImageList() = default;
    explicit cImageList(QString name, QSize size) : m_name(std::move(name)), m_size(size) {}

    const QString& Name() const { return m_name; }
    QSize ImageSize() const { return m_size; }
    int Count() const { return int(m_images.size()); }

    void Add(const QString& key, const QPixmap& picture);

    // An empty picture for a position or key that is not in the list.
    QPixmap Picture(int position) const;
    QPixmap Picture(const QString& key) const;
    QIcon Icon(int position) const { return QIcon(Picture(position)); }
    QIcon Icon(const QString& key) const { return QIcon(Picture(key)); }
    QString Key(int position) const;
    int IndexOf(const QString& key) const { return m_keys.value(key, -1); }

private:
    QString m_name;
    QSize m_size;
    QList<QPixmap> m_images;
    QList<QString> m_keyOf;
    QHash<QString, int> m_keys;
};

// The program's image lists, filled once from the embedded icon catalogue.
namespace cIconCatalog {

const cImageList& List(const QString& name);

} // namespace cIconCatalog
