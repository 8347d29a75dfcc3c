/*
 * Turns a voucher type and id into report prints. ImprimirComprobante gathers its inputs and all
 * it derives from them in one Trabajo, filled by an ordered list of steps in which later steps
 * read what earlier ones stored. ReglasDelTipo settles selection, sort field and report files;
 * after the steps, the output goes to a kitchen printer, to a loop of copies or to one named form.
 * Accounting vouchers leave early through ImprimeAsientosComprobante. Selection, sort list and
 * destination are the caller's own variables, changed through pointers, and the report object is
 * shared, so settings outlive a single print.
 */
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Configuracion.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <functional>

namespace ModGlobal {

namespace {

using Formulas5 = std::array<std::optional<QString>, 5>;
using Subreportes = std::array<QString, 3>;

// Compares whole values without regard to case but does not trim, so callers trim first where the
// value may carry spaces.
bool Es(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *v : lista)
        if (valor.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Values enter the selection texts as literals of the report engine: a quote
// in them is doubled, so it can never end the literal it stands in.
QString L(const QString &v)
{
    return dbtext::DoblaComillas(v);
}

// Everything one call of the dispatcher works with.
struct Trabajo {
    QString TC, Id, IdComplemento, TCReporte, QueImprimir;
    // These three point to the caller's variables and must be set before Une, Orden0 or
    // ReglasDelTipo is used, since those write through them.
    QStringList *CamposOrden;
    QString *Seleccion;
    qint16 *DestinoImpresion;
    bool SinNumero = false;

    // The list ends in one empty slot at all times: Agrega fills that slot and appends a new one,
    // so two calls leave three entries.
    QStringList formulas{QString()};
    ArchivosReporte archivos;
    // Starts as TCReporte and changes only when Elige is called, so a type that picks no file
    // prints the report named by the caller.
    QString archivoUnico;
    bool esStock = false, esElectronico = false;
    QString razon, cuit, inicio, iibb, condicion, pdv, domicilio;
    QString impresora, destinoDefault;
    qint16 copias = 0, lineas = 0;
    QString estacionTextos[4];  // the four station texts of the T3 and LQ prints

    // The letter is the thirteenth character of the untrimmed id: "000100001234A" gives "A", and
    // with type FC the report key is "FC-A".
    QString letra() const { return Id.mid(12, 1); }
    QString tcLetra() const { return TC + QLatin1Char('-') + letra(); }
    QString tc4() const { return BriscaNet2::Funciones().FormatoSQL(TC, 4); }
    QString id() const { return Id.trimmed(); }
    void Agrega(const QString &f)
    {
        formulas.last() = f;
        formulas.append(QString());
    }
    void Une(const QString &condicion)
    {
        // AND goes in only when a condition is already there, so a selection passed in by the
        // caller is narrowed and not replaced.
        if (!Seleccion->trimmed().isEmpty())
            *Seleccion += QStringLiteral(" AND ");
        *Seleccion += condicion;
    }
    void Orden0(const QString &campo)
    {
        // The caller may pass an empty list, so a first entry is made before writing to it.
        // Further sort fields stay as they are.
        if (CamposOrden->isEmpty())
            CamposOrden->append(QString());
        (*CamposOrden)[0] = campo;
    }
    void Elige(const QString &reporte, const QString &estacion = QString(), const QString &id = QString())
    {
        // One call fills both the single name and the numbered files that the copy loop uses.
        archivoUnico = NombreReporte(reporte, estacion, &archivos, id);
    }
};

bool Retencion(const QString &tcReporte)
{
    return Es(tcReporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
}

// Step 14: the selection, sort field and report files of each voucher type.
void ReglasDelTipo(Trabajo &t)
{
    // The first branch that fits decides. A type found in no branch keeps the caller's selection
    // and sort list, and its file stays TCReporte.
    const QString tc = t.TC.trimmed();
    // The complement goes in without quotes, so it must be a number. The USUARIO condition keeps
    // the print to the rows staged for this station, leaving out those another station prepared
    // for the same voucher.
    const QString idCompleto = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id())
                               + QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + t.IdComplemento
                               + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") + L(ClaveEstacion()) + QLatin1Char('\'');
    if (Es(tc, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "REC", "EEFC",
                "EENC", "EEND"})) {
        t.Une(QStringLiteral(" {V_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\''));
        // With SinNumero the voucher is not named, and the selection rests on the type and on what
        // the caller passed.
        if (!t.SinNumero)
            t.Une(idCompleto);
        t.Elige(t.tcLetra(), QString(), t.id());
        if (t.TCReporte.trimmed().compare(QLatin1String("OT2"), Qt::CaseInsensitive) == 0) {
            // Replaces the last four characters, so the names must end in ".rpt": "OT-A.rpt"
            // becomes "OT-A2.rpt". The single name and the four copy files are changed together to
            // keep them in step.
            const auto segunda = [](const QString &a) { return a.left(a.size() - 4) + QStringLiteral("2.rpt"); };
            t.archivoUnico = segunda(t.archivoUnico);
            for (int n = 1; n <= 4; ++n)
                t.archivos[n] = segunda(t.archivos[n]);
        }
    } else if (Es(tc, {"OP"})) {
        t.Une(QStringLiteral(" {V_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\''));
        if (!t.SinNumero)
            t.Une(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' "));
        t.Orden0(QStringLiteral("+{V_Mv_CpteInsumos.Id}"));
        t.Elige(t.tcLetra());
    } else if (Es(tc, {"PE"})) {
        t.Orden0(QString());
        t.Elige(QStringLiteral("ParteConsumoPE"));
    } else if (Es(tc, {"IR"})) {
        t.Une(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!t.SinNumero)
            t.Une(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' "));
        t.Orden0(QString());
        t.Elige(QStringLiteral("IR-OC"));
    } else if (Es(tc, {"PEC", "PECO", "PEBA", "PEBR"})) {
        // The four types print the same PE voucher and differ only in the form. The id is part of
        // the selection even with SinNumero.
        t.Une(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' AND {V_MV_CPTE.TC} = 'PE'"));
        const char *nombre = Es(tc, {"PEC"}) ? "COMANDA" : Es(tc, {"PECO"}) ? "COMANDA_COCINA"
                             : Es(tc, {"PEBA"}) ? "COMANDA_BAR" : "COMANDA_BAR2";
        t.Elige(QString::fromLatin1(nombre));
        // For PEC the station's word "Impresora" wins over a destination passed by the caller.
        // This happens before the later step that looks for -1, which then leaves the value alone.
        if (Es(tc, {"PEC"}) && t.destinoDefault.compare(QLatin1String("Impresora"), Qt::CaseInsensitive) == 0)
            *t.DestinoImpresion = qint16(BriscaNet2::Reportes().DestinoImpresora());
    } else if (Es(tc, {"T3"})) {
        // T3 is not stored as a voucher type of its own here: the form reads the OT voucher with
        // this id. The assignment discards the caller's selection, which survives only with
        // SinNumero.
        if (!t.SinNumero)
            *t.Seleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '")
                           + L(t.id()) + QStringLiteral("' )");
        t.Elige(QStringLiteral("RP_MV_3ros"), gSeccionIni);
    } else if (Es(tc, {"LQ"})) {
        *t.Seleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' AND {V_MV_CPTE.TC} = 'OT'");
        t.Elige(QStringLiteral("RP_Liq_Com"), gSeccionIni);
    } else if (Es(tc, {"STK5", "STK7"})) {
        // STK5CLIENTE picks no file, so archivoUnico remains TCReporte and ImprimeCopia prints
        // that report.
        if (!Es(t.TCReporte, {"STK5CLIENTE"}))
            t.Elige(t.tcLetra());
    } else if (Es(tc, {"OPG"})) {
        *t.Seleccion = QStringLiteral("{V_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\'');
        // The selection was replaced just above, so these conditions add to the type alone. A
        // withholding form is selected without the station condition, and it keeps TCReporte as
        // its file.
        if (!t.SinNumero)
            t.Une(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QLatin1Char('\'')
                  + (Retencion(t.TCReporte) ? QString()
                                            : QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = '") + L(gSeccionIni) + QLatin1Char('\'')));
        if (!Retencion(t.TCReporte))
            t.Elige(t.tcLetra());
    } else if (Es(tc, {"PG", "PGFP"})) {
        // Withholding forms select from V_MV_CPTE. The ordinary payment form selects from
        // AUX_MV_CPTE and therefore needs the station condition, so as not to pick up another
        // station's rows.
        if (Retencion(t.TCReporte)) {
            *t.Seleccion = QStringLiteral("{V_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\'');
            if (!t.SinNumero)
                t.Une(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QLatin1Char('\''));
            t.Elige(t.TCReporte);
        } else {
            *t.Seleccion = QStringLiteral("{AUX_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\'');
            t.Une(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + L(gSeccionIni) + QLatin1Char('\''));
            if (!t.SinNumero)
                t.Une(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id())
                      + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + t.IdComplemento);
            t.Elige(QStringLiteral("LiqOPG"));
        }
    } else if (Es(tc, {"CB", "CBCT", "CBFP"})) {
        // Receipts are selected by id and station even with SinNumero, and the caller's sort
        // fields are dropped further down for a single empty one.
        t.Une(QStringLiteral(" {AUX_MV_CPTE.TC} = '") + t.tc4() + QLatin1Char('\''));
        t.Une(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ")
              + t.IdComplemento);
        t.Une(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = '") + L(gSeccionIni) + QLatin1Char('\''));
        *t.CamposOrden = QStringList{QString()};
        t.Elige(t.tcLetra());
    } else if (Es(tc, {"AutOt"})) {
        // The authorisation is printed from the OT voucher, so the selection names OT and not the
        // type received.
        t.Une(QStringLiteral(" {V_MV_CPTE.TC} = '") + BriscaNet2::Funciones().FormatoSQL(QStringLiteral("OT"), 4)
              + QLatin1Char('\''));
        if (!t.SinNumero)
            t.Une(idCompleto);
        t.Orden0(QStringLiteral("+{Aux_Mv_Cpte.ID}"));
        t.Elige(QStringLiteral("AutOT"));
        // All four copies use the same file, whatever NombreReporte put in the numbered entries.
        for (int n = 1; n <= 4; ++n)
            t.archivos[n] = t.archivoUnico;
    } else if (Es(tc, {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
        // These types are selected from C_MV_CPTE, with the id in the condition even with
        // SinNumero.
        t.Une(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' AND {C_MV_CPTE.TC} = '")
              + L(tc) + QLatin1Char('\''));
        t.Elige(t.tcLetra());
    }
}

// The station's printer (printer name, "|", port) on the report printer when
// it prints to the printer. A setting without "|" names the printer alone
// (the usual form of a print queue name).
void PreparaImpresora(const QString &impresora, bool siempre = false)
{
    // Unless siempre is set, the printer is touched only when the current destination is the
    // printer, so the destination must be set before calling this.
    auto &r = BriscaNet2::Reportes();
    if (!siempre && r.Destino() != r.DestinoImpresora())
        return;
    QString nombre, puerto;
    const QString texto = impresora.trimmed();
    if (!texto.isEmpty()) {
        // "COCINA|LPT1" gives name COCINA and port LPT1; "COCINA" alone gives an empty port. An
        // empty setting still assigns three empty texts below, so a printer set for an earlier
        // print does not stay in force.
        const int barra = texto.indexOf(QLatin1Char('|'));
        nombre = (barra < 0 ? texto : texto.left(barra)).trimmed();
        puerto = barra < 0 ? QString() : texto.mid(barra + 1).trimmed();
    }
    r.ImpresoraControlador(nombre);
    r.ImpresoraNombre(nombre);
    r.ImpresoraPuerto(puerto);
}

void Imprime(const Trabajo &t, const QString &archivo, const Formulas5 &formulas = {}, const Subreportes &subs = {},
             const QString &seleccion = QString())
{
    // A null selection means that the argument was not given and the voucher's own is used. An
    // empty but non-null text would be passed on as it is.
    BriscaNet2::Reportes().ImprimeReporte(archivo, *t.CamposOrden, seleccion.isNull() ? *t.Seleccion : seleccion,
                                          gCadenaDSN, formulas, subs);
}

Formulas5 TextosT3(const Trabajo &t)
{
    // The four station texts are filled by an earlier step of ImprimirComprobante and are empty
    // for stock vouchers.
    return {QStringLiteral("Empresa='") + Cfg(QStringLiteral("Nombre")) + QLatin1Char('\''), t.estacionTextos[0],
            t.estacionTextos[1], t.estacionTextos[2], t.estacionTextos[3]};
}

Formulas5 TextosElectronico(const Trabajo &t, const QString &copia)
{
    // The formula names do not tell their content here: Localidad carries the gross income
    // registration, Direccion the start of activities, Encabezado the address and CodigoPostal the
    // copy word. The electronic forms must read them that way.
    return {QStringLiteral("NombreEmpresa='") + t.razon + QLatin1Char('\''),
            QStringLiteral("Localidad='") + QStringLiteral("Ingresos Brutos: ") + t.iibb + QLatin1Char('\''),
            QStringLiteral("Direccion='") + QStringLiteral("Inicio de Actividades: ") + t.inicio + QLatin1Char('\''),
            QStringLiteral("Encabezado='") + t.domicilio + QLatin1Char('\''),
            QStringLiteral("CodigoPostal='") + copia + QStringLiteral("' ")};
}

bool FaltaFormulario(const QString &archivo)
{
    // Returns true after telling the user, so a caller need only skip the print.
    if (ExisteReporte(archivo))
        return false;
    ui::MsgBox(QStringLiteral("No se encuentra el Formulario ") + archivo, ui::vbInformation, QStringLiteral("Atención"));
    return true;
}

// Extra copies of an order on the printers of its item categories.
void CopiasPorCategoria(const Trabajo &t, const QString &archivo, const QString &copia)
{
    ado::Recordset filas;
    // In each row ValorAux holds the codes that trigger a copy, categories before the "|" and
    // business units after it, and Valor holds the printer to use.
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'"), filas);
    while (filas.State() == ado::adStateOpen && !filas.isEOF()) {
        const QString aux = dbtext::ValorCampo(filas.Value(QStringLiteral("ValorAux"))).trimmed();
        const QString valor = dbtext::ValorCampo(filas.Value(QStringLiteral("Valor"))).trimmed();
        // The move comes right after the values are read because the continue statements below
        // would otherwise stay on the same row for good.
        filas.MoveNext();
        const int barra = aux.indexOf(QLatin1Char('|'));
        if (aux.isEmpty() || barra < 0)
            continue;
        // Builds one comparison per code joined with "or" and skips blank codes, so a list such as
        // "," yields an empty filter. The opening quote comes with the campo argument and the
        // closing one is added here.
        const auto filtroDe = [](const QStringList &codigos, const char *campo) {
            QString filtro;
            for (const QString &c : codigos) {
                if (c.trimmed().isEmpty())
                    continue;
                filtro += (filtro.isEmpty() ? QString() : QStringLiteral(" or ")) + QLatin1String(campo)
                          + BriscaNet2::Funciones().FormatoSQL(c.trimmed(), 4) + QLatin1Char('\'');
            }
            return filtro;
        };
        // "A,B|C" gives a filter on idrubro A or B and, joined by "and", one on unegocio C. Each
        // side stands in parentheses because AND binds tighter than OR. With one side empty, the
        // other stands alone.
        QString filtro = filtroDe(aux.left(barra).split(QLatin1Char(',')), " idrubro='");
        if (!filtro.isEmpty())
            filtro = QStringLiteral(" (") + filtro + QStringLiteral(") ");
        const QString unidades = filtroDe(aux.mid(barra + 1).split(QLatin1Char(',')), " unegocio='");
        if (!unidades.isEmpty())
            filtro = filtro.isEmpty() ? QStringLiteral(" (") + unidades + QStringLiteral(") ")
                                      : filtro + QStringLiteral(" and (") + unidades + QStringLiteral(") ");
        // The filter is placed right after an "and" in the query, so an empty one would leave the
        // statement incomplete.
        if (filtro.isEmpty())
            continue;
        QStringList articulos;
        ado::Recordset lineas;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT a.TC,a.IDCOMPROBANTE,a.unegocio,b.IDARTICULO,b.descripcion, c.idrubro ")
                + QStringLiteral(" from V_MV_Cpte a LEFT JOIN V_MV_CpteInsumos b on a.TC=b.TC and a.IDCOMPROBANTE = "
                                 "b.IDCOMPROBANTE and a.IDCOMPLEMENTO = b.IDCOMPLEMENTO ")
                + QStringLiteral(" LEFT JOIN V_MA_ARTICULOS c ON b.IDARTICULO=c.IDARTICULO WHERE a.TC='") + L(t.TC)
                + QStringLiteral("' and a.IDCOMPROBANTE='") + L(t.Id) + QStringLiteral("'  and ") + filtro,
            lineas);
        while (lineas.State() == ado::adStateOpen && !lineas.isEOF()) {
            articulos << dbtext::ValorCampo(lineas.Value(QStringLiteral("IDARTICULO"))).trimmed();
            lineas.MoveNext();
        }
        gBaseDatos().CierraRecordset(lineas);
        // Without a matching item this printer gets no copy at all.
        if (articulos.isEmpty())
            continue;
        // The printer is set whatever the destination is, and it stays set after this function.
        // The copy loop puts the station's printer back before its next copy.
        PreparaImpresora(valor, true);
        // Any of the items found: one condition per item, joined with OR,
        // on the column where the staging writes a line's item code.
        QStringList condiciones;
        for (const QString &a : articulos)
            condiciones << QStringLiteral(" {AUX_MV_CPTE.Columna1}='") + L(a) + QStringLiteral("' ");
        // The parentheses keep the voucher conditions in force for every item. Without them the
        // second "or" would also let in the same item from other vouchers.
        const QString seleccion = t.Seleccion->trimmed().isEmpty()
                                      ? QStringLiteral("(") + condiciones.join(QStringLiteral(" or ")) + QLatin1Char(')')
                                      : QStringLiteral("(") + *t.Seleccion + QStringLiteral(") and (")
                                            + condiciones.join(QStringLiteral(" or ")) + QLatin1Char(')');
        Imprime(t, archivo, {std::nullopt, std::nullopt, std::nullopt,
                             QStringLiteral("Encabezado = '") + copia + QLatin1Char('\''), std::nullopt},
                {}, seleccion);
    }
    gBaseDatos().CierraRecordset(filas);
}

// One copy of the copy loop with the first matching rule.
void ImprimeCopia(const Trabajo &t, const QString &archivo, const QString &copia)
{
    // The order of the rules matters. Withholding forms are recognised by TCReporte before the OPG
    // and PG rule, which would otherwise print them with the payment form, and the electronic
    // texts apply only to types not caught earlier.
    const QString tc = t.TC.trimmed();
    if (Es(tc, {"RMC", "OC", "FCC", "NCCP", "NCC", "LNCC", "NDC", "LNDC", "FPC"}))
        Imprime(t, archivo, {}, {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")});
    else if (Es(t.TCReporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"}))
        Imprime(t, t.archivoUnico);
    else if (Es(tc, {"OPG", "PG"}))
        Imprime(t, archivo, {},
                {Cfg(QStringLiteral("ImpresionPagosConSubReporte")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("OPGSR") : QString(),
                 QString(), QString()});
    else if (Es(tc, {"OP"}))
        Imprime(t, archivo, {}, {QStringLiteral("opSub"), QString(), QString()});
    else if (t.esElectronico)
        Imprime(t, archivo, TextosElectronico(t, copia));
    else {
        // Only the fourth formula is passed, with the copy word as heading; the other four places
        // are left unset.
        Imprime(t, archivo, {std::nullopt, std::nullopt, std::nullopt,
                             QStringLiteral("Encabezado = '") + copia + QLatin1Char('\''), std::nullopt});
        // This runs for every copy, so an order printed twice also sends its category copies
        // twice, under the word of the copy in hand.
        if (Es(tc, {"NP"}))
            CopiasPorCategoria(t, archivo, copia);
    }
}

void ImprimeNombrado(const Trabajo &t)
{
    // Prints once, whatever the number of copies. The form checked is the one named in
    // QueImprimir, even where the report printed further down is archivoUnico.
    const QString tc = t.TC.trimmed();
    if (FaltaFormulario(t.QueImprimir))
        return;
    if (Es(tc, {"T3", "LQ"}))
        Imprime(t, t.QueImprimir, TextosT3(t));
    else if (Es(tc, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"}))
        Imprime(t, t.QueImprimir, {}, {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")});
    else if (Es(t.archivoUnico, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
        Imprime(t, t.archivoUnico);
    else if (t.esElectronico)
        Imprime(t, t.QueImprimir, TextosElectronico(t, QString()));
    else
        Imprime(t, t.QueImprimir);
}

} // namespace

void ImprimirComprobante(const QString &TC, const QString &IdComprobante, const QString &IdComplemento,
                         const QString &TCReporte, QStringList &CamposOrden, QString &Seleccion,
                         const QStringList &FormulasAdicionales, qint16 &DestinoImpresion, bool SinNumero,
                         const QString &Fecha, const QString &QueImprimir, bool &Contable, bool UnaCopia)
{
    Trabajo t;
    t.TC = TC;
    t.Id = IdComprobante;
    t.IdComplemento = IdComplemento;
    t.TCReporte = TCReporte;
    t.QueImprimir = QueImprimir;
    t.CamposOrden = &CamposOrden;
    t.Seleccion = &Seleccion;
    t.DestinoImpresion = &DestinoImpresion;
    t.SinNumero = SinNumero;
    t.archivoUnico = TCReporte;
    auto &r = BriscaNet2::Reportes();
    const auto reporter = ReporterManejaError(QStringLiteral("ImprimirComprobante"));
    // Asks whether the voucher type is listed in V_TA_CPTE under the given system.
    const auto existe = [&](const char *sistema) {
        return gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("CODIGO"), nullptr, 8,
                                          QStringLiteral("CODIGO='") + L(TC) + QStringLiteral("' AND SISTEMA='")
                                              + QLatin1String(sistema) + QLatin1Char('\''));
    };
    // Set once the accounting entries have taken over. A step cannot end the list from inside, so
    // the steps after it test this flag and do nothing.
    bool fin = false;
    bool sigue = vb::RunSteps(
        {
            [&] {
                // NCPE and RN count as accounting types without a look-up. The flag is only ever
                // raised here, so a caller that passes true gets the entries for any type.
                if (Es(TC, {"NCPE", "RN"}) || existe("CONTABLE"))
                    Contable = true;
            },
            [&] { t.esStock = existe("STOCK"); },
            [&] {
                if (!Contable)
                    return;
                // Raised before the print, so the later steps stay idle even if printing the
                // entries fails.
                fin = true;
                ImprimeAsientosComprobante(TC, IdComprobante, Fecha,
                                           QueImprimir.compare(QLatin1String("Asientos con Centro de Costo"),
                                                               Qt::CaseInsensitive) == 0);
            },
            [&] {
                if (fin)
                    return;
                QString unidad;
                // For these types the voucher's business unit is read first, because DatosEmpresa
                // takes it as the key to the company data. Other types, or a voucher not found,
                // pass an empty unit.
                if (Es(TC.trimmed(), {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC",
                                      "CB", "CBFP", "CBCT", "OPG", "PG", "REC"})) {
                    ado::Recordset rs;
                    gBaseDatos().AbrirRecordset(QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = '") + L(TC)
                                                    + QStringLiteral("' AND IDCOMPROBANTE = '") + L(IdComprobante)
                                                    + QLatin1Char('\''),
                                                rs);
                    if (rs.State() == ado::adStateOpen && !rs.isEOF())
                        unidad = dbtext::ValorCampo(rs.Value(QStringLiteral("UNegocio")));
                    gBaseDatos().CierraRecordset(rs);
                }
                DatosEmpresa(unidad, t.razon, t.cuit, t.inicio, t.iibb, t.condicion, t.pdv, t.domicilio);
            },
            [&] {
                if (fin || Es(TC, {"IR"}) || t.esStock)
                    return;
                // Needs the company data of the previous step. Stock vouchers and IR go without
                // these headings.
                t.Agrega(QStringLiteral("NombreEmpresa = '") + t.razon + QLatin1Char('\''));
                t.Agrega(QStringLiteral("Direccion = '") + t.domicilio + QLatin1Char('\''));
                t.Agrega(QStringLiteral("Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QLatin1Char('\''));
                t.Agrega(QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QLatin1Char('\''));
                t.Agrega(QStringLiteral("Telefono= 'Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed() + QLatin1Char('\''));
            },
            [&] {
                if (fin || t.esStock)
                    return;
                // The same headings are kept apart from the formula list because TextosT3 passes
                // them directly in the print call.
                t.estacionTextos[0] = QStringLiteral("Direccion = '") + t.domicilio + QLatin1Char('\'');
                t.estacionTextos[1] = QStringLiteral(" Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QLatin1Char('\'');
                t.estacionTextos[2] = QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QLatin1Char('\'');
                t.estacionTextos[3] = QStringLiteral("Telefono= 'Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed() + QLatin1Char('\'');
            },
            [&] {
                if (fin || Es(TCReporte.trimmed(), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) || Es(TC, {"T3", "IR"}) || t.esStock)
                    return;
                // The company's tax condition is a code; its description is looked up so that the
                // form can print it in words.
                const QString iva = dbtext::ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("TA_CONDIVA"), t.condicion,
                                                                               QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo")));
                t.Agrega(QStringLiteral("Condicion IVA= 'IVA:") + iva + QLatin1Char('\''));
                t.Agrega(QStringLiteral("CUIT= 'CUIT:") + t.cuit + QLatin1Char('\''));
            },
            [&] {
                if (fin || t.esStock)
                    return;
                for (const QString &f : FormulasAdicionales)
                    t.Agrega(f);
            },
            [&] {
                if (fin)
                    return;
                QString estacion;
                // PEC shares the station settings of PE. The printer, copies and default word
                // found here are what the steps below adjust.
                ObtieneImpresoraComprobante(Es(TC, {"PEC"}) ? QStringLiteral("PE") : TC, t.letra(), t.impresora, t.copias,
                                            t.lineas, t.destinoDefault, estacion);
            },
            [&] {
                if (fin)
                    return;
                t.esElectronico = gBaseDatos().ExisteEnTabla(
                    QStringLiteral("V_MV_CPTE_ELECTRONICOS"), TC, QStringLiteral("TC"), nullptr, 8,
                    QStringLiteral(" TC='") + L(TC) + QStringLiteral("' AND IDCOMPROBANTE='") + L(IdComprobante) + QLatin1Char('\''));
                if (t.esElectronico) {
                    // An electronic voucher takes its copies from its own setting in place of the
                    // station's, so this must follow the step that reads the station. A setting of
                    // zero counts as one copy.
                    t.copias = vb::CInt(BriscaNet2::Funciones().TextoAMoneda(Cfg(QStringLiteral("copias_efactura"))).toDouble());
                    if (t.copias == 0)
                        t.copias = 1;
                }
            },
            [&] {
                // Comes after both sources of the copy count, so that a request for a single copy
                // wins over them.
                if (!fin && UnaCopia)
                    t.copias = 1;
            },
            [&] {
                if (fin || !t.esStock)
                    return;
                // ReglasDelTipo still runs after this and can add conditions or choose another
                // file for the same voucher.
                t.Une(QStringLiteral(" {V_MV_STOCK.TC} = '") + L(TC) + QLatin1Char('\''));
                if (!SinNumero)
                    t.Une(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + L(t.id()) + QStringLiteral("' "));
                t.Orden0(QString());
                t.Elige(QStringLiteral("STK5"));
            },
            [&] {
                if (!fin)
                    ReglasDelTipo(t);
            },
            [&] {
                if (fin || !Es(TC, {"FC", "FP"}))
                    return;
                // The receipt totals go into the page footer: descriptions and amounts alternate
                // in the order cash, card, other, cheque. An amount of zero prints as nothing, and
                // without any description the words "Su pago: " are left out too.
                double efectivo = 0, tarjeta = 0, otros = 0, cheque = 0;
                QString dEfectivo, dTarjeta, dOtros, dCheque;
                ObtieneMediosDePagoRecibo(TC, IdComprobante, efectivo, tarjeta, dEfectivo, dTarjeta, dOtros, otros, dCheque,
                                          cheque);
                const bool sinMedios = dEfectivo.trimmed().isEmpty() && dTarjeta.trimmed().isEmpty()
                                       && dOtros.trimmed().isEmpty() && dCheque.trimmed().isEmpty();
                const auto monto = [](double v) { return v == 0 ? QString() : dbtext::VbText(v); };
                t.Agrega(QStringLiteral("PieDePagina = '") + (sinMedios ? QString() : QStringLiteral("Su pago: ")) + dEfectivo
                         + QLatin1Char(' ') + monto(efectivo) + QLatin1Char(' ') + dTarjeta + QLatin1Char(' ') + monto(tarjeta)
                         + QLatin1Char(' ') + dOtros + QLatin1Char(' ') + monto(otros) + QLatin1Char(' ') + dCheque
                         + QLatin1Char(' ') + monto(cheque) + QLatin1Char('\''));
            },
            // Output: formulas, destination, printer.
            [&] {
                // Must follow every step that adds a formula, the payment footer included.
                if (!fin)
                    r.AsignaFormulas(t.formulas, false);
            },
            [&] {
                if (fin)
                    return;
                // -1 asks for the station's default. A word that is none of those below leaves -1
                // in place, which then becomes 0. The result is written to the caller's variable.
                if (DestinoImpresion == -1) {
                    const QString &w = t.destinoDefault;
                    if (Es(w, {"Pantalla", "Ninguno"}))
                        DestinoImpresion = qint16(r.DestinoPantalla());
                    else if (Es(w, {"Impresora"}))
                        DestinoImpresion = qint16(r.DestinoImpresora());
                    else if (Es(w, {"E-M@ail"}))
                        DestinoImpresion = qint16(r.DestinoCorreo());
                }
                if (DestinoImpresion == -1)
                    DestinoImpresion = 0;
                // Must come before PreparaImpresora in the next step, which checks the current
                // destination to decide whether to set a printer.
                r.DestinoLet(DestinoImpresion);
            },
            [&] {
                if (!fin)
                    PreparaImpresora(t.impresora);
            },
            [&] {
                // A station without a copy count would otherwise run the copy loop zero times and
                // print nothing.
                if (!fin && t.copias == 0)
                    t.copias = 1;
            },
        },
        reporter);
    if (!sigue || fin)
        return;

    // The station's word is examined before QueImprimir, so with a kitchen printer configured the
    // ticket is printed even when a named form was asked for.
    const QString &palabra = t.destinoDefault;
    if (Es(palabra, {"Selectivo", "Controlador Fiscal:"})) {
        // Nothing is printed.
    } else if (palabra.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        if (!vb::RunSteps({[&] {
                              // PECO, PEBA and PEBR are passed on as PE with the kitchen or bar
                              // flag; PE and PEC go with neither and give a priced ticket.
                              const bool pe = TC.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0;
                              ModImprimeEnComandera::ImprimeEnComandera(pe ? QStringLiteral("PE") : TC, IdComprobante, palabra,
                                                                        pe && Es(TC, {"PECO"}), pe && Es(TC, {"PEBA", "PEBR"}));
                          }},
                          reporter))
            return;
    } else if (QueImprimir.trimmed().isEmpty() || Es(QueImprimir.trimmed(), {"Todos"})) {
        QString ultimo;
        for (int k = 1; k <= t.copias; ++k) {
            // Copies beyond the fourth reuse the fourth file, and the copy word stays TRIPLICADO
            // from the third on.
            const QString archivo = t.archivos[std::min(k, 4)];
            const QString copia = k == 1 ? QStringLiteral("ORIGINAL") : k == 2 ? QStringLiteral("DUPLICADO")
                                                                               : QStringLiteral("TRIPLICADO");
            const bool ok = vb::RunSteps(
                {
                    [&] { PreparaImpresora(t.impresora); },
                    [&] {
                        // T3 and LQ carry their own headings and are printed for every copy, also
                        // on the screen.
                        if (Es(TC, {"T3", "LQ"})) {
                            if (!FaltaFormulario(archivo))
                                Imprime(t, archivo, TextosT3(t));
                            return;
                        }
                        if (FaltaFormulario(archivo))
                            return;
                        // A preview is not repeated for the same file.
                        if (r.Destino() == r.DestinoPantalla() && !ultimo.isEmpty() && archivo == ultimo)
                            return;
                        ImprimeCopia(t, archivo, copia);
                    },
                },
                reporter);
            // Kept after every copy, so the test above compares with the file just before: three
            // copies of one form give a single preview, while a different form is shown as well.
            ultimo = archivo;
            if (!ok)
                return;
        }
    } else if (!vb::RunSteps({[&] { ImprimeNombrado(t); }}, reporter)) {
        return;
    }
    // Reached after all output paths that did not return early, the one that prints nothing
    // included.
    vb::RunSteps({[&] { r.OpcionNumerica2(30); }}, reporter);
}

} // namespace ModGlobal
