#include "cSha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CASKEL_SHA_NI 1
#endif

namespace {
const uint32_t kInit[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#ifdef CASKEL_SHA_NI
alignas(16) const uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

__attribute__((target("sha,sse4.1,ssse3"), optimize("unroll-loops"))) void Compress(uint32_t* state, const unsigned char* data, size_t blocks)
{
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    tmp = _mm_shuffle_epi32(tmp, 0xB1);    // CDAB
    s1 = _mm_shuffle_epi32(s1, 0x1B);      // EFGH
    __m128i s0 = _mm_alignr_epi8(tmp, s1, 8); // ABEF
    s1 = _mm_blend_epi16(s1, tmp, 0xF0);   // CDGH

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abef = s0, cdgh = s1;
        __m128i m[4];
        for (int g = 0; g < 16; ++g) {
            __m128i w;
            if (g < 4) {
                w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), swap);
            } else {
                // W[t] = W[t-16] + s0(W[t-15]) + W[t-7] + s1(W[t-2]), four at a time
                __m128i x = _mm_sha256msg1_epu32(m[g & 3], m[(g + 1) & 3]);
                x = _mm_add_epi32(x, _mm_alignr_epi8(m[(g + 3) & 3], m[(g + 2) & 3], 4));
                w = _mm_sha256msg2_epu32(x, m[(g + 3) & 3]);
            }
            m[g & 3] = w;
            __m128i k = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
            s1 = _mm_sha256rnds2_epu32(s1, s0, k);
            k = _mm_shuffle_epi32(k, 0x0E);
            s0 = _mm_sha256rnds2_epu32(s0, s1, k);
        }
        s0 = _mm_add_epi32(s0, abef);
        s1 = _mm_add_epi32(s1, cdgh);
    }

    tmp = _mm_shuffle_epi32(s0, 0x1B);     // FEBA
    s1 = _mm_shuffle_epi32(s1, 0xB1);      // DCHG
    s0 = _mm_blend_epi16(tmp, s1, 0xF0);   // DCBA
    s1 = _mm_alignr_epi8(s1, tmp, 8);      // ABEF -> HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), s0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), s1);
}
#endif
} // namespace

bool cSha256::HasShaInstructions()
{
#ifdef CASKEL_SHA_NI
    static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1")
                            && __builtin_cpu_supports("ssse3");
    return has;
#else
    return false;
#endif
}

cSha256::cSha256() : m_fast(HasShaInstructions())
{
    std::memcpy(m_state.data(), kInit, sizeof kInit);
}

void cSha256::Add(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    if (!m_fast) {
        m_qt.addData(QByteArrayView(data, size));
        return;
    }
#ifdef CASKEL_SHA_NI
    auto p = reinterpret_cast<const unsigned char*>(data);
    auto n = static_cast<size_t>(size);
    m_total += n;
    if (m_buffered > 0) {
        const size_t take = std::min(n, 64 - m_buffered);
        std::memcpy(m_buffer.data() + m_buffered, p, take);
        m_buffered += take;
        p += take;
        n -= take;
        if (m_buffered < 64)
            return;
        Compress(m_state.data(), m_buffer.data(), 1);
        m_buffered = 0;
    }
    if (n >= 64) {
        Compress(m_state.data(), p, n / 64);
        p += n / 64 * 64;
        n %= 64;
    }
    std::memcpy(m_buffer.data(), p, n);
    m_buffered = n;
#endif
}

QByteArray cSha256::Result()
{
    if (!m_fast)
        return m_qt.result();
#ifdef CASKEL_SHA_NI
    const uint64_t bits = m_total * 8;
    unsigned char pad[128] = {0x80};
    const size_t padLen = (m_buffered < 56 ? 56 : 120) - m_buffered;
    for (int i = 0; i < 8; ++i)
        pad[padLen + static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    const uint64_t total = m_total;
    Add(reinterpret_cast<const char*>(pad), static_cast<qsizetype>(padLen + 8));
    m_total = total;
    QByteArray out(32, '\0');
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<char>(m_state[static_cast<size_t>(i)] >> (24 - 8 * j));
    return out;
#else
    return QByteArray();
#endif
}
