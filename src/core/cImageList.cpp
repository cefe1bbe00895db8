/*
 * Builds the program's image lists from the embedded catalogue and looks pictures up in them. The
 * first call of List runs Load, which makes a list for each name it meets and adds one picture per
 * usable line; later calls read the same lists. Pixmaps need a QGuiApplication, so that first call
 * must come after its creation.
 */
#include "cImageList.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

// Q_INIT_RESOURCE declares a function, so it has to be expanded outside any namespace; hence this
// wrapper at file level.
static void InitIconResource() { Q_INIT_RESOURCE(torvik_icons); }

void cImageList::Add(const QString& key, const QPixmap& picture)
{
    const int pos = int(m_images.size());
    m_images.append(picture);
    m_keyOf.append(key);
    // The first of two equal keys keeps the index, while both pictures keep their positions; a
    // picture with an empty key is reached by position only.
    if (!key.isEmpty() && !m_keys.contains(key))
        m_keys.insert(key, pos);
}

QPixmap cImageList::Picture(int position) const
{
    return position >= 0 && position < m_images.size() ? m_images.at(position) : QPixmap();
}

QPixmap cImageList::Picture(const QString& key) const { return Picture(IndexOf(key)); }

QString cImageList::Key(int position) const
{
    return position >= 0 && position < m_keyOf.size() ? m_keyOf.at(position) : QString();
}

namespace cIconCatalog {

namespace {

QSize SizeOf(const QString& list)
{
    if (list == QLatin1String("imlBar24"))
        return {24, 24};
    if (list == QLatin1String("imlBar32") || list == QLatin1String("lvIcons"))
        return {32, 32};
    if (list == QLatin1String("imlBar48"))
        return {48, 48};
    return {16, 16};
}

// Tango has no tick: the check mark of a selected row (and of a success line),
// green on a dark outline in Tango's own colours.
QPixmap DrawnTick(QSize size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 16.0, size.height() / 16.0);
    QPainterPath mark;
    mark.moveTo(2.5, 8.5);
    mark.lineTo(6.5, 12.5);
    mark.lineTo(13.5, 3.5);
    p.setBrush(Qt::NoBrush);
    // The dark stroke must go first: 4.0 wide under 2.2 of green, it shows 0.9 on each side, or
    // 1.8 pixels at 32 x 32.
    p.setPen(QPen(QColor(0x2e, 0x34, 0x36), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
    p.setPen(QPen(QColor(0x73, 0xd2, 0x16), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
    return pix;
}

QPixmap Drawn(const QString& name, QSize size)
{
    if (name == QLatin1String("tick"))
        return DrawnTick(size);
    return {};
}

QHash<QString, cImageList> Load()
{
    InitIconResource();
    QHash<QString, cImageList> lists;
    QFile f(QStringLiteral(":/icons/catalog.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return lists;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        const QString& name = fields[0];
        auto it = lists.find(name);
        if (it == lists.end())
            it = lists.insert(name, cImageList(name, SizeOf(name)));
        static const QString drawn = QStringLiteral("drawn/");
        QPixmap pix = fields[3].startsWith(drawn)
                          ? Drawn(fields[3].mid(drawn.size()), it->ImageSize())
                          : QPixmap(QStringLiteral(":/icons/%1/%2.png").arg(name, fields[1]));
        // Proportions are kept, so a 32 x 16 picture becomes 16 x 8 in a 16 x 16 list. A null
        // picture is still added, so those after it keep their positions.
        if (!pix.isNull() && pix.size() != it->ImageSize())
            pix = pix.scaled(it->ImageSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        it->Add(fields[2], pix);
    }
    return lists;
}

} // namespace

// An unknown name, or a catalogue that did not open, gives the shared empty list. The lists do not
// change after loading, so returned references hold until the program exits.
const cImageList& List(const QString& name)
{
    static const QHash<QString, cImageList> lists = Load();
    static const cImageList empty;
    const auto it = lists.constFind(name);
    return it == lists.constEnd() ? empty : it.value();
}

} // namespace cIconCatalog
