/*
 * Holds pictures with their size in twips, and files them in a list that finds them by lower-cased
 * key. Every way of setting a picture ends in TakeSize, so the stored size follows the picture,
 * and Height and Width convert it on request. The list keeps a vector in order of adding and a
 * hash from key to 1-based position; Add and Clear change both together.
 */
#include "model/zcImageBank.h"

#include "PagolyError.h"
#include "model/modDeclare.h"
#include "model/zPicture.h"

zcImageBank::zcImageBank() = default;

void zcImageBank::TakeSize()
{
    m_widthTwip = zPicture::WidthTwips(m_picture);
    m_heightTwip = zPicture::HeightTwips(m_picture);
}

void zcImageBank::LoadImage(const QString& Path)
{
    m_picture = zPicture::Load(Path);
    TakeSize();
    m_filePath = Path;
}

void zcImageBank::LoadPictureFile(const QString& path)
{
    m_picture = zPicture::Load(path);
    TakeSize();
}

float zcImageBank::Height() const
{
    return modDeclare::FromTwips(m_heightTwip);
}

float zcImageBank::Width() const
{
    return modDeclare::FromTwips(m_widthTwip);
}

void zcImageBank::SetPicture(const QImage& picture)
{
    m_picture = picture;
    TakeSize();
}

void zcImageBankList::Add(std::shared_ptr<zcImageBank> bank, const QString& key)
{
    const QString k = key.toLower();
    if (m_index.contains(k))
        throw PagolyError::DuplicateKey(QStringLiteral("Pagoly"));
    m_items.push_back(std::move(bank));
    // The size after the push is the 1-based position: the first picture gets 1 and Item reads
    // slot 0.
    m_index.insert(k, static_cast<qint32>(m_items.size()));
}

std::shared_ptr<zcImageBank> zcImageBankList::Item(const QString& key) const
{
    const auto it = m_index.constFind(key.toLower());
    if (it == m_index.constEnd())
        throw Missing(key);
    return m_items[static_cast<size_t>(it.value() - 1)];
}

PagolyError zcImageBankList::Missing(const QString& key)
{
    return PagolyError::InvalidCall(QStringLiteral("Pagoly"),
                                    QStringLiteral("nessuna immagine della raccolta ha la chiave \"%1\"").arg(key));
}

void zcImageBankList::Clear()
{
    m_items.clear();
    m_index.clear();
}
