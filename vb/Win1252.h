#pragma once
// Files shared with the suite's other programs are Windows-1252 with CR LF,
// and their fixed-width records count bytes, so these helpers convert texts
// to and from that code page and read and write whole files, lines and
// records in it. File names are found without regard to case.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace win1252 {

// Text to Windows-1252 bytes; a character the code page lacks becomes "?".
QByteArray Encode(const QString &text);
// Windows-1252 bytes to text (the five unused codes map to themselves).
QString Decode(const QByteArray &bytes);
// A text file of unknown origin, as the collector's files are read: UTF-8
// with a byte-order mark or when it is valid UTF-8 holding non-ASCII bytes,
// else Windows-1252 (the suite's own files).
QString DecodeText(const QByteArray &bytes);
// The code of one character, or -1.
int CodeOf(QChar c);
QChar CharOf(unsigned char code);

// The text exactly width bytes wide: cut, or filled with blanks on the right.
QByteArray Field(const QString &text, int width);

// The path of the file named `name` in `folder`, found without regard to
// case; when no such file exists, folder + "/" + name. `name` may hold
// sub-folders ("Styles/vista.cjstyles"), each matched without regard to case.
QString FindFile(const QString &folder, const QString &name);
// As FindFile, for a full path: the folder is taken as it is and the file
// name looked up without regard to case.
QString FindPath(const QString &path);

// Whole file as text; false when it cannot be read.
bool ReadFile(const QString &path, QString *text);
// Writes the whole file (created or truncated); false on failure.
bool WriteFile(const QString &path, const QString &text);
// Lines of a file: split at CR LF, lone CR or lone LF; a last line ending in
// a line break gives no empty line after it.
bool ReadLines(const QString &path, QStringList *lines);
// Writes lines each ending in CR LF.
bool WriteLines(const QString &path, const QStringList &lines);
// Appends one line and CR LF (the file is created when missing).
bool AppendLine(const QString &path, const QString &line);

// A file of fixed-length records, as the original's random-access files:
// record numbers start at 1; a record read beyond the end is blank.
class RecordFile {
public:
    RecordFile(const QString &path, int recordLength);
    const QString &path() const { return path_; }
    int recordLength() const { return length_; }
    // Number of whole records in the file (0 when it is missing).
    int Count() const;
    // Record n as text (recordLength bytes decoded), "" past the end.
    QString Read(int n) const;
    QByteArray ReadBytes(int n) const;
    // Writes record n (fitted to the record length), creating the file and
    // filling any gap with blanks. False on failure.
    bool Write(int n, const QString &text);
    bool WriteBytes(int n, const QByteArray &bytes);
    bool Append(const QString &text) { return Write(Count() + 1, text); }

private:
    QString path_;
    int length_;
};

} // namespace win1252
