/*
 * Converts text to and from single-byte Windows-1252 and builds file access on that conversion.
 * CharOf and CodeOf map one character each way, Encode and Decode apply them to whole texts, and
 * the line and record functions rely on one UTF-16 unit giving exactly one byte. Files are opened
 * without Qt's text mode, so line breaks pass through as they are. RecordFile keeps just a path
 * and a length and opens the file anew for each read or write.
 */
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace win1252 {

namespace {
// Codes 0x80..0x9F; 0 where the code page leaves the code unused.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QChar CharOf(unsigned char code)
{
    // Code 0x80 gives U+20AC from the table; 0x81 has a 0 there and gives U+0081, which CodeOf
    // turns back into 0x81.
    if (code >= 0x80 && code <= 0x9F) {
        const char16_t u = kHigh[code - 0x80];
        return QChar(u ? u : char16_t(code));
    }
    return QChar(char16_t(code));
}

int CodeOf(QChar c)
{
    const char16_t u = c.unicode();
    // These ranges have equal codes on both sides. U+0000 also returns here, so it cannot match
    // the table's 0 entries below.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return 0x80 + i;
    return -1;
}

QByteArray Encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = CodeOf(c);
        // A character outside the basic plane is two UTF-16 units and so becomes two question
        // marks.
        out.append(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}

QString Decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(CharOf(static_cast<unsigned char>(b)));
    return out;
}

QString DecodeText(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // Pure ASCII reads the same in both encodings, so it goes straight to Decode without a UTF-8
    // trial.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        // Stateless makes a sequence cut off at the end of the bytes count as an error; otherwise
        // the decoder would wait for more input and the fallback to Windows-1252 would be missed.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return Decode(bytes);
}

QByteArray Field(const QString &text, int width)
{
    // Encoding comes before measuring because width counts bytes. One byte per character means a
    // cut cannot split one: "Año" at width 5 is three bytes and two blanks, at width 2 it is "Añ".
    QByteArray b = Encode(text);
    if (width < 0)
        width = 0;
    if (b.size() > width)
        b.truncate(width);
    else
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QString FindFile(const QString &folder, const QString &name)
{
    QString current = folder.isEmpty() ? QStringLiteral(".") : folder;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // An exact match wins, so the folder is listed only when the spelling differs.
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        // A part with no match is added as given, and the parts after it are then tried below that
        // path.
        current += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return current;
}

QString FindPath(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    return FindFile(fi.path(), fi.fileName());
}

bool ReadFile(const QString &path, QString *text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = Decode(f.readAll());
    return true;
}

bool WriteFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray b = Encode(text);
    return f.write(b) == b.size();
}

bool ReadLines(const QString &path, QStringList *lines)
{
    QString text;
    if (!ReadFile(path, &text))
        return false;
    // Cleared only after a successful read, so the caller's list is untouched on failure.
    lines->clear();
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines->append(line);
            line.clear();
            // CR LF counts as one break: "a\r\nb\n\nc" gives a, b, an empty line and c.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines->append(line);
    return true;
}

bool WriteLines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return WriteFile(path, text);
}

bool AppendLine(const QString &path, const QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray b = Encode(line) + "\r\n";
    return f.write(b) == b.size();
}

// A length below 1 becomes 1, which keeps the division in Count and the padding in WriteBytes
// valid.
RecordFile::RecordFile(const QString &path, int recordLength) : path_(path), length_(recordLength > 0 ? recordLength : 1)
{
}

int RecordFile::Count() const
{
    const QFileInfo fi(path_);
    // A partial record at the end is not counted: 25 bytes at length 10 give 2, so Append writes
    // record 3 at offset 20, over those last 5 bytes.
    return fi.exists() ? static_cast<int>(fi.size() / length_) : 0;
}

QByteArray RecordFile::ReadBytes(int n) const
{
    QFile f(path_);
    if (n < 1 || !f.open(QIODevice::ReadOnly))
        return QByteArray();
    // The product is taken in 64 bits, so a high record number does not overflow int.
    if (!f.seek(qint64(n - 1) * length_))
        return QByteArray();
    // A partial last record comes back shorter than length_, without padding.
    return f.read(length_);
}

QString RecordFile::Read(int n) const
{
    return Decode(ReadBytes(n));
}

bool RecordFile::WriteBytes(int n, const QByteArray &bytes)
{
    if (n < 1)
        return false;
    QFile f(path_);
    // ReadWrite creates a missing file but keeps existing contents; WriteOnly alone would truncate
    // the other records.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 at = qint64(n - 1) * length_;
    // Blanks fill the gap so skipped records read as blank text. At length 10, writing record 4 to
    // a 15-byte file starts at 30 and first adds 15 blanks.
    if (f.size() < at) {
        f.seek(f.size());
        f.write(QByteArray(at - f.size(), ' '));
    }
    // Cut or padded to exactly length_, so neighbouring records are not overwritten and no old
    // bytes remain in this one.
    QByteArray rec = bytes.left(length_);
    rec.append(QByteArray(length_ - rec.size(), ' '));
    return f.seek(at) && f.write(rec) == rec.size();
}

bool RecordFile::Write(int n, const QString &text)
{
    return WriteBytes(n, Field(text, length_));
}

} // namespace win1252
