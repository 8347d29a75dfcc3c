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
#include "vb/FigureText.h"

#include <QCheckBox>
#include <QFile>

#include <cstdlib>
#include <deque>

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
    // handed over, each dialog they open answered in turn.
    void Entrega(Cargador c, const std::vector<Pieza> &lineas, const std::vector<Dialogo> &respuestas, bool barras)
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
