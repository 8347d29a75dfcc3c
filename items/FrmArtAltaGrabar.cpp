// The item window's saves: an existing item written from the screen in one
// transaction with its price-list row, and a new item with the next
// automatic code, stored whole in one transaction. Both first bring the
// classification code tables in line with the descriptions on screen.
#include "items/FrmArtAlta.h"

#include "items/FrmArtAltaCodigos.h"
#include "items/FrmArtAltaNuevoCodigo.h"
#include "items/Rt_ImgThumbs.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Script.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QRegularExpression>

namespace FrmArtAlta {

namespace {

auto &F() { return BriscaNet2::Funciones(); }

QString Texto(const QString &v) { return gBaseDatos().SQLValue(v, QStringLiteral("'")).toString(); }
QString Numero(const QString &v) { return gBaseDatos().SQLValue(v, QStringLiteral("@")).toString(); }
// A value already prepared by FormatoSQL, between quotes.
QString Entre(const QString &v) { return QStringLiteral("'") + v + QStringLiteral("'"); }
// Free texts (names, paths) keep the quotes typed: the text literal doubles
// them.
constexpr bool kTalCual = true;

// The (column, value) pairs of one statement, the first starting the list.
struct Pares {
    bool primera = true;
    void operator()(const QString &columna, QString valor, const char *comilla, bool talCual = false)
    {
        ModGlobal::AgregaCampoSQL(columna, valor, QString::fromLatin1(comilla), primera, !talCual);
        primera = false;
    }
    // A code written as the creation writes it, handed over as the
    // finished literal: a typed quote is kept, a typed "NULL" is a text.
    void codigo(const QString &columna, const QString &texto, int ancho)
    {
        (*this)(columna, LiteralCodigo(texto, ancho), "", kTalCual);
    }
};

bool Ejecuta(const QString &sql)
{
    auto &errores = gBaseDatos().gCnn().Errors();
    errores.Clear();
    dbfallos::Ejecuta(gBaseDatos(), sql);
    if (errores.Count() == 0)
        return true;
    ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
    return false;
}

QLineEdit *Debe(QLineEdit *p)
{
    if (!p)
        throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("Object variable not set"));
    return p;
}

struct TablaClasificacion {
    const char *elCodigo, *tabla, *columna, *campo;
};
// Rubro, brand/type and unit, in the order the codes are completed.
const TablaClasificacion kTablas[] = {
    {"v_ta_rubros", "v_ta_rubros", "idrubro", "IdRubro"},
    {"V_TA_TipoArticulo", "v_ta_TipoArticulo", "idTipo", "IdTipo"},
    {"v_ta_unidad", "v_ta_unidad", "idunidad", "IdUnidad"},
};

// Scale items without a barcode take their code with leading zeros.
QString CodigoBalanza(const QString &codigo, int digitos)
{
    const QString t = codigo.trimmed();
    return t.size() >= digitos ? t : t.rightJustified(digitos, QLatin1Char('0'));
}

// yyyymmdd: the one form the server reads the same under every SET DATEFORMAT
// (its connection reads day first, so "yyyy-mm-dd" would swap day and month).
QString FechaLiteral() { return Entre(ModGlobal::FechaServidor().toString(QStringLiteral("yyyyMMdd HH:mm:ss"))); }

// The code of the row that stores a description holding a quote, double
// quote or comma as it is on screen (another program keeps them): the code
// finder looks descriptions up without those characters and would make the
// item a second row. Empty for any other description, or when none has it.
QString CodigoDeDescripcion(const char *tabla, const char *columna, const QString &descripcion)
{
    static const QRegularExpression separadores(QStringLiteral("['\",]"));
    if (!descripcion.contains(separadores))
        return QString();
    return F().ValorCampo(gBaseDatos().DatosTabla(QString::fromLatin1(tabla), descripcion, QString::fromLatin1(columna),
                                                  QStringLiteral("descripcion")));
}

// The description stored for a code, trimmed, without regard to case as the
// server compares them; empty for a blank code or one no row has.
QString DescripcionDeCodigo(const char *tabla, const char *columna, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT descripcion FROM %1 WHERE %2 = ")
                                    .arg(QString::fromLatin1(tabla), QString::fromLatin1(columna)) +
                                    Texto(codigo),
                                rs);
    QString d;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        d = F().ValorCampo(rs.Value(0)).trimmed();
    gBaseDatos().CierraRecordset(rs);
    return d;
}

} // namespace

// A code with a quote holds more than digits: FormatoSQL would only double
// it, or pass a typed '12' whole as if it were a literal already.
QString CodigoGuardado(const QString &texto, int ancho)
{
    const QString t = texto.trimmed();
    return t.contains(QLatin1Char('\'')) ? t : F().FormatoSQL(t, ancho);
}

QString LiteralCodigo(const QString &texto, int ancho) { return Texto(CodigoGuardado(texto, ancho)); }

// Completes the codes from the descriptions and writes the code tables: a
// missing row is inserted and the description on screen becomes the stored
// one. Codes arrive and leave as stored (CodigoGuardado), never prepared for a
// literal: the statements quote them.
void Ventana::GrabaClasificacion(Clasificacion (&c)[3], int pasadas, bool (&actualiza)[3],
                                 QString (*busca)(const QString &Tabla, QString &Valor))
{
    // An empty description box never overwrites a stored description (a code
    // typed, or filled in by the master base, keeps its own); only the
    // unit's default fills one, for a unit without a code.
    for (int i = 0; i < 3; ++i)
        actualiza[i] = !c[i].descripcion.isEmpty() || (i == 2 && c[i].codigo.trimmed().isEmpty());
    for (int p = 0; p < pasadas; ++p)
        for (int i = 0; i < 3; ++i)
            if (c[i].codigo.trimmed().isEmpty() && !c[i].descripcion.isEmpty()) {
                c[i].codigo = CodigoDeDescripcion(kTablas[i].tabla, kTablas[i].columna, c[i].descripcion);
                if (c[i].codigo.isEmpty())
                    c[i].codigo = busca(QString::fromLatin1(kTablas[i].elCodigo), c[i].descripcion);
            }
    if (c[2].codigo.isEmpty())
        c[2].codigo = QStringLiteral("UD");
    if (c[2].descripcion.isEmpty())
        c[2].descripcion = QStringLiteral("UNIDAD");
}

namespace {
// The code table's statements of one classification: the row inserted when
// missing, and its description made the one on screen when asked.
QStringList SentenciasClasificacion(const QString &tabla, const QString &columna, const QString &codigo,
                                    const QString &descripcion, bool actualiza)
{
    const QString existe =
        QStringLiteral("exists(select %1 from %2 where %1 = ").arg(columna, tabla) + Texto(codigo) + QStringLiteral(") \r\n");
    QStringList r{QStringLiteral("if not ") + existe + QStringLiteral(" insert into %1 (%2, descripcion) values (")
                      .arg(tabla, columna) +
                  Texto(codigo) + QStringLiteral(",") + Texto(descripcion) + QStringLiteral(")")};
    if (actualiza)
        r << QStringLiteral("if ") + existe + QStringLiteral(" update %1 set descripcion = ").arg(tabla) +
                 Texto(descripcion) + QStringLiteral(" where %1 = ").arg(columna) + Texto(codigo);
    return r;
}
} // namespace

void Ventana::ActualizarDatos()
{
    QString codigo, claseProv;
    Clasificacion c[3];
    long nativo = 0;
    bool fallida = false;
    huboError_ = false;
    QString script, descripcion;
    QString campoError = QStringLiteral("IdArticulo");
    auto reporter = [&](const vb::Error &e) {
        huboError_ = true;
        const int r = ModGlobal::MensajeErrorActualizacion(e, campoError);
        if (r != vb::RespReintentar && r != vb::RespIgnorar && r != vb::RespAbortar)
            if (auto *caja = Campo(campoError))
                caja->setFocus();
        return r;
    };
    vb::RunSteps(
        {
            [&] {
                claseProv = ClaseListaProveedor();
                codigo = Debe(Campo(QStringLiteral("IdArticulo")))->text().trimmed();
                claseVenta_ = ClaseDeVenta();
            },
            [&] {
                // The code in the box stands while its row holds the
                // description on screen: two rows may share a description,
                // and the item keeps the one it was loaded with or the person
                // picked. Another description typed decides the code; an
                // empty one keeps the code the item has, so a screen whose
                // descriptions were never shown cannot blank stored codes.
                for (int i = 0; i < 3; ++i) {
                    c[i].descripcion = Debe(Desc(QString::fromLatin1(kTablas[i].campo)))->text();
                    const QString enCaja = CodigoGuardado(Debe(Campo(QString::fromLatin1(kTablas[i].campo)))->text(), 4);
                    if (c[i].descripcion.isEmpty() ||
                        DescripcionDeCodigo(kTablas[i].tabla, kTablas[i].columna, enCaja)
                                .compare(c[i].descripcion.trimmed(), Qt::CaseInsensitive) == 0)
                        c[i].codigo = enCaja;
                }
                bool actualiza[3];
                GrabaClasificacion(c, 2, actualiza, ElCodigo);
                for (int i = 0; i < 3; ++i)
                    Debe(Campo(QString::fromLatin1(kTablas[i].campo)))->setText(CodigoGuardado(c[i].codigo, 4));
                for (int i = 0; i < 3; ++i)
                    for (const QString &sql :
                         SentenciasClasificacion(QString::fromLatin1(kTablas[i].tabla),
                                                 QString::fromLatin1(kTablas[i].columna), c[i].codigo,
                                                 c[i].descripcion, actualiza[i]))
                        Ejecuta(sql);
            },
            [&] {
                auto *codigoBarra = Debe(Campo(QStringLiteral("Codigo")));
                if (ChkFields[1]->isChecked() && codigoBarra->text().trimmed().isEmpty())
                    codigoBarra->setText(CodigoBalanza(codigo, digitosCodigoBalanza_));
            },
            [&] {
                sentencias_.clear();
                Pares agrega;
                for (const auto &[i, e] : txtFields) {
                    campoError = vb::DataField(e);
                    const QString df = campoError.toLower();
                    const QString t = e->text().trimmed();
                    // Codes as the creation writes them: a typed quote stays.
                    if (df == u"idarticulo" || df == u"codigoartproveedor")
                        agrega.codigo(campoError, t, 25);
                    else if (df == u"codigo")
                        agrega.codigo(QStringLiteral("CodigoBarra"), t, 25);
                    else if (df == u"idunidad" || df == u"idrubro" || df == u"idtipo")
                        agrega.codigo(campoError, t, 4);
                    else if (df == u"precio")
                        agrega(QStringLiteral("Precio") + claseVenta_, t, "@");
                    else if (df == u"costo") {
                        // The same column twice is refused: when both classes
                        // are one, the sale price keeps it.
                        if (!claseProv.isEmpty() && claseProv != claseVenta_)
                            agrega(QStringLiteral("Precio") + claseProv, t, "@");
                        agrega(QStringLiteral("Costo"), t, "@");
                    } else if (df == u"tasaiva")
                        agrega(campoError, t, "@");
                    else if (df == u"descripcion" || df == u"idfamilia" || df == u"cuentaproveedor" ||
                             df == u"rutaimagen")
                        agrega(campoError, t, "'", kTalCual);
                }
                for (auto *chk : ChkFields) {
                    const QString df = vb::DataField(chk).trimmed();
                    if (!df.isEmpty())
                        agrega(df, chk->checkState() != Qt::Unchecked ? QStringLiteral("1") : QStringLiteral("0"), "'");
                }
                campoError = QStringLiteral("Precio");
                agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "'");
                codigo = Debe(Campo(QStringLiteral("IdArticulo")))->text().trimmed();
                QString condicion = QStringLiteral(" Where IdArticulo = '") + F().FormatoSQL(codigo, 25) + QStringLiteral("'");
                ModGlobal::ArmaSentenciaSQL(ModGlobal::gCamposSQL, sentencias_, QStringLiteral("v_ma_articulos"), true,
                                            condicion);
            },
            [&] { GrabaPrecioLista(); },
            [&] {
                ModGlobal::GActualizarDatoScript(sentencias_, fallida, nativo, false, false, script, descripcion, true);
                huboError_ = fallida;
            },
            [&] {
                if (!fallida)
                    GrabaImagen(Debe(Campo(QStringLiteral("IdArticulo")))->text().trimmed());
            },
            [&] {
                if (fallida)
                    return;
                if (ModGlobal::Cfg(QStringLiteral("CodigoBarraAutomatico")).trimmed().compare(QLatin1String("SI"),
                                                                                               Qt::CaseInsensitive) != 0)
                    return;
                const QString clave = F().FormatoSQL(codigo, 25);
                const QVariant id = gBaseDatos().DatosTabla(QStringLiteral("v_ma_articulos"), clave, QStringLiteral("id"),
                                                            QStringLiteral("IdArticulo"));
                // A row without its id has no barcode to give: the stored one stays.
                if (F().ValorCampo(id).trimmed().isEmpty())
                    return;
                Ejecuta(QStringLiteral("UPDATE v_ma_articulos SET codigobarra = ") +
                        Entre(F().FormatoSQL(F().ValorCampo(id), 25)) + QStringLiteral(" WHERE IdArticulo = ") +
                        Entre(clave));
            },
        },
        reporter);
}

// The item's row of the configured price list, added to the save's
// transaction: an UPDATE when the row exists, else an INSERT. The list is
// compared and written in its stored (formatted) form throughout.
void Ventana::GrabaPrecioLista()
{
    if (!existe_)
        return;
    pIdLista = ModGlobal::Cfg(QStringLiteral("Tavo_ListaPR"));
    if (pIdLista.trimmed().isEmpty())
        return;
    const QString lista = F().FormatoSQL(pIdLista, 4);
    const QString claseProv = ClaseListaProveedor();
    const QString articulo = Debe(Campo(QStringLiteral("IDARTICULO")))->text().trimmed();
    const QString codigo = F().FormatoSQL(articulo, 25);
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_PRECIOS WHERE IDLISTA='") + lista +
                                    QStringLiteral("' AND IDARTICULO='") + codigo + QStringLiteral("'"),
                                rs);
    const bool hayFila = rs.State() == ado::adStateOpen && !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    const QString nombre = gBaseDatos()
                               .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista, QStringLiteral("Nombre"),
                                           QStringLiteral("IdLista"), 8, QString(), true, false)
                               .toString();
    // Amounts go to the number literal as typed: it reads them once, with
    // the regional separators.
    const QString precio = Debe(Campo(QStringLiteral("PRECIO")))->text().trimmed();
    const QString costo = Debe(Campo(QStringLiteral("COSTO")))->text().trimmed();
    const QString utilidad = Debe(Campo(QStringLiteral("Utl_P1")))->text().trimmed();
    const QString descripcion = Debe(Campo(QStringLiteral("descripcion")))->text();
    const QString rubro = Debe(Campo(QStringLiteral("IdRubro")))->text();
    const QString unidad = Debe(Campo(QStringLiteral("IdUnidad")))->text();

    Pares agrega;
    if (hayFila) {
        agrega(QStringLiteral("NOMBRE"), nombre, "'", kTalCual);
        agrega(QStringLiteral("PRECIO") + claseVenta_, precio, "@");
        agrega(QStringLiteral("IDMONEDA"), QStringLiteral("   1"), "'");
        agrega(QStringLiteral("Costo"), costo, "@");
        if (!claseProv.isEmpty() && claseProv != claseVenta_)
            agrega(QStringLiteral("Precio") + claseProv, costo, "@");
        agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@");
        agrega(QStringLiteral("TIPOLISTA"), QStringLiteral("V"), "'");
        agrega(QStringLiteral("UTILIDAD"), utilidad, "@");
        agrega(QStringLiteral("DESCRIPCIONARTICULO"), descripcion, "'", kTalCual);
        agrega.codigo(QStringLiteral("RUBRO"), rubro, 4);
        agrega.codigo(QStringLiteral("Idunidad"), unidad, 4);
        QString condicion = QStringLiteral(" Where IdArticulo = '") + codigo + QStringLiteral("' AND IDLISTA = '") + lista +
                            QStringLiteral("'");
        ModGlobal::ArmaSentenciaSQL(ModGlobal::gCamposSQL, sentencias_, QStringLiteral("V_MA_PRECIOS"), true, condicion);
    } else {
        agrega.codigo(QStringLiteral("IDLISTA"), pIdLista, 4);
        agrega(QStringLiteral("NOMBRE"), nombre, "'", kTalCual);
        agrega.codigo(QStringLiteral("IDARTICULO"), articulo, 25);
        agrega(QStringLiteral("COSTO"), costo, "@");
        agrega(QStringLiteral("PRECIO") + claseVenta_, precio, "@");
        agrega(QStringLiteral("UTILIDAD"), utilidad, "@");
        agrega(QStringLiteral("IDMONEDA"), QStringLiteral("   1"), "'");
        agrega(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), "@");
        agrega(QStringLiteral("TIPOLISTA"), QStringLiteral("V"), "'");
        agrega(QStringLiteral("DESCRIPCIONARTICULO"), descripcion, "'", kTalCual);
        agrega.codigo(QStringLiteral("RUBRO"), rubro, 4);
        agrega.codigo(QStringLiteral("Idunidad"), unidad, 4);
        QString condicion;
        ModGlobal::ArmaSentenciaSQL(ModGlobal::gCamposSQL, sentencias_, QStringLiteral("V_MA_PRECIOS"), false, condicion);
    }
}

// A loaded item is saved only into itself: when the barcode (or the
// description) that decides the save belongs to another item and not to the
// loaded one, the save is refused naming that item, and nothing is written.
bool Ventana::DeOtroArticulo(const QString &valor, const QString &columna, const QString &que)
{
    const QString cargado = Debe(Campo(QStringLiteral("IdArticulo")))->text().trimmed();
    if (cargado.isEmpty())
        return false;
    const QString tabla = QStringLiteral("V_MA_ARTICULOS");
    const QString propio = QStringLiteral("IdArticulo = ") + LiteralCodigo(cargado, 25);
    if (!F().ValorCampo(gBaseDatos().DatosTabla(tabla, valor, QStringLiteral("IdArticulo"), columna, 8, propio)).isEmpty())
        return false;
    const QString otro = F().ValorCampo(gBaseDatos().DatosTabla(tabla, valor, QStringLiteral("IdArticulo"), columna));
    const QString nombre = F().ValorCampo(gBaseDatos().DatosTabla(tabla, valor, QStringLiteral("Descripcion"), columna));
    huboError_ = true;
    ui::MsgBox(que + valor + QStringLiteral(" ya pertenece al artículo ") + otro.trimmed() + QStringLiteral(" (") +
                   nombre.trimmed() + QStringLiteral(").\r\nNo se grabó el artículo ") + cargado + QStringLiteral("."),
               ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Atención"));
    return true;
}

// Whether the window holds an item called up from the master: its code
// stays in the code box until the window is cleared.
bool Ventana::HayArticuloCargado()
{
    const QString cargado = Debe(Campo(QStringLiteral("IdArticulo")))->text().trimmed();
    return !cargado.isEmpty() &&
           gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), cargado, QStringLiteral("IdArticulo"));
}

// The item the save goes into. A loaded item is saved into itself: it holds
// the value (DeOtroArticulo let it pass), and another item may share it, so
// the first item found by the value is not necessarily the loaded one. With
// nothing loaded, the item that holds the value is the one saved.
void Ventana::GuardaEn(const QString &valor, const QString &columna)
{
    QLineEdit *codigo = Debe(Campo(QStringLiteral("IdArticulo")));
    if (!codigo->text().trimmed().isEmpty())
        return;
    codigo->setText(
        gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), valor, QStringLiteral("IdArticulo"), columna).toString());
}

void Ventana::AltaArticulos()
{
    huboError_ = false;
    // A figure that is no number stops the save before anything is written,
    // with the box that holds it named and focused.
    for (const char *campo : {"Costo", "Precio", "Utl_P1", "TasaIVA"})
        if (QLineEdit *caja = Campo(QString::fromLatin1(campo)))
            if (const QString rechazo = CifraRechazada(vb::DataField(caja), caja->text()); !rechazo.isEmpty()) {
                huboError_ = true;
                ui::MsgBox(rechazo, ui::vbCritical, QStringLiteral("Aviso al operador..."));
                caja->setFocus();
                return;
            }
    const QString barra = Debe(Campo(QStringLiteral("Codigo")))->text().trimmed();
    const QString descripcion = Debe(Campo(QStringLiteral("Descripcion")))->text().trimmed();
    auto guarda = [&] {
        esNuevo_ = false;
        existe_ = true;
        ActualizarDatos();
    };
    if (!barra.isEmpty()) {
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), barra, QStringLiteral("codigobarra"))) {
            if (DeOtroArticulo(barra, QStringLiteral("codigobarra"), QStringLiteral("El código de barras "))) {
                Debe(Campo(QStringLiteral("Codigo")))->setFocus();
                return;
            }
            GuardaEn(barra, QStringLiteral("codigobarra"));
            guarda();
            return;
        }
    } else if (!descripcion.isEmpty()) {
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), descripcion, QStringLiteral("DESCRIPCION"))) {
            if (DeOtroArticulo(descripcion, QStringLiteral("DESCRIPCION"), QStringLiteral("La descripción "))) {
                Debe(Campo(QStringLiteral("Descripcion")))->setFocus();
                return;
            }
            GuardaEn(descripcion, QStringLiteral("DESCRIPCION"));
            guarda();
            return;
        }
    }
    // A loaded item without a barcode whose description was corrected is
    // still that item: creating one would leave a copy, and the stock
    // history on the old one.
    if (barra.isEmpty() && HayArticuloCargado()) {
        guarda();
        return;
    }
    esNuevo_ = true;
    existe_ = false;
    CodArtNuevo.clear();
    vb::RunSteps({[&] { CreaArticulo(); }}, ModGlobal::ReporterManejaError(QStringLiteral("AltaArticulos")));
}

// A new item: next automatic code, classification rows, the item row, a
// scale barcode, and its row of the configured list, all in one transaction
// so that a refused statement leaves nothing of the item behind. Only after
// the commit are the picture stored and the row copied to the other sites.
void Ventana::CreaArticulo()
{
    huboError_ = true;
    const auto nuevo = ObtieneNuevoCodigo([this](const QString &t) {
        LblProceso->setText(t);
        LblProceso->repaint();
    });
    if (!nuevo)
        return;
    const QString codigo = F().FormatoSQL(*nuevo, 25);
    const QString claseVenta = ClaseDeVenta();
    const QString claseProv = ClaseListaProveedor();
    auto texto = [&](const char *campo) { return Debe(Campo(QString::fromLatin1(campo)))->text(); };
    const QString barra = texto("Codigo").trimmed();
    const QString descripcion = texto("Descripcion").trimmed();
    sentencias_.clear();

    // Missing classification rows are written by the batch, not by the
    // code finder, so a failed creation leaves none.
    Clasificacion c[3];
    for (int i = 0; i < 3; ++i) {
        c[i].codigo = CodigoGuardado(texto(kTablas[i].campo), 4);
        c[i].descripcion = Debe(Desc(QString::fromLatin1(kTablas[i].campo)))->text();
    }
    bool actualiza[3];
    GrabaClasificacion(c, 1, actualiza, CodigoClasificacion);
    for (int i = 0; i < 3; ++i)
        sentencias_ << SentenciasClasificacion(QString::fromLatin1(kTablas[i].tabla),
                                               QString::fromLatin1(kTablas[i].columna), c[i].codigo, c[i].descripcion,
                                               actualiza[i]);

    const QString costo = texto("Costo").trimmed();
    const QString precio = texto("Precio").trimmed();
    const QString exento = ChkFields[0]->checkState() != Qt::Unchecked ? QStringLiteral("1") : QStringLiteral("0");
    const QString pesable = ChkFields[1]->checkState() != Qt::Unchecked ? QStringLiteral("1") : QStringLiteral("0");
    QString sql = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,DesdeTrigger,CodigoBarra,Descripcion,IdUnidad,"
                                 "UsaSerie,UsaLote,Exento,Suspendido,Pesable,idTipo,idRubro, fhultimocosto, fhalta, Costo, "
                                 "precio") +
                  claseVenta;
    const bool conProv = !claseProv.isEmpty() && claseProv != claseVenta;
    if (conProv)
        sql += QStringLiteral(", precio") + claseProv;
    sql += QStringLiteral(", CuentaProveedor, CodigoArtProveedor,RutaImagen) VALUES (");
    QStringList v{Entre(codigo),
                  QStringLiteral("0"),
                  LiteralCodigo(barra, 25),
                  Texto(descripcion),
                  LiteralCodigo(c[2].codigo, 4),
                  QStringLiteral("0"),
                  QStringLiteral("0"),
                  exento,
                  QStringLiteral("0"),
                  pesable,
                  LiteralCodigo(c[1].codigo, 4),
                  LiteralCodigo(c[0].codigo, 4),
                  FechaLiteral(),
                  FechaLiteral(),
                  Numero(costo),
                  Numero(precio)};
    if (conProv)
        v << Numero(costo);
    v << Texto(texto("CuentaProveedor").trimmed()) << LiteralCodigo(texto("CodigoArtProveedor"), 25)
      << Texto(texto("RutaImagen").trimmed());
    sentencias_ << sql + v.join(QLatin1Char(',')) + QStringLiteral(")");

    // A scale item without a barcode takes its code; the box shows it once
    // the item is stored.
    QString barraBalanza;
    if (ChkFields[1]->isChecked() && barra.isEmpty()) {
        barraBalanza = CodigoBalanza(codigo, digitosCodigoBalanza_);
        sentencias_ << QStringLiteral("UPDATE v_ma_articulos SET desdetrigger = 1, codigobarra = ") + Texto(barraBalanza) +
                           QStringLiteral(" WHERE IDARTICULO = ") + Entre(codigo);
    }

    pIdLista = ModGlobal::Cfg(QStringLiteral("Tavo_ListaPR"));
    if (!pIdLista.trimmed().isEmpty()) {
        const QString lista = F().FormatoSQL(pIdLista, 4);
        const QString nombre = gBaseDatos()
                                   .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista, QStringLiteral("Nombre"),
                                               QStringLiteral("IdLista"), 8, QString(), true, false)
                                   .toString();
        const QString precioVenta = Numero(texto("Precio"));
        // Outside retail mode the cost also goes to the plain "Precio" column.
        const QString columnaCosto = claseProv == claseVenta ? QString() : QStringLiteral(", Precio") + claseProv;
        QString ins = QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,DESDETRIGGER,descripcionarticulo,IdArticulo,"
                                     "ConIVA,TipoLista, Nombre, Costo, Utilidad") +
                      columnaCosto + QStringLiteral(", PRECIO") + claseVenta + QStringLiteral(") VALUES (") +
                      Entre(lista) + QStringLiteral(",0,") + Texto(descripcion) + QStringLiteral(",") + Entre(codigo) +
                      QStringLiteral(",1,'V',") + Texto(nombre) + QStringLiteral(",") + Numero(costo) +
                      QStringLiteral(",") + Numero(texto("Utl_P1").trimmed());
        if (!columnaCosto.isEmpty())
            ins += QStringLiteral(",") + Numero(costo);
        ins += QStringLiteral(",") + Numero(precio) + QStringLiteral(")");
        sentencias_ << ins;
        sentencias_ << QStringLiteral("UPDATE V_MA_PRECIOS SET DESDETRIGGER = 0, PRECIO") + claseVenta +
                           QStringLiteral("=") + precioVenta + QStringLiteral(" WHERE IDARTICULO=") + Entre(codigo) +
                           QStringLiteral(" AND IDLISTA=") + Entre(lista) + QStringLiteral(" and tipolista = 'V'");
    }

    bool fallida = false;
    long nativo = 0;
    QString script, mensaje;
    ModGlobal::GActualizarDatoScript(sentencias_, fallida, nativo, false, false, script, mensaje, true);
    if (fallida)
        return;
    CodArtNuevo = codigo;
    huboError_ = false;

    GrabaImagen(codigo.trimmed());
    if (!barraBalanza.isEmpty()) {
        Debe(Campo(QStringLiteral("Codigo")))->setText(barraBalanza);
        if (ReplicaArticulo)
            ReplicaArticulo(codigo.trimmed());
    }
}

// The item's picture, when the window holds one: stored with its thumbnails
// under the item's code (or, with no path, the code's pictures removed),
// the row pointed at it, and the row copied to the other sites.
void Ventana::GrabaImagen(const QString &codigo)
{
    if (imglogo.isNull())
        return;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM v_ma_articulos WHERE IDARTICULO = '") +
                                    F().FormatoSQL(codigo, 25) + QStringLiteral("'"),
                                RsArticulo, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    if (RsArticulo.State() != ado::adStateOpen || RsArticulo.EOF_()) {
        gBaseDatos().CierraRecordset(RsArticulo);
        return;
    }
    const QString carpeta = F().AgregaBarra(carpetaImagenes_);
    const QString ruta = Debe(Campo(QStringLiteral("RutaImagen")))->text().trimmed();
    if (!ruta.isEmpty()) {
        QString guardada;
        if (Rt_ImgThumbs::GeneraMiniaturas(carpeta, ruta, codigo.trimmed(), 0, guardada, true)) {
            RsArticulo.Fields().Item(QStringLiteral("Imagen")).Value = QVariant();
            RsArticulo.Fields().Item(QStringLiteral("desdetrigger")).Value = 1;
            RsArticulo.Fields().Item(QStringLiteral("RutaImagen")).Value = guardada;
        }
    } else {
        Rt_ImgThumbs::BorraImagenes(carpeta, codigo.trimmed(), 0);
    }
    RsArticulo.Update();
    if (ReplicaArticulo)
        ReplicaArticulo(codigo.trimmed());
    gBaseDatos().CierraRecordset(RsArticulo);
}

void Ventana::CmdAlta_Click()
{
    pAceptar = true;
    // Stays set until the window is cleared: no price is recomputed meanwhile.
    grabando_ = true;
    if (!Debe(Campo(QStringLiteral("Descripcion")))->text().trimmed().isEmpty()) {
        AltaArticulos();
        if (!huboError_) {
            Inicializa();
            LblProceso->setStyleSheet(QStringLiteral("background-color: white;"));
            LblProceso->setText(QStringLiteral("Se ha grabado correctamente el articulo ") + CodArtNuevo);
        }
    }
    if (!DesdeConsulta)
        accept();
}

void Ventana::CmdCancelar_Click()
{
    pAceptar = false;
    reject();
}

} // namespace FrmArtAlta
