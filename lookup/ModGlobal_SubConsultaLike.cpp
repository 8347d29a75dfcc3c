/*
 * Turns a table name and a typed text into a SELECT with a LIKE, runs it through the shared lookup
 * engine and hands back the chosen value. The definitions file supplies the columns, the column to
 * search and an extra condition; articles, customers, suppliers and addressees have branches of
 * their own, and other tables share a last one. State passes through the engine from gConsultas():
 * CampoDevuelto, and the extra return fields where used, must be set before Busca, and
 * ValorDevuelto is read after it.
 */
#include "lookup/Def_QConsulta_Tabla.h"

#include "db/DB_Dll_Text.h"
#include "db/Lib_ClsCons3.h"
#include "lookup/ModGlobal_Consultas.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

namespace ModGlobal {

namespace {

const Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Only the first text is trimmed, so the literal must be given without outer spaces.
bool Es(const QString &a, const char *b)
{
    return vb::Trim(a).compare(QLatin1String(b), CI) == 0;
}

// Adds a filter to a statement that already has its WHERE: "x = 1" becomes " AND x = 1". A blank
// filter comes back as it is, so no loose AND ends the statement.
QString Y(const QString &F)
{
    return vb::Trim(F).isEmpty() ? F : QStringLiteral(" AND ") + F;
}

// The counterpart of Y for statements without a WHERE: the keyword is written only when there is a
// condition to follow it.
QString Donde(const QString &F, const QString &palabra = QStringLiteral(" WHERE "))
{
    return vb::Trim(F).isEmpty() ? F : palabra + F;
}

// Only shows the message; whether the search goes on is up to the branch that calls it.
void SinColumnas(const QString &entidad)
{
    ui::MsgBox(QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + entidad,
               ui::vbCritical, QStringLiteral("Aviso al Operador"));
}

// Runs the statement with the return fields held by the engine when coleccionPropia is true, else
// with a fresh Coleccion. The other arguments are empty locals that are not read afterwards, so
// callers take the outcome from the engine's ValorDevuelto and Valores.
void Busca(const QString &sentencia, bool coleccionPropia)
{
    Lib_ClsCons3 &cons = gConsultas();
    Coleccion campos = coleccionPropia ? cons.CmpsDevueltos : Coleccion();
    QString clave, campo, donde, opcional, defecto;
    bool arbol = false;
    cons.ConsultaSearch(sentencia, campos, clave, campo, donde, opcional, arbol, defecto);
}

} // namespace

// Tabla and Texto are changed while the search runs: fin() puts the table name back, but a text
// that was cleared or had its spaces replaced stays so for the caller. Branches that return before
// fin() leave Resultado as it came in. Dato1 is set only for addressees and V_MV_TROPA, Dato2 and
// Dato3 only for addressees.
void SubConsultaLike(QString &Tabla, QString &Texto, QString &Resultado, long Reservado, bool PorCodigo,
                     QString &Condicion, QString &Dato1, QString &Dato2, QString &Dato3)
{
    Q_UNUSED(Reservado);
    Lib_ClsCons3 &cons = gConsultas();
    vb::RunSteps(
        {[&] {
            const bool imagen = vb::Trim(Cfg(QStringLiteral("ConsultaArticuloConImagen"))).compare(QLatin1String("SI"), CI) == 0;
            long n = 1000;
            QString F;
            QString dada;
            bool tropaProbada = false;
            // Runs at most twice. When no definition is found the first time, AgregaConsultasTropa
            // may add one and the file is searched again; tropaProbada stops the loop for names it
            // does not know.
            for (;;) {
                // 2. Row limit, filter, given table.
                const double v = vb::Val(vb::Trim(Cfg(QStringLiteral("TopConsArt"))));
                // A missing or non-numeric setting reads as 0 and gives 1000 rows; "250" gives
                // 250.
                n = v == 0 ? 1000 : long(vb::Round(v));
                F = Condicion;
                // Kept from before step 3 because the article branch still selects from this name
                // and asks for its columns, and fin() hands it back.
                dada = Tabla;
                // 3. The stock view of articles searches as the articles.
                if (Es(Tabla, "STK_MA_ARTICULOS"))
                    Tabla = QStringLiteral("V_MA_ARTICULOS");
                // 4. The configured captions search as an empty text.
                if (Texto.compare(gTituloClientes, CI) == 0 || Texto.compare(gTituloProveedores, CI) == 0)
                    Texto.clear();
                // 5. The definition's own condition goes in front of the caller's.
                const QString ruta = cons.gRutaMascaraConsultas;
                // Without the file the search still goes on, with the caller's condition alone.
                if (!ExisteArchivo(ruta))
                    break;
                const auto registro = BuscaDefinicion(ruta, Tabla);
                if (registro) {
                    const QString c = RegistroConsulta::Limpio(registro->Condicion);
                    // "A = 1" in the definition and "B = 2" from the caller give "A = 1 and B =
                    // 2". No brackets are added, so a condition holding an OR must bring its own.
                    if (!c.isEmpty())
                        F = F.isEmpty() ? c : c + QStringLiteral(" and ") + F;
                    break;
                }
                if (tropaProbada)
                    break;
                tropaProbada = true;
                AgregaConsultasTropa(Tabla);
            }
            const QString T = vb::Trim(Texto);
            // The typed text reaches the LIKE pattern with its quotes doubled.
            QString patron = dbtext::DoblaComillas(T);
            // Tests the untrimmed text, so one made of spaces counts as text: its pattern is '%%',
            // which matches every value that is not null.
            const bool conTexto = !Texto.isEmpty();
            const QString top = QStringLiteral("SELECT top ") + QString::number(n) + QLatin1Char(' ');
            QString C, S;
            // Call only after Busca, since it copies the value the engine holds at that moment.
            auto fin = [&] {
                Resultado = vb::Trim(cons.ValorDevuelto.toString());
                Tabla = dada;
            };

            if (Es(Tabla, "VT_CLIENTES") || Es(Tabla, "VT_CLIENTESvs")) {
                // The condition is added to whatever filter there is, so customers with another
                // Dada_De_Baja value don't appear in the normal search.
                F = vb::Trim(F).isEmpty() ? QStringLiteral("Dada_De_Baja = 0") : F + QStringLiteral(" and Dada_De_Baja = 0");
                cons.CampoDevuelto = QStringLiteral("CODIGO");
                // VT_CLIENTESvs has no definition of its own here: it uses the columns of
                // VT_CLIENTES but is selected from under its own name.
                ObtieneCamposConsulta(QStringLiteral("VT_CLIENTES"), C, S);
                if (vb::Trim(C) == QLatin1String("*")) {
                    SinColumnas(QStringLiteral("Clientes"));
                    // The lookup still runs on every column; the choice stays in the engine.
                    Busca(top + C + QStringLiteral(" FROM VT_CLIENTES  with(nolock) "), false);
                    return;
                }
                // The brackets hold the two LIKEs together. Without them AND would bind to the
                // document number alone, and a match on the first column would pass by the filter.
                Busca(conTexto ? top + C + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE (") + S +
                                     QStringLiteral(" LIKE '%") + patron + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") +
                                     patron + QStringLiteral("%') ") + Y(F)
                               : top + C + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  ") + Donde(F),
                      false);
                fin();
                return;
            }
            if (Es(Tabla, "VT_PROVEEDORES")) {
                // Unlike for customers, this applies only when neither the definition nor the
                // caller gave a condition.
                if (vb::Trim(F).isEmpty())
                    F = QStringLiteral("Dada_De_Baja = 0");
                cons.CampoDevuelto = QStringLiteral("CODIGO");
                ObtieneCamposConsulta(QStringLiteral("VT_PROVEEDORES"), C, S);
                if (vb::Trim(C) == QLatin1String("*")) {
                    SinColumnas(QStringLiteral("Proveedores"));
                    return;
                }
                Busca(conTexto ? top + C + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) WHERE ") + S +
                                     QStringLiteral(" LIKE '%") + patron + QStringLiteral("%'") + Y(F)
                               : top + C + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ") + Donde(F),
                      false);
                fin();
                return;
            }
            if (Es(Tabla, "V_MA_ARTICULOS")) {
                // With this switch on, a blank text ends the call before any query is run.
                if (T.isEmpty() && gExigeClaveConsultaLike) {
                    ui::MsgBox(QStringLiteral("Atención, por la gran cantidad de Artículos existentes al consultar se debe "
                                              "ingresar al menos parte de la clave..."),
                               ui::vbQuestion, QStringLiteral("Aviso al Operador"));
                    return;
                }
                cons.CampoDevuelto = QStringLiteral("IDARTICULO");
                QString J;
                // A filter on idlista needs the price table in the statement. The join is written
                // against dada, the same name used in FROM.
                if (F.contains(QStringLiteral("idlista"), CI))
                    J = QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + dada +
                        QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ");
                // A search by code replaces the whole filter with this one condition. The join
                // above was chosen from the earlier filter, so moving this line up would lose it.
                if (conTexto && PorCodigo)
                    F = QStringLiteral("SUSPENDIDO = 0");
                // Asked with dada and not Tabla, so that a stock request gets its own prefix and
                // the warehouse columns.
                ObtieneCamposConsulta(dada, C, S);
                // The image column follows the prefix found in the list; a list without
                // STK_MA_ARTICULOS takes the plain name.
                if (imagen)
                    C += C.contains(QStringLiteral("STK_MA_ARTICULOS"), CI) ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                                                                            : QStringLiteral(",RutaImagen ");
                // With the price table joined, the price shown comes from it:
                // "V_MA_ARTICULOS.PRECIO" becomes "V_MA_PRECIOS.PRECIO". Other columns stay as
                // they are.
                if (!J.isEmpty()) {
                    C = vb::Trim(C.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), CI));
                    C = vb::Trim(C.replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"), CI));
                }
                if (PorCodigo && conTexto)
                    S = QStringLiteral("IdArticulo");
                QString sentencia;
                // This setting lets the text match anywhere in the column. Otherwise the next
                // branch matches only its beginning: "tor" gives LIKE 'tor%' instead of '%tor%'.
                if (conTexto && vb::Trim(Cfg(QStringLiteral("UsaConsultaLIKE"))).compare(QLatin1String("SI"), CI) == 0) {
                    if (!PorCodigo) {
                        // The words match in order with anything between them.
                        Texto.replace(QLatin1Char(' '), QLatin1Char('%'));
                        // Built again from T, as patron was made before the spaces were replaced:
                        // "tor cab" gives '%tor%cab%'. A code keeps its spaces as typed.
                        patron = dbtext::DoblaComillas(QString(T).replace(QLatin1Char(' '), QLatin1Char('%')));
                    }
                    sentencia = top + C + QStringLiteral(" FROM ") + dada + QStringLiteral(" with(nolock)  ") + J +
                                QStringLiteral(" WHERE ") + S + QStringLiteral(" LIKE '%") + patron + QStringLiteral("%' ") + Y(F);
                } else if (conTexto) {
                    sentencia = top + C + QStringLiteral(" FROM ") + dada + QStringLiteral("  with(nolock) ") + J +
                                QStringLiteral(" WHERE ") + S + QStringLiteral(" LIKE '") + patron + QStringLiteral("%' ") + Y(F);
                } else {
                    sentencia = top + C + QStringLiteral(" FROM ") + dada + QStringLiteral("  with(nolock) ") + J +
                                Donde(F, QStringLiteral(" where "));
                }
                Busca(sentencia, true);
                fin();
                return;
            }
            if (Es(Tabla, "MA_DESTINATARIOS")) {
                // This branch reads no column definition and sets no row limit. Its ID is three
                // columns joined by the query, taken apart again below.
                cons.CampoDevuelto = QStringLiteral("ID");
                Busca(conTexto ? QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                                "ma_destinatarios WHERE Nombre LIKE '%") +
                                     patron + QStringLiteral("%'  ") + Y(F)
                               : QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                                "ma_destinatarios ") +
                                     Donde(F),
                      true);
                // Kept untrimmed because the parts are cut by position: 0 to 3, 4 to 19 and 20 to
                // 25. The trimmed Resultado would shift them if the customer part began with a
                // space.
                const QString id = cons.ValorDevuelto.toString();
                fin();
                // A blank value leaves the three Dato arguments as the caller passed them.
                if (!vb::Trim(Resultado).isEmpty()) {
                    // Customer (4), code (16) and branch (6), joined.
                    Resultado = vb::Trim(id.mid(4, 16));
                    Dato1 = vb::Trim(id.mid(20, 6));
                    Dato2.clear();
                    Dato3 = vb::Trim(id.mid(0, 4));
                }
                return;
            }
            // The branches that read the columns of the definition and search
            // one column with a LIKE on both sides.
            QString entidad = Tabla;
            // Left blank for tables without a case below; the search column then takes its place.
            QString devuelto;
            QString desde = QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)    WHERE ");
            QString desdeSin = QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  ");
            QString columnas = Tabla;
            bool propia = false;
            // Says whether a missing definition stops the search. It is turned off for the tables
            // that get default columns further down.
            bool avisa = true;
            QString extra;
            if (Es(Tabla, "MA_CONTACTOS")) {
                entidad = QStringLiteral("Contactos");
                devuelto = QStringLiteral("idContacto");
                desde = QStringLiteral(" FROM MA_CONTACTOS  with(nolock) WHERE ");
                desdeSin = QStringLiteral(" FROM MA_CONTACTOS  with(nolock) ");
                columnas = QStringLiteral("MA_CONTACTOS");
            } else if (Es(Tabla, "MA_CUENTAS") || Es(Tabla, "VT_MAPINFO_CALLES") || Es(Tabla, "MAPINFO_LOCALIDADES")) {
                entidad = QStringLiteral("Cuentas");
                devuelto = Es(Tabla, "MA_CUENTAS") ? QStringLiteral("CODIGO")
                           : Es(Tabla, "VT_MAPINFO_CALLES") ? QStringLiteral("STREET")
                                                             : QStringLiteral("LOCALIDAD");
                // The three tables share this case, but only MA_CUENTAS depends on its definition;
                // the other two have default columns.
                avisa = Es(Tabla, "MA_CUENTAS");
                desde = QStringLiteral(" FROM ") + Tabla + QStringLiteral("  with(nolock)   WHERE ");
                desdeSin = QStringLiteral(" FROM ") + Tabla + QStringLiteral("  with(nolock) ");
            } else if (Es(Tabla, "V_MA_EMAIL")) {
                devuelto = QStringLiteral("EVENTO");
                avisa = false;
                desde = QStringLiteral(" FROM V_MA_EMAIL  with(nolock) WHERE ");
                desdeSin = QStringLiteral(" FROM V_MA_EMAIL  with(nolock) ");
                columnas = QStringLiteral("V_MA_EMAIL");
            } else if (Es(Tabla, "V_MV_TROPA")) {
                entidad = QStringLiteral("Tropas");
                devuelto = QStringLiteral("DTE");
                columnas = QStringLiteral("V_MV_TROPA");
                // The id column is written into the FROM texts below, after the definition's
                // columns, so that it can be returned along with DTE whatever the definition
                // lists.
                propia = true;
                desde = QStringLiteral(", id FROM ") + Tabla + QStringLiteral("  with(nolock) WHERE ");
                desdeSin = QStringLiteral(",id FROM ") + Tabla + QStringLiteral("  with(nolock) ");
            } else if (Es(Tabla, "V_TA_TECNICOS")) {
                entidad = QStringLiteral("Tecnicos");
                devuelto = QStringLiteral("IDTECNICO");
            }
            cons.CampoDevuelto = devuelto;
            if (propia) {
                // The id goes second because Dato1 is read from position 1 at the end.
                cons.CmpsDevueltos->append(QStringLiteral("DTE"));
                cons.CmpsDevueltos->append(QStringLiteral("id"));
            }
            ObtieneCamposConsulta(columnas, C, S);
            // Replaces the definition's first column as the one to search. The record
            // AgregaConsultasTropa adds begins with FechaDte, so without this line the typed text
            // would be compared with that column.
            if (Es(Tabla, "V_MV_TROPA"))
                S = QStringLiteral("DTe");
            // With no definition C is "*" and S is empty, so both are filled here and the LIKE has
            // a column to work on. A definition that was found keeps its own columns.
            if (Es(Tabla, "VT_MAPINFO_CALLES")) {
                if (S.isEmpty())
                    S = QStringLiteral(" STREET ");
                if (C.isEmpty() || vb::Trim(C) == QLatin1String("*"))
                    C = QStringLiteral(" STREET ");
            } else if (Es(Tabla, "MAPINFO_LOCALIDADES")) {
                if (S.isEmpty())
                    S = QStringLiteral(" LOCALIDAD ");
                if (C.isEmpty() || vb::Trim(C) == QLatin1String("*"))
                    C = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
            } else if (Es(Tabla, "V_MA_EMAIL")) {
                if (vb::Trim(C) == QLatin1String("*"))
                    C = QStringLiteral("Evento");
                if (S.isEmpty())
                    S = QStringLiteral("Evento");
            }
            // A table without a branch of its own returns its search column.
            if (devuelto.isEmpty())
                cons.CampoDevuelto = S;
            // A "*" means that S is empty too, and the statement would read "WHERE  LIKE"; the
            // search stops here for tables without defaults.
            if (avisa && vb::Trim(C) == QLatin1String("*")) {
                SinColumnas(entidad);
                return;
            }
            // With S = Nombre, the text "ana" and the filter "Zona = 1", the end reads WHERE
            // Nombre LIKE '%ana%' AND Zona = 1. Without text only the filter remains, or no WHERE
            // at all.
            Busca(conTexto ? top + C + desde + S + QStringLiteral(" LIKE '%") + patron + QStringLiteral("%'") + Y(F)
                           : top + C + desdeSin + Donde(F),
                  propia);
            fin();
            // Position 1 exists only when at least two values came back; otherwise Dato1 keeps
            // what the caller passed.
            if (propia && cons.Valores && cons.Valores->size() > 1)
                Dato1 = cons.Valores->at(1);
        }},
        ReporterManejaError(QStringLiteral("SubConsultaLike")));
}

} // namespace ModGlobal
