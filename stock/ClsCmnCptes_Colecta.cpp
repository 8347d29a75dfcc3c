// The collection of lots, serial numbers and positions of a voucher line
// through their dialogs.
#include "vouchers/ClsCmnCptes.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "stock/Stock_Colecta.h"
#include "stock/Stock_Posiciones.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vouchers/LineasCpte.h"

#include <cmath>

namespace {

// A list of quantities "|a|b|" taken from one unit to another by `razon`;
// an entry that is no number stays as it is.
QString Convierte(const QString &lista, double razon)
{
    if (razon == 1)
        return lista;
    QStringList partes = lista.split(QLatin1Char('|'));
    for (QString &p : partes) {
        if (vb::Trim(p).isEmpty() || !stocktexto::EsCantidad(p))
            continue;
        p = stocktexto::NumeroCuatro(stocktexto::LeeCantidad(p) * razon);
    }
    return partes.join(QLatin1Char('|'));
}

// The quantities of line `fila`'s column 24 in the article's unit, as the
// posting takes each entry: its own figure in column 45, else, for an entry
// that carries the whole line, the line's base figure (column 76; a
// called-up line of one lot taken whole holds it there), either while it
// agrees with the quantity; else the quantity by the line's coefficient. An
// entry that is no number stays as it is.
QString EnUnidadBase(vb::MSFlexGrid &Grilla, int fila)
{
    QStringList partes = Grilla.TextMatrix(fila, 24).split(QLatin1Char('|'));
    const double factor = Stock::FactorDeLinea(Grilla, fila);
    const QString celdaBase =
        Grilla.Cols() > LineaArticulo::CantidadUD ? Grilla.TextMatrix(fila, LineaArticulo::CantidadUD) : QString();
    const double linea = std::abs(stocktexto::CantidadOCero(Grilla.TextMatrix(fila, LineaArticulo::Cantidad)));
    const double baseLinea = std::abs(stocktexto::CantidadOCero(celdaBase));
    for (int k = 1; k + 1 < partes.size(); ++k) {
        QString &p = partes[k];
        if (vb::Trim(p).isEmpty() || !stocktexto::EsCantidad(p))
            continue;
        const double enLinea = stocktexto::LeeCantidad(p);
        double base = 0;
        if (Stock::EntradaEnUnidadBase(Grilla, fila, k, enLinea, base)) {
        } else if (enLinea != 0 && std::abs(enLinea) == linea && !vb::Trim(celdaBase).isEmpty() &&
                   stocktexto::EsCantidad(celdaBase) && Stock::ConcuerdaConUnidadBase(linea, baseLinea, factor)) {
            base = enLinea < 0 ? -baseLinea : baseLinea;
        } else {
            base = enLinea * factor;
        }
        p = vb::FigureText(base);
    }
    return partes.join(QLatin1Char('|'));
}

} // namespace

bool ClsCmnCptes::PideSerieLote(const QString &Articulo, double Cantidad, const QString &SerieAnt,
                                const QString &LoteAnt, QString &SerieNvo, QString &LoteNvo, bool Serie, bool Lote,
                                bool Talle)
{
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return true;
    }
    // A fresh set of members on every call: nothing carries over.
    colecta::LotesySeries m;
    vb::RunSteps({[&] {
                      m.Cantidad = Cantidad;
                      m.EsSerie = Serie;
                      m.EsLote = Lote;
                      m.EsTalle = Talle;
                      m.Articulo = Articulo;
                      m.SeriesAnteriores = SerieAnt;
                      m.LotesAnteriores = LoteAnt;
                      m.Titulo = Articulo;
                  },
                  [&] { colecta::Abre(m); },
                  [&] {
                      SerieNvo = vb::Trim(m.Series);
                      LoteNvo = vb::Trim(m.Lotes);
                  }},
                 gBaseDatos().Reporter(QStringLiteral("PideSerieLote")));
    return m.Aceptado;
}

bool ClsCmnCptes::PideSerieLote_Salidas(vb::MSFlexGrid &Grilla, const QString &Articulo, const QString &Descripcion,
                                        double &Cantidad, const QString &SeriesLoteAnt, const QString &CantidadANT,
                                        QString &SeriesLoteNvo, QString &CantidadesNvo, bool Lote, bool Serie,
                                        bool Talle, QString &Deposito, bool MostrarForm, QString *CantidadesUDNvo,
                                        const colecta::ComprobantePropio *Propio)
{
    colecta::LotesySeries m;
    bool termina = false;
    vb::RunSteps({[&] {
                      if (Deposito.isEmpty())
                          Deposito = ModGlobal::Cfg(QStringLiteral("DepositoDefault"));
                  },
                  [&] { termina = Cantidad == 0; },
                  [&] {
                      if (termina)
                          return;
                      m.Cantidad = Cantidad;
                      m.Factor = Stock::FactorDeLinea(Grilla, Grilla.Row());
                      m.Articulo = Articulo;
                      m.EsConsultaDeSerieLote = true;
                      m.EsLote = Lote;
                      m.EsSerie = Serie;
                      m.EsTalle = Talle;
                      m.Deposito = BriscaNet2::Funciones().FormatoSQL(vb::Trim(Deposito), 4);
                      // The line takes from its own position (column 4) only.
                      m.SoloPosicion = true;
                      m.Posicion = vb::Trim(Grilla.TextMatrix(Grilla.Row(), 4));
                      m.Lotes = SeriesLoteAnt;
                      m.Series = CantidadANT;
                      if (Propio)
                          m.Propio = *Propio;
                  },
                  [&] {
                      if (!termina)
                          CuentaLotesEnGrilla(Grilla, Articulo, m.LotesExistentes, m.SeriesExistentes,
                                              Grilla.Row(), &m.ExistentesUD, Deposito);
                  },
                  [&] {
                      if (termina)
                          return;
                      m.Titulo = Articulo + QStringLiteral(" - ") + Descripcion;
                      m.MostrarForm = MostrarForm;
                      // The opener shows the dialog or, not shown, runs only
                      // its accept step.
                      colecta::Abre(m);
                  },
                  [&] {
                      if (termina)
                          return;
                      SeriesLoteNvo = m.Lotes;
                      CantidadesNvo = m.Series;
                      if (CantidadesUDNvo)
                          *CantidadesUDNvo = m.CantidadesUD;
                      Cantidad = m.Cantidad;
                  }},
                 gBaseDatos().Reporter(QStringLiteral("PideSerieLote")));
    return termina || m.Aceptado;
}

void ClsCmnCptes::CuentaLotesEnGrilla(vb::MSFlexGrid &Grilla, const QString &Articulo, QString &LotesEnGrid,
                                      QString &CantidadesEnGrid, int FilaExcluida, QString *CantidadesUDEnGrid,
                                      const QString &Deposito)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    if (CantidadesUDEnGrid)
        CantidadesUDEnGrid->clear();
    // Each later list drops its leading "|", so the lists join into one.
    auto junta = [](QString &lista, const QString &celda) { lista += lista.isEmpty() ? celda : celda.mid(1); };
    // The other lines' quantities in the unit of the line being asked for.
    const double propio = Stock::FactorDeLinea(Grilla, FilaExcluida);
    // The dialog lists the balances of the line's own place only.
    const bool porLugar = FilaExcluida >= 1 && FilaExcluida < Grilla.Rows();
    const QString lugar = porLugar ? stockposiciones::LugarDeLinea(Grilla, FilaExcluida, Deposito) : QString();
    for (int fila = 1; fila <= Grilla.Rows() - 1; ++fila) {
        if (fila == FilaExcluida || Grilla.TextMatrix(fila, 0).compare(Articulo, Qt::CaseInsensitive) != 0)
            continue;
        if (porLugar && stockposiciones::LugarDeLinea(Grilla, fila, Deposito) != lugar)
            continue;
        junta(LotesEnGrid, Grilla.TextMatrix(fila, 23));
        junta(CantidadesEnGrid, Convierte(Grilla.TextMatrix(fila, 24), Stock::FactorDeLinea(Grilla, fila) / propio));
        if (CantidadesUDEnGrid)
            junta(*CantidadesUDEnGrid, EnUnidadBase(Grilla, fila));
    }
}

void ClsCmnCptes::PidePosicionLote(const QString &Articulo, const QString &IdUnidad, double Cantidad,
                                   const QString &Deposito, const QString &PosicionAnt, const QString &LoteAnt,
                                   QString &PosicionNVO, QString &LoteNvo, bool Posicion, bool Lote)
{
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    colecta::LoteyPosicion m;
    vb::RunSteps({[&] {
                      m.Cantidad1 = Cantidad;
                      m.EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
                      m.EsPosicion = Posicion;
                      m.EsLote = Lote;
                      m.IUNIDAD = IdUnidad;
                      m.Articulo = Articulo;
                      m.Deposito = Deposito;
                      m.PosicionesAnteriores = PosicionAnt;
                      m.LotesAnteriores = LoteAnt;
                      m.Titulo = Articulo;
                  },
                  [&] { colecta::Abre(m); },
                  [&] {
                      PosicionNVO = vb::Trim(m.Posiciones);
                      LoteNvo = vb::Trim(m.Lotes);
                  }},
                 gBaseDatos().Reporter(QStringLiteral("PideSerieLote")));
}
