#pragma once
// Reading a handheld collector's export file: its text, its lines and the
// fields of a line.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace colector {

// The file's text. The collector writes Windows-1252; a file that is valid
// UTF-8 and holds characters beyond ASCII (or starts with the UTF-8 mark,
// which is dropped) is read as UTF-8.
QString Decodifica(const QByteArray &bytes);

// The lines of the text: each ends at a carriage return (a line feed right
// after it belongs to the same end) or at a lone line feed; a last line
// without an ending is a line too, an ending at the very end adds none.
QStringList Lineas(const QString &texto);

// The parts of a line cut at every separator; an empty separator leaves the
// whole line as one part.
QStringList Campos(const QString &linea, const QString &separador);

} // namespace colector
