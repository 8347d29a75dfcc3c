/*
 * Turns a report name, sort fields, a selection and formula texts into a printed page, a file, a
 * mail attachment or a preview. ImprimeReporte drives it: Prepara loads the form, builds the SQL
 * and reads the rows into a DocumentoReporte, and the destination then decides which writer or
 * printer receives that document. TextosDe turns the same document into finished texts, so
 * formatting, hidden cells and totals are settled there. Row and formula names are upper-cased
 * when stored and must be upper-cased again for lookup. The property "Impreso" starts false on
 * each run and turns true only on the printer and preview paths.
 */
#include "printing/MotorReportes.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/ConsultaFormulario.h"
#include "printing/PlantillasReporte.h"
#include "printing/SeleccionReporte.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Configuracion.h"
#include "vb/App.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <vector>

namespace printing {

namespace {

// Expects bare digits with no sign or decimals, since every character counts towards a group;
// FormateaNumero passes it absolute values.
QString Grupos(const QString &entero)
{
    const int n = entero.size();
    if (n <= 3)
        return entero;
    QString out;
    out.reserve(n + n / 3);
    const QChar miles = regional::Current().thousands;
    for (int i = 0; i < n; ++i) {
        // A separator goes in where the digits still to come are a multiple of three: "1234567"
        // has 6 left at i = 1 and 3 left at i = 4, giving 1, 234 and 567. The i > 0 test keeps one
        // from leading a number such as "123456".
        if (i > 0 && (n - i) % 3 == 0)
            out += miles;
        out += entero[i];
    }
    return out;
}

// A number with the regional separators: "importe" with two decimals,
// "numero" with up to four and no trailing zeros.
QString FormateaNumero(double valor, bool importe)
{
    // A whole number (every quantity of a stock line) skips the decimal
    // expansion: its decimals are all zeros, none shown but an amount's two.
    if (std::fabs(valor) < 1e15 && valor == std::trunc(valor)) {
        // The 1e15 limit above keeps the value well inside qint64. The sign is left out here and
        // put back at the return, so it is never counted as a digit when grouping.
        QString out = Grupos(QString::number(qint64(std::fabs(valor))));
        if (importe) {
            out += regional::Current().decimal;
            out += QLatin1String("00");
        }
        return valor < 0 ? QLatin1Char('-') + out : out;
    }
    // QString::number writes a plain "." whatever the regional settings, which is why the text can
    // be split on it here and the regional separator added afterwards.
    QString t = QString::number(std::fabs(valor), 'f', importe ? 2 : 4);
    QString entero = t.section(QLatin1Char('.'), 0, 0);
    QString decimales = t.section(QLatin1Char('.'), 1);
    if (!importe) {
        // 2.5 as "numero" arrives as "5000" and leaves as "5". Decimals that are all zeros vanish,
        // and the separator with them.
        while (decimales.endsWith(QLatin1Char('0')))
            decimales.chop(1);
    }
    QString out = Grupos(entero);
    if (!decimales.isEmpty())
        out += regional::Current().decimal + decimales;
    // True when the rounded text is only zeros and the point: -0.004 as an amount becomes "0.00",
    // three zeros plus one equal to its size of 4. The minus is then dropped, so "-0,00" is never
    // shown.
    const bool cero = t.count(QLatin1Char('0')) + 1 == t.size() || valor == 0;
    return (valor < 0 && !cero ? QStringLiteral("-") : QString()) + out;
}

// The ways a form shows a value, by its format word.
enum class Formato { Texto, Numero, Importe, Fecha, Comprobante };

// The match is exact, letter case included; an empty or unknown word falls back to plain text
// instead of failing.
Formato FormatoDe(const QString &formato)
{
    if (formato == QLatin1String("numero"))
        return Formato::Numero;
    if (formato == QLatin1String("importe"))
        return Formato::Importe;
    if (formato == QLatin1String("fecha"))
        return Formato::Fecha;
    if (formato == QLatin1String("comprobante"))
        return Formato::Comprobante;
    return Formato::Texto;
}

// A null gives an empty text in every format, and TextosDe relies on that to leave out header
// fields without a value.
QString Formatea(const QVariant &v, Formato formato)
{
    if (v.isNull())
        return QString();
    switch (formato) {
    case Formato::Numero:
    case Formato::Importe:
        return FormateaNumero(v.toDouble(), formato == Formato::Importe);
    case Formato::Fecha: {
        const QDateTime d = v.toDateTime();
        // A value that does not convert to a date is shown as it came, not blanked.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    case Formato::Comprobante: {
        const QString id = v.toString().trimmed();
        // Only an identifier of exactly 13 characters is split, 4 + 8 + 1: "000100001234A" becomes
        // "0001-00001234-A". Other lengths are shown whole.
        return id.size() == 13 ? id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char('-') + id.right(1) : id;
    }
    case Formato::Texto:
        break;
    }
    return dbtext::ValorCampo(v).trimmed();
}

// For single values such as header fields. Tabla resolves the format word once per column through
// CamposColumna instead of once per cell.
QString Formatea(const QVariant &v, const QString &formato)
{
    return Formatea(v, FormatoDe(formato));
}

// A field the row lacks comes back as a null QVariant, so a form naming a column its query does
// not return shows a blank and raises no error.
QVariant Valor(const QMap<QString, QVariant> &fila, const QString &campo)
{
    return fila.value(campo.toUpper());
}

// A column's fields as the rows name them, upper-cased once for all rows.
struct CamposColumna {
    // Points into the caller's column list, which must outlive this object and stay unchanged;
    // nothing is copied.
    const ColumnaPlantilla *columna;
    QString campo, siCampo;
    Formato formato;
    explicit CamposColumna(const ColumnaPlantilla &c)
        : columna(&c), campo(c.campo.toUpper()), siCampo(c.siCampo.toUpper()), formato(FormatoDe(c.formato))
    {
    }
    bool EsNumero() const { return formato == Formato::Numero || formato == Formato::Importe; }
};

// A column's last value and its text: a value that repeats down a column
// (a unit, a warehouse, a quantity) is formatted once and its text shared.
class UltimoValor {
public:
    // The format is not part of the comparison, so one instance must serve a single column with a
    // fixed format, as Tabla arranges. Only strings and doubles are remembered; other types are
    // formatted on each call. The raw casts of constData rely on the type having been checked
    // first.
    QString Texto(const QVariant &v, Formato formato)
    {
        const int tipo = v.typeId();
        if (hay_ && tipo == tipo_ && !v.isNull()) {
            if (tipo == QMetaType::QString && *static_cast<const QString *>(v.constData()) == texto_)
                return salida_;
            // 0.0 and -0.0 compare equal, so the sign bit is compared too before the earlier text
            // is reused.
            if (tipo == QMetaType::Double && *static_cast<const double *>(v.constData()) == numero_
                && std::signbit(*static_cast<const double *>(v.constData())) == std::signbit(numero_))
                return salida_;
        }
        salida_ = Formatea(v, formato);
        // Nulls and other types clear the flag, so the next value is formatted afresh and not
        // compared with a stale one.
        hay_ = !v.isNull() && (tipo == QMetaType::QString || tipo == QMetaType::Double);
        tipo_ = tipo;
        if (tipo == QMetaType::QString)
            texto_ = *static_cast<const QString *>(v.constData());
        else if (tipo == QMetaType::Double)
            numero_ = *static_cast<const double *>(v.constData());
        return salida_;
    }

private:
    bool hay_ = false;
    int tipo_ = 0;
    QString texto_;
    double numero_ = 0;
    QString salida_;
};

// Takes a reference because each result keeps a pointer to its element of columnas; with a copied
// parameter those pointers would dangle on return.
QList<CamposColumna> Campos(const QList<ColumnaPlantilla> &columnas)
{
    QList<CamposColumna> out;
    for (const auto &c : columnas)
        out.append(CamposColumna(c));
    return out;
}

// A column without a condition field shows in every row. Otherwise the row's trimmed value must
// equal siValor, ignoring case; a field missing from the row counts as an empty text. Both the
// cells and the sums ask this, so a hidden cell never adds to a total.
bool Muestra(const CamposColumna &k, const QMap<QString, QVariant> &fila)
{
    return k.siCampo.isEmpty() || fila.value(k.siCampo).toString().trimmed().compare(k.columna->siValor, Qt::CaseInsensitive) == 0;
}

// The company lines of the header: the formulas the dispatcher hands over
// win; otherwise the company data of the configuration.
struct Empresa {
    QString nombre, domicilio, cuit;
};

Empresa DatosDeLaEmpresa(const DocumentoReporte &doc)
{
    Empresa e;
    QString razon, cuit, inicio, iibb, condicion, pdv, domicilio;
    // The strings start empty, so whatever this call does not fill in simply prints as a blank
    // company line.
    vb::TrySilently([&] { ModGlobal::DatosEmpresa(QString(), razon, cuit, inicio, iibb, condicion, pdv, domicilio); });
    // Returns the first name in the list whose formula has text, so "NombreEmpresa" beats
    // "Empresa". A formula that is present but blank counts as absent.
    const auto formula = [&](std::initializer_list<const char *> nombres) {
        for (const char *n : nombres) {
            const QString v = doc.formulas.value(QString::fromLatin1(n).toUpper()).trimmed();
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    e.nombre = formula({"NombreEmpresa", "Empresa"});
    if (e.nombre.isEmpty())
        e.nombre = razon.trimmed();
    e.domicilio = formula({"Direccion"});
    // simplified() also folds line breaks and runs of blanks, so the configured address fits on
    // one line.
    if (e.domicilio.isEmpty())
        e.domicilio = domicilio.simplified();
    e.cuit = formula({"CUIT"});
    // Only the configured number gets the "CUIT: " label; a formula's text is printed as given and
    // has to bring its own.
    if (e.cuit.isEmpty() && !cuit.trimmed().isEmpty())
        e.cuit = QStringLiteral("CUIT: ") + cuit.trimmed();
    return e;
}

// The column titles and one line of texts per row (the line number first
// when numbered), with the number behind each number cell.
void Tabla(const QList<ColumnaPlantilla> &columnas, const QList<QMap<QString, QVariant>> &filas, bool numera,
           QStringList &titulos, QList<bool> &derecha, QList<bool> &importe, QList<QStringList> &lineas,
           QList<QList<QVariant>> &cifras)
{
    // The line number takes one entry in each parallel list, here and in every row below. Titles,
    // alignment, texts and figures are matched by position, so an entry missing from one list
    // would shift all the columns after it.
    if (numera) {
        titulos << QStringLiteral("N°");
        derecha << true;
        importe << false;
    }
    for (const auto &c : columnas) {
        titulos << c.titulo;
        derecha << c.derecha;
        importe << (c.formato == QLatin1String("importe"));
    }
    const QList<CamposColumna> campos = Campos(columnas);
    // One memory per column, kept across the rows: neighbouring cells of a row differ, while the
    // values down a column often repeat.
    std::vector<UltimoValor> ultimos(size_t(campos.size()));
    lineas.reserve(lineas.size() + filas.size());
    cifras.reserve(cifras.size() + filas.size());
    for (int f = 0; f < filas.size(); ++f) {
        const auto &fila = filas[f];
        QStringList linea;
        QList<QVariant> numeros;
        linea.reserve(campos.size() + 1);
        numeros.reserve(campos.size() + 1);
        if (numera) {
            linea << QString::number(f + 1);
            numeros << f + 1;
        }
        for (int c = 0; c < campos.size(); ++c) {
            const CamposColumna &k = campos[c];
            const bool muestra = Muestra(k, fila);
            const QVariant v = fila.value(k.campo);
            linea << (muestra ? ultimos[size_t(c)].Texto(v, k.formato) : QString());
            // A figure is kept only for a shown, non-null number cell. Elsewhere a null QVariant
            // holds the position, which keeps a blank distinct from a real 0.
            numeros << (muestra && k.EsNumero() && !v.isNull() ? QVariant(v.toDouble()) : QVariant());
        }
        lineas << linea;
        cifras << numeros;
    }
}

} // namespace

// Needs a document whose form is loaded. The title, number and header fields come from the first
// row alone, so they are expected to be the same in all rows; with no rows the fixed title stays
// and the field-based texts are blank.
TextosReporte TextosDe(const DocumentoReporte &doc)
{
    const Plantilla &p = *doc.plantilla;
    TextosReporte t;
    const Empresa e = DatosDeLaEmpresa(doc);
    t.empresa = e.nombre;
    t.domicilio = e.domicilio;
    t.cuit = e.cuit;
    t.titulo = p.titulo;
    const auto primera = doc.filas.isEmpty() ? QMap<QString, QVariant>() : doc.filas.first();
    if (!p.campoTitulo.isEmpty()) {
        // A title taken from the data replaces the form's own only when it has text.
        const QString propio = Formatea(Valor(primera, p.campoTitulo), QString()).trimmed();
        if (!propio.isEmpty())
            t.titulo = propio;
    }
    t.numero = doc.filas.isEmpty() ? QString() : Formatea(Valor(primera, p.numero), p.formatoNumero);
    t.copia = doc.formulas.value(QStringLiteral("ENCABEZADO")).trimmed();
    for (const auto &c : p.encabezado) {
        const QString v = c.formula.isEmpty() ? Formatea(Valor(primera, c.campo), c.formato)
                                              : doc.formulas.value(c.formula.toUpper()).trimmed();
        if (!v.isEmpty())
            t.campos.append({c.etiqueta, v});
    }
    Tabla(p.columnas, doc.filas, p.numeraLineas, t.titulos, t.derecha, t.importe, t.lineas, t.cifras);
    // Sums are computed from the raw row values, not from the rounded texts. With totalPor on a
    // unit column, rows of 2 KG, 3 UN and 4 KG give two totals rows, KG 6 and UN 3.
    if (std::any_of(p.columnas.begin(), p.columnas.end(), [](const auto &c) { return c.total; })) {
        // Quantities of different units are never added up: one row per
        // value of the grouping column, in the order the lines show them.
        QStringList grupos, grupoDe;  // the groups, and each row's
        if (!p.totalPor.isEmpty()) {
            const QString por = p.totalPor.toUpper();
            grupoDe.reserve(doc.filas.size());
            for (const auto &fila : doc.filas) {
                const QString g = Formatea(fila.value(por), QString());
                grupoDe << g;
                if (!grupos.contains(g))
                    grupos << g;
            }
        }
        // Without a grouping column, or without rows, one unnamed group remains, so the form still
        // gets a totals row, with sums of 0 when there are no rows.
        if (grupos.isEmpty())
            grupos << QString();
        for (const QString &grupo : grupos) {
            QStringList textos;
            QList<QVariant> cifras;
            if (p.numeraLineas) {
                textos << QString();
                cifras << QVariant();
            }
            for (const CamposColumna &k : Campos(p.columnas)) {
                const ColumnaPlantilla &c = *k.columna;
                double suma = 0;
                if (c.total)
                    for (int f = 0; f < doc.filas.size(); ++f)
                        if (Muestra(k, doc.filas[f]) && (p.totalPor.isEmpty() || grupoDe[f] == grupo))
                            suma += doc.filas[f].value(k.campo).toDouble();
                textos << (c.total ? FormateaNumero(suma, c.formato == QLatin1String("importe")) : QString());
                cifras << (c.total ? QVariant(suma) : QVariant());
            }
            // The label in the first column that holds no sum.
            const auto libre = std::find(textos.begin(), textos.end(), QString());
            if (libre != textos.end())
                *libre = grupo.isEmpty() ? p.etiquetaTotal : p.etiquetaTotal + QLatin1Char(' ') + grupo;
            t.totales << textos;
            t.cifrasTotales << cifras;
        }
    }
    t.pie = p.pie.isEmpty() ? QString() : doc.formulas.value(p.pie.toUpper()).trimmed();
    t.firmas = p.firmas;
    for (const auto &seccion : doc.secciones) {
        // The index is a position in this same form's list, as Prepara recorded it, so a document
        // must keep the form it was prepared with. Section lines are never numbered.
        const SubReportePlantilla &sub = p.subreportes[seccion.indice];
        TextosReporte::Seccion ts;
        ts.titulo = sub.titulo;
        Tabla(sub.columnas, seccion.filas, false, ts.titulos, ts.derecha, ts.importe, ts.lineas, ts.cifras);
        t.secciones << ts;
    }
    return t;
}

// Returns false when there is no "=" or no name before it; with a blank name the output arguments
// have already been overwritten, so use them only on true.
bool LeeFormula(const QString &texto, QString &nombre, QString &valor)
{
    const int igual = texto.indexOf(QLatin1Char('='));
    if (igual <= 0)
        return false;
    nombre = texto.left(igual).trimmed();
    const QString resto = texto.mid(igual + 1);
    const int primera = resto.indexOf(QLatin1Char('\''));
    const int ultima = resto.lastIndexOf(QLatin1Char('\''));
    // Splitting at the first "=" and the outermost quotes lets a value hold both characters: "NOTA
    // = 'a='b''" yields a='b'. Without a pair of quotes the trimmed remainder is taken, so "COPIAS
    // = 2" yields 2.
    valor = primera >= 0 && ultima > primera ? resto.mid(primera + 1, ultima - primera - 1) : resto.trimmed();
    return !nombre.isEmpty();
}

// The base class receives the folder first. Forms that could not be written are reported in one
// message and start-up goes on.
void MotorReportes::ConfiguraInicio(const QString &carpetaPrograma)
{
    ClsReporte::ConfiguraInicio(carpetaPrograma);
    QStringList sinInstalar;
    vb::TrySilently([&] { sinInstalar = InstalaPlantillas(carpetaPrograma); });
    if (!sinInstalar.isEmpty())
        ui::MsgBox(QStringLiteral("No se pudieron instalar los formularios de reportes ") + sinInstalar.join(QStringLiteral(", ")) +
                       QStringLiteral(": ni la carpeta ") + QDir::toNativeSeparators(carpetaPrograma) +
                       QStringLiteral(" ni la del usuario permiten escribir. Los reportes que los usan no se podrán imprimir."),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
}

QString MotorReportes::ResuelveArchivo(const QString &reporte) const
{
    QString ruta = reporte.trimmed();
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Any ending other than ".rpt" counts as part of the name: "ventas.v2" becomes
    // "ventas.v2.rpt", while "VENTAS.RPT" is left alone.
    if (!ruta.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".rpt");
    ruta = ArchivoDePlantilla(carpeta_.isEmpty() ? app::DataFolder() : carpeta_, ruta);
    if (!QFileInfo(ruta).isFile())
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encuentra el Formulario ") + ruta,
                        QStringLiteral("ClsReporte"));
    return ruta;
}

namespace {

// Copies the whole result into memory, so the recordset is closed before any layout begins.
// Prepara uses it for the main rows and for each sub-report.
QList<QMap<QString, QVariant>> LeeFilas(const QString &sql, const QString &archivo)
{
    QList<QMap<QString, QVariant>> filas;
    // What the form, the selection and the sort made of the statement is
    // checked as a whole before anything of it runs.
    VerificaSentencia(sql, QFileInfo(archivo).fileName());
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    // A recordset that is not open is raised as an error, so a failed read is not mistaken for a
    // report with no rows.
    if (rs.State() != ado::adStateOpen)
        throw vb::Error(vb::ErrObjectClosed, QStringLiteral("No se pudieron leer los datos del reporte ") + archivo,
                        QStringLiteral("ClsReporte"));
    while (!rs.isEOF()) {
        QMap<QString, QVariant> fila;
        // Two columns whose names differ only in letter case share one key, and the later one
        // wins; a form's query needs distinct aliases.
        for (int i = 0; i < rs.Fields().Count(); ++i)
            fila[rs.Fields().Item(i).Name.toUpper()] = rs.Fields().Item(i).Value;
        filas.append(fila);
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return filas;
}

// A value of the main rows as an SQL literal: numbers as they are, any
// other value quoted.
QString Literal(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // 17 significant digits are enough for a double to survive the trip through text, so the
        // IN list compares against the same value that was read.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + dbtext::DoblaComillas(v.toString()) + QLatin1Char('\'');
    }
}

} // namespace

// Builds everything a destination needs and writes nothing. The order matters: the form supplies
// the table names needed to translate the selection and sort, and the main rows must be read
// before the linked sub-reports can be filtered.
DocumentoReporte MotorReportes::Prepara(const QString &reporte, const QStringList &camposOrden,
                                        const QString &seleccion,
                                        const std::array<std::optional<QString>, 5> &formulas,
                                        const std::array<QString, 3> &subReportes) const
{
    DocumentoReporte doc;
    doc.archivo = ResuelveArchivo(reporte);
    QFile f(doc.archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encuentra el Formulario ") + doc.archivo,
                        QStringLiteral("ClsReporte"));
    // At most 1 MiB plus one byte is read, so a larger file reaches LeePlantilla as 1048577 bytes
    // and never whole.
    auto plantilla = std::make_shared<Plantilla>(LeePlantilla(f.read(1024 * 1024 + 1), QFileInfo(doc.archivo).fileName()));
    doc.plantilla = plantilla;

    // The list given to AsignaFormulas first; the texts of this print win.
    QString nombre, valor;
    for (const QString &t : formulas_)
        if (LeeFormula(t, nombre, valor))
            doc.formulas[nombre.toUpper()] = valor;
    // Runs second so that a repeated name overwrites the value from formulas_. Slots without a
    // value are skipped, as are texts LeeFormula rejects.
    for (const auto &t : formulas)
        if (t && LeeFormula(*t, nombre, valor))
            doc.formulas[nombre.toUpper()] = valor;

    // Gives the selection and sort translators the SQL name of a report field: the form's own name
    // for the table, then the field in brackets. Tables the form does not read raise an error
    // here, before any query runs.
    const ColumnaDe columna = [&](const QString &tabla, const QString &campo) {
        const auto it = plantilla->tablas.find(tabla.toUpper());
        if (it == plantilla->tablas.end())
            throw vb::Error(vb::ErrInvalidCall,
                            QStringLiteral("El formulario %1 no lee la tabla %2").arg(plantilla->nombre, tabla),
                            QStringLiteral("ClsReporte"));
        QString c = campo;
        // Brackets inside the name are dropped so that it cannot end the quoting added on the next
        // line.
        c.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        return it.value() + QStringLiteral(".[") + c + QLatin1Char(']');
    };
    // WHERE and ORDER BY are appended to the form's query as text, so that query must end where a
    // WHERE can follow.
    QString sql = plantilla->consulta;
    const QString donde = SeleccionASql(seleccion, columna);
    if (!donde.isEmpty())
        sql += QStringLiteral(" WHERE ") + donde;
    QString orden = OrdenASql(camposOrden, columna);
    // The form's own order applies only when the caller's sort fields produce nothing; the two are
    // never combined.
    if (orden.isEmpty())
        orden = plantilla->orden;
    if (!orden.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orden;

    doc.filas = LeeFilas(sql, doc.archivo);

    // The sub-reports the print names; names the form does not declare are
    // ignored.
    for (int i = 0; i < plantilla->subreportes.size(); ++i) {
        const SubReportePlantilla &sub = plantilla->subreportes[i];
        if (std::none_of(subReportes.begin(), subReportes.end(),
                         [&](const QString &n) { return vb::Igual(n.trimmed(), sub.nombre); }))
            continue;
        // A sub-report without a link field is filtered by the main selection itself, so its query
        // must use the same table names as the main one.
        QString condicion = donde;
        if (!sub.campoEnlace.isEmpty()) {
            QStringList valores;
            for (const auto &fila : doc.filas) {
                const QVariant v = Valor(fila, sub.campoEnlace);
                // Nulls and repeats are left out: main rows with 15, 15 and 18 give "IN (15, 18)".
                if (!v.isNull() && !valores.contains(Literal(v)))
                    valores << Literal(v);
            }
            // An empty "IN ()" is not valid SQL, and with nothing to link to there would be no
            // rows anyway.
            if (valores.isEmpty())
                continue;
            condicion = sub.columnaEnlace + QStringLiteral(" IN (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        QString sqlSub = sub.consulta;
        if (!condicion.isEmpty())
            sqlSub += QStringLiteral(" WHERE ") + condicion;
        if (!sub.orden.isEmpty())
            sqlSub += QStringLiteral(" ORDER BY ") + sub.orden;
        // The position in the form's list travels with the rows, because skipped or empty
        // sub-reports make the section's own position differ from it.
        DocumentoReporte::Seccion seccion{i, LeeFilas(sqlSub, doc.archivo)};
        if (!seccion.filas.isEmpty())
            doc.secciones << seccion;
    }
    return doc;
}

namespace {

// The mail module's composer of a mail with a report attached.
ComponeCorreo &Compositor()
{
    // Created on first use, so registration does not depend on the order in which static objects
    // are built. It stays empty, and tests false, until a composer is registered.
    static ComponeCorreo compone;
    return compone;
}

} // namespace

// The document is prepared before the destination is looked at, so a missing form or a failed
// query raises the same error for every destination. The connection text is accepted but unused.
void MotorReportes::ImprimeReporte(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                                   const QString &, const std::array<std::optional<QString>, 5> &formulas,
                                   const std::array<QString, 3> &subReportes)
{
    // Whether the report reached paper: a file or a mail is not a print,
    // and a preview is one only when the operator printed from it.
    AsignaPropiedad(QStringLiteral("Impreso"), false);
    const DocumentoReporte doc = Prepara(reporte, camposOrden, seleccion, formulas, subReportes);
    const int destino = Destino();
    if (destino == DestinoArchivo()) {
        const QString ruta = Propiedad(QStringLiteral("PrintFileName")).toString().trimmed();
        if (ruta.isEmpty())
            throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Falta el archivo de destino del reporte"),
                            QStringLiteral("ClsReporte"));
        // Text that is not a number converts to 0 and so ends in the PDF default.
        switch (Propiedad(QStringLiteral("PrintFileType")).toString().trimmed().toInt()) {
        case 22:
            EscribeHtml(doc, ruta);
            break;
        case 15:
            EscribeRtf(doc, ruta);
            break;
        case 25:
            EscribeHoja(doc, ruta);
            break;
        default:
            EscribePdf(doc, ruta);
        }
        // Set after the writer returns, so a write that raises an error does not announce a new
        // file.
        AsignaPropiedad(QStringLiteral("ArchivoGenerado"), ruta);
        return;
    }
    if (destino == DestinoCorreo()) {
        // Works on a copy, so registering another composer while this one is running does not
        // destroy the function in use.
        const ComponeCorreo compone = Compositor();
        if (!compone) {
            ui::MsgBox(QStringLiteral("El destino E-M@ail no está disponible: el reporte ") + doc.plantilla->titulo +
                           QStringLiteral(" no se envió."),
                       ui::vbExclamation, QStringLiteral("Aviso al Operador"));
            return;
        }
        // A name of its own in the owner-only folder; gone once the mail is done.
        const QString carpeta = QDir(app::TempFolder()).filePath(QStringLiteral("E-MAILS"));
        QDir().mkpath(carpeta);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString ruta = QDir(carpeta).filePath(
            QStringLiteral("%1-%2.pdf")
                .arg(QFileInfo(doc.archivo).completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
        EscribePdf(doc, ruta);
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AsignaPropiedad(QStringLiteral("ArchivoGenerado"), ruta);
        // Removes the PDF when the block is left, also when the composer throws. The property
        // keeps the path after the file has gone.
        struct Borra {
            QString ruta;
            ~Borra() { QFile::remove(ruta); }
        } borra{ruta};
        compone(ruta, doc.plantilla->titulo);
        return;
    }
    if (destino == DestinoImpresora()) {
        // The queue is chosen first, which may show the operator a notice or raise an error;
        // "Impreso" becomes true only if both calls return normally.
        ImprimeEnCola(doc, EligeCola(doc));
        AsignaPropiedad(QStringLiteral("Impreso"), true);
        return;
    }
    // The screen, and 0 (no destination chosen): a preview.
    QPrinter impresora(QPrinter::HighResolution);
    // Page size and margins are set before the dialog is built on this printer, so the preview
    // starts from the same page as the printed report.
    PreparaPagina(&impresora);
    QPrintPreviewDialog vista(&impresora);
    vista.setObjectName(QStringLiteral("VistaPreviaReporte"));
    vista.setWindowTitle(doc.plantilla->titulo);
    // The dialog may ask for painting several times, for instance after a page setup change and
    // again to print, so each request lays out the whole document. Capturing doc by reference
    // works because the modal dialog closes before this function returns.
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&doc](QPrinter *p) { vb::TrySilently([&] { PintaDocumento(doc, p); }); });
    // The preview closes accepted after its print went out.
    AsignaPropiedad(QStringLiteral("Impreso"), ui::ShowModal(&vista) == QDialog::Accepted);
}

// This and the two methods below are the only places here that ask the system for printers; a
// derived class can replace them without touching the choice made in EligeCola.
QStringList MotorReportes::Colas() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString MotorReportes::ColaPredeterminada() const
{
    return QPrinterInfo::defaultPrinterName();
}

// Expects a queue name the system knows, as EligeCola returns. The page is prepared before
// painting starts because the layout is measured against it.
void MotorReportes::ImprimeEnCola(const DocumentoReporte &doc, const QString &cola)
{
    QPrinter impresora(QPrinterInfo::printerInfo(cola), QPrinter::HighResolution);
    impresora.setDocName(doc.plantilla->titulo);
    PreparaPagina(&impresora);
    PintaDocumento(doc, &impresora);
}

QString MotorReportes::EligeCola(const DocumentoReporte &doc)
{
    const QString nombre = ImpresoraNombre().trimmed();
    if (!nombre.isEmpty()) {
        // Station settings carry Windows printer names, which ignore case.
        for (const QString &c : Colas())
            if (vb::Igual(c, nombre))
                return c;
    }
    const QString predeterminada = ColaPredeterminada();
    // Reached when the station names no printer or one this machine lacks; without a default
    // either, the print stops with an error instead of being dropped silently.
    if (predeterminada.isEmpty())
        throw vb::Error(482, QStringLiteral("No hay ninguna impresora instalada para imprimir ") + doc.archivo,
                        QStringLiteral("ClsReporte"));
    // Once per name: every copy and voucher after it goes the same way.
    if (!nombre.isEmpty() && !avisadas_.contains(nombre, Qt::CaseInsensitive)) {
        avisadas_ << nombre;
        ui::MsgBox(QStringLiteral("La impresora ") + nombre + QStringLiteral(" no está instalada en este equipo.\r\n") +
                       QStringLiteral("El reporte se imprime en la impresora predeterminada ") + predeterminada +
                       QStringLiteral("."),
                   ui::vbExclamation, QStringLiteral("Aviso al Operador"));
    }
    return predeterminada;
}

// Replaces any earlier composer. Passing an empty function switches mail off again, and
// ImprimeReporte then tells the operator and writes no PDF.
void RegistraCorreoReportes(ComponeCorreo compone)
{
    Compositor() = std::move(compone);
}

// Hands over a factory, not an engine: each call of it builds a fresh MotorReportes with an empty
// list of printers already notified.
void RegistraMotorReportes()
{
    BriscaNet2::SetReporteFactory([] { return std::make_shared<MotorReportes>(); });
}

} // namespace printing
