// Every road that hands a document's lines to the stock window (a model, an
// origin voucher, a collector file, the item lookup's basket by F2, by
// "Aceptar y Cerrar" and as a draft called back by its name) adds them after
// the lines already there and keeps the figure the document gave. A line
// whose lot or serial dialog is left stays as the road wrote it (code, unit,
// quantity) and the save refuses it by name; opened and confirmed as it
// stands, it stores what the same line typed and answered alike stores.
#include "CargaComoTecleadaFixture.h"

#include "shell/ModGlobal_Files.h"
#include "stock/Stock_Texto.h"
#include "traceability/FrmSexoTalleColor.h"
#include "vb/FigureText.h"

#include <QCheckBox>
#include <QFile>

#include <cstdlib>
#include <deque>
#include <functional>

namespace {

class CargaDocumentoTest : public LineaDejadaTest {
protected:
    enum class Cargador { Modelo, Origen, Colector, F2, AceptarYCerrar, Borrador };
    enum class Dialogo { Acepta, Parte, Esc, Cancelar };
    static constexpr Cargador kCargadores[] = {Cargador::Modelo, Cargador::Origen,         Cargador::Colector,
                                               Cargador::F2,     Cargador::AceptarYCerrar, Cargador::Borrador};
    static constexpr Dialogo kDialogos[] = {Dialogo::Acepta, Dialogo::Parte, Dialogo::Esc, Dialogo::Cancelar};

    static std::string Nombre(Cargador c)
    {
        const char *nombres[] = {"model", "origin", "collector", "basket F2", "Aceptar y Cerrar", "draft"};
        return nombres[int(c)];
    }
    static std::string Nombre(Dialogo d)
    {
        const char *nombres[] = {"answered", "partly", "Esc", "Cancelar"};
        return nombres[int(d)];
    }
    static bool EsCesta(Cargador c)
    {
        return c == Cargador::F2 || c == Cargador::AceptarYCerrar || c == Cargador::Borrador;
    }
    static bool Deja(Dialogo d) { return d == Dialogo::Esc || d == Dialogo::Cancelar; }

    void SetUp() override
    {
        LineaDejadaTest::SetUp();
        // A collector file's report is opened by no program here.
        ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
    }
    void TearDown() override
    {
        ModGlobal::setAbreArchivoHook(nullptr);
        LineaDejadaTest::TearDown();
    }

    QString Datos() const override
    {
        return LineaDejadaTest::Datos() + L(R"(
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (9, 'DOCUMENTO', 'DOCUMENTO', 'VS', '1', '', '1');
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000080X');
)");
    }

    // The lot or serial dialog the next line opens answered as `d`: taken
    // as it proposes (an exit's serials one a row), half of the first row's
    // figure with the line's quantity adjusted to it ("Ajustar" Yes), or left.
    void Contesta(Dialogo d)
    {
        testsupport::ScriptedOperator *o = ops;
        ops->answerModal([d, o](QDialog *dialogo) {
            auto *w = DialogoDeLotes(dialogo);
            if (!w)
                return int(QDialog::Rejected);
            if (Deja(d)) {
                LineaDejadaTest::Deja(w, w->MSFlexGrid1, w->CmdCancelar,
                                      d == Dialogo::Esc ? Respuesta::Esc : Respuesta::Cancelar);
                return w->result();
            }
            const auto figura = [w](int fila, const QString &texto) {
                w->MSFlexGrid1->SetRowCol(fila, int(ColumnaLotes::Cantidad));
                Tecla(w->MSFlexGrid1, Qt::Key_unknown, texto.left(1));
                for (QChar c : texto.mid(1))
                    Tecla(w->TxtEdit, Qt::Key_unknown, QString(c));
                Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            };
            if (w->EsSerie) {
                const int piezas = d == Dialogo::Parte ? 1 : int(std::lround(w->Cantidad));
                for (int k = 1; k <= piezas; ++k)
                    figura(k, L("1"));
            } else if (d == Dialogo::Parte) {
                figura(1, vb::FigureText(w->Cantidad / 2));
            }
            if (d == Dialogo::Parte)
                o->msgAnswers.push_front(ui::vbYes);  // "¿Desea Ajustar la Cantidad Solicitada ...?"
            w->CmdAceptar->click();
            return w->result();
        });
    }

    // The document's lines where its road reads them. A collector file
    // names no unit: its figures are in the article's own.
    void Documento(Cargador c, const std::vector<Pieza> &lineas)
    {
        if (c == Cargador::Modelo) {
            Ejecuta(L("DELETE FROM V_CPTES_MODELO_DET WHERE IdCpteModelo = 9"));
            for (const Pieza &p : lineas)
                Ejecuta(L("INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
                          "(9, '%1', '%2', %3)")
                            .arg(L(p.codigo), L(p.unidad), QString(L(p.cantidad)).replace(L(","), L("."))));
        } else if (c == Cargador::Origen) {
            Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000080X'"));
            int secuencia = 0;
            for (const Pieza &p : lineas)
                Ejecuta(L("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad) "
                          "VALUES ('OT', '000100000080X', %1, '%2', '%3', %4)")
                            .arg(++secuencia)
                            .arg(L(p.codigo), L(p.unidad), QString(L(p.cantidad)).replace(L(","), L("."))));
        } else if (c == Cargador::Colector) {
            QFile archivo(home() + L("/lecturas.txt"));
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (const Pieza &p : lineas)
                archivo.write((L(p.codigo) + L("\t") + L(p.codigo) + L("\t") + L(p.cantidad) + L("\r\n")).toLatin1());
        }
    }
    // The road run on the window as it stands: the document's lines
    // handed over, each dialog they open answered in turn (`contesta`
    // queues the answers of dialogs of other kinds).
    void Entrega(Cargador c, const std::vector<Pieza> &lineas, const std::vector<Dialogo> &respuestas, bool barras,
                 const std::function<void()> &contesta = {})
    {
        FrmConsArticulos *cesta = nullptr;
        if (EsCesta(c)) {
            ArmaCesta(lineas, c == Cargador::Borrador, cesta);
            ASSERT_FALSE(HasFatalFailure());
        } else {
            Documento(c, lineas);
            ASSERT_FALSE(HasFatalFailure());
        }
        f->ChkCodigoBarra->setChecked(barras);
        ops->clear();
        for (Dialogo d : respuestas)
            Contesta(d);
        if (contesta)
            contesta();
        switch (c) {
        case Cargador::Modelo:
            f->CargarModelo(L("DOCUMENTO"));
            f->ChkCodigoBarra->setChecked(barras);  // the model ticks it; the operator may untick it
            break;
        case Cargador::Origen:
            Texto("TC_Origen", L("OT"));
            Texto("SUCURSAL_O", L("0001"));
            Texto("NUMERO_O", L("00000080"));
            Texto("LETRA_O", L("X"));
            ops->answerMsg(ui::vbOK);  // "Proceso Completado!"
            f->CmdCargarOrigen_Click();
            break;
        case Cargador::Colector: {
            QString ruta = home() + L("/lecturas.txt");
            f->pLlamadaInterna = true;  // no closing box
            f->ImportarDatos(ruta);
            f->pLlamadaInterna = false;
            break;
        }
        case Cargador::AceptarYCerrar:
            cesta->CmdAceptaCierra->click();
            testsupport::VaciaCola();
            // The basket closed is gone before the operator can open the
            // next one, as the event loop deletes it on its way back.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        default:
            EntregaCesta(*cesta);
        }
        EXPECT_EQ(ops->pending(), 0u) << Mensajes().toStdString();
    }

    // The grid's lines that hold an article: code|unit|quantity.
    QStringList Escritas() const
    {
        QStringList l;
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, 0).trimmed().isEmpty())
                l << QStringList{g.TextMatrix(r, 0).trimmed(), g.TextMatrix(r, 5).trimmed(), g.TextMatrix(r, 8).trimmed()}
                         .join(L("|"));
        return l;
    }
    static QStringList Textos(const std::vector<Pieza> &piezas)
    {
        QStringList l;
        for (const Pieza &p : piezas)
            l << QStringList{L(p.codigo), L(p.unidad), L(p.cantidad)}.join(L("|"));
        return l;
    }
    // The grid's lines that hold an article, as `Lineas` shows them.
    QStringList LineasConArticulo(const QStringList &lineas) const
    {
        QStringList l;
        for (const QString &linea : lineas)
            if (!linea.section(L("\t"), 0, 0).isEmpty())
                l << linea;
        return l;
    }
    // The rows of line `fila` (counting those that hold an article) opened at
    // their quantity and confirmed with Enter: as they stand, or with the
    // figure typed over.
    void Confirma(int linea, const QString &tecleado)
    {
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        int fila = 0, vistas = 0;
        for (int r = 1; r < g.Rows() && !fila; ++r)
            if (!g.TextMatrix(r, 0).trimmed().isEmpty() && vistas++ == linea)
                fila = r;
        ASSERT_GT(fila, 0);
        TecleaEnGrilla(fila, 8, tecleado.isEmpty() ? L("\r\r") : tecleado + L("\r"));
    }
    // The save of road `a` met and stored what the typed `b` did: its boxes
    // (but the total of a confirmation that counts a left line's figure,
    // `dejada`), its rows but their sequence, and the balance. Rows loaded
    // from an origin name it; the same lines typed name none.
    static void MismoGuardado(const Vuelta &a, const Vuelta &b, Cargador c, bool dejada = false)
    {
        EXPECT_EQ(dejada ? a.grabacion.mid(1) : a.grabacion, dejada ? b.grabacion.mid(1) : b.grabacion);
        EXPECT_EQ(a.grabacion.size(), b.grabacion.size());
        EXPECT_EQ(a.renglones.size(), b.renglones.size());
        for (qsizetype i = 0; i < std::min(a.renglones.size(), b.renglones.size()); ++i) {
            QStringList r = a.renglones[i].split(L("|")).mid(1);
            if (c == Cargador::Origen) {
                EXPECT_EQ(r.mid(17, 2), (QStringList{L("OT"), L("000100000080X")})) << "row " << i + 1;
                r[17] = r[18] = L("<null>");
            }
            EXPECT_EQ(r, b.renglones[i].split(L("|")).mid(1)) << "row " << i + 1;
        }
        EXPECT_NEAR(a.saldo, b.saldo, 1e-9);
    }
    static QStringList SinCierre(QStringList avisos)
    {
        avisos.removeAll(L("Proceso Completado!"));
        return avisos;
    }
};

// One line of a document (a lot in units, a lot in boxes, two serials)
// beside two lines without dialogs, and alone, through every road, its
// dialog answered, partly answered with the quantity adjusted, left with Esc
// and with Cancelar, reader mode off and on. The grid shows what the
// document said; the boxes and stored rows are those of the same lines typed
// and answered alike; a line left is refused by name, and once its quantity
// cell is confirmed as it stands and its lots taken, it stores the document's
// figure, as the same line typed again does.
TEST_F(CargaDocumentoTest, EveryRoadKeepsTheDocumentsFigureWhateverItsDialogIsAnswered)
{
    struct Forma {
        const char *nombre;
        Pieza documento;   // as the document gives it
        Pieza articulo;    // in the article's own unit, as a model, an origin or a collector writes it
        double movido;     // what the line answered in full moves, in the article's unit
        double antes;      // the article's balance before
    };
    const Forma formas[] = {
        {"lot", {"LIJA", "UN", "3"}, {"LIJA", "UN", "3"}, -3, 60},
        {"lot in boxes", {"LIJA", "CJ", "1"}, {"LIJA", "UN", "10"}, -10, 60},
        {"serials", {"SERIE", "UN", "2"}, {"SERIE", "UN", "2"}, -2, 2},
    };
    const Pieza antes{"TORN", "UN", "2"}, despues{"TUERCA", "UN", "1"};
    const QString tc = L("VS");

    struct Tecleo {
        Vuelta cargada, completada;
    };
    std::map<std::string, Tecleo> tecleos;  // the typed road of a shape, answer, mode and company
    int caso = 0;
    for (Cargador cargador : kCargadores) {
        for (Dialogo d : kDialogos) {
            for (const bool barras : {false, true}) {
                for (const bool sola : {false, true}) {
                    const Forma &fo = formas[caso++ % std::size(formas)];
                    SCOPED_TRACE(Nombre(cargador) + ", " + fo.nombre + ", " + Nombre(d) +
                                 (barras ? ", reader mode" : "") + (sola ? ", alone" : ""));
                    const Pieza escrita = EsCesta(cargador) ? fo.documento : fo.articulo;
                    const Pieza leida = cargador == Cargador::Colector ? fo.articulo : fo.documento;
                    std::vector<Pieza> documento{leida}, escritas{escrita};
                    if (!sola) {
                        documento = {antes, leida, despues};
                        escritas = {antes, escrita, despues};
                    }
                    const QString articulo = L(fo.documento.codigo);
                    const int linea = sola ? 0 : 1;

                    // The same lines typed by hand and answered alike.
                    const std::string clave =
                        Textos(escritas).join(L(" ")).toStdString() + Nombre(d) + (barras ? ", reader mode" : "");
                    if (!tecleos.count(clave)) {
                        Tecleo t;
                        Existencias();
                        Nuevo(tc, "00000003");
                        f->ChkCodigoBarra->setChecked(barras);
                        Contesta(d);
                        TecleaPiezas(escritas);
                        t.cargada.avisos = ops->prompts();
                        EXPECT_EQ(ops->pending(), 0u);
                        Guarda(tc, "00000003", articulo, t.cargada);
                        if (Deja(d)) {
                            Contesta(Dialogo::Acepta);
                            Confirma(linea, L(escrita.cantidad));
                            Guarda(tc, "00000003", articulo, t.completada);
                        }
                        f->InicializaGrids();
                        ASSERT_FALSE(HasFatalFailure());
                        tecleos[clave] = t;
                    }
                    const Tecleo &tecleo = tecleos[clave];

                    Existencias();
                    Nuevo(tc, "00000002");
                    Entrega(cargador, documento, {d}, barras);
                    ASSERT_FALSE(HasFatalFailure());
                    const QStringList grilla = Escritas();
                    Vuelta v;
                    v.avisos = ops->prompts();
                    EXPECT_EQ(SinCierre(v.avisos), SinCierre(tecleo.cargada.avisos));
                    Guarda(tc, "00000002", articulo, v);
                    MismoGuardado(v, tecleo.cargada, cargador, Deja(d));
                    const QStringList lineas = LineasConArticulo(v.lineas), tecleadas = LineasConArticulo(tecleo.cargada.lineas);
                    if (d != Dialogo::Parte)
                        EXPECT_EQ(grilla, Textos(escritas));
                    if (!Deja(d)) {
                        // Answered: the line is the typed one, cell by cell, and stored.
                        EXPECT_EQ(lineas, tecleadas);
                        EXPECT_EQ(v.numeros, QStringList{L("VS|00000002")});
                        if (d == Dialogo::Acepta) {
                            EXPECT_NEAR(v.saldo, fo.antes + fo.movido, 1e-9);
                        } else {
                            EXPECT_GT(v.saldo, fo.antes + fo.movido + 1e-9);
                        }
                        f->InicializaGrids();
                        continue;
                    }
                    // Left: the line stays whole as the road wrote it, without
                    // lots; the save refuses it by name and stores nothing.
                    ASSERT_EQ(lineas.size(), tecleadas.size());
                    for (qsizetype i = 0; i < lineas.size(); ++i) {
                        QStringList a = lineas[i].split(L("\t")), b = tecleadas[i].split(L("\t"));
                        if (i == linea) {
                            EXPECT_EQ(a.value(6), L(""));
                            for (int c : {3, 10})  // the quantity and its base figure are the document's
                                a[c] = b[c] = QString();
                        }
                        EXPECT_EQ(a, b) << "line " << i + 1;
                    }
                    EXPECT_TRUE(v.grabacion.value(1).startsWith(L("Falta Informar el Nº de"))) << v.grabacion.join(L(" | ")).toStdString();
                    EXPECT_TRUE(v.renglones.isEmpty());
                    EXPECT_TRUE(v.numeros.isEmpty());
                    EXPECT_NEAR(v.saldo, fo.antes, 1e-9);

                    // Its quantity cell opened and confirmed as it stands, its
                    // lots taken: the document's figure is stored.
                    Contesta(Dialogo::Acepta);
                    Confirma(linea, QString());
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_EQ(Escritas(), Textos(escritas));
                    Vuelta completada;
                    Guarda(tc, "00000002", articulo, completada);
                    MismoGuardado(completada, tecleo.completada, cargador);
                    EXPECT_EQ(completada.numeros, QStringList{L("VS|00000002")});
                    EXPECT_NEAR(completada.saldo, fo.antes + fo.movido, 1e-9);
                    f->InicializaGrids();
                }
            }
        }
    }
}

// Lines already on the window (typed, a model's, an origin's, a collector
// file's) and then a basket of a serial line, a line in kilos and a lot in
// boxes handed over by each of its roads, reader mode off and on: every line
// is kept and the basket's follow, stored as the same lines typed one after
// another.
TEST_F(CargaDocumentoTest, ABasketsLinesAreAddedAfterTheLinesOnTheWindow)
{
    const std::vector<Pieza> antes{{"TORN", "UN", "5"}, {"TUERCA", "UN", "2"}};
    const std::vector<Pieza> cesta{{"SERIE", "UN", "1"}, {"CABLE", "KG", "2"}, {"LIJA", "CJ", "1"}};
    std::vector<Pieza> todas = antes;
    todas.insert(todas.end(), cesta.begin(), cesta.end());
    const QString tc = L("VS");
    enum class Previa { Tecleadas, Modelo, Origen, Colector };
    const std::pair<Previa, const char *> previas[] = {
        {Previa::Tecleadas, "typed"}, {Previa::Modelo, "model"}, {Previa::Origen, "origin"}, {Previa::Colector, "collector"}};
    for (const bool barras : {false, true}) {
        Vuelta tecleada;
        Existencias();
        Nuevo(tc, "00000003");
        f->ChkCodigoBarra->setChecked(barras);
        Contesta(Dialogo::Acepta);
        Contesta(Dialogo::Acepta);
        TecleaPiezas(todas);
        Guarda(tc, "00000003", L("LIJA"), tecleada);
        f->InicializaGrids();
        ASSERT_EQ(tecleada.numeros, QStringList{L("VS|00000003")}) << tecleada.grabacion.join(L(" | ")).toStdString();
        for (const auto &[previa, nombre] : previas) {
            for (Cargador cargador : {Cargador::F2, Cargador::AceptarYCerrar, Cargador::Borrador}) {
                SCOPED_TRACE(std::string(nombre) + " then " + Nombre(cargador) + (barras ? ", reader mode" : ""));
                Existencias();
                Nuevo(tc, "00000002");
                if (previa == Previa::Tecleadas) {
                    f->ChkCodigoBarra->setChecked(barras);
                    TecleaPiezas(antes);
                } else {
                    Entrega(previa == Previa::Modelo    ? Cargador::Modelo
                            : previa == Previa::Origen ? Cargador::Origen
                                                       : Cargador::Colector,
                            antes, {}, barras);
                }
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(Escritas(), Textos(antes));
                Entrega(cargador, cesta, {Dialogo::Acepta, Dialogo::Acepta}, barras);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(Escritas(), Textos(todas));
                Vuelta v;
                Guarda(tc, "00000002", L("LIJA"), v);
                EXPECT_EQ(v.numeros, QStringList{L("VS|00000002")}) << v.grabacion.join(L(" | ")).toStdString();
                MismoGuardado(v, tecleada, previa == Previa::Origen ? Cargador::Origen : cargador);
                f->InicializaGrids();
            }
        }
    }
}

// Documents drawn from a seed (CARGADOCUMENTO_SEMILLA repeats one): one to
// four lines in the article's unit, in boxes, in kilos, with decimals, lots
// in units and in boxes, serials, through any road, a basket after lines
// typed or a model's, every dialog answered, partly answered or left, reader
// mode on or off. Against the same lines typed and answered alike: the grid
// (the left lines showing the document's figure), the save's boxes, every
// stored row and the balance; the left lines then confirmed as they stand
// store what the typed ones store once typed again.
TEST_F(CargaDocumentoTest, RandomDocumentsThroughAnyRoadEndAsTheSameLinesTyped)
{
    unsigned semilla = 131;
    if (const char *dada = std::getenv("CARGADOCUMENTO_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CARGADOCUMENTO_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    struct Forma {
        const char *articulo, *unidad, *propia;
        double factor;  // one of `unidad` in `propia`, the article's own
        int hasta;      // the largest whole figure drawn
        bool dialogo;
    };
    const Forma formas[] = {
        {"TORN", "UN", "UN", 1, 9, false},   {"TORN", "CJ", "UN", 100, 2, false}, {"TUERCA", "UN", "UN", 1, 9, false},
        {"CABLE", "KG", "MT", 2, 3, false},  {"CABLE", "MT", "MT", 1, 9, false},  {"LIJA", "UN", "UN", 1, 6, true},
        {"LIJA", "CJ", "UN", 10, 1, true},   {"SERIE", "UN", "UN", 1, 2, true},
    };
    const QString tc = L("VS");
    std::deque<std::string> textos;  // the figures the pieces point into
    const auto texto = [&textos](const QString &t) { return textos.emplace_back(t.toStdString()).c_str(); };
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const Cargador cargador = kCargadores[azar() % std::size(kCargadores)];
        const bool barras = azar() % 2 == 0;
        // Before a basket: nothing, lines typed, or a model's lines.
        const int previa = EsCesta(cargador) ? int(azar() % 3) : 0;
        std::vector<Pieza> antes;
        if (previa != 0)
            for (int i = 0, n = 1 + int(azar() % 2); i < n; ++i)
                antes.push_back(i == 0 ? Pieza{"TUERCA", "UN", texto(QString::number(1 + azar() % 5))}
                                       : Pieza{"TORN", "UN", texto(QString::number(1 + azar() % 5))});
        std::vector<Pieza> documento, escritas;
        std::vector<Dialogo> respuestas;
        std::vector<int> dejadas;  // the lines left, counted with those before
        bool serie = false;
        for (int i = 0, n = 1 + int(azar() % 4); i < n; ++i) {
            const Forma *fo = &formas[azar() % std::size(formas)];
            while (serie && L(fo->articulo) == L("SERIE"))
                fo = &formas[azar() % std::size(formas)];
            serie = serie || L(fo->articulo) == L("SERIE");
            // Now and then a figure with decimals, where the unit takes one.
            const int decimales = fo->dialogo && fo->factor == 1 ? 0 : int(azar() % 3);
            const double escala = std::pow(10.0, decimales);
            const double q = double(1 + azar() % unsigned(fo->hasta * escala)) / escala;
            const bool enPropia = EsCesta(cargador) || L(fo->unidad) == L(fo->propia);
            const Pieza doc{fo->articulo, cargador == Cargador::Colector ? fo->propia : fo->unidad,
                            texto(vb::FigureText(cargador == Cargador::Colector ? q * fo->factor : q))};
            documento.push_back(doc);
            escritas.push_back(enPropia || cargador == Cargador::Colector
                                   ? doc
                                   : Pieza{fo->articulo, fo->propia, texto(vb::FigureText(q * fo->factor))});
            if (!fo->dialogo)
                continue;
            Dialogo d = kDialogos[azar() % std::size(kDialogos)];
            // Half of one serial is no serial: partly answered is one serial of two.
            if (d == Dialogo::Parte && L(fo->articulo) == L("SERIE") && stocktexto::LeeCantidad(L(escritas.back().cantidad)) < 2)
                d = Dialogo::Acepta;
            respuestas.push_back(d);
            if (Deja(d))
                dejadas.push_back(int(antes.size() + documento.size()) - 1);
        }
        std::string caso = Nombre(cargador) + (barras ? ", reader mode" : "") + ", before " + std::to_string(previa) + ":";
        for (const Pieza &p : documento)
            caso += std::string(" ") + p.codigo + " " + p.unidad + " " + p.cantidad;
        for (Dialogo d : respuestas)
            caso += " / " + Nombre(d);
        SCOPED_TRACE(caso);
        std::vector<Pieza> todas = antes;
        todas.insert(todas.end(), escritas.begin(), escritas.end());

        // Typed by hand.
        Existencias();
        Nuevo(tc, "00000003");
        f->ChkCodigoBarra->setChecked(barras);
        for (Dialogo d : respuestas)
            Contesta(d);
        TecleaPiezas(todas);
        EXPECT_EQ(ops->pending(), 0u);
        const QStringList tecleadas = Escritas();
        Vuelta tecleo, tecleoCompleto;
        tecleo.avisos = ops->prompts();
        Guarda(tc, "00000003", L("LIJA"), tecleo);
        for (int linea : dejadas) {
            Contesta(Dialogo::Acepta);
            Confirma(linea, L(todas[size_t(linea)].cantidad));
        }
        if (!dejadas.empty())
            Guarda(tc, "00000003", L("LIJA"), tecleoCompleto);
        f->InicializaGrids();
        ASSERT_FALSE(HasFatalFailure());

        // Through the road.
        Existencias();
        Nuevo(tc, "00000002");
        if (previa == 1) {
            f->ChkCodigoBarra->setChecked(barras);
            TecleaPiezas(antes);
        } else if (previa == 2) {
            Entrega(Cargador::Modelo, antes, {}, barras);
        }
        ASSERT_FALSE(HasFatalFailure());
        Entrega(cargador, documento, respuestas, barras);
        ASSERT_FALSE(HasFatalFailure());
        // The grid: every line as the road wrote it; one partly answered as
        // the typed one, adjusted to what its dialog gave.
        QStringList esperadas = Textos(todas);
        for (qsizetype i = 0; i < esperadas.size() && i < tecleadas.size(); ++i)
            if (std::find(dejadas.begin(), dejadas.end(), int(i)) == dejadas.end())
                esperadas[i] = tecleadas[i];
        EXPECT_EQ(Escritas(), esperadas);
        Vuelta v, completo;
        v.avisos = ops->prompts();
        EXPECT_EQ(SinCierre(v.avisos), SinCierre(tecleo.avisos));
        Guarda(tc, "00000002", L("LIJA"), v);
        MismoGuardado(v, tecleo, cargador, !dejadas.empty());
        EXPECT_EQ(v.renglones.isEmpty(), !dejadas.empty());
        for (int linea : dejadas) {
            Contesta(Dialogo::Acepta);
            Confirma(linea, QString());
        }
        if (!dejadas.empty()) {
            Guarda(tc, "00000002", L("LIJA"), completo);
            MismoGuardado(completo, tecleoCompleto, cargador);
            EXPECT_FALSE(completo.renglones.isEmpty()) << completo.grabacion.join(L(" | ")).toStdString();
        }
        f->InicializaGrids();
    }
}

}  // namespace

namespace {

// A family of boots kept by size: the base article and one article a size
// (code base|sex|size|colour), six of each in stock. Its line opens the size
// dialog, which the operator answers in full, partly, with nothing, or
// leaves with Cancelar or the window's close button.
class TallesEnLaCargaTest : public CargaDocumentoTest {
protected:
    enum class Talles { Todas, Parte, Cero, Cancelar, Cierre };
    static constexpr Talles kTalles[] = {Talles::Todas, Talles::Parte, Talles::Cero, Talles::Cancelar, Talles::Cierre};
    static std::string Nombre(Talles t)
    {
        const char *nombres[] = {"sizes answered", "sizes partly", "sizes of 0", "sizes Cancelar", "sizes closed"};
        return nombres[int(t)];
    }
    static bool Deja(Talles t) { return t == Talles::Cancelar || t == Talles::Cierre; }
    using CargaDocumentoTest::Nombre;

    QString Datos() const override
    {
        return CargaDocumentoTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle, TalleDefault) VALUES
    ('BOTA', 'BOTA', 'UN', 1, 0, 0, 0, ''),
    ('BOTA|U|40|NEGRO', 'BOTA 40', 'UN', 1, 0, 0, 0, '40'),
    ('BOTA|U|42|NEGRO', 'BOTA 42', 'UN', 1, 0, 0, 0, '42');
)");
    }
    static constexpr const char *kBotas[] = {"BOTA", "BOTA|U|40|NEGRO", "BOTA|U|42|NEGRO"};
    // The stock each case starts from, the boots' too.
    void Existencias()
    {
        CargaDocumentoTest::Existencias();
        for (const char *b : kBotas)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', 'UN', '   1', 6, 6, 'UN')")
                        .arg(L(b)));
    }
    // Each line typed by hand on the row after the last one that holds an
    // article, as the operator goes on below the sizes a line gave.
    void TecleaAlFinal(const std::vector<Pieza> &piezas)
    {
        for (const Pieza &p : piezas) {
            int fila = 1;
            for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                if (!f->MSFlexGrid2->TextMatrix(r, 0).trimmed().isEmpty())
                    fila = r + 1;
            TecleaEnGrilla(fila, 0, L(p.codigo) + L("\r"));
            if (!stocktexto::Igual(L(p.unidad), Stock::ObtieneUnidadArticulo(L(p.codigo))))
                TecleaEnGrilla(fila, 5, L(p.unidad) + L("\r"));
            TecleaEnGrilla(fila, 8, L(p.cantidad) + L("\r"));
        }
    }
    QStringList SaldosBotas()
    {
        QStringList l;
        for (const char *b : kBotas)
            l << QString::number(Stock::ControlStock(L("1"), L(b), L("UN")), 'g', 15);
        return l;
    }
    // The next size dialog answered as `t`: in full 1 of size 40 and the
    // rest of the line of size 42; partly 1 of size 40 ("distinta" Yes);
    // nothing ("es 0" OK); or left.
    void ContestaTalles(Talles t)
    {
        testsupport::ScriptedOperator *o = ops;
        ops->answerModal([t, o](QDialog *d) {
            auto *w = qobject_cast<FrmSexoTalleColor *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            w->MSFlexGrid1->setFocus();
            QCoreApplication::processEvents();
            // Esc does not leave this dialog.
            Tecla(w->MSFlexGrid1, Qt::Key_Escape);
            EXPECT_FALSE(w->isHidden());
            if (t == Talles::Cancelar) {
                w->cmdCancelar->click();
                return w->result();
            }
            if (t == Talles::Cierre) {
                w->close();
                return w->result();
            }
            const auto cifra = [w](const QString &codigo, const QString &texto) {
                int fila = 0;
                for (int r = 1; r < w->MSFlexGrid1->Rows() && !fila; ++r)
                    if (w->MSFlexGrid1->TextMatrix(r, 1).trimmed() == codigo)
                        fila = r;
                ASSERT_GT(fila, 0) << codigo.toStdString();
                w->MSFlexGrid1->SetRowCol(fila, 6);
                Escribe(w->MSFlexGrid1, texto.left(1));
                Escribe(w->txtEdit, texto.mid(1));
                Tecla(w->txtEdit, Qt::Key_Return, L("\r"));
            };
            if (t == Talles::Todas || t == Talles::Parte)
                cifra(L(kBotas[1]), L("1"));
            if (t == Talles::Todas && w->pCantOriginal > 1)
                cifra(L(kBotas[2]), vb::FigureText(w->pCantOriginal - 1));
            if (t == Talles::Parte && w->pCantOriginal != 1)
                o->msgAnswers.push_front(ui::vbYes);  // "La cantidad informada es distinta ... ¿Continuar?"
            if (t == Talles::Cero)
                o->msgAnswers.push_front(ui::vbOK);  // "La cantidad informada es 0 ..."
            Tecla(w->MSFlexGrid1, Qt::Key_F2);
            return w->result();
        });
    }

    // What a line of `q` boots answered as `t` moves, by code: the sizes
    // given, or the family's own article when none was.
    static std::map<QString, double> Mueve(double q, Talles t)
    {
        if (t == Talles::Todas)
            return q > 1 ? std::map<QString, double>{{L(kBotas[1]), 1}, {L(kBotas[2]), q - 1}}
                         : std::map<QString, double>{{L(kBotas[1]), 1}};
        if (t == Talles::Parte)
            return {{L(kBotas[1]), 1}};
        return {{L(kBotas[0]), q}};
    }
    // The stored rows of road `c` are those of the typed road, but their
    // sequence; rows loaded from an origin name it, the typed ones none.
    static void MismasFilas(const QStringList &a, const QStringList &b, Cargador c)
    {
        ASSERT_EQ(a.size(), b.size()) << a.join(L(" / ")).toStdString();
        for (qsizetype i = 0; i < a.size(); ++i) {
            QString r = a[i].section(L("|"), 1);
            if (c == Cargador::Origen) {
                EXPECT_TRUE(r.contains(L("|OT|000100000080X|"))) << r.toStdString();
                r.replace(L("|OT|000100000080X|"), L("|<null>|<null>|"));
            }
            EXPECT_EQ(r, b[i].section(L("|"), 1)) << "row " << i + 1;
        }
    }
    // One voucher of `doc`, each family line's size dialog answered in
    // turn by `talles`, typed by hand (number 3) and through road `c`
    // (number 2), from the same stock: both roads met and stored the same,
    // and every boot's balance is the plain sum of what the answers moved.
    void Compara(const QString &tc, Cargador c, const std::vector<Pieza> &doc, const std::vector<Talles> &talles,
                 bool barras)
    {
        Existencias();
        Nuevo(tc, "00000003");
        f->ChkCodigoBarra->setChecked(barras);
        for (Talles t : talles)
            ContestaTalles(t);
        TecleaAlFinal(doc);
        EXPECT_EQ(ops->pending(), 0u);
        Vuelta tecleo;
        tecleo.avisos = ops->prompts();
        Guarda(tc, "00000003", L("BOTA"), tecleo);
        const QStringList saldosTecleo = SaldosBotas();
        f->InicializaGrids();
        ASSERT_FALSE(HasFatalFailure());

        Existencias();
        Nuevo(tc, "00000002");
        // The model names the type it opens.
        Ejecuta(L("UPDATE V_CPTES_MODELO_CAB SET TCDefault = '%1' WHERE IdCpteModelo = 9").arg(tc));
        Entrega(c, doc, {}, barras, [&] {
            for (Talles t : talles)
                ContestaTalles(t);
        });
        ASSERT_FALSE(HasFatalFailure());
        Vuelta v;
        v.avisos = ops->prompts();
        EXPECT_EQ(SinCierre(v.avisos), SinCierre(tecleo.avisos));
        Guarda(tc, "00000002", L("BOTA"), v);
        EXPECT_EQ(LineasConArticulo(v.lineas), LineasConArticulo(tecleo.lineas));
        EXPECT_EQ(v.grabacion, tecleo.grabacion);
        MismasFilas(v.renglones, tecleo.renglones, c);
        EXPECT_EQ(v.numeros, QStringList{tc + L("|00000002")}) << v.grabacion.join(L(" | ")).toStdString();
        EXPECT_EQ(SaldosBotas(), saldosTecleo);

        // Every boot's balance: 6 and what the lines moved, summed here.
        std::map<QString, double> saldos{{L(kBotas[0]), 6}, {L(kBotas[1]), 6}, {L(kBotas[2]), 6}};
        const double signo = tc == L("VS") ? -1 : 1;
        size_t k = 0;
        for (const Pieza &p : doc) {
            const double q = stocktexto::LeeCantidad(L(p.cantidad));
            if (L(p.codigo) == L(kBotas[0])) {
                for (const auto &[codigo, movido] : Mueve(q, talles.at(k++)))
                    saldos[codigo] += signo * movido;
            } else if (saldos.count(L(p.codigo))) {
                saldos[L(p.codigo)] += signo * q;
            }
        }
        QStringList esperados;
        for (const char *b : kBotas)
            esperados << QString::number(saldos[L(b)], 'g', 15);
        EXPECT_EQ(SaldosBotas(), esperados);
        f->InicializaGrids();
    }
};

// A boots line beside two others and alone, through every road, its size
// dialog answered in full, partly, with nothing, or left with Cancelar or
// the window's close button (Esc does not leave it), reader mode off and
// on: the grid, the boxes, the stored rows and the balances are those of
// the same lines typed and answered alike. Left, the line keeps the
// document's figure under the family's own code, as the typed one does.
TEST_F(TallesEnLaCargaTest, EveryRoadStoresASizeFamilysLineAsTheSameLineTyped)
{
    const std::vector<Pieza> junto{{"TORN", "UN", "2"}, {"BOTA", "UN", "3"}, {"TUERCA", "UN", "1"}};
    const std::vector<Pieza> sola{{"BOTA", "UN", "3"}};
    int caso = 0;
    for (Cargador c : kCargadores)
        for (Talles t : kTalles)
            for (const bool barras : {false, true}) {
                const bool unaSola = caso++ % 3 == 0;
                SCOPED_TRACE(Nombre(c) + ", " + Nombre(t) + (barras ? ", reader mode" : "") + (unaSola ? ", alone" : ""));
                Compara(L("VS"), c, unaSola ? sola : junto, {t}, barras);
                ASSERT_FALSE(HasFatalFailure());
            }
}

// A collector file that reads the family's own code (the size dialog
// answered 1 of size 40 and 2 of size 42, then left on a second read) and a
// size's own code, reader mode off and on, an exit and an entry: each size
// given is a line of its own and the read code is written over none.
TEST_F(TallesEnLaCargaTest, ACollectorReadingAFamilysCodeStoresTheSizesAsTyped)
{
    const std::vector<Pieza> lecturas{{"BOTA", "UN", "3"}, {"BOTA|U|42|NEGRO", "UN", "1"}, {"BOTA", "UN", "2"}};
    for (const char *tc : {"VS", "AJP"})
        for (const bool barras : {false, true}) {
            SCOPED_TRACE(std::string(tc) + (barras ? ", reader mode" : ""));
            Compara(L(tc), Cargador::Colector, lecturas, {Talles::Todas, Talles::Cancelar}, barras);
            ASSERT_FALSE(HasFatalFailure());
            const double s = L(tc) == L("VS") ? -1 : 1;
            EXPECT_EQ(SaldosBotas(), (QStringList{QString::number(6 + s * 2), QString::number(6 + s * 1),
                                                  QString::number(6 + s * 3)}));
        }
    // The read alone: balances 6/6/6 left at 6/5/4, as typed.
    Compara(L("VS"), Cargador::Colector, {{"BOTA", "UN", "3"}}, {Talles::Todas}, false);
    EXPECT_EQ(SaldosBotas(), (QStringList{L("6"), L("5"), L("4")}));
}

// Documents drawn from a seed (TALLESCARGA_SEMILLA repeats one): one to
// four lines of boots by the family's code or a size's, screws and nuts,
// one to three of each, through any road, each size dialog answered in
// full, partly, with nothing or left, reader mode on or off, an exit or an
// entry: against the same lines typed and answered alike, and every boot's
// balance against a plain sum.
TEST_F(TallesEnLaCargaTest, RandomDocumentsWithSizeFamiliesEndAsTheSameLinesTyped)
{
    unsigned semilla = 136;
    if (const char *dada = std::getenv("TALLESCARGA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    int vueltas = 6;
    if (const char *dadas = std::getenv("TALLESCARGA_VUELTAS"))
        vueltas = int(std::strtol(dadas, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (TALLESCARGA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const char *codigos[] = {"BOTA", "BOTA", "BOTA|U|40|NEGRO", "BOTA|U|42|NEGRO", "TORN", "TUERCA"};
    const char *cifras[] = {"1", "2", "3"};
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const Cargador c = kCargadores[azar() % std::size(kCargadores)];
        const bool barras = azar() % 2 == 0;
        const QString tc = azar() % 2 == 0 ? L("VS") : L("AJP");
        std::vector<Pieza> doc;
        std::vector<Talles> talles;
        std::string caso = Nombre(c) + ", " + tc.toStdString() + (barras ? ", reader mode:" : ":");
        for (int i = 0, n = 1 + int(azar() % 4); i < n; ++i) {
            // The basket is filled by looking the family's code up; a size's
            // code is read or written by the other roads.
            const char *codigo = codigos[azar() % std::size(codigos)];
            while (EsCesta(c) && L(codigo).contains(QLatin1Char('|')))
                codigo = codigos[azar() % std::size(codigos)];
            doc.push_back({codigo, "UN", cifras[azar() % std::size(cifras)]});
            caso += std::string(" ") + doc.back().codigo + " " + doc.back().cantidad;
            if (L(doc.back().codigo) == L("BOTA")) {
                talles.push_back(kTalles[azar() % std::size(kTalles)]);
                caso += " (" + Nombre(talles.back()) + ")";
            }
        }
        SCOPED_TRACE(caso);
        Compara(tc, c, doc, talles, barras);
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A unit the article has no equivalence for any more (the boxes' row
// removed): typed, or loaded by a model, an origin, the basket or its
// draft, the line keeps the unit and figure it was given, told as the typed
// one is, and the save refuses it by name instead of storing a factor of
// 0; the equivalence back and the unit confirmed again, the line stores its
// boxes in units.
TEST_F(TallesEnLaCargaTest, AUnitWithoutEquivalenceIsKeptAsWrittenAndRefusedByName)
{
    const QString sin = L("La Unidad Informada no Tiene Equivalencias con la unidad Base");
    struct Forma {
        Pieza pieza;
        const char *descripcion;
        int lotes;          // the lot dialogs the line opens
        double porCaja;
        double antes;
    };
    // Nuts have never had a box row.
    const Forma formas[] = {{{"TORN", "CJ", "2"}, "TORNILLO", 0, 100, 1000},
                            {{"LIJA", "CJ", "2"}, "LIJA", 1, 10, 60},
                            {{"TUERCA", "CJ", "3"}, "TUERCA", 0, 12, 50}};
    const Cargador cargadores[] = {Cargador::Modelo, Cargador::Origen, Cargador::F2, Cargador::Borrador,
                                   Cargador::AceptarYCerrar};
    for (const Forma &fo : formas) {
        const QString articulo = L(fo.pieza.codigo);
        for (int k = -1; k < int(std::size(cargadores)); ++k) {
            SCOPED_TRACE(std::string(fo.pieza.codigo) + ", " + (k < 0 ? std::string("typed") : Nombre(cargadores[k])));
            Existencias();
            Ejecuta(L("DELETE FROM S_TA_EQUIV WHERE IdArticulo = '%1' AND IDUNIDAD = 'CJ'").arg(articulo));
            Nuevo(L("VS"), "00000002");
            const auto contesta = [&] {
                ops->answerMsg(ui::vbOK);
                for (int i = 0; i < fo.lotes; ++i)
                    AceptaPropuestaDeLotes();
            };
            if (k < 0) {
                contesta();
                TecleaPiezas({fo.pieza});
            } else {
                Entrega(cargadores[k], {fo.pieza}, {}, false, contesta);
            }
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(ops->pending(), 0u);
            EXPECT_EQ(SinCierre(ops->prompts()), QStringList{sin});
            EXPECT_EQ(Escritas(), Textos({fo.pieza}));
            EXPECT_EQ(stocktexto::CantidadOCero(f->MSFlexGrid2->TextMatrix(1, 9)), 0);
            Vuelta v;
            Guarda(L("VS"), "00000002", articulo, v);
            EXPECT_EQ(v.grabacion, QStringList{sin + L(", Articulo:") + articulo + L(" ") + L(fo.descripcion)});
            EXPECT_TRUE(v.renglones.isEmpty());
            EXPECT_TRUE(v.numeros.isEmpty());
            EXPECT_NEAR(v.saldo, fo.antes, 1e-9);

            // The boxes' row back and the unit confirmed on the line.
            Ejecuta(L("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('%1', 'CJ', "
                      "'UN', %2)")
                        .arg(articulo)
                        .arg(fo.porCaja));
            ops->clear();
            for (int i = 0; i < fo.lotes; ++i)
                AceptaPropuestaDeLotes();
            TecleaEnGrilla(1, 5, L("CJ\r"));
            TecleaEnGrilla(1, 8, L(fo.pieza.cantidad) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            Vuelta w;
            Guarda(L("VS"), "00000002", articulo, w);
            EXPECT_EQ(w.numeros, QStringList{L("VS|00000002")}) << w.grabacion.join(L(" | ")).toStdString();
            const double cajas = stocktexto::LeeCantidad(L(fo.pieza.cantidad));
            EXPECT_EQ(GrabacionTest::Filas(L("SELECT IdUnidad, SUM(Cantidad), SUM(CantidadUD), MIN(EQUIV_UDBASE) FROM "
                                             "V_MV_STOCK WHERE IdComprobante = '000100000002X' GROUP BY IdUnidad")),
                      QStringList{L("CJ|%1|%2|%3").arg(-cajas).arg(-cajas * fo.porCaja).arg(fo.porCaja)});
            EXPECT_NEAR(w.saldo, fo.antes - cajas * fo.porCaja, 1e-9);
            f->InicializaGrids();
        }
    }
}

// Which lines have no factor to their base unit: another unit than the
// base with a coefficient of 0 written (or below); an empty cell is the
// posting's 1, and a line in its base unit or without one needs none.
TEST_F(TallesEnLaCargaTest, ALineWithoutFactorIsOneInAnotherUnitWithACoefficientOfZero)
{
    struct Caso {
        const char *unidad, *base, *coeficiente;
        bool sin;
    };
    const Caso casos[] = {{"CJ", "UN", "0.00", true}, {"CJ", "UN", "0", true},     {"CJ", "UN", "-1", true},
                          {"CJ", "UN", "100", false}, {"CJ", "UN", "", false},     {"UN", "UN", "0", false},
                          {"un", "UN", "0", false},   {"CJ", "", "0", false},      {"", "UN", "0", false}};
    vb::MSFlexGrid &g = *f->MSFlexGrid2;
    g.SetCols(117);
    g.SetRows(2);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.unidad) + "/" + c.base + "/" + c.coeficiente);
        g.SetTextMatrix(1, LineaArticulo::IdUnidad, L(c.unidad));
        g.SetTextMatrix(1, LineaArticulo::IdUnidadBase, L(c.base));
        g.SetTextMatrix(1, LineaArticulo::AuxCoeficiente, L(c.coeficiente));
        EXPECT_EQ(Stock::SinFactorALaBase(g, 1), c.sin);
    }
    EXPECT_FALSE(Stock::SinFactorALaBase(g, 0));
    EXPECT_FALSE(Stock::SinFactorALaBase(g, 2));
}

}  // namespace
