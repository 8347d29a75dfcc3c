/*
 * Prints one voucher as a ticket on a serial printer, either as a priced ticket or as a kitchen or
 * bar order without prices. The printer's settings are looked up and its port opened first; the
 * ticket is then a list of small steps that query the voucher, choose its rows and send the lines
 * in paper order. An error in a step goes to a reporter whose answer decides how the run goes on.
 * Later steps read what earlier ones loaded, so their order matters. The serial control is shared
 * by all tickets, and its port is closed when the run ends.
 */
#include "printing/ModImprimeEnComandera.h"

#include "printing/ModGlobal_Impresion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/MSComm.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <memory>
#include <optional>
#include <vector>

namespace ModImprimeEnComandera {

namespace {

// Widths in characters. A kitchen or bar line takes the quantity, two blanks and 27 characters of
// description: "12.00" gives 5 + 2 + 27 = 34, the full ticket.
constexpr int kAnchoTicket = 34;
constexpr int kAnchoDescripcion = kAnchoTicket - 7;
constexpr int kAnchoLinea = 33;
constexpr int kAnchoMozo = 15;
constexpr int kAnchoTotal = 9;

// ESC ! n, CR, ESC a a.
QByteArray Modo(int n, int a)
{
    // The number and the alignment are appended as single raw bytes, so an alignment of 0 is sent
    // as a zero byte and does not end the string. Alignment is 0 left, 1 centre, 2 right.
    return QByteArray("\x1B\x21", 2) + char(n) + QByteArray("\x0D\x1B\x61", 3) + char(a);
}

// Only a lone "S" or "s" switches an option on; an empty text, or one with a blank beside the
// letter, leaves it off.
bool Activo(const QString &llave)
{
    return llave.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

// Blank-filled on the left to the width; a longer text is kept whole.
QString ALaDerecha(const QString &texto, int ancho)
{
    return texto.rightJustified(ancho, QLatin1Char(' '), false);
}

// A four-decimal amount rounded to two decimals, a half going to the even digit.
vb::Currency RedondeaCentavos(vb::Currency c)
{
    // The raw value counts ten-thousandths, so dividing by 100 gives cents and the remainder
    // decides the rounding. 1.2350 is 12350: 123 remainder 50, odd, so 1.24; 1.2250 gives 122
    // remainder 50, even, so 1.22. Division truncates towards zero, hence the sign is added and
    // negative amounts round symmetrically.
    const int64_t raw = c.raw();
    int64_t cociente = raw / 100;
    const int64_t resto = raw % 100;
    const int64_t absResto = resto < 0 ? -resto : resto;
    const int signo = raw < 0 ? -1 : 1;
    if (absResto > 50 || (absResto == 50 && (cociente % 2 != 0)))
        cociente += signo;
    return vb::Currency::FromRaw(cociente * 100);
}

QString Numero(double v, const char *mascara)
{
    return vb::Format(v, QString::fromLatin1(mascara));
}

// A row ready to print. The quantity is the one this ticket shows, which on a kitchen or bar order
// is the part still outstanding and not the quantity of the voucher.
struct Articulo {
    QString descripcion;
    vb::Currency precio;
    double cantidad = 0;
};

// A column difference of the items query. Both quantity columns admit Null,
// which means none (nothing prepared or served yet), as everywhere else.
double Diferencia(const QVariant &a, const QVariant &b)
{
    // Null is turned into 0 before subtracting: 5 ordered with nothing prepared gives 5, and 5
    // ordered with 3 prepared gives 2. The result then passes through the money conversion, like
    // the other quantities.
    const auto numero = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };
    const auto &f = BriscaNet2::Funciones();
    return f.TextoAMoneda(f.ValorCampo(QVariant(numero(a) - numero(b)))).toDouble();
}

void MensajePuerto(const QString &puerto)
{
    ui::MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") +
                   BriscaNet2::Funciones().AlineaIzquierda(puerto, 5) +
                   QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
               ui::vbCritical, QStringLiteral("Aviso al operador!!"));
}

} // namespace

vb::MSComm &MSComm1()
{
    // One control lives for the whole program, so its port number and open state carry over from
    // one ticket to the next.
    static vb::MSComm control;
    return control;
}

// Builds a line of the given width: the text gets the width less 9, then "$ " takes 2 and the
// amount 7. With 33 the text has 24 characters and 12.5 ends the line as "$   12.50". Longer text
// is cut, but an amount over 7 characters is kept whole and widens the line.
QString LineaConImporte(const QString &texto, vb::Currency importe, int ancho)
{
    return BriscaNet2::Funciones().AlineaIzquierda(texto.left(ancho - 9), ancho - 9) + QStringLiteral("$ ") +
           ALaDerecha(Numero(importe.toDouble(), "###0.00"), 7);
}

// Without Cocina or Barra every row is printed with prices and a total. With either one, only the
// outstanding rows routed there are printed, without prices. Failures are told to the operator;
// the caller gets no result.
void ImprimeEnComandera(const QString &TC, const QString &IdComprobante, const QString &Destino, bool Cocina,
                        bool Barra)
{
    const auto &f = BriscaNet2::Funciones();

    // The printer and its port.
    QString nombre = Destino;
    // Destino may carry this prefix before the printer's name; the lookup needs the bare name.
    nombre.replace(QStringLiteral("Comandera :"), QString(), Qt::CaseInsensitive);
    bool encontrada = false;
    ModGlobal::LeeComandera(encontrada, nombre.trimmed());
    if (!encontrada) {
        ui::MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a "
                                  "intentarlo!!!"),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador!!! - 7"));
        return;
    }
    // A copy of the shared record that LeeComandera has just filled, so the whole ticket is
    // printed with the same settings.
    const ModGlobal::TipoComandera reg = ModGlobal::RegistroComandera;
    QString numeroPuerto = reg.PuertoComandera;
    // "COM3" becomes 3. A name such as "LPT1", or an empty one, fails the conversion and takes the
    // error path below.
    numeroPuerto.remove(QStringLiteral("COM"), Qt::CaseInsensitive);
    bool esNumero = false;
    const int puerto = numeroPuerto.trimmed().toInt(&esNumero);
    // A port field without a number must not send the ticket to the port of
    // the previous ticket: it is told like a port that does not open.
    vb::MSComm &com = MSComm1();
    // The port is opened before any query, so a port failure ends here with one message and no
    // recordset to close.
    try {
        if (!esNumero)
            throw vb::Error(8002, QStringLiteral("Invalid Port Number"));
        com.SetCommPort(puerto);
        com.SetPortOpen(true);
    } catch (const vb::Error &) {
        MensajePuerto(reg.PuertoComandera);
        return;
    }

    const bool encabezado = Activo(reg.ImprimeEncabezado);
    const bool direccion = Activo(reg.ImprimeDireccion);
    const bool comprobante = Activo(reg.ImprimeComprobante);
    const bool cliente = Activo(reg.ImprimeCliente);
    const bool pie = Activo(reg.ImprimePie);
    const bool dosLineas = Activo(reg.ImporteEnDosLineas);
    // Decides the row layout, the total and the footer together.
    const bool conPrecio = !Cocina && !Barra;

    auto rsCabecera = std::make_shared<ado::Recordset>();
    auto rsItems = std::make_shared<ado::Recordset>();
    std::vector<Articulo> articulos;
    auto linea = [&com](const QString &texto) { com.Output(texto + QLatin1Char('\n')); };
    auto modo = [&com](int n, int a) { com.Output(Modo(n, a)); };
    // Read once, so the date and the time on the ticket belong to the same instant; Reloj, when
    // set, replaces the system clock.
    const QDateTime ahora = Reloj ? Reloj() : vb::Now();
    // A voucher that is not found has no header row to read.
    auto cabecera = [&rsCabecera](const char *campo) {
        if (rsCabecera->EOF_())
            throw vb::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                                 "Requested operation requires a current record."),
                            QStringLiteral("ADODB.Field"));
        return rsCabecera->Value(QString::fromLatin1(campo));
    };

    // The steps run in paper order. The first two open the recordsets, the third fills articulos,
    // and the rest only print from them.
    std::vector<vb::Step> pasos = {
        [&] {
            // Quotes inside the values are doubled, so one in a voucher number does not end the
            // SQL literal.
            gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = '") +
                                            dbtext::DoblaComillas(TC) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                                            dbtext::DoblaComillas(IdComprobante) + QStringLiteral("'"),
                                        *rsCabecera);
        },
        [&] {
            // The outer join keeps rows whose article is not in V_MA_ARTICULOS; the order by ID
            // fixes the order of the lines on paper.
            gBaseDatos().AbrirRecordset(
                QStringLiteral("SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
                               "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, "
                               "V_MV_CpteInsumos.IMPORTE_S_IVA, V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, "
                               "v_ma_articulos.talledefault FROM V_MV_CPTEINSUMOS LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON "
                               "dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO WHERE TC = '") +
                    dbtext::DoblaComillas(TC) + QStringLiteral("' AND IDCOMPROBANTE = '") + dbtext::DoblaComillas(IdComprobante) +
                    QStringLiteral("' ORDER BY V_MV_CpteInsumos.ID"),
                *rsItems);
        },
        [&] {
            // The rows to print, with the quantity each ticket prints.
            articulos.clear();
            while (!rsItems->EOF_()) {
                Articulo a;
                a.descripcion = f.ValorCampo(rsItems->Value(QStringLiteral("Descripcion")));
                a.precio = f.TextoAMoneda(f.ValorCampo(rsItems->Value(QStringLiteral("Importe"))));
                a.cantidad = f.TextoAMoneda(f.ValorCampo(rsItems->Value(QStringLiteral("Cantidad")))).toDouble();
                // The letters in this column route the article: C to the kitchen, B to the bar, in
                // either case. A text holding both letters goes to both orders.
                const QString ruta = f.ValorCampo(rsItems->Value(QStringLiteral("TalleDefault")));
                bool imprime = true;
                // Cocina is tested first and wins for choosing rows if both flags are set. A row
                // with a zero difference is dropped; on a priced ticket no row is filtered out.
                if (Cocina) {
                    a.cantidad = Diferencia(rsItems->Value(QStringLiteral("Cantidad")),
                                            rsItems->Value(QStringLiteral("Cantidadpreparada")));
                    imprime = a.cantidad != 0 && ruta.contains(QLatin1Char('C'), Qt::CaseInsensitive);
                } else if (Barra) {
                    a.cantidad = Diferencia(rsItems->Value(QStringLiteral("Cantidad")),
                                            rsItems->Value(QStringLiteral("CANTIDADAFACTURAR")));
                    imprime = a.cantidad != 0 && ruta.contains(QLatin1Char('B'), Qt::CaseInsensitive);
                }
                if (imprime)
                    articulos.push_back(a);
                rsItems->MoveNext();
            }
        },
        [&] {
            if (!encabezado)
                return;
            modo(32, 1);
            // The text configured for the printer wins; if it is empty, the company name from the
            // general settings is used.
            linea(reg.TextoEncabezado.isEmpty() ? ModGlobal::Cfg(QStringLiteral("NOMBRE")) : reg.TextoEncabezado);
        },
        [&] {
            if (!direccion)
                return;
            modo(0, 1);
            linea(!reg.TextoDireccion.isEmpty()
                      ? reg.TextoDireccion
                      : ModGlobal::Cfg(QStringLiteral("CALLE")) + QLatin1Char(' ') + ModGlobal::Cfg(QStringLiteral("NUMERO")) +
                            QStringLiteral(" - ") + ModGlobal::Cfg(QStringLiteral("LOCALIDAD")));
        },
        [&] {
            modo(0, 2);
            linea(QString());
        },
        [&] { linea(vb::Format(ahora, QStringLiteral("dd/mm/yy")) + QLatin1Char(' ') + vb::Format(ahora, QStringLiteral("hh:mm"))); },
        [&] {
            // The voucher holds only the id of the waiter, so the name is looked up. With no
            // header row the read throws inside this step and is reported as its error.
            const QString mozo = f.ValorCampo(gBaseDatos().DatosTabla(
                QStringLiteral("V_TA_VENDEDORES"), f.ValorCampo(cabecera("IdVendedor")).trimmed(),
                QStringLiteral("NOMBRE"), QStringLiteral("IdVendedor")));
            linea(QStringLiteral("MESA:") + f.ValorCampo(cabecera("transporte")).trimmed() +
                  QStringLiteral("  Mozo:") + f.AlineaIzquierda(mozo, kAnchoMozo).trimmed());
        },
        [&] {
            if (!comprobante)
                return;
            modo(0, 2);
            linea(TC + QLatin1Char(' ') + IdComprobante);
        },
        [&] {
            if (!cliente)
                return;
            modo(0, 0);
            linea(f.ValorCampo(cabecera("Nombre")).trimmed());
            linea(QString());
            linea(QString());
        },
    };
    // The item part: one step per row, so an error answer acts on that row.
    pasos.push_back([&] {
        // The row steps are built when this step runs, not when the list is made, because
        // articulos is still empty until the third step has filled it.
        const bool completo = vb::RunSteps(
            [&] {
                std::vector<vb::Step> items;
                // Each step keeps its own copy of the row, since the loop variable is gone by the
                // time the step runs.
                for (const Articulo &a : articulos)
                    items.push_back([&, a] {
                        // Importe of the row is used as the price of one unit: 12.35 by a quantity
                        // of 3 gives 37.05.
                        const vb::Currency importe =
                            RedondeaCentavos(vb::Currency::FromDouble(a.precio.toDouble() * a.cantidad));
                        if (dosLineas)
                            modo(0, 0);
                        if (!conPrecio) {
                            // The description is split into pieces of 27 characters over at most
                            // three lines, so 60 characters print as 27, 27 and 6, and anything
                            // past 81 is left out. The six blanks match a one-digit quantity such
                            // as "2.00" plus its two blanks.
                            linea(Numero(a.cantidad, "###0.00") + QStringLiteral("  ") +
                                  a.descripcion.left(kAnchoDescripcion));
                            if (a.descripcion.size() > kAnchoDescripcion)
                                linea(QStringLiteral("      ") + a.descripcion.mid(kAnchoDescripcion, kAnchoDescripcion));
                            if (a.descripcion.size() > 2 * kAnchoDescripcion)
                                linea(QStringLiteral("      ") +
                                      a.descripcion.mid(2 * kAnchoDescripcion, kAnchoDescripcion));
                        } else {
                            // For 2 units at 150 this is "[2.00 X $ 150.00]", 17 characters. On a
                            // single line, that and a blank leave only 6 of the 24 text characters
                            // for the description; the two-line layout gives it all 24.
                            const QString cantidadPrecio = QStringLiteral("[") + Numero(a.cantidad, "###0.00") +
                                                           QStringLiteral(" X $ ") +
                                                           Numero(a.precio.toDouble(), "#####0.00") + QStringLiteral("]");
                            if (dosLineas) {
                                linea(cantidadPrecio);
                                linea(LineaConImporte(a.descripcion, importe, kAnchoLinea));
                            } else {
                                linea(LineaConImporte(cantidadPrecio + QLatin1Char(' ') + a.descripcion, importe,
                                                      kAnchoLinea));
                            }
                        }
                    });
                return items;
            }(),
            ModGlobal::ReporterManejaError(QStringLiteral("ImprimeEnComandera")));
        // Number 0 with an empty description is a private signal to the outer run: the error
        // itself was already reported inside, so it must not be shown again.
        if (!completo)
            throw vb::Error(0, QString());  // the operator gave up inside the items
    });
    // Kept apart from the first list because these steps must be appended after the item step.
    const std::vector<vb::Step> cierre = {
        [&] {
            linea(QString());
            linea(QString());
        },
        [&] { modo(32, 2); },
        [&] {
            // The total is the Importe of the voucher header, not the sum of the printed rows. An
            // order without prices gets a blank line here.
            linea(conPrecio ? QStringLiteral("TOTAL $") +
                                  ALaDerecha(vb::Format(f.TextoAMoneda(f.ValorCampo(cabecera("Importe")))
                                                            .toDouble(),
                                                        QStringLiteral("#######0.00")),
                                             kAnchoTotal)
                            : QString());
        },
        [&] { linea(QString()); },
        [&] {
            if (Cocina)
                linea(QStringLiteral("** COCINA **"));
        },
        [&] {
            if (Barra)
                linea(QStringLiteral("** BARRA **"));
        },
        [&] {
            linea(QString());
            linea(QString());
        },
        [&] {
            // The footer needs its option switched on and a priced ticket; kitchen and bar orders
            // leave it out.
            if (!pie || !conPrecio)
                return;
            modo(0, 1);
            linea(reg.TextoPie);
        },
        [&] {
            linea(QString());
            linea(QString());
            linea(QString());
        },
        [&] { com.Output(QByteArray("\x1D\x56\x00", 3)); },
    };
    pasos.insert(pasos.end(), cierre.begin(), cierre.end());

    const vb::Reporter reporte = ModGlobal::ReporterManejaError(QStringLiteral("ImprimeEnComandera"));
    vb::RunSteps(pasos, [&reporte](const vb::Error &e) {
        // Recognises the signal from the item step and aborts without a second message; any other
        // error goes to the usual reporter.
        return e.Number == 0 && e.Description.isEmpty() ? int(vb::RespAbortar) : reporte(e);
    });
    // Reached after an aborted run as well as a complete one, so the recordsets and the shared
    // port are released either way. A port left open would get in the way of the next ticket,
    // which sets the port number again.
    gBaseDatos().CierraRecordset(*rsCabecera);
    gBaseDatos().CierraRecordset(*rsItems);
    com.SetPortOpen(false);
}

} // namespace ModImprimeEnComandera
