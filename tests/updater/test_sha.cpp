#include "cSha256.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(Sha256, AgreesWithQtOverLengthsAndSplits)
{
    QRandomGenerator rng(55);
    QByteArray data(300000, '\0');
    for (char& c : data)
        c = static_cast<char>(rng.bounded(256));
    const int lengths[] = {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 4096, 299999, 300000};
    for (int len : lengths) {
        const QByteArray part = data.left(len);
        const QByteArray expected = QCryptographicHash::hash(part, QCryptographicHash::Sha256);
        cSha256 whole;
        whole.Add(part);
        EXPECT_EQ(whole.Result().toHex(), expected.toHex()) << len;
        // The same bytes in uneven pieces.
        cSha256 pieces;
        for (qsizetype at = 0; at < part.size();) {
            const qsizetype n = std::min<qsizetype>(part.size() - at, 1 + rng.bounded(200));
            pieces.Add(part.constData() + at, n);
            at += n;
        }
        EXPECT_EQ(pieces.Result().toHex(), expected.toHex()) << len;
    }
    std::printf("SHA instructions: %s\n", cSha256::HasShaInstructions() ? "yes" : "no");
}
