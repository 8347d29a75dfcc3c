#include "stock/Stock_CodigoArticulo.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbError.h"

#include <array>
#include <cmath>

namespace ModGlobal {

namespace {

using vb::Igual;

bool EsNumero(const QString &texto)
{
    return vb::IsNumeric(QVariant(texto));
}

// A value cut from the code. The scale's digits come from a text the
// operator or a reader produced: a cut that is not a number (a 12-character
// article code taken for a barcode) reads 0 instead of stopping the search.
vb::Currency Valor(const QString &texto)
{
    if (!EsNumero(texto))
        return vb::Currency();
    return BriscaNet2::Funciones().TextoAMoneda(texto);
}

// The divisor of T and Q digits from DECIMALESEAN; 0 when the setting is
// none of 0 to 4 (dividing by it then raises error 11).
int Divisor(const QString &decimales)
{
    const double n = vb::Val(decimales);
    for (int decimalesEAN = 0, divisor = 1; decimalesEAN <= 4; ++decimalesEAN, divisor *= 10)
        if (n == decimalesEAN)
            return divisor;
    return 0;
}

vb::Currency Importe(vb::Currency v, int d)
{
    return v / vb::Currency::FromRaw(int64_t(d) * 10000);
}

double Cantidad(vb::Currency v, int d)
{
    if (d == 0)
        throw vb::Error(11, QStringLiteral("División por cero"));
    return v.toDouble() / d;
}

// What the value digits of a regular layout give.
enum class Efecto {
    Nada,           // quantity and amount kept
    Signo,          // quantity = the sign, amount kept
    Peso,           // quantity = sign x value / 1000 (thousandths of the weight unit)
    Cuenta,         // quantity = sign x value / divisor
    ImporteSinSigno // quantity = the sign, amount = value / divisor, unsigned
};

// The layouts that cut the value at s+6:5 and the code at s+desde:largo.
struct Regla {
    const char *tipo;
    Efecto efecto;
    int desde;
    int largo;
};
constexpr Regla Reglas[] = {
    {"CCCC0TTTTTT", Efecto::Signo, 0, 4},           {"CCCCCCTTTTT", Efecto::ImporteSinSigno, 0, 6},
    {"CCCCC0PPPPP", Efecto::Nada, 0, 4},            {"CCCCC0QQQQQ", Efecto::Nada, 0, 5},
    {"CCCCCCPPPPP", Efecto::Peso, 0, 6},            {"CCCCCTTTTT", Efecto::ImporteSinSigno, 1, 5},
    {"CCCCTTTTT", Efecto::ImporteSinSigno, 2, 4},   {"00CCCCPPPPP", Efecto::Peso, 2, 4},
    {"00CCCCQQQQQ", Efecto::Cuenta, 2, 4},          {"0CCCCCPPPPP", Efecto::Peso, 1, 5},
    {"0CCCCCQQQQQ", Efecto::Cuenta, 1, 5},          {"CCCCCPPPPPP", Efecto::Peso, 1, 5},
};

// The scale layout applied to the code C (positions from 1, after the start
// s and the sign g were worked out). The cuts are the suite's, which do not
// always follow the letters of the template's name.
struct Plantilla {
    QString &C;
    double &cantidad;
    vb::Currency &importe;
    int s;
    int g;
    int d;

    QString Corte(int a, int n) const { return vb::Mid(C, a, n); }
    int Largo() const { return vb::Len(C); }
    vb::Currency Signo(vb::Currency v) const { return g < 0 ? -v : v; }

    // The layouts whose T digits give the amount with its sign; a code not
    // 12 or 13 characters long cuts nothing and signs the amount passed in.
    void TotalConSigno(const QString &corte12, const QString &corte13, int desde)
    {
        cantidad = g;
        if (Largo() != 12 && Largo() != 13) {
            importe = Signo(importe);
            return;
        }
        importe = Signo(Importe(Valor(Largo() == 12 ? corte12 : corte13), d));
        C = Corte(desde, 5);
    }

    void Aplica(const QString &tipo)
    {
        const QString valor = Corte(s + 6, 5);
        if (Igual(tipo, QStringLiteral("2CCCCCTTTTTT0"))) {
            TotalConSigno(Corte(6, 6), Corte(7, 6), s);
        } else if (Igual(tipo, QStringLiteral("0CCCCCPPPPPP"))) {
            cantidad = g * Valor(Corte(6, 6)).toDouble() / 1000;
            C = Corte(s, 5);
        } else if (Igual(tipo, QStringLiteral("0CCCCCTTTTT"))) {
            TotalConSigno(valor, valor, s + 1);
        } else if (Igual(tipo, QStringLiteral("CCCCCTTTTTT"))) {
            TotalConSigno(Corte(s + 5, 6), valor, s);
        } else if (Igual(tipo, QStringLiteral("CCCCCCQQQQQ"))) {
            // The code digits are a number (leading zeros dropped). A minus
            // code signs the quantity, as every other layout does, rather
            // than the article code.
            cantidad = g * Cantidad(Valor(valor), d);
            C = vb::CStr(vb::CDbl(QVariant(Corte(s, 6))));
        } else {
            for (const Regla &r : Reglas)
                if (Igual(tipo, QLatin1String(r.tipo))) {
                    Regular(r, Valor(valor));
                    break;
                }
        }
    }

    void Regular(const Regla &r, vb::Currency v)
    {
        switch (r.efecto) {
        case Efecto::Nada: break;
        case Efecto::Signo: cantidad = g; break;
        case Efecto::Peso: cantidad = g * v.toDouble() / 1000; break;
        case Efecto::Cuenta: cantidad = g * Cantidad(v, d); break;
        case Efecto::ImporteSinSigno:
            cantidad = g;
            importe = Importe(v, d);
            break;
        }
        C = Corte(s + r.desde, r.largo);
    }
};

// The shapes a scale barcode can have: 13 digits beginning with 2 or 0,
// a minus before 2 and 12 digits or before 0 and 11, or any 12 characters.
bool TieneFormaDeBalanza(const QString &C)
{
    const int largo = vb::Len(C);
    const int largoSinBlancos = vb::Len(vb::Trim(C));
    const bool numerico = EsNumero(C);
    return (largo == 13 && vb::Left(C, 1) == QLatin1String("2") && numerico) ||
           (largo == 14 && vb::Left(C, 2) == QLatin1String("-2") && numerico) ||
           (largoSinBlancos == 13 && vb::Left(C, 2) == QLatin1String("-0") && numerico) ||
           (largoSinBlancos == 13 && vb::Left(C, 1) == QLatin1String("0") && numerico) || largoSinBlancos == 12;
}

const QString Articulos = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE ");

} // namespace

void CargaPlantillaEAN()
{
    gTipoEAN = vb::Trim(Cfg(QStringLiteral("TIPOEAN")));
    gDecimalesEAN = vb::Trim(Cfg(QStringLiteral("DECIMALESEAN")));
}

bool BuscaArticuloPorCodigo(QString &CodArticulo, std::shared_ptr<ado::Recordset> &RsArticulo, bool SoloConsulta,
                            bool &BuscarBarraPrimero, QString &DescArticulo, const QString &CuentaProv,
                            QString &UnidadBase, const QString &ListaPrecio, double &CantidadLeida,
                            vb::Currency &ImporteLeido, QString &LoteLeido, [[maybe_unused]] const QString &TipoCpte,
                            [[maybe_unused]] int16_t &AvisoUNegocio)
{
    if (vb::Trim(CodArticulo).isEmpty())
        return false;

    auto &fn = BriscaNet2::Funciones();
    // The code is taken apart in the caller's variable itself.
    QString &C = CodArticulo;
    const int d = Divisor(gDecimalesEAN);
    bool decodifica = true;
    UnidadBase.clear();
    if (!RsArticulo)
        RsArticulo = std::make_shared<ado::Recordset>();
    ado::Recordset &rs = *RsArticulo;

    const auto hayFila = [&] { return !rs.BOF(); };
    const auto abre = [&](const QString &sql) {
        dbtext::Trace(sql);
        gBaseDatos().AbrirRecordset(sql, rs, nullptr, SoloConsulta ? ado::adOpenForwardOnly : ado::adOpenDynamic,
                                    SoloConsulta ? ado::adLockReadOnly : ado::adLockOptimistic, -1, true);
        if (hayFila())
            UnidadBase = fn.ValorCampo(rs.Fields().Item(QStringLiteral("UdBase")));
        return hayFila();
    };
    const auto articuloDeLaFila = [&] { return fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdArticulo"))); };
    const auto F = [&] { return fn.FormatoSQL(C, 25); };

    if (vb::Len(C) <= 3)
        BuscarBarraPrimero = false;

    // Quantity in front of the first "*".
    if (const int asterisco = vb::InStr(C, QStringLiteral("*")); asterisco > 0 && vb::Len(C) >= 3) {
        // A number beyond what money holds (a collector's 20 digits) is
        // still the quantity written: the line's check refuses it by name.
        const QString prefijo = vb::Left(C, asterisco - 1);
        const double grande = EsNumero(prefijo) ? vb::Val(prefijo) : 0;
        const bool fueraDeMoneda = std::fabs(grande) >= 922337203685477.0;
        const vb::Currency cantidad = fueraDeMoneda ? vb::Currency() : Valor(prefijo);
        CantidadLeida = fueraDeMoneda ? grande : cantidad.toDouble();
        if (CantidadLeida != 0) {
            C = vb::Trim(vb::Mid(C, asterisco + 1));
            decodifica = false;
        }
    }

    // Lot number in front of the letter A.
    if (gAsignaLoteIng || gAsignaLoteIngOP) {
        const int a = vb::InStr(C, QStringLiteral("A"));
        if (vb::Len(C) >= 3 && a >= 1) {
            const QString antes = vb::Trim(vb::Left(C, a - 1));
            const QString despues = vb::Trim(vb::Mid(C, a + 1));
            if (EsNumero(antes) && EsNumero(despues)) {
                LoteLeido = antes;
                C = despues;
            } else if (a == 1 && EsNumero(despues)) {
                LoteLeido.clear();
                C = despues;
            }
        }
    }

    int g = 1;
    bool encontrado = false;

    if (BuscarBarraPrimero &&
        abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '") + F() +
             QStringLiteral("'"))) {
        encontrado = true;
        CodArticulo = articuloDeLaFila();
    }

    if (!encontrado) {
        if (decodifica && !TieneFormaDeBalanza(C))
            decodifica = false;
        if (decodifica) {
            int s = 2;
            if (vb::Len(vb::Trim(C)) == 13 && vb::Left(C, 1) == QLatin1String("-")) {
                C = vb::Mid(C, 2);
                s = 1;
                g = -1;
            }
            if (vb::Len(vb::Trim(C)) == 13 && vb::Left(C, 1) == QLatin1String("0")) {
                s = 2;
                g = 1;
            }
            if (vb::Len(vb::Trim(C)) == 14 && vb::Left(C, 1) == QLatin1String("-")) {
                C = vb::Mid(C, 2);
                s = 2;
                g = -1;
            }
            if (vb::Len(C) == 12)
                s = 1;
            if (!gTipoEAN.isEmpty())
                Plantilla{C, CantidadLeida, ImporteLeido, s, g, d}.Aplica(gTipoEAN);
        }

        // The lookups in their order, the first by the reader's setting;
        // built once, as every read of a collector file runs them.
        static const QString barra =
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '");
        static const QString articulo = Articulos + QStringLiteral("IDARTICULO = '");
        static const std::array<QString, 7> siguientes = [] {
            const auto extra = [](const QString &unidad, const QString &columna) {
                return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(") + unidad +
                       QStringLiteral(",IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE ") + columna +
                       QStringLiteral(" = '");
            };
            return std::array<QString, 7>{
                QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '"),
                extra(QStringLiteral("UD_TTE"), QStringLiteral("CODIGOBARRADUN")),
                extra(QStringLiteral("UMCB1"), QStringLiteral("CODIGOBARRA1")),
                extra(QStringLiteral("UMCB2"), QStringLiteral("CODIGOBARRA2")),
                extra(QStringLiteral("UMCB3"), QStringLiteral("CODIGOBARRA3")),
                extra(QStringLiteral("UMCB4"), QStringLiteral("CODIGOBARRA4")),
                articulo,
            };
        }();
        std::array<const QString *, 8> cadena{BuscarBarraPrimero ? &barra : &articulo};
        for (size_t i = 0; i < siguientes.size(); ++i)
            cadena[i + 1] = &siguientes[i];
        for (const QString *prefijo : cadena) {
            if (abre(*prefijo + F() + QStringLiteral("'"))) {
                encontrado = true;
                CodArticulo = articuloDeLaFila();
                break;
            }
        }

        // The supplier's own code. The account enters its literal with its
        // quotes doubled, as every outside text does.
        if (!encontrado && !vb::Trim(CuentaProv).isEmpty()) {
            const auto proveedor = [&](const QString &codigo) {
                return Articulos + QStringLiteral("CodigoArtProveedor = '") + codigo +
                       QStringLiteral("' and CuentaProveedor = '") + dbtext::DoblaComillas(vb::Trim(CuentaProv)) +
                       QStringLiteral("'");
            };
            bool hallado = false;
            if (!vb::Trim(ListaPrecio).isEmpty()) {
                if (abre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                        "WHERE IDARTICULOPROVEEDOR = '") +
                         F() + QStringLiteral("' and IDLISTA = '") + fn.FormatoSQL(vb::Trim(ListaPrecio), 4) +
                         QStringLiteral("' AND TIPOLISTA = 'C'"))) {
                    C = articuloDeLaFila();
                    hallado = abre(Articulos + QStringLiteral("idarticulo = '") + F() + QStringLiteral("'"));
                } else {
                    hallado = abre(proveedor(F()));
                }
            } else {
                hallado = abre(proveedor(F()));
            }
            // A code with a full stop is tried once more as typed (its
            // quotes doubled all the same).
            if (!hallado && vb::InStr(C, QStringLiteral(".")) > 0)
                hallado = abre(proveedor(dbtext::DoblaComillas(vb::Trim(C))));
            if (hallado) {
                encontrado = true;
                CodArticulo = articuloDeLaFila();
            }
        }
    }

    if (hayFila())
        DescArticulo = fn.ValorCampo(rs.Fields().Item(QStringLiteral("Descripcion")));

    // A weighed or counted scale code of an article not kept in kilograms.
    if (decodifica && !Igual(vb::Trim(UnidadBase), vb::Trim(gUnidadKG))) {
        if (Igual(gTipoEAN, QStringLiteral("0CCCCCPPPPPP")) || Igual(gTipoEAN, QStringLiteral("0CCCCCPPPPP")))
            CantidadLeida = CantidadLeida * 1000;
        else if (Igual(gTipoEAN, QStringLiteral("0CCCCCQQQQQ")))
            CantidadLeida = g;
    }
    return encontrado;
}

} // namespace ModGlobal
