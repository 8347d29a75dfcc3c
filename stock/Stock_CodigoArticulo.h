#pragma once
// Decoding of typed and scanned article codes: a quantity in front of "*",
// a lot number in front of the letter A, a leading minus sign and the
// variable-measure barcodes printed by scales, then the search of the code
// left over among the article codes, the barcodes and the suppliers' codes.
#include "ado/ado.h"
#include "vb/Vb.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ModGlobal {

// Keeps the scale-barcode template and its implied decimals (TIPOEAN and
// DECIMALESEAN, trimmed) in gTipoEAN and gDecimalesEAN for the rest of the
// run. The stock movement window calls it when it opens; until then no scale
// barcode is decoded.
void CargaPlantillaEAN();

// Finds the article a typed or scanned text stands for in V_MA_ARTICULOS.
// True when found: CodArticulo becomes the article's code, RsArticulo the open
// recordset positioned on its row, DescArticulo its description and
// UnidadBase its base unit. Not found: CodArticulo holds the code as decoded
// and RsArticulo the last, empty recordset. Whatever the result:
// - a text of three characters or fewer clears BuscarBarraPrimero;
// - CantidadLeida, ImporteLeido and LoteLeido receive what the text carried
//   (quantity prefix "n*", lot prefix "nA", scale barcode); otherwise they
//   are left as passed.
// A blank text gives False at once and touches nothing. RsArticulo may be
// empty: a recordset is created. SoloConsulta False opens the recordsets
// dynamic with optimistic locking. A supplier account (CuentaProv) adds the
// search by the supplier's code, through the purchase price list ListaPrecio
// when one is given. TipoCpte and AvisoUNegocio serve the business-unit check
// of the suite's sales programs, which this program never runs.
// Statements that fail are reported by the database object; a template that
// needs the divisor while DECIMALESEAN is not 0 to 4 raises error 11 to the
// caller.
bool BuscaArticuloPorCodigo(QString &CodArticulo, std::shared_ptr<ado::Recordset> &RsArticulo, bool SoloConsulta,
                            bool &BuscarBarraPrimero, QString &DescArticulo, const QString &CuentaProv,
                            QString &UnidadBase, const QString &ListaPrecio, double &CantidadLeida,
                            vb::Currency &ImporteLeido, QString &LoteLeido, const QString &TipoCpte,
                            int16_t &AvisoUNegocio);

} // namespace ModGlobal
