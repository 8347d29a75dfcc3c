#pragma once
// Reading a handheld collector's export file: its text, its lines and the
// fields of a line.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "vb/VbError.h"

namespace colector {

// The most lines one import takes (far above what a collector holds), and
// the longest line it reads; a file beyond either is refused before any
// line is read.
constexpr qint64 kMaxLineas = 200000;
constexpr qint64 kMaxLargoLinea = 4096;

// The parts of a line cut at every separator; an empty separator leaves the
// whole line as one part.
QStringList Campos(const QString &linea, const QString &separador);

// True when the line holds a NUL or DEL character, which no collector
// writes: the line is damaged, not a read.
bool TieneBytesNulos(const QString &linea);

// The request a line of a collector file names (its third field), read the
// same way by the list of the file's requests and by each request's import.
// A request is a whole number written with digits only (leading zeros
// optional): "7,5", "-7" or "7a" is no request, and neither is a line whose
// fields cannot be told apart (a comma layout with more fields than the three
// of a request line: the quantity may hold the decimal comma).
struct Solicitud {
    enum Estado { Numero, SinCampo, NoEsNumero, Desborda, CampoDeMas };
    Estado estado = SinCampo;
    qint32 numero = 0;  // when estado is Numero
    QString texto;      // the cleaned field, for the messages
};
Solicitud LeeSolicitud(const QStringList &partes, const QString &separador);

// The run-time error that says why the line numbered `linea` names no
// request: the list of requests raises it and asks the operator; an import
// writes its text into the report.
vb::Error ErrorSolicitud(const Solicitud &s, const QStringList &partes, qint64 linea, const QString &rutina);

// A collector file read line by line, holding one buffer of the file at a
// time. Abre looks the file over once (its encoding, how many lines, the
// longest one) without keeping it. The collector writes Windows-1252; a file
// that is valid UTF-8 and holds characters beyond ASCII (or starts with the
// UTF-8 mark, which is dropped) is read as UTF-8. A line ends at a carriage
// return (a line feed right after it belongs to the same end) or at a lone
// line feed; a last line without an ending is a line too.
class Lector {
public:
    // False when the file cannot be opened (the name is found without regard
    // to case).
    bool Abre(const QString &ruta);
    qint64 CantidadLineas() const { return lineas_; }
    qint64 LargoMaximo() const { return largoMaximo_; }
    // The first line longer than kMaxLargoLinea bytes (from 1), 0 when none.
    qint64 LineaLarga() const { return lineaLarga_; }
    // The next line, decoded; false at the end of the file.
    bool Siguiente(QString &linea);

private:
    bool Llena();
    QFile f_;
    bool utf8_ = false;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool saltaLF_ = false;  // the last line ended at a CR: a LF right after belongs to it
    qint64 lineas_ = 0;
    qint64 largoMaximo_ = 0;
    qint64 lineaLarga_ = 0;
};

// Opens the file in the reader, or raises the run-time error that says why
// not: a file not found (or not a plain file), more lines than kMaxLineas,
// a line longer than kMaxLargoLinea.
void AbreArchivo(Lector &lector, const QString &archivo, const QString &rutina);

} // namespace colector
