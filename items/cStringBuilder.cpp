/*
 * Keeps text in a QString that may be longer than the text itself, the spare room being filled
 * with spaces or leftovers. m_lSizeBytes is twice the buffer's length and m_lUsedBytes never
 * exceeds it; what lies beyond the used count is not text. Methods that add text measure it, let
 * Crece make room and only then copy, so a size overflow is raised before the copy.
 */
#include "items/cStringBuilder.h"

#include "vb/VbError.h"

#include <cstring>
#include <limits>

namespace {

int32_t Suma32(int64_t a, int64_t b)
{
    const int64_t s = a + b;
    if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
        throw vb::Error(vb::ErrOverflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(s);
}

int32_t Bytes(const QString &s) { return Suma32(s.size(), s.size()); }

[[noreturn]] void FueraDeRango()
{
    throw vb::Error(vb::ErrSubscript, QStringLiteral("Subscript out of range"));
}

} // namespace

void cStringBuilder::setChunkSize(int iChunkSize)
{
    m_lChunkBytes = Suma32(iChunkSize, iChunkSize);
}

QString cStringBuilder::toString() const
{
    return m_lUsedBytes > 0 ? m_sBuffer.left(m_lUsedBytes / 2) : QString();
}

void cStringBuilder::Clear()
{
    m_sBuffer.clear();
    m_lUsedBytes = 0;
    m_lSizeBytes = 0;
}

// Grows the store by whole chunks until it holds `requeridos` bytes. A chunk
// of zero or less would never reach the size: one character then stands for
// the chunk so growth always ends.
void cStringBuilder::Crece(int32_t requeridos)
{
    if (requeridos <= m_lSizeBytes)
        return;
    const int64_t chunk = m_lChunkBytes >= 2 ? m_lChunkBytes : 2;
    const int64_t falta = int64_t(requeridos) - m_lSizeBytes;
    // Rounded up to whole chunks: from an empty store with the default 16384, 20000 bytes need 2
    // chunks, so the size becomes 32768 and 16384 characters are added.
    const int64_t chunks = (falta + chunk - 1) / chunk;
    const int32_t nuevo = Suma32(m_lSizeBytes, chunks * chunk);
    m_sBuffer.append(QString((nuevo - m_lSizeBytes) / 2, QLatin1Char(' ')));
    m_lSizeBytes = nuevo;
}

void cStringBuilder::Append(const QString &sThis)
{
    const int32_t l = Bytes(sThis);
    if (l == 0)
        return;
    Crece(Suma32(m_lUsedBytes, l));
    std::memcpy(m_sBuffer.data() + m_lUsedBytes / 2, sThis.constData(), size_t(l));
    m_lUsedBytes += l;
}

void cStringBuilder::AppendNL(const QString &sThis)
{
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::setTheString(const QString &sThis)
{
    const int32_t l = Bytes(sThis);
    if (l == 0) {
        Clear();
        return;
    }
    Crece(l);
    std::memcpy(m_sBuffer.data(), sThis.constData(), size_t(l));
    m_lUsedBytes = l;
}

void cStringBuilder::Insert(int iIndex, const QString &sThis)
{
    // An index equal to the length is allowed and appends.
    if (iIndex < 0 || int64_t(iIndex) * 2 > m_lUsedBytes)
        FueraDeRango();
    const int32_t l = Bytes(sThis);
    if (l == 0)
        return;
    Crece(Suma32(m_lUsedBytes, l));
    // Taken after Crece, which may move the buffer. The tail must shift before the copy, and by
    // memmove as the ranges can overlap: "XY" at 1 in "abc" moves "bc" to 3 and gives "aXYbc".
    QChar *p = m_sBuffer.data() + iIndex;
    std::memmove(p + l / 2, p, size_t(m_lUsedBytes - iIndex * 2));
    std::memcpy(p, sThis.constData(), size_t(l));
    m_lUsedBytes += l;
}

void cStringBuilder::Remove(int iIndex, int lLen)
{
    if (iIndex < 0 || lLen < 0 || int64_t(iIndex) * 2 > m_lUsedBytes
        || (int64_t(iIndex) + lLen) * 2 > m_lUsedBytes)
        FueraDeRango();
    QChar *p = m_sBuffer.data() + iIndex;
    std::memmove(p, p + lLen, size_t(m_lUsedBytes - (iIndex + lLen) * 2));
    m_lUsedBytes -= lLen * 2;
}

// Only matches wholly inside the text count: a match may neither start nor
// run on into the spare room.
int cStringBuilder::Find(const QString &sToFind, int lStartIndex, int compare) const
{
    // lStartIndex counts from 1; 0 and below also start at the first character.
    const int desde = lStartIndex > 0 ? lStartIndex - 1 : 0;
    const QString texto = toString();
    if (desde > texto.size())
        return 0;
    const int i = int(texto.indexOf(sToFind, desde,
                                    compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive));
    return i >= 0 ? i + 1 : 0;
}

void cStringBuilder::HeapMinimize()
{
    // Without a positive chunk the loop below could not reach its end.
    if (m_lChunkBytes <= 0 || m_lSizeBytes - m_lUsedBytes <= m_lChunkBytes)
        return;
    int32_t nuevo = m_lSizeBytes;
    // Stops with at most one chunk spare: 49152 bytes holding 10000 go to 32768, then to 16384.
    while (nuevo - m_lUsedBytes > m_lChunkBytes)
        nuevo -= m_lChunkBytes;
    m_lSizeBytes = nuevo;
    m_sBuffer.truncate(nuevo / 2);
}
