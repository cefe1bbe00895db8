#pragma once

#include "PagolyExport.h"

#include <QImage>
#include <QSize>
#include <QString>

// Pictures are images; their natural size is taken, as the library has always
// taken it, from their size in hundredths of a millimetre times 0.567.
namespace zPicture {

inline constexpr float TwipsPerHimetric = 0.567f;

// Size in hundredths of a millimetre (whole numbers), from the image's resolution.
PAGOLY_EXPORT QSize HimetricSize(const QImage& image);
PAGOLY_EXPORT float WidthTwips(const QImage& image);
PAGOLY_EXPORT float HeightTwips(const QImage& image);
// Loads a picture file; a missing or unreadable file fails with the platform's error.
PAGOLY_EXPORT QImage Load(const QString& path);

} // namespace zPicture
