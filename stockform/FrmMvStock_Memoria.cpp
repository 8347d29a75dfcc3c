// The lookups the checks of a line share with the collector import: each
// reads the database, unless an import is running and already read it.
#include "stockform/FrmMvStock_Memoria.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "stock/Stock.h"
#include "stock/Stock_CodigoArticulo.h"
#include "stock/Stock_Unidades.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <algorithm>
#include <utility>

namespace mvstock {

QString ClaveFamilia(const QString &texto)
{
    QString clave;
    clave.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        char32_t k = c < 0x80 ? c : QChar::toCaseFolded(c);
        if (k >= 'A' && k <= 'Z')
            k += 'a' - 'A';
        clave += k < 0x80 ? QChar(char16_t(k)) : QChar(0xFFFF);
    }
    return clave;
}

} // namespace mvstock

int16_t FrmMvStock::SignoDelTipo(const QString &TC)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m && m->signo != 0 && m->tipo == TC)
        return m->signo;
    if (!oCmnCptes)
        oCmnCptes = std::make_unique<ClsCmnCptes>();
    const int16_t signo = oCmnCptes->ObtieneSignoComprobante(TC, false);
    // A missing type (0) is asked again, and so says so again.
    if (m && signo != 0) {
        m->tipo = TC;
        m->signo = signo;
    }
    return signo;
}

bool FrmMvStock::BuscaArticulo(QString &Codigo, std::shared_ptr<ado::Recordset> &Rs, bool &BuscarBarraPrimero,
                               QString &Descripcion, QString &UnidadBase, double &CantidadLeida,
                               vb::Currency &ImporteLeido, QString &LoteLeido)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m && m->ultimaBusqueda) {
        const MemoriaImportacion::Busqueda &b = *m->ultimaBusqueda;
        if (b.codigo == Codigo && b.barras == BuscarBarraPrimero && b.cantidad == CantidadLeida &&
            b.importe == ImporteLeido && b.lote == LoteLeido) {
            Codigo = b.codigoHallado;
            Rs = b.rs;
            BuscarBarraPrimero = b.barrasDespues;
            Descripcion = b.descripcion;
            UnidadBase = b.unidadBase;
            CantidadLeida = b.cantidadDespues;
            ImporteLeido = b.importeDespues;
            LoteLeido = b.loteDespues;
            return true;
        }
    }
    MemoriaImportacion::Busqueda b;
    if (m) {
        m->ultimaBusqueda.reset();
        b.codigo = Codigo;
        b.barras = BuscarBarraPrimero;
        b.cantidad = CantidadLeida;
        b.importe = ImporteLeido;
        b.lote = LoteLeido;
    }
    int16_t aviso = 0;
    const bool hallado = ModGlobal::BuscaArticuloPorCodigo(Codigo, Rs, true, BuscarBarraPrimero, Descripcion,
                                                           QString(), UnidadBase, QString(), CantidadLeida,
                                                           ImporteLeido, LoteLeido, QString(), aviso);
    if (m && hallado) {
        b.codigoHallado = Codigo;
        b.rs = Rs;
        b.barrasDespues = BuscarBarraPrimero;
        b.descripcion = Descripcion;
        b.unidadBase = UnidadBase;
        b.cantidadDespues = CantidadLeida;
        b.importeDespues = ImporteLeido;
        b.loteDespues = LoteLeido;
        m->ultimaBusqueda = std::move(b);
        // The row found is the one the unit lookup of its code reads, when
        // that code is the row's own as the lookup writes it (no padding,
        // no quote): its base unit is known.
        const QString unidad = vb::Trim(UnidadBase);
        if (!unidad.isEmpty() && !Codigo.contains(QLatin1Char('\'')) &&
            BriscaNet2::Funciones().FormatoSQL(vb::Trim(Codigo), 25) == Codigo)
            m->unidades.insert(vb::Trim(Codigo), unidad);
    }
    return hallado;
}

QString FrmMvStock::DescripcionTipoArticulo(const QString &IdTipo)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m)
        if (const auto t = m->tipos.constFind(IdTipo); t != m->tipos.cend())
            return t.value();
    const QString descripcion = gBaseDatos()
                                    .DatosTabla(QStringLiteral("V_TA_TipoArticulo"), IdTipo,
                                                QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8,
                                                QString(), true, false)
                                    .toString();
    if (m)
        m->tipos.insert(IdTipo, descripcion);
    return descripcion;
}

QString FrmMvStock::UnidadDelArticulo(const QString &Articulo)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m)
        if (const auto u = m->unidades.constFind(Articulo); u != m->unidades.cend())
            return u.value();
    const QString unidad = Stock::ObtieneUnidadArticulo(Articulo);
    if (m && !unidad.isEmpty())
        m->unidades.insert(Articulo, unidad);
    return unidad;
}

double FrmMvStock::StockDeLinea(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m && m->ultimoSaldo && m->ultimoSaldo->deposito == IdDeposito && m->ultimoSaldo->articulo == IdArticulo &&
        m->ultimoSaldo->unidad == IdUnidad)
        return m->ultimoSaldo->stock;
    bool leido = false;
    const double stock = Stock::ControlStock(IdDeposito, IdArticulo, IdUnidad, &leido);
    if (m) {
        if (leido)
            m->ultimoSaldo = MemoriaImportacion::Saldo{IdDeposito, IdArticulo, IdUnidad, stock};
        else
            m->ultimoSaldo.reset();
    }
    return stock;
}

bool FrmMvStock::PuedeTenerVariantes(const QString &Articulo)
{
    MemoriaImportacion *m = memoriaImportacion_;
    const QString codigo = vb::Trim(Articulo);
    // A code with the pattern's own characters is left to the statement.
    if (!m || codigo.contains(QLatin1Char('[')) || codigo.contains(QLatin1Char('%')) ||
        codigo.contains(QLatin1Char('_')))
        return true;
    if (!m->variantes) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("select idarticulo from v_ma_articulos where TalleDefault<>''"), rs);
        if (rs.State() != ado::adStateOpen)
            return true;
        QStringList claves;
        auto &fn = BriscaNet2::Funciones();
        for (; !rs.EOF_(); rs.MoveNext()) {
            QString v = fn.ValorCampo(rs.Value(QStringLiteral("idarticulo")));
            // The statement compares ltrim(idarticulo): leading blanks only.
            qsizetype i = 0;
            while (i < v.size() && v.at(i) == QLatin1Char(' '))
                ++i;
            claves << mvstock::ClaveFamilia(v.mid(i));
        }
        gBaseDatos().CierraRecordset(rs);
        std::sort(claves.begin(), claves.end());
        m->variantes = std::move(claves);
    }
    const QString prefijo = mvstock::ClaveFamilia(codigo + QLatin1Char('|'));
    const auto it = std::lower_bound(m->variantes->cbegin(), m->variantes->cend(), prefijo);
    return it != m->variantes->cend() && it->startsWith(prefijo);
}

void FrmMvStock::MuestraPendiente()
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (!m)
        return;
    if (const auto imagen = std::exchange(m->imagen, std::nullopt))
        vb::ResumeNext({[&] { PintaImagen(*imagen); }});
    if (const auto info = std::exchange(m->infoStock, std::nullopt))
        vb::ResumeNext({[&] { PintaInfoStock(*info); }});
    if (m->lectura)
        MuestraProgreso(*m->lectura);
    MSFlexGrid2->AvisaPendiente();
}

void FrmMvStock::OlvidaArticulos()
{
    if (memoriaImportacion_)
        memoriaImportacion_->OlvidaArticulos();
}
