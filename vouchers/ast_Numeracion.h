#pragma once
// Numbering books of the voucher types (V_TA_CPTE rows, one per book) and the
// routines that choose a book, validate a number against it and take the
// number from it. The chosen book travels between them in gTalonario.
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace ast {

// The TALONARIO of the current book: set by the book choice and the number
// validation, read by the take. 0 before the first write; lives for the run.
inline qint16 gTalonario = 0;

// The letters a voucher may carry.
inline const QString LetrasValidas = QStringLiteral("A,B,C,E,R,X,M");

// The type whose books number TC: the trimmed setting "NUM_" + trimmed TC
// when it is not empty, otherwise TC exactly as passed.
QString TcNumeracion(const QString &TC);

// Chooses the book of TC for the branch, letter and business unit asked and
// gives its branch ("0000"), next number ("00000000"), letter, numbering flag
// and upper bound; records the book in gTalonario. A type without books gives
// "1", "1", "X". When every book seen is used up the operator is told so.
// A branch or letter written "*" + value filters the books on it.
void Obtener_Nro_Comprobante_Contable(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                      bool &ModificaNumeracion, const QString &Fecha, const QString &UNegocio,
                                      QString &NroHasta);

// The operator's text for a type none of whose books has a number left.
QString AvisoTalonariosUtilizados(const QString &TC);

// Checks letter and number against the book of TC for the branch; sets
// gTalonario to the book whose range holds the number. Returns true when the
// number may be used; otherwise Mensaje tells why. An empty letter becomes
// "X" in the caller's variable. Errors reach the caller.
bool ValidaNroTalonario(const QString &TC, const QString &Sucursal, const QString &Numero, QString &Letra,
                        QString &Mensaje, const QString &Fecha);

// Records that a number was taken from the book of TC (through its numbering
// alias). Numero is the book's next number after the voucher (voucher + 1).
// Text mode builds the book UPDATE (unless SinUpdate, or the book would move
// back) and, for accounting types, "OC" or ForzarReserva, the reservation
// INSERT of the voucher's number into Sentencias; run mode advances the book
// row at once and reserves nothing. TC comes back as passed.
void ConsultaComprobante(QString &TC, const QString &Sistema, const QString &Sucursal, const QString &Numero,
                         QString &Letra, bool ModoTexto, QString &Sentencias, bool ForzarReserva, bool SinUpdate);

// The register type (sub-journal) of the entries of a voucher type: its
// Subdiario as stored, or four blanks when the type has none or the register
// does not exist; "" after an abandoned failure.
QString ObtieneTipoRegCont(const QString &TC);

// The next free accounting entry number of a month, period and register type
// over the entry lines and their cost-centre lines; 0 after an abandoned
// failure. An empty register type counts the empty and the CHR(255)+"RS" ones.
qint32 ValidaTCRegistraciones(const QVariant &MesOperativo, const QVariant &Periodo,
                              const QVariant &TipoReg = QVariant());

} // namespace ast
