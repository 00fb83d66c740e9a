#pragma once
// A text as a hash key, hashed plainly. Qt's string hash, made to withstand chosen keys,
// costs more than the rest of a look-up; tables of a hundred thousand codes or keys,
// filled and searched when a window opens, feel it. The table's seed is still taken.
#include <QHashFunctions>
#include <QString>

struct PlainKey {
    QString text;
    friend bool operator==(const PlainKey& a, const PlainKey& b) { return a.text == b.text; }
};

inline size_t qHash(const PlainKey& key, size_t seed = 0) noexcept
{
    // FNV-1a over the UTF-16 units, then mixed so that the low bits, which pick the
    // bucket, depend on every unit.
    quint64 h = 0xcbf29ce484222325ull ^ quint64(seed);
    for (const QChar c : key.text)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return size_t(h);
}
