#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// Stops the run with a readable reason; libFuzzer then saves the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            qFatal("fuzz check failed: %s (%s:%d)", #condition, __FILE__, __LINE__);               \
        }                                                                                          \
    } while (false)

// Reads the fuzzer's bytes front to back; past the end everything is zero.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) { }

    // An unsigned number from the next bytes, little-endian.
    unsigned take(int bytes)
    {
        unsigned v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= unsigned(m_pos < m_size ? m_data[m_pos++] : 0) << (8 * i);
        return v;
    }
    QByteArray takeBytes(size_t n)
    {
        n = qMin(n, m_size - m_pos);
        QByteArray b(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return b;
    }
    QByteArray rest() { return takeBytes(m_size - m_pos); }
    bool atEnd() const { return m_pos >= m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};
