#pragma once
// A text buffer that grows in whole chunks, so a text built from many small
// pieces is copied once into spare room instead of again at every piece.
// Sizes are kept in bytes (two per UTF-16 character) as the original class
// kept them; the public members speak in characters.
#include <QString>
#include <cstdint>

class cStringBuilder {
public:
    int Length() const { return m_lUsedBytes / 2; }
    int Capacity() const { return m_lSizeBytes / 2; }
    int ChunkSize() const { return m_lChunkBytes / 2; }
    // Overflow error (6) when the size in bytes leaves the 32-bit range.
    void setChunkSize(int iChunkSize);
    QString toString() const;
    void setTheString(const QString &sThis);

    void Clear();
    void Append(const QString &sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(const QString &sThis);
    // Subscript error (9) when the index lies beyond the text.
    void Insert(int iIndex, const QString &sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    void Remove(int iIndex, int lLen);
    // Position (from 1) of sToFind wholly inside the text, or 0; compare 1
    // ignores case.
    int Find(const QString &sToFind, int lStartIndex = 0, int compare = 0) const;
    void HeapMinimize();

private:
    void Crece(int32_t requeridos);

    QString m_sBuffer;
    int32_t m_lChunkBytes = 16384;
    int32_t m_lUsedBytes = 0;
    int32_t m_lSizeBytes = 0;
};
