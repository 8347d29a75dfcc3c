#pragma once
// Small services of the stock module around a stock voucher: its next free
// number, the bill of materials of an article, and the layout of the
// handheld collector's text file.
#include <QString>
#include <vector>

namespace Stock {

// The next free voucher id (branch + 8-digit number + letter) of stock type
// TC: the numbering book's next number, or, when V_MV_STOCK already holds
// that voucher, the highest number of the type, branch and letter plus one.
// The number is not reserved here. "" when it cannot be given (past
// 99999999 the error box reports an overflow).
QString AsignarNumeroComprobante(const QString &TC, const QString &Sucursal, const QString &Letra);

// One input of an article's bill of materials.
struct InsumoArticulo {
    QString IdArticuloInsumo;  // 25 characters, blank-filled
    QString IdUnidadInsumo;    // 4 characters, blank-filled
    double Cantidad = 0;
};

// True when the article has inputs in V_MA_INSUMOS. Unless SoloExistencia,
// Insumos receives them in entries 0 to n-1 followed by one empty entry;
// otherwise it holds the single empty entry.
bool IdArticuloTieneInsumos(const QString &IdArticulo, std::vector<InsumoArticulo> &Insumos, bool SoloExistencia);
// False only when no article has inputs at all (read without an error): a
// posting then asks no line's article for its inputs.
bool HayInsumos();

// The collector file layout of the setting ImportaMov: its name, its kind
// ("CDC" code, description, quantity; "CC" code, quantity; "C" code only)
// and its field separator. Any value not among the known layouts is the
// first one, tab-separated code, description and quantity.
void ObtieneFormatoImportacion(QString &Nombre, QString &Tipo, QString &Separador);

} // namespace Stock
