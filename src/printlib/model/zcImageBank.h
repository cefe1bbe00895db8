#pragma once

#include "PagolyError.h"
#include "PagolyExport.h"
#include "model/zcObject.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

// One shared picture of a document, filed in its image bank under its key;
// image items that name the key draw this picture.
class PAGOLY_EXPORT zcImageBank : public zcObject
{
public:
    zcImageBank();

    QString Key() const { return m_key; }
    void LoadImage(const QString& Path);
    float HeightTwip() const { return m_heightTwip; }
    float Height() const;
    float Width() const;
    void SetPicture(const QImage& picture);
    // A new empty picture when none was ever given.
    const QImage& Picture() const { return m_picture; }

    // Library-internal.
    void SetKey(const QString& key) { m_key = key; }
    const QString& FilePath() const { return m_filePath; }
    void LoadPictureFile(const QString& path);
    void SetLoadedPicture(const QImage& picture) { SetPicture(picture); }
    float WidthTwip() const { return m_widthTwip; }

private:
    void TakeSize();

    QString m_key;
    QImage m_picture;
    QString m_filePath;
    float m_widthTwip = 0;
    float m_heightTwip = 0;
};

// The document's image bank: bank pictures in the order added, keys compared
// without regard to case and unique.
class PAGOLY_EXPORT zcImageBankList
{
public:
    // A key already held fails with the duplicate-key error and changes nothing.
    void Add(std::shared_ptr<zcImageBank> bank, const QString& key);
    // A key not held fails with the invalid-argument error.
    std::shared_ptr<zcImageBank> Item(const QString& key) const;
    // The error of a key no picture of the bank bears (5).
    static PagolyError Missing(const QString& key);
    bool Exists(const QString& key) const { return m_index.contains(key.toLower()); }
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    // 1 to Count.
    const std::shared_ptr<zcImageBank>& At(qint32 position) const { return m_items[static_cast<size_t>(position - 1)]; }
    void Clear();

private:
    std::vector<std::shared_ptr<zcImageBank>> m_items;
    QHash<QString, qint32> m_index;
};
