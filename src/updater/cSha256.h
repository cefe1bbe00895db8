#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <array>
#include <cstdint>

// SHA-256 with the processor's SHA instructions where it has them (several
// times faster than the portable code: the files are checked as they arrive),
// and Qt's implementation elsewhere.
class cSha256
{
public:
    cSha256();
    void Add(const char* data, qsizetype size);
    void Add(const QByteArray& data) { Add(data.constData(), data.size()); }
    QByteArray Result();

    static bool HasShaInstructions();

private:
    bool m_fast;
    QCryptographicHash m_qt{QCryptographicHash::Sha256};
    std::array<uint32_t, 8> m_state;
    std::array<unsigned char, 64> m_buffer{};
    size_t m_buffered = 0;
    uint64_t m_total = 0;
};
