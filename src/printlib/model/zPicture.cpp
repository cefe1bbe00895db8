/*
 * Works out a picture's natural size in twips by way of whole hundredths of a millimetre, and
 * loads picture files, throwing when one is missing or unreadable.
 */
#include "model/zPicture.h"

#include "PagolyError.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace zPicture {

namespace {

int Himetric(int pixels, int dotsPerMeter)
{
    if (dotsPerMeter <= 0)
        dotsPerMeter = 3780; // 96 dpi
    // One metre has 100000 units: 96 pixels at 3780 dots per metre give 2539.7, rounded to 2540.
    return static_cast<int>(std::lround(pixels * 100000.0 / dotsPerMeter));
}

} // namespace

QSize HimetricSize(const QImage& image)
{
    if (image.isNull())
        return QSize(0, 0);
    return QSize(Himetric(image.width(), image.dotsPerMeterX()), Himetric(image.height(), image.dotsPerMeterY()));
}

float WidthTwips(const QImage& image)
{
    // The factor is applied after that rounding, so 2540 units give 1440.18 twips.
    return static_cast<float>(HimetricSize(image).width()) * TwipsPerHimetric;
}

float HeightTwips(const QImage& image)
{
    return static_cast<float>(HimetricSize(image).height()) * TwipsPerHimetric;
}

QImage Load(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw PagolyError::FileNotFound(QStringLiteral("Pagoly"), path);
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw PagolyError::InvalidPicture(QStringLiteral("Pagoly"), path);
    return image;
}

} // namespace zPicture
