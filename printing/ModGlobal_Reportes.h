#pragma once
// Which report file prints a voucher or a fixed report, the check that makes
// a configured file printable, and the station's printer settings of a
// voucher type.
#include "shell/ModGlobal_Estacion.h"  // ClaveEstacion

#include <QString>
#include <array>

namespace ModGlobal {

// The report files of the first to fourth copy, indexes 1 to 4 (0 unused).
using ArchivosReporte = std::array<QString, 5>;

// The directory test of a report file: a normal file of that path is there
// ("\\" read as "/", a relative path taken in the program folder, the name
// found without regard to case).
bool ExisteReporte(const QString &Archivo);

// Turns a configured report file into one that can be printed: a bare name
// becomes a file of the program folder, nothing configured takes the default
// form or a substitute, and a file that cannot be read is warned about and
// replaced by the default form. Works on Archivo in place and returns it.
QString VerificaReporte(QString &Archivo, const QString &Reporte);

// The report file of a report name (a station's entry of the catalogue
// before the general one, the borrowed entry of "LiqOpg", the business
// unit's form of RM-R vouchers, the electronic forms), and, when Archivos is
// given, the files of the first four copies.
QString NombreReporte(const QString &Reporte, const QString &Estacion, ArchivosReporte *Archivos = nullptr,
                      const QString &IdComprobante = QString());

// The station's printer ("name|port"), copies, line count and default
// destination word of a voucher type and letter. An empty Estacion means
// this workstation and is filled with its key. No row: printer "" and 0
// copies, CantLineas and DestinoDefault left as they were.
void ObtieneImpresoraComprobante(const QString &TC, const QString &Letra, QString &Impresora, qint16 &CantCopias,
                                 qint16 &CantLineas, QString &DestinoDefault, QString &Estacion);

} // namespace ModGlobal
