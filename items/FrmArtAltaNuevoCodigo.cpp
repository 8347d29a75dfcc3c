#include "items/FrmArtAltaNuevoCodigo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_CodigoArticulo.h"
#include "vb/Vb.h"
#include "vb/ui.h"

#include <memory>

namespace FrmArtAlta {

namespace {

const QString Serie = QStringLiteral(
    " SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0");

std::optional<QString> Maximo(const QString &condicion)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE")
                                    + condicion,
                                rs);
    std::optional<QString> r;
    if (!rs.EOF_() && !rs.Value(0).isNull())
        r = rs.Value(0).toString().trimmed();
    gBaseDatos().CierraRecordset(rs);
    return r;
}

bool SonDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The highest whole number of the series under the condition. A series code
// that holds letters or inner blanks is no number and cannot be climbed
// from: the highest code made of digits only is taken then.
std::optional<QString> MaximoNumerico(const QString &condicion)
{
    auto m = Maximo(condicion);
    if (m && !SonDigitos(*m))
        m = Maximo(condicion + QStringLiteral(" AND LTRIM(RTRIM(IDARTICULO)) NOT LIKE '%[^0-9]%'"
                                              " AND LTRIM(RTRIM(IDARTICULO)) <> ''"));
    if (m && !SonDigitos(*m))
        m.reset();
    return m;
}

// Compares two whole numbers held in decimal digits, of any length.
int ComparaNumeros(QString a, QString b)
{
    while (a.size() > 1 && a[0] == u'0')
        a.remove(0, 1);
    while (b.size() > 1 && b[0] == u'0')
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// One more than a whole number held in decimal digits, kept in digits so
// codes longer than a double's precision still grow by exactly one.
QString MasUno(QString d)
{
    int i = int(d.size()) - 1;
    while (i >= 0 && d[i] == u'9')
        d[i--] = u'0';
    if (i < 0)
        d.prepend(u'1');
    else
        d[i] = QChar(d[i].unicode() + 1);
    while (d.size() > 1 && d[0] == u'0')
        d.remove(0, 1);
    return d;
}

// The successor of a series maximum (digits), with the maximum's leading
// zeros, unpadded.
QString Siguiente(const QString &maximo)
{
    QString c = MasUno(maximo);
    if (maximo.size() > c.size())
        c = QString(maximo.size() - c.size(), u'0') + c;
    return c;
}

QString Formato(const QString &digitos) { return BriscaNet2::Funciones().FormatoSQL(digitos, 25); }

void Rechaza(const QString &candidato)
{
    ui::MsgBox(QStringLiteral("No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo ") + candidato,
               ui::vbCritical, QStringLiteral("Atención"));
}

} // namespace

std::optional<QString> ObtieneNuevoCodigo(const std::function<void(const QString &)> &Progreso)
{
    // Candidates are carried as digits and only padded for the database, so
    // each pass can be checked to move strictly up: every occupied candidate
    // is a different stored code, and the climb ends after at most as many
    // passes as there are items.
    const auto primero = MaximoNumerico(Serie);
    QString numero = primero ? Siguiente(*primero) : QStringLiteral("1");
    QString candidato = Formato(numero);
    // An item code holds 25 characters: a series that has grown past them
    // gives no automatic code.
    if (candidato.size() > 25) {
        Rechaza(candidato);
        return std::nullopt;
    }
    while (gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), candidato, QStringLiteral("IdArticulo"),
                                      nullptr, 8, QString(), true)) {
        const auto mayor = MaximoNumerico(QStringLiteral(" IDARTICULO > '") + dbtext::DoblaComillas(candidato)
                                          + QStringLiteral("' and") + Serie);
        // With no series number above the occupied candidate, or none
        // beyond it, the climb goes on from the candidate itself.
        QString siguiente = mayor ? Siguiente(*mayor) : QString();
        if (siguiente.isEmpty() || ComparaNumeros(siguiente, numero) <= 0)
            siguiente = Siguiente(numero);
        numero = siguiente;
        candidato = Formato(numero);
        if (Progreso)
            Progreso(QStringLiteral("Buscando Codigo ") + candidato);
        if (candidato.size() > 25) {
            Rechaza(candidato);
            return std::nullopt;
        }
    }
    QString buscado = BriscaNet2::Funciones().FormatoSQL(candidato, 25);
    std::shared_ptr<ado::Recordset> rs;
    bool barraPrimero = false;
    QString desc, unidad, lote;
    double cantidad = 0;
    vb::Currency importe;
    int16_t aviso = 0;
    const bool existe = ModGlobal::BuscaArticuloPorCodigo(buscado, rs, true, barraPrimero, desc, QString(), unidad,
                                                          QString(), cantidad, importe, lote, QString(), aviso);
    if (rs)
        gBaseDatos().CierraRecordset(rs);
    if (existe) {
        Rechaza(candidato);
        return std::nullopt;
    }
    return candidato;
}

} // namespace FrmArtAlta
