#include "export/zCompress.h"

#include "PagolyError.h"
#include "model/modDeclare.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <vector>

namespace modDeclare {

namespace {

constexpr int HeaderSize = 11;
// An expanded part larger than this is refused as corrupt.
constexpr qint64 MaxExpanded = qint64(1) << 30;

PagolyError Corrupt()
{
    return PagolyError::BadFileFormat(QStringLiteral("Pagoly"));
}

struct Pair {
    int first;
    int second;
    int count;
};

} // namespace

QByteArray PackBytes(const QByteArray& data)
{
    const auto* src = reinterpret_cast<const unsigned char*>(data.constData());
    const qint64 length = data.size();
    if (length == 0 || length > 0x7FFFFFFF)
        return data;
    std::array<bool, 256> present{};
    for (qint64 i = 0; i < length; ++i)
        present[src[i]] = true;
    std::vector<int> absent;
    for (int v = 0; v < 256; ++v)
        if (!present[v])
            absent.push_back(v);
    if (absent.empty())
        return data;

    // Runs of four or more equal bytes become triples.
    bool hasRuns = false;
    for (qint64 i = 0; i + 3 < length && !hasRuns; ++i)
        hasRuns = src[i] == src[i + 1] && src[i] == src[i + 2] && src[i] == src[i + 3];
    const int marker = hasRuns ? absent.front() : 0;
    std::vector<int> codes(absent.begin() + (hasRuns ? 1 : 0), absent.end());

    std::vector<unsigned char> coded;
    std::vector<bool> inTriple;
    coded.reserve(static_cast<size_t>(length));
    inTriple.reserve(static_cast<size_t>(length));
    for (qint64 i = 0; i < length;) {
        qint64 run = 1;
        while (i + run < length && src[i + run] == src[i])
            ++run;
        if (hasRuns && run >= 4) {
            qint64 rest = run;
            while (rest > 0) {
                const auto n = static_cast<unsigned char>(rest > 255 ? 255 : rest);
                coded.insert(coded.end(), {static_cast<unsigned char>(marker), n, src[i]});
                inTriple.insert(inTriple.end(), {true, true, true});
                rest -= n;
            }
            i += run;
        } else {
            coded.push_back(src[i]);
            inTriple.push_back(false);
            ++i;
        }
    }

    // Pair statistics over the bytes outside triples.
    std::vector<int> counts(65536, 0);
    for (size_t i = 0; i + 1 < coded.size(); ++i)
        if (!inTriple[i] && !inTriple[i + 1])
            ++counts[(coded[i] << 8) | coded[i + 1]];
    std::vector<Pair> pairs;
    for (int p = 0; p < 65536; ++p)
        if (counts[p] >= 3)
            pairs.push_back({p >> 8, p & 0xFF, counts[p]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    if (pairs.size() > codes.size())
        pairs.resize(codes.size());
    std::vector<int> codeOf(65536, -1);
    for (size_t w = 0; w < pairs.size(); ++w)
        codeOf[(pairs[w].first << 8) | pairs[w].second] = codes[w];

    QByteArray out;
    out.reserve(HeaderSize + 3 * static_cast<int>(pairs.size()) + static_cast<int>(coded.size()));
    out.append("zCx", 3);
    out.append(char(1));
    out.append(char(hasRuns ? 1 : 0));
    out.append(static_cast<char>(marker));
    out.append(static_cast<char>(pairs.size()));
    out.append(LongToBytes(static_cast<qint32>(length - 1)));
    for (size_t w = 0; w < pairs.size(); ++w) {
        out.append(static_cast<char>(codes[w]));
        out.append(static_cast<char>(pairs[w].first));
        out.append(static_cast<char>(pairs[w].second));
    }
    for (size_t i = 0; i < coded.size();) {
        if (inTriple[i]) {
            out.append(reinterpret_cast<const char*>(&coded[i]), 3);
            i += 3;
        } else if (i + 1 < coded.size() && !inTriple[i + 1] && codeOf[(coded[i] << 8) | coded[i + 1]] >= 0) {
            out.append(static_cast<char>(codeOf[(coded[i] << 8) | coded[i + 1]]));
            i += 2;
        } else {
            out.append(static_cast<char>(coded[i]));
            ++i;
        }
    }
    return out;
}

QByteArray UnpackBytes(const QByteArray& data)
{
    if (data.size() < 4 || !data.startsWith("zCx"))
        return data;
    // Every count and length is checked against what is there before anything is allocated.
    if (data.size() < HeaderSize)
        throw Corrupt();
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const int runs = p[4];
    const int marker = p[5];
    const int h = p[6];
    const quint32 lengthField = static_cast<quint32>(BytesToLong(data, 7));
    const qint64 expected = qint64(lengthField) + 1;
    if (p[3] != 1 || runs > 1 || (runs == 0 && marker != 0) || expected > MaxExpanded)
        throw Corrupt();
    const qint64 tableEnd = HeaderSize + qint64(3) * h;
    if (tableEnd > data.size())
        throw Corrupt();
    std::array<int, 256> pairOf;
    pairOf.fill(-1);
    for (int w = 0; w < h; ++w) {
        const int code = p[HeaderSize + 3 * w];
        if ((runs && code == marker) || pairOf[code] >= 0)
            throw Corrupt();
        pairOf[code] = (p[HeaderSize + 3 * w + 1] << 8) | p[HeaderSize + 3 * w + 2];
    }
    // First the size the data expands to, then the expansion itself.
    qint64 size = 0;
    for (qint64 i = tableEnd; i < data.size();) {
        if (runs && p[i] == marker) {
            if (i + 2 >= data.size() || p[i + 1] == 0)
                throw Corrupt();
            size += p[i + 1];
            i += 3;
        } else {
            size += pairOf[p[i]] >= 0 ? 2 : 1;
            ++i;
        }
        if (size > expected)
            throw Corrupt();
    }
    if (size != expected)
        throw Corrupt();
    QByteArray out;
    out.reserve(static_cast<int>(expected));
    for (qint64 i = tableEnd; i < data.size();) {
        if (runs && p[i] == marker) {
            out.append(static_cast<int>(p[i + 1]), static_cast<char>(p[i + 2]));
            i += 3;
        } else if (pairOf[p[i]] >= 0) {
            out.append(static_cast<char>(pairOf[p[i]] >> 8));
            out.append(static_cast<char>(pairOf[p[i]] & 0xFF));
            ++i;
        } else {
            out.append(static_cast<char>(p[i]));
            ++i;
        }
    }
    return out;
}

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PagolyError::FileNotFound(QStringLiteral("Pagoly"), path);
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw PagolyError::FileError(QStringLiteral("Pagoly"), path);
}

} // namespace

void PackDocumentFile(const QString& source, const QString& destination)
{
    const QByteArray in = ReadAll(source);
    const QByteArray out = PackBytes(in);
    if (source == destination && out.size() == in.size() && out == in)
        return;
    WriteAll(destination, out);
}

void UnpackDocumentFile(const QString& source, const QString& destination)
{
    const QByteArray in = ReadAll(source);
    const QByteArray out = UnpackBytes(in);
    if (source == destination && out == in)
        return;
    WriteAll(destination, out);
}

} // namespace modDeclare
