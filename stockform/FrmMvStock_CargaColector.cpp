// Import of a handheld collector's text file: every read is typed into the
// grid through the field validation (code, then quantity), completed from
// the article master, counted and summed; every read that was not taken is
// written into the import report, which is opened for the operator.
#include "FrmMvStock.h"
#include "FrmMvStock_Carga.h"
#include "FrmMvStock_CargaColector.h"
#include "FrmMvStock_Memoria.h"
#include "FrmMvStock_Valida.h"

#include "ado/ReadScope.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_CodigoArticulo.h"
#include "stock/Stock_Comprobantes.h"
#include "stock/Stock_Texto.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace colector {

QStringList Campos(const QString &linea, const QString &separador)
{
    if (separador.isEmpty())
        return {linea};
    return linea.split(separador);
}

bool TieneBytesNulos(const QString &linea)
{
    for (QChar c : linea)
        if (c.unicode() == 0 || c.unicode() == 0x7F)
            return true;
    return false;
}

Solicitud LeeSolicitud(const QStringList &partes, const QString &separador)
{
    Solicitud s;
    if (partes.size() < 3)
        return s;
    s.texto = BriscaNet2::Funciones().LimpiaTexto(partes.at(2));
    if (separador == QLatin1String(",") && partes.size() > 3) {
        s.estado = Solicitud::CampoDeMas;
        return s;
    }
    const QString t = s.texto.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    if (!digitos.match(t).hasMatch()) {
        s.estado = Solicitud::NoEsNumero;
        return s;
    }
    QString sinCeros = t;
    while (sinCeros.size() > 1 && sinCeros.at(0) == QLatin1Char('0'))
        sinCeros.remove(0, 1);
    bool ok = false;
    const qint64 n = sinCeros.size() <= 10 ? sinCeros.toLongLong(&ok) : 0;
    if (!ok || n > std::numeric_limits<qint32>::max()) {
        s.estado = Solicitud::Desborda;
        return s;
    }
    s.estado = Solicitud::Numero;
    s.numero = qint32(n);
    return s;
}

vb::Error ErrorSolicitud(const Solicitud &s, const QStringList &partes, qint64 linea, const QString &rutina)
{
    switch (s.estado) {
    case Solicitud::SinCampo:
        return vb::Error(vb::ErrSubscript,
                        QStringLiteral("Subíndice fuera del intervalo: la línea %1 del archivo tiene %2 campos y no "
                                       "nombra la solicitud")
                            .arg(linea)
                            .arg(partes.size()),
                        rutina);
    case Solicitud::CampoDeMas:
        return vb::Error(vb::ErrTypeMismatch,
                        QStringLiteral("No coinciden los tipos: la línea %1 del archivo tiene %2 campos separados por "
                                       "comas; una cantidad con coma decimal no se lee en ese formato")
                            .arg(linea)
                            .arg(partes.size()),
                        rutina);
    case Solicitud::Desborda:
        return vb::Error(vb::ErrOverflow,
                        QStringLiteral("Desbordamiento: la solicitud \"%1\" de la línea %2 del archivo pasa de %3")
                            .arg(s.texto)
                            .arg(linea)
                            .arg(std::numeric_limits<qint32>::max()),
                        rutina);
    case Solicitud::NoEsNumero:
    case Solicitud::Numero:
        break;
    }
    return vb::Error(vb::ErrTypeMismatch,
                    QStringLiteral("No coinciden los tipos: \"%1\" en la línea %2 del archivo no es un número de "
                                   "solicitud entero")
                        .arg(s.texto)
                        .arg(linea),
                    rutina);
}

namespace {

// Strict UTF-8, fed a byte at a time: overlong forms, surrogates and code
// points past U+10FFFF are errors, as for QStringDecoder.
class ValidadorUtf8 {
public:
    void Byte(unsigned char b)
    {
        if (error_)
            return;
        if (faltan_ == 0) {
            if (b < 0x80)
                return;
            ascii_ = false;
            if (b >= 0xC2 && b <= 0xDF) {
                faltan_ = 1;
                min_ = 0x80, max_ = 0xBF;
            } else if (b >= 0xE0 && b <= 0xEF) {
                faltan_ = 2;
                min_ = b == 0xE0 ? 0xA0 : 0x80;
                max_ = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                faltan_ = 3;
                min_ = b == 0xF0 ? 0x90 : 0x80;
                max_ = b == 0xF4 ? 0x8F : 0xBF;
            } else {
                error_ = true;
            }
            return;
        }
        if (b < min_ || b > max_) {
            error_ = true;
            return;
        }
        min_ = 0x80, max_ = 0xBF;
        --faltan_;
    }
    bool Ascii() const { return ascii_; }
    // Valid once the whole text was fed (a cut sequence at the end is not).
    bool Valido() const { return !error_ && faltan_ == 0; }

private:
    int faltan_ = 0;
    unsigned char min_ = 0x80, max_ = 0xBF;
    bool ascii_ = true;
    bool error_ = false;
};

constexpr qint64 kBloque = 1 << 16;
const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

} // namespace

bool Lector::Abre(const QString &ruta)
{
    const QString camino = win1252::FindPath(ruta);
    // Only a plain file: a device or a pipe may never end.
    if (!QFileInfo(camino).isFile())
        return false;
    f_.close();
    f_.setFileName(camino);
    if (!f_.open(QIODevice::ReadOnly))
        return false;
    lineas_ = largoMaximo_ = lineaLarga_ = 0;
    const QByteArray inicio = f_.peek(kMarcaUtf8.size());
    const bool marca = inicio == kMarcaUtf8;
    if (marca)
        f_.skip(kMarcaUtf8.size());

    // One look over the file; it stops once the file is sure to be refused.
    ValidadorUtf8 utf8;
    qint64 largo = 0;
    bool cr = false;
    QByteArray bloque;
    while (lineas_ <= kMaxLineas && lineaLarga_ == 0) {
        bloque = f_.read(kBloque);
        if (bloque.isEmpty())
            break;
        for (char ch : std::as_const(bloque)) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == '\n' && cr) {
                cr = false;
                continue;
            }
            cr = b == '\r';
            if (b == '\r' || b == '\n') {
                ++lineas_;
                largo = 0;
                continue;
            }
            utf8.Byte(b);
            if (++largo > largoMaximo_)
                largoMaximo_ = largo;
            if (largo > kMaxLargoLinea && lineaLarga_ == 0)
                lineaLarga_ = lineas_ + 1;
        }
    }
    if (largo > 0)
        ++lineas_;
    utf8_ = marca || (!utf8.Ascii() && utf8.Valido());
    buf_.clear();
    pos_ = 0;
    saltaLF_ = false;
    return f_.seek(marca ? kMarcaUtf8.size() : 0);
}

void AbreArchivo(Lector &lector, const QString &archivo, const QString &rutina)
{
    if (!lector.Abre(archivo))
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encontró el archivo ") + archivo, rutina);
    if (lector.CantidadLineas() > kMaxLineas)
        throw vb::Error(vb::ErrOverflow,
                        QStringLiteral("Desbordamiento: el archivo %1 tiene más de %2 líneas, más de las que toma "
                                       "una importación")
                            .arg(archivo)
                            .arg(kMaxLineas),
                        rutina);
    if (lector.LineaLarga() > 0)
        throw vb::Error(vb::ErrOverflow,
                        QStringLiteral("Desbordamiento: la línea %1 del archivo tiene más de %2 caracteres")
                            .arg(lector.LineaLarga())
                            .arg(kMaxLargoLinea),
                        rutina);
}

bool Lector::Llena()
{
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    const QByteArray mas = f_.read(kBloque);
    buf_ += mas;
    return !mas.isEmpty();
}

bool Lector::Siguiente(QString &linea)
{
    qsizetype desde = pos_;
    for (;;) {
        if (saltaLF_ && pos_ < buf_.size()) {
            if (buf_.at(pos_) == '\n')
                ++pos_;
            saltaLF_ = false;
            desde = pos_;
        }
        qsizetype i = desde;
        const qsizetype n = buf_.size();
        while (i < n && buf_.at(i) != '\r' && buf_.at(i) != '\n')
            ++i;
        if (i < n) {
            const QByteArrayView crudo(buf_.constData() + pos_, i - pos_);
            linea = utf8_ ? QString::fromUtf8(crudo) : win1252::Decode(crudo.toByteArray());
            saltaLF_ = buf_.at(i) == '\r';
            pos_ = i + 1;
            return true;
        }
        const qsizetype leidos = n - pos_;
        if (!Llena()) {
            if (saltaLF_ || pos_ >= buf_.size())
                return false;
            const QByteArrayView crudo(buf_.constData() + pos_, buf_.size() - pos_);
            linea = utf8_ ? QString::fromUtf8(crudo) : win1252::Decode(crudo.toByteArray());
            pos_ = buf_.size();
            return true;
        }
        desde = pos_ + leidos;
    }
}

} // namespace colector

// What one run of the import carries from line to line.
struct FrmMvStock::LecturaColector {
    QString tipo;          // "CDC", or anything else read as "CC"
    QString separador;
    bool lectorBarras = false;
    float leidos = 0;      // lines whose code passed the validation
    double suma = 0;       // their quantities as read from the file
    int numero = 0;        // number of the line in the file, for error texts
    QElapsedTimer pintado; // since the progress strip was last painted
    // The progress of the last line, while the strip is not painted: the
    // count, the sum and the code, written into the strip at the end.
    struct Progreso {
        float leidos;
        double suma;
        QString codigo;
    };
    std::optional<Progreso> progreso;
    std::function<void(const vb::Step &)> paso;
    // A line's own statements: Ignore on their error box passes the line
    // over (LineaIgnorada) instead of running the statement again.
    std::function<void(const vb::Step &)> pasoLinea;
    int fila = -1;  // the grid row the line at hand writes, until it adds the next one
};

namespace {

const QString kRefusado = QStringLiteral("ERROR *******************");
const QColor kCian(0, 255, 255);  // &HFFFF00

void Informe(const QString &linea)
{
    QString extension = QStringLiteral(".txt");
    QString archivo;
    ModGlobal::GenTmp(2, linea, extension, archivo);
}

// A line not taken because it cannot be read as a read: the report names it
// by its number and text, so the operator can find it and key it in.
void InformeIlegible(qint64 numero, const QString &linea, const QString &motivo)
{
    Informe(QStringLiteral("Error linea %1 ilegible: ").arg(numero) + linea + QStringLiteral(" // ") + motivo +
            QStringLiteral(" /"));
}

// While a file is imported every read's code and quantity passes through
// the grid's editor, which nobody sees then: it keeps each text without
// laying it out for display. Shown meanwhile (by a dialog of a line's check,
// or its window shown), it shows its text again before it is painted.
class EditorSinEco : public QObject {
public:
    explicit EditorSinEco(QLineEdit *editor)
    {
        if (!editor || editor->isVisible() || editor->echoMode() != QLineEdit::Normal)
            return;
        editor_ = editor;
        sugerencias_ = editor->inputMethodHints();
        editor->installEventFilter(this);
        editor->setEchoMode(QLineEdit::NoEcho);
    }
    ~EditorSinEco() override { Restaura(); }
    EditorSinEco(const EditorSinEco &) = delete;
    EditorSinEco &operator=(const EditorSinEco &) = delete;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == editor_ && evento->type() == QEvent::Show)
            Restaura();
        return false;
    }

private:
    void Restaura()
    {
        const QPointer<QLineEdit> editor = std::exchange(editor_, nullptr);
        if (!editor)
            return;
        editor->removeEventFilter(this);
        editor->setEchoMode(QLineEdit::Normal);
        editor->setInputMethodHints(sugerencias_);
    }

    QPointer<QLineEdit> editor_;
    Qt::InputMethodHints sugerencias_;
};

// The operator answered Ignore on the error box of a line's statement.
struct LineaIgnorada {
    QString motivo;
};

// The loaders' rule for one line's statement, but Ignore passes the line over.
void PasoDeLinea(const vb::Step &paso, const std::function<void()> &alFallar)
{
    std::optional<QString> ignorada;
    const bool completo = vb::RunSteps({paso}, [&](const vb::Error &e) {
        if (alFallar)
            vb::TrySilently(alFallar);
        const int r = BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Especial"));
        if (r == vb::RespIgnorar)
            ignorada = e.Description;
        return r == vb::RespReintentar ? r : int(vb::RespAbortar);
    });
    if (ignorada)
        throw LineaIgnorada{*ignorada};
    if (!completo)
        throw carga::Abandono{};
}

} // namespace

void FrmMvStock::ImportarDatos(QString &Archivo)
{
    carga::EnCurso enCurso(lCargando);
    if (!enCurso.libre())
        return;
    auto &fn = BriscaNet2::Funciones();
    QString descripcion, tipo, separador;
    Stock::ObtieneFormatoImportacion(descripcion, tipo, separador);

    if (Archivo.isEmpty()) {
        const int r = ui::MsgBox(QStringLiteral("Este proceso toma el contenido del archivo de texto seleccionado para "
                                                "ingresarlo a la grilla") +
                                     QStringLiteral("\r\n") + descripcion,
                                 ui::vbYesNo, QStringLiteral("Atención"));
        if (r != ui::vbYes)
            return;
        if (!oDialogoArchivo)
            oDialogoArchivo = std::make_unique<BriscaNet2::ClsDialogoArchivo>();
        oDialogoArchivo->Filtro = QStringLiteral("Archivos de Texto|*.Txt;");
        oDialogoArchivo->Titulo = QStringLiteral("Buscar Archivos");
        oDialogoArchivo->IndiceFiltro = 1;
        oDialogoArchivo->CancelaConError = true;
        oDialogoArchivo->MuestraAbrir();
        Archivo = oDialogoArchivo->NombreArchivo;
        if (Archivo.isEmpty())
            return;
    }

    const Qt::CheckState modoBarras = ChkCodigoBarra->checkState();
    MemoriaImportacion memoria;
    memoriaImportacion_ = &memoria;
    const auto olvida = qScopeGuard([this] { memoriaImportacion_ = nullptr; });
    LecturaColector l;
    l.tipo = tipo;
    l.separador = separador;
    memoria.lectura = &l;
    l.lectorBarras = modoBarras != Qt::Unchecked;
    const auto alFallar = [this, &l] {
        l.progreso.reset();
        LblMensaje->setText(QString());
        lImportando = false;
    };
    l.paso = [alFallar](const vb::Step &s) { carga::Paso(s, alFallar); };
    l.pasoLinea = [alFallar](const vb::Step &s) { PasoDeLinea(s, alFallar); };
    pImportacionAbandonada = false;
    try {
        l.paso([&] {
            // The lines already on the grid stay (typed ones, or those of a
            // voucher the confirmation found stored under its request's
            // number), and the reads follow them: cutting the grid back would
            // drop a person's lines and write the first read over another.
            if (!vb::Trim(MSFlexGrid2->TextMatrix(MSFlexGrid2->Rows() - 1, colArticulo)).isEmpty())
                MSFlexGrid2->SetRows(MSFlexGrid2->Rows() + 1);
        });
        fn.RelojEspera(1);
        colector::Lector lector;
        l.paso([&] { colector::AbreArchivo(lector, Archivo, QStringLiteral("ImportarDatos")); });
        l.paso([&] {
            QString extension = QStringLiteral(".txt");
            QString informe;
            ModGlobal::GenTmp(1, QStringLiteral("Resultado importacion archivo: ") + Archivo, extension, informe);
            Informe(QStringLiteral("Inicio: ") + vb::CStr(ModGlobal::FechaServidor()));
        });
        QString linea;
        {
            // The lines' reads share one read snapshot while nothing is
            // written. The window keeps what a line's steps read again (the
            // import's memory); the rows of every read kept as well would be
            // copied for lines that never come back.
            const ado::ReadScope lecturas(gBaseDatos().gCnn());
            // The grid's view hears of the lines' cells once, at the end.
            const vb::MSFlexGrid::Lote celdas(*MSFlexGrid2);
            const EditorSinEco sinEco(txtEdit2);
            for (;;) {
                bool hay = false;
                l.paso([&] { hay = lector.Siguiente(linea); });
                if (!hay)
                    break;
                ++l.numero;
                const float leidos = l.leidos;
                const double suma = l.suma;
                try {
                    ImportaLineaColector(l, linea);
                } catch (const LineaIgnorada &ignorada) {
                    // Nothing of the line stays: its row is emptied for the
                    // next line and it is neither counted nor summed.
                    l.leidos = leidos;
                    l.suma = suma;
                    auto &g = *MSFlexGrid2;
                    l.paso([&] {
                        if (l.fila >= 1 && l.fila == g.Rows() - 1)
                            for (int c = 0; c < g.Cols(); ++c)
                                g.SetTextMatrix(l.fila, c, QString());
                        Informe(QStringLiteral("Error linea %1 ignorada: ").arg(l.numero) + linea +
                                QStringLiteral(" // ") + ignorada.motivo + QStringLiteral(" /"));
                    });
                }
                l.fila = -1;
            }
        }
        MuestraPendiente();
        // The import is over: the strip keeps what was read and no longer
        // asks the operator to wait.
        if (LblMensaje->isVisible() || !LblMensaje->text().isEmpty()) {
            LblMensaje->setText(QStringLiteral("LEIDOS: ") + vb::CStrSng(l.leidos) + QStringLiteral(" Suma Cantidad: ") +
                                vb::FigureText(l.suma));
            AjustaPie();
        }
        lImportando = false;
        ChkCodigoBarra->setCheckState(modoBarras);
        l.paso([&] {
            Informe(QStringLiteral(" "));
            Informe(QStringLiteral("PROCESO FINALIZADO ") + vb::CStr(ModGlobal::FechaServidor()));
            Informe(QString());
            Informe(QStringLiteral("LEIDOS: ") + vb::CStrSng(l.leidos) + QStringLiteral(" Suma Cantidad: ") +
                    vb::FigureText(l.suma));
            QString extension = QStringLiteral(".txt");
            QString informe;
            ModGlobal::GenTmp(3, QString(), extension, informe);
        });
        if (!pLlamadaInterna)
            ui::MsgBox(QStringLiteral("Proceso Completado!") + QStringLiteral("\r\n") +
                           QStringLiteral("Puede ver un informe en el archivo de texto recien abierto"),
                       ui::vbOKOnly);
        fn.RelojEspera(0);
    } catch (const carga::Abandono &) {
        // The rows imported so far stay in the grid; the unfinished report
        // stays on disk as far as it was written (every line is flushed).
        pImportacionAbandonada = true;
        MuestraPendiente();
        lImportando = false;
        fn.RelojEspera(0);
    }
}

void FrmMvStock::MuestraProgreso(LecturaColector &l)
{
    if (const auto p = std::exchange(l.progreso, std::nullopt)) {
        LblMensaje->setText(QStringLiteral("LEIDOS: ") + vb::CStrSng(p->leidos) + QStringLiteral(" Suma Cantidad: ") +
                            vb::FigureText(p->suma) + QStringLiteral(" ... ESPERE POR FAVOR...") + p->codigo);
        AjustaPie();
    }
}

void FrmMvStock::ImportaLineaColector(LecturaColector &l, const QString &Linea)
{
    auto &fn = BriscaNet2::Funciones();
    auto &g = *MSFlexGrid2;
    const auto mantieneALaVista = [&] {
        l.paso([&] {
            // A grid not on the screen has no view to keep; the grid scrolls
            // no further than its last row.
            if (g.isVisible() && vb::Height(&g) < g.CellTop() + g.CellHeight() && g.TopRow() + 1 < g.Rows())
                g.SetTopRow(g.TopRow() + 1);
        });
    };
    const QStringList partes = colector::Campos(Linea, l.separador);
    if (partes.size() < 2) {
        mantieneALaVista();
        return;
    }
    const auto ilegible = [&](const QString &motivo) {
        l.paso([&] { InformeIlegible(l.numero, Linea, motivo); });
        mantieneALaVista();
    };
    if (lModoSolicitud) {
        // The request first: another request's line is passed over whatever
        // else it holds. A line whose request cannot be read may hold a read
        // of this one: the report names it.
        const colector::Solicitud s = colector::LeeSolicitud(partes, l.separador);
        if (s.estado != colector::Solicitud::Numero) {
            ilegible(colector::ErrorSolicitud(s, partes, l.numero, QStringLiteral("ImportarDatos")).Description);
            return;
        }
        if (s.numero != pNroSolicitud) {
            mantieneALaVista();
            return;
        }
    } else if (l.separador == QLatin1String(",") && partes.size() > (l.tipo == QLatin1String("CDC") ? 3 : 2)) {
        // Fields beyond the layout's: the quantity may hold the decimal comma.
        ilegible(QStringLiteral("tiene %1 campos separados por comas; una cantidad con coma decimal no se lee en ese "
                                "formato")
                     .arg(partes.size()));
        return;
    }
    // A line the collector cannot have written: the error names it.
    if (colector::TieneBytesNulos(Linea))
        l.pasoLinea([&] {
            throw vb::Error(vb::ErrTypeMismatch,
                            QStringLiteral("No coinciden los tipos: la línea %1 del archivo tiene caracteres NUL o DEL")
                                .arg(l.numero),
                            QStringLiteral("ImportarDatos"));
        });
    QString codigo, descripcion, textoCantidad;
    l.pasoLinea([&] {
        // The error names the line, so the operator can find it in the file.
        const auto campo = [&](int i) {
            if (i >= partes.size())
                throw vb::Error(vb::ErrSubscript,
                                QStringLiteral("Subíndice fuera del intervalo: la línea %1 del archivo tiene %2 campos")
                                    .arg(l.numero)
                                    .arg(partes.size()),
                                QStringLiteral("ImportarDatos"));
            return fn.LimpiaTexto(partes.at(i));
        };
        descripcion.clear();
        if (lModoSolicitud) {
            codigo = campo(0);
            textoCantidad = campo(1);
        } else if (l.tipo == QLatin1String("CDC")) {
            codigo = campo(0);
            descripcion = campo(1);
            textoCantidad = campo(2);
        } else {
            codigo = campo(0);
            textoCantidad = campo(1);
        }
    });
    l.pasoLinea([&] { g.SetRow(g.Rows() - 1); });
    codigo = vb::Trim(codigo);
    if (codigo.isEmpty()) {
        mantieneALaVista();
        return;
    }
    // The file's quantity as the grid reads a typed one ("1,5" and "1.5"
    // alike, "1.000" as 1), kept as a double: 1234567,89 stays whole. A text
    // it cannot read is no read, and the report names its line.
    if (!stocktexto::EsCantidad(textoCantidad)) {
        ilegible(QStringLiteral("la cantidad \"%1\" no es un número").arg(vb::Trim(textoCantidad)));
        return;
    }
    const double cantidad = stocktexto::LeeCantidad(textoCantidad);
    // A stored quantity keeps four decimals: one with more would not be
    // stored as the collector wrote it.
    const double diezMilesimos = cantidad * 10000.0;
    if (std::abs(diezMilesimos - std::round(diezMilesimos)) > 1e-6 * std::max(1.0, std::abs(diezMilesimos))) {
        ilegible(QStringLiteral("la cantidad \"%1\" tiene más de 4 decimales, más de los que se registran")
                     .arg(vb::Trim(textoCantidad)));
        return;
    }
    const int fila = g.Row();
    l.fila = fila;
    l.pasoLinea([&] {
        lImportando = true;
        txtEdit2->setText(codigo);
        vb::SetDataField(txtEdit2, QStringLiteral("idarticulo"));
        lHayError = false;
        g.SetTextMatrix(fila, colArticulo, codigo);
        CampoValida(txtEdit2);
    });
    if (lHayError) {
        l.pasoLinea([&] {
            g.SetTextMatrix(fila, colDescripcion, kRefusado);
            g.SetTextMatrix(fila, colUnidad, QString());
            g.SetTextMatrix(fila, colCantidad, QString());
            g.SetCellBackColor(fila, colDescripcion, kCian);
            g.SetCol(colCantidad);
            g.SetRow(g.Rows() - 1);
            g.SetRows(g.Rows() + 1);
            Informe(QStringLiteral("Error articulo: ") + codigo + QStringLiteral(" ") + descripcion +
                    QStringLiteral(" // Verifique en el maestro de articulos si tiene Unidad de medida, o estan "
                                   "completos los datos basicos /"));
        });
    } else {
        // The file's description, when it gives one; else the article's, as
        // the code check wrote it: the quantity check below may open the lot
        // dialog, which names the line by its code and description.
        l.pasoLinea([&] {
            if (!vb::Trim(descripcion).isEmpty())
                g.SetTextMatrix(fila, colDescripcion, vb::Trim(descripcion));
        });
        l.leidos += 1;
        // A quantity the check refuses stays on its line, marked as a missing
        // article is, for the operator to correct: the save refuses it as it is.
        const auto validaCantidad = [&](double valor) {
            bool cantidadRechazada = false;
            const QString q = vb::FigureText(valor);
            l.pasoLinea([&] { cantidadRechazada = !TecleaCantidadCargada(fila, q); });
            if (cantidadRechazada)
                l.pasoLinea([&] {
                    g.SetCellBackColor(fila, colDescripcion, kCian);
                    g.SetCellBackColor(fila, colCantidad, kCian);
                    Informe(QStringLiteral("Error cantidad: ") + codigo + QStringLiteral(" ") + descripcion +
                            QStringLiteral(" ") + q + QStringLiteral(" // ") + MensajeValidacion + QStringLiteral(" /"));
                });
        };
        // A size family's own code: its size dialog may put the sizes given
        // on the line's row and below it, each a line of its own; the read's
        // article is then on none of them.
        const QString delCodigo = g.TextMatrix(fila, colArticulo);
        validaCantidad(cantidad);
        const bool enTalles = g.TextMatrix(fila, colArticulo) != delCodigo;
        l.suma += cantidad;
        double cantidadLeida = 0;
        vb::Currency importeLeido;
        QString loteLeido;
        std::shared_ptr<ado::Recordset> rs;
        bool encontrado = false;
        l.pasoLinea([&] {
            cantidadLeida = 0;
            importeLeido = vb::Currency();
            loteLeido.clear();
            QString cod = codigo;
            bool barras = l.lectorBarras;
            QString desc, unidadBase;
            encontrado = BuscaArticulo(cod, rs, barras, desc, unidadBase, cantidadLeida, importeLeido, loteLeido);
        });
        if (enTalles) {
            // Written as the same line typed leaves them: nothing of the
            // read goes over the first size.
        } else if (!encontrado) {
            l.pasoLinea([&] {
                Informe(QStringLiteral("Error articulo INEXISTENTE : ") + codigo + QStringLiteral(" ") + descripcion +
                        QStringLiteral(" // Darlo de alta en el maestro de articulos  /"));
                g.SetTextMatrix(fila, colDescripcion, vb::Trim(descripcion));
                g.SetTextMatrix(fila, colUnidad, QStringLiteral("Inexistente"));
                g.SetCellBackColor(fila, colDescripcion, kCian);
            });
        } else {
            const ado::Recordset &a = *rs;
            l.pasoLinea([&] { g.SetTextMatrix(fila, colArticulo, vb::Trim(carga::Campo(a, QStringLiteral("IdArticulo")))); });
            // One in front of the code ("3*TORN") beyond what the posting
            // writes is refused as the file's would be, never carried on.
            if (cantidadLeida != 0 && !mvstock::CantidadFueraDeRango(cantidadLeida).isEmpty())
                validaCantidad(cantidadLeida);
            else if (cantidadLeida != 0)
                l.pasoLinea([&] {
                    EspecialPDV(cantidadLeida);
                    // The base-unit quantity follows, as after a typed code.
                    MuestraMarca();
                });
            if (importeLeido != vb::Currency())
                l.pasoLinea([&] { g.SetTextMatrix(fila, colImporte, ModGlobal::FmtMoneda(vb::CStr(importeLeido), -1, false)); });
            if (!vb::Trim(loteLeido).isEmpty())
                l.pasoLinea([&] {
                    g.SetTextMatrix(fila, colNroLote, QStringLiteral("|") + loteLeido + QChar(0xFF) + QStringLiteral("|"));
                    g.SetTextMatrix(fila, colNroSerie, QStringLiteral("|1|"));
                });
            l.pasoLinea([&] {
                const QString desc = vb::Trim(carga::Campo(a, QStringLiteral("Descripcion")));
                const QString presentacion = vb::Trim(carga::Campo(a, QStringLiteral("Presentacion")));
                g.SetTextMatrix(fila, colDescripcion, desc);
                g.SetTextMatrix(fila, LineaArticulo::Presentacion, presentacion);
                const QString tipoArt = DescripcionTipoArticulo(carga::Campo(a, QStringLiteral("idTipo")));
                g.SetTextMatrix(fila, LineaArticulo::DescripcionTipo, tipoArt);
                if (lTipoArtEnDescripcion)
                    g.SetTextMatrix(fila, colDescripcion,
                                    vb::Trim(desc + QStringLiteral(" (") + vb::Trim(tipoArt) + QStringLiteral(") ") +
                                             presentacion));
                if (ModGlobal::gAsignaLoteIng) {
                    g.SetTextMatrix(fila, colPideLote, QStringLiteral("-1"));
                    if (!carga::EsNulo(a, QStringLiteral("NO_CONTROLA_STOCK")) &&
                        carga::Bandera(a.Value(QStringLiteral("NO_CONTROLA_STOCK"))) == QLatin1String("-1"))
                        g.SetTextMatrix(fila, colPideLote, QStringLiteral("-0"));
                }
                if (vb::Trim(g.TextMatrix(fila, colCantidad)).isEmpty())
                    g.SetTextMatrix(fila, colCantidad, QStringLiteral("1"));
                QLineEdit *deposito = Campo(QStringLiteral("IdDeposito"));
                if (pEsTransferencia || vb::Trim(g.TextMatrix(fila, colDeposito)).isEmpty())
                    g.SetTextMatrix(fila, colDeposito, deposito ? deposito->text() : QString());
                g.SetCol(colCantidad);
                g.SetRow(g.Rows() - 1);
                g.SetRows(g.Rows() + 1);
            });
        }
    }
    l.pasoLinea([&] {
        LblMensaje->setVisible(true);
        l.progreso = LecturaColector::Progreso{l.leidos, l.suma, codigo};
        // Painted at once, as the import lets no window events run; a few
        // times a second is as much as the operator can read. The text of a
        // line not painted waits for the next one painted or for the end.
        if (LblMensaje->isVisible() && (!l.pintado.isValid() || l.pintado.elapsed() >= 100)) {
            MuestraProgreso(l);
            LblMensaje->repaint();
            l.pintado.start();
        }
    });
    mantieneALaVista();
}
