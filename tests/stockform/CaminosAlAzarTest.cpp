// Vouchers drawn at random (seeded) on every road a person takes to make one:
// typed by hand, loaded from a work order, from a model, from a draft of the
// item lookup; lines in the article's unit and in another, lots, serials.
// Each is saved, called up and saved unchanged (its rows identical), then
// annulled from the toolbar; its rows, and every balance after the save and
// after the annulment, against a plain sum the test works out itself.
#include "LotesFixture.h"

#include "items/FrmConsArticulos.h"
#include "queries/FrmDespacho.h"
#include "stock/Stock.h"
#include "stock/Stock_Unidades.h"
#include "shell/ModGlobal_Files.h"
#include "stockform/DevolucionesConsumo.h"
#include "stockform/StuffBorrador.h"
#include "vb/Win1252.h"

#include <QFile>

#include <QLineEdit>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

namespace {

// A shape of line: the article, the unit it is given in, one of that unit in
// the article's own, and how it is traced.
struct Forma {
    const char *articulo, *unidad;
    double factor;
    bool lote, serie;
};
const Forma kFormas[] = {
    {"TORN", "UN", 1, false, false},   {"TORN", "CJ", 100, false, false}, {"CABLE", "MT", 1, false, false},
    {"CABLE", "KG", 2, false, false},  {"LOTE", "UN", 1, true, false},    {"LOTE", "CJ", 4, true, false},
    {"SERIE", "UN", 1, false, true},
};

enum class Camino { Tecleado, Origen, Modelo, Borrador, Colector };
const char *Nombre(Camino c)
{
    switch (c) {
    case Camino::Tecleado:
        return "typed";
    case Camino::Origen:
        return "work order";
    case Camino::Modelo:
        return "model";
    case Camino::Borrador:
        return "draft";
    case Camino::Colector:
        return "collector file";
    }
    return "";
}

class CaminosAlAzarTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // TORN in boxes of 100; CABLE kept in metres, half a kilo each; paint
        // by lot in boxes of four; drills by serial number.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO'), ('MT', 'METRO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CABLE', 'CABLE', 'MT', 1, 0, 0, 0),
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('CABLE', 'MT', 'KG', 0.5), ('LOTE', 'CJ', 'UN', 4);
-- A bench consumes 4 screws, ordered in boxes, and a kilo and a half of
-- cable: its exit writes a consumption part of both.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 4);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('BANCO', 'BANCO', 'UN', 300, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('BANCO', 'TORN', 'CJ', 0.04), ('BANCO', 'CABLE', 'KG', 1.5);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000078X'), ('RM', '000100000010R');
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (7, 'AZAR', 'AZAR', 'VS', '1', '', '1');
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        stockform::InstalaBorrador();
        // The collector's report is read here, never opened for a person.
        ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
    }
    void TearDown() override
    {
        FrmConsArticulos::TraerBorrador() = nullptr;
        ModGlobal::setAbreArchivoHook({});
        if (f)
            f->hide();
        LotesTest::TearDown();
    }

    std::mt19937 azar;
    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // The stock every seed starts from: screws, cable, five lots of paint
    // and six drills, all in warehouse 1.
    void Existencias()
    {
        for (const char *t : {"V_MV_STOCK", "V_MV_CTROL_CPTE", "V_MV_CPTEINSUMOS", "V_CPTES_MODELO_DET"})
            Ejecuta(L("DELETE FROM ") + L(t));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase) VALUES "
                  "('AJP', '000100000001X', 'TORN', 'UN', '   1', 5000, 5000, 'UN'),"
                  "('AJP', '000100000001X', 'CABLE', 'MT', '   1', 500, 500, 'MT')"));
        Lotes("LOTE", {{L("P1"), 3}, {L("P2"), 7}, {L("P3"), 2}, {L("P4"), 9}, {L("P5"), 5}});
        for (int s = 1; s <= 6; ++s)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroSerie, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'SERIE', 'S%1', 'UN', '   1', 1, 1, "
                      "'UN')")
                        .arg(s));
    }

    // Every balance kept, by article, lot and serial, figures that are not
    // zero only; and the same worked out as a plain sum of the live rows.
    std::map<QString, double> Guardados()
    {
        std::map<QString, double> s;
        const auto suma = [&s](const QStringList &filas) {
            for (const QString &fila : filas) {
                const int k = int(fila.lastIndexOf(QLatin1Char('|')));
                const double q = fila.mid(k + 1).toDouble();
                if (std::abs(q) > 1e-9)
                    s[fila.left(k)] += q;
            }
        };
        suma(Filas(L("SELECT 'A', IDARTICULO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   1'")));
        suma(Filas(L("SELECT 'L', IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), CANTIDAD FROM "
                     "STK_SERIES_Y_LOTES WHERE IdDeposito = '   1' AND (NroLote IS NOT NULL OR NroSerie IS NOT NULL)")));
        return Limpio(s);
    }
    std::map<QString, double> SumaDeFilas()
    {
        std::map<QString, double> s;
        for (const QString &fila : Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), CantidadUD "
                                           "FROM V_MV_STOCK WHERE Anulado = 0 AND IdDeposito = '   1'"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            const double q = c[3].toDouble();
            s[L("A|") + c[0]] += q;
            if (!c[1].isEmpty() || !c[2].isEmpty())
                s[L("L|") + c[0] + L("|") + c[1] + L("|") + c[2]] += q;
        }
        return Limpio(s);
    }
    static std::map<QString, double> Limpio(std::map<QString, double> s)
    {
        for (auto it = s.begin(); it != s.end();)
            it = std::abs(it->second) < 1e-9 ? s.erase(it) : std::next(it);
        return s;
    }
    static void Iguales(const std::map<QString, double> &a, const std::map<QString, double> &b, const char *que)
    {
        std::map<QString, double> claves = a;
        claves.insert(b.begin(), b.end());
        for (const auto &[clave, _] : claves) {
            const auto ia = a.find(clave), ib = b.find(clave);
            EXPECT_NEAR(ia == a.end() ? 0 : ia->second, ib == b.end() ? 0 : ib->second, 1e-9)
                << que << ": " << clave.toStdString();
        }
    }

    // The voucher's rows, every column a save writes (the row id aside).
    QStringList FilasDe(const QString &tc, const QString &numero)
    {
        return Filas(L("SELECT Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, ControladoPor, IdOrigen, "
                       "NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Costo, Tc_Origen, "
                       "IdComprobante_Origen, Id_Origen, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, Anulado FROM "
                       "V_MV_STOCK WHERE TC = '") +
                     tc + L("' AND IdComprobante = '0001") + numero + L("X' ORDER BY Secuencia, NroLote, NroSerie"));
    }

    struct Pedida {
        const Forma *forma;
        QString cantidad;  // as typed or loaded, in the line's unit
        double enArticulo; // what the line moves, in the article's unit
    };
    // What each drawn line moves by article: the plain sum.
    static std::map<QString, double> Mueve(const std::vector<Pedida> &lineas, int signo)
    {
        std::map<QString, double> m;
        for (const Pedida &p : lineas)
            m[L(p.forma->articulo)] += signo * p.enArticulo;
        return m;
    }

    // The lines a voucher carries: exits of what there is, entries of
    // untraced articles or new drills; a collector reads the article's own
    // unit only.
    std::vector<Pedida> Dibuja(bool salida, bool unidadPropia, const std::map<QString, double> &saldos)
    {
        std::vector<Pedida> lineas;
        std::map<QString, double> tomado;
        const int cuantas = Entre(1, 3);
        for (int i = 0; i < cuantas * 3 && int(lineas.size()) < cuantas; ++i) {
            const Forma &fo = kFormas[Entre(0, int(std::size(kFormas)) - 1)];
            if ((!salida && fo.lote) || (unidadPropia && fo.factor != 1))
                continue;
            int q = 0;
            if (fo.serie)
                q = 1;
            else if (fo.factor > 2)
                q = Entre(1, 2);
            else
                q = Entre(1, 40);
            QString texto = QString::number(q);
            double enArticulo = q * fo.factor;
            if (!fo.lote && !fo.serie && Entre(0, 2) == 0) {
                texto = QString::number(q) + L(",25");
                enArticulo = (q + 0.25) * fo.factor;
            }
            const QString a = L(fo.articulo);
            const auto it = saldos.find(L("A|") + a);
            const double hay = it == saldos.end() ? 0 : it->second;
            if (salida && tomado[a] + enArticulo > hay + 1e-9)
                continue;
            tomado[a] += enArticulo;
            lineas.push_back({&fo, texto, enArticulo});
        }
        return lineas;
    }

    // The lot or serial dialog a line of `fo` opens as it is typed or
    // loaded, answered as a person does: an exit takes what the dialog
    // proposes, an entry of drills types new numbers.
    void ContestaDialogo(const Forma &fo, bool salida, int cantidad)
    {
        if (!(fo.lote || fo.serie))
            return;
        if (salida && fo.lote) {
            AceptaPropuesta();
            return;
        }
        if (salida) {
            // The drill the person picks among those the dialog lists.
            const int cual = Entre(0, 99);
            ops->answerModal([this, cual](QDialog *d) {
                auto *w = DialogoDeLotes(d);
                if (!w)
                    return int(QDialog::Rejected);
                vb::MSFlexGrid &g = *w->MSFlexGrid1;
                std::vector<int> filas;
                for (int r = 1; r < g.Rows(); ++r) {
                    const QString serie = (g.TextMatrix(r, 0) + g.TextMatrix(r, 1)).trimmed();
                    if (!serie.isEmpty() && !elegidas_.contains(serie))
                        filas.push_back(r);
                }
                if (!filas.empty()) {
                    const int fila = filas[size_t(cual) % filas.size()];
                    elegidas_ << (g.TextMatrix(fila, 0) + g.TextMatrix(fila, 1)).trimmed();
                    g.SetRowCol(fila, 3);
                    Tecla(&g, Qt::Key_unknown, QStringLiteral("1"));
                    Tecla(w->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
                }
                w->CmdAceptar->click();
                return w->result();
            });
            return;
        }
        QStringList series;
        for (int k = 0; k < cantidad; ++k)
            series << QStringLiteral("N%1").arg(nuevaSerie_++);
        TecleaSeries(series);
    }
    int nuevaSerie_ = 1;
    QStringList elegidas_;  // the drills this voucher's lines picked

    void Nuevo(const QString &tc, const QString &numero)
    {
        ops->clear();
        elegidas_.clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        EnBlanco(tc, numero);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    void EnBlanco(const QString &tc, const QString &numero)
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
        // A new voucher names no origin until one is loaded.
        for (const char *campo : {"TC_Origen", "SUCURSAL_O", "NUMERO_O", "LETRA_O"})
            Texto(campo, QString());
        Comprobante(tc, numero, {});
    }

    // The voucher made by the road drawn, on the window, not yet saved.
    void Hace(Camino camino, bool salida, const std::vector<Pedida> &lineas)
    {
        switch (camino) {
        case Camino::Tecleado:
            for (size_t k = 0; k < lineas.size(); ++k) {
                const Pedida &p = lineas[k];
                const int fila = int(k) + 1;
                TecleaEnGrilla(fila, 0, L(p.forma->articulo) + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                if (L(p.forma->unidad) != Stock::ObtieneUnidadArticulo(L(p.forma->articulo))) {
                    TecleaEnGrilla(fila, 5, L(p.forma->unidad) + L("\r"));
                    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                }
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
                TecleaEnGrilla(fila, 8, p.cantidad + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ASSERT_TRUE(ops->modalAnswers.empty()) << "a dialog the line never opened";
            }
            break;
        case Camino::Origen: {
            // A work order, or a requisition whose lines are signed as the
            // voucher moves.
            const bool requisicion = Entre(0, 1) == 1;
            const QString origen = requisicion ? L("RM") : L("OT"), id = requisicion ? L("000100000010R") : L("000100000078X");
            Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS"));
            for (size_t k = 0; k < lineas.size(); ++k) {
                const Pedida &p = lineas[k];
                QString q = p.cantidad;
                q.replace(QLatin1Char(','), QLatin1Char('.'));
                if (requisicion && salida)
                    q.prepend(QLatin1Char('-'));
                Ejecuta(L("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad) "
                          "VALUES ('%1', '%2', %3, '%4', '%5', %6)")
                            .arg(origen, id)
                            .arg(int(k) + 1)
                            .arg(L(p.forma->articulo), L(p.forma->unidad), q));
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
            }
            Texto("TC_Origen", origen);
            Texto("SUCURSAL_O", id.left(4));
            Texto("NUMERO_O", id.mid(4, 8));
            Texto("LETRA_O", id.mid(12));
            ops->answerMsg(ui::vbOK);
            f->CmdCargarOrigen_Click();
            ASSERT_EQ(ops->prompts().value(0), L("Proceso Completado!")) << Mensajes().toStdString();
            break;
        }
        case Camino::Modelo:
            Ejecuta(L("DELETE FROM V_CPTES_MODELO_DET"));
            for (const Pedida &p : lineas) {
                QString q = p.cantidad;
                Ejecuta(L("INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
                          "(7, '%1', '%2', %3)")
                            .arg(L(p.forma->articulo), L(p.forma->unidad), q.replace(QLatin1Char(','), QLatin1Char('.'))));
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
            }
            f->CargarModelo(L("AZAR"));
            break;
        case Camino::Borrador: {
            f->CmdBorrador_Click();
            auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
            ASSERT_NE(cesta, nullptr);
            for (const Pedida &p : lineas) {
                cesta->TxtUnidad->setText(L(p.forma->unidad));
                cesta->txtCantidad->setText(p.cantidad);
                cesta->Insertar(L(p.forma->articulo), false);
            }
            const QString nombre = QStringLiteral("CESTA%1").arg(++borradores_);
            cesta->Campo(L("NOMBRE"))->setText(nombre);
            cesta->ActualizarDatos();
            ASSERT_FALSE(cesta->HuboError);
            cesta->close();
            for (const Pedida &p : lineas)
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
            f->CargarModelo(nombre);
            break;
        }
        case Camino::Colector: {
            // The reader's file: code, description and quantity a line.
            QString texto;
            for (const Pedida &p : lineas) {
                texto += L(p.forma->articulo) + L("\t") + L(p.forma->articulo) + L("\t") + p.cantidad + L("\r\n");
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
            }
            QString ruta = home() + L("/lecturas.txt");
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(win1252::Encode(texto));
            archivo.close();
            ops->answerMsg(ui::vbOK);
            f->ImportarDatos(ruta);
            ASSERT_TRUE(ops->prompts().value(0).startsWith(L("Proceso Completado!"))) << Mensajes().toStdString();
            break;
        }
        }
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty()) << "a dialog the load never opened: " << Mensajes().toStdString();
    }
    int borradores_ = 0;

    // The voucher's number on a blank window and Enter in the letter box, as
    // a person calls a voucher up; whatever the call-up asks is answered by
    // what the caller queued.
    void EnterEnLetra(const QString &tc, const QString &numero)
    {
        EnBlanco(tc, numero);
        f->gPermiteModificar = true;
        QLineEdit *letra = f->Campo(L("LETRA"));
        QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r")));
        QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, L("\r")));
        QCoreApplication::processEvents();
    }
    // The seeds of a run: CAMINOS_SEMILLA, else `porDefecto`.
    static std::vector<unsigned> Semillas(std::vector<unsigned> porDefecto)
    {
        if (const char *dada = std::getenv("CAMINOS_SEMILLA"))
            return {unsigned(std::strtoul(dada, nullptr, 10))};
        return porDefecto;
    }

    // Called up by its number and annulled from the toolbar: the last
    // notice shown. A receipt applied to its origin is not changed: its
    // call-up offers the annulment, which the person takes.
    QString Anula(const QString &tc, const QString &numero, bool aplicado)
    {
        ops->clear();
        if (aplicado) {
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            EnterEnLetra(tc, numero);
            EXPECT_TRUE(ops->prompts().value(0).endsWith(L("No puede modificar este IR.\r\nDesea Anularlo?")))
                << Mensajes().toStdString();
        } else {
            EnBlanco(tc, numero);
            LlamaPorNumero(tc, numero);
            MuestraVentana();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("BORRAR");
            f->Toolvex1_Event9(clave);
        }
        return ops->prompts().isEmpty() ? QString() : ops->prompts().last();
    }
};

TEST_F(CaminosAlAzarTest, EveryVoucherARoadMakesIsStoredInTheArticlesUnitSavedAgainUnchangedAndAnnulled)
{
    for (unsigned semilla : Semillas({11501, 11502, 11503})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (CAMINOS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        azar.seed(semilla);
        Existencias();
        int numero = 2;
        for (int paso = 0; paso < 14 && !HasFailure(); ++paso) {
            const Camino camino = Camino(Entre(0, 4));
            // A model and a draft load exits; a hand or a work order also
            // receives.
            const bool salida = camino == Camino::Modelo || camino == Camino::Borrador || Entre(0, 2) > 0;
            const QString tc = salida ? L("VS") : L(Entre(0, 1) ? "AJP" : "IR");
            const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
            const std::map<QString, double> antes = Guardados();
            const std::vector<Pedida> lineas = Dibuja(salida, camino == Camino::Colector, antes);
            std::string que = "step " + std::to_string(paso) + ": " + tc.toStdString() + " " + nro.toStdString() +
                              " " + Nombre(camino) + ":";
            for (const Pedida &p : lineas)
                que += std::string(" ") + p.forma->articulo + " " + p.forma->unidad + " " + p.cantidad.toStdString();
            SCOPED_TRACE(que);
            if (lineas.empty())
                continue;

            Nuevo(tc, nro);
            Hace(camino, salida, lineas);
            ASSERT_FALSE(HasFatalFailure());
            if (std::getenv("CAMINOS_TRAZA")) {
                std::cout << que << std::endl;
                for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r) {
                    QStringList c;
                    for (int k : {0, 5, 8, 21, 22, 23, 24, 76})
                        c << f->MSFlexGrid2->TextMatrix(r, k);
                    std::cout << "  grid " << r << ": " << c.join(L(" ; ")).toStdString() << std::endl;
                }
                std::cout << "  boxes: " << Mensajes().toStdString() << std::endl;
            }
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            if (std::getenv("CAMINOS_TRAZA"))
                std::cout << "  saved: " << FilasDe(tc, nro).join(L(" / ")).toStdString() << "\n  boxes: " << Mensajes().toStdString() << std::endl;

            // Stored in the article's own unit, each article moved by the
            // plain sum of its lines.
            std::map<QString, double> movido;
            for (const QString &fila : Filas(L("SELECT IdArticulo, IdUnidadBase, CantidadUD FROM V_MV_STOCK WHERE TC = '") +
                                             tc + L("' AND IdComprobante = '0001") + nro + L("X' AND Anulado = 0"))) {
                const QStringList c = fila.split(QLatin1Char('|'));
                EXPECT_EQ(c[1], Stock::ObtieneUnidadArticulo(c[0])) << fila.toStdString();
                movido[c[0]] += c[2].toDouble();
            }
            Iguales(movido, Limpio(Mueve(lineas, salida ? -1 : 1)), "rows against the lines drawn");
            std::map<QString, double> esperado = antes;
            for (const auto &[articulo, q] : Mueve(lineas, salida ? -1 : 1))
                esperado[L("A|") + articulo] += q;
            const std::map<QString, double> despues = Guardados();
            Iguales(despues, SumaDeFilas(), "balances after the save against the rows");
            for (const auto &[clave, q] : Limpio(esperado)) {
                if (clave.startsWith(L("A|")))
                    EXPECT_NEAR(despues.count(clave) ? despues.at(clave) : 0, q, 1e-9) << clave.toStdString();
            }

            // Called up and saved unchanged: the same rows.
            const QStringList filas = FilasDe(tc, nro);
            const bool aplicado = tc == L("IR") && camino == Camino::Origen;  // to its origin
            ops->clear();
            if (!aplicado) {
            EnBlanco(tc, nro);
            LlamaPorNumero(tc, nro);
            ASSERT_FALSE(HasFatalFailure());
            MuestraVentana();
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(FilasDe(tc, nro), filas);
            Iguales(Guardados(), despues, "balances after saving unchanged");
            }

            // Annulled: every balance where it stood before.
            EXPECT_EQ(Anula(tc, nro, aplicado), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
            Iguales(Guardados(), antes, "balances after the annulment");
            Iguales(Guardados(), SumaDeFilas(), "balances after the annulment against the rows");

            // Kept or not, the next voucher starts from what is stored now.
            if (Entre(0, 1) == 0) {
                // Saved once more to stay: the next one draws from it.
                Nuevo(tc, QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0')));
                Hace(Camino::Tecleado, salida, lineas);
                ASSERT_FALSE(HasFatalFailure());
                Graba();
                ASSERT_FALSE(HasFatalFailure());
                Iguales(Guardados(), SumaDeFilas(), "balances of a voucher kept against the rows");
            }
        }
    }
}

// Counts typed at random (seeded): screws and cable counted in their own
// unit or another, paint counted lot by lot, a held lot named in the
// dispatch dialog alone, a new lot with its dispatch. Each count saved,
// called up and saved unchanged (its rows identical), then annulled; what
// it counted is the balance after the save, and every balance is back
// where it stood after the annulment, all against plain sums of the rows.
TEST_F(CaminosAlAzarTest, CountsInEitherUnitAndByLotAreSavedUnchangedAndAnnulled)
{
    const Forma *contables[] = {&kFormas[0], &kFormas[1], &kFormas[2], &kFormas[3], &kFormas[4], &kFormas[5]};
    for (unsigned semilla : Semillas({11521, 11522, 11523})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (CAMINOS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        azar.seed(semilla);
        Existencias();
        int numero = 2, nuevos = 0;
        for (int paso = 0; paso < 10 && !HasFailure(); ++paso) {
            const Forma &fo = *contables[Entre(0, int(std::size(contables)) - 1)];
            const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
            const std::map<QString, double> antes = Guardados();
            // What is counted, in the line's unit, and the lot it names.
            const int q = fo.factor > 2 ? Entre(0, 3) : Entre(0, 60);
            const bool medio = !fo.lote && Entre(0, 2) == 0;
            const QString cantidad = QString::number(q) + (medio ? L(",5") : QString());
            const double enArticulo = (q + (medio ? 0.5 : 0)) * fo.factor;
            QString lote;
            if (fo.lote)
                lote = Entre(0, 3) == 0 ? QStringLiteral("PN%1").arg(++nuevos) : QStringLiteral("P%1").arg(Entre(1, 5));
            SCOPED_TRACE("step " + std::to_string(paso) + ": SI " + nro.toStdString() + " " + fo.articulo + " " +
                         fo.unidad + " " + cantidad.toStdString() + " " + lote.toStdString());

            // The count typed on a new voucher and saved.
            const auto cuenta = [&](const QString &n) {
                Nuevo(L("SI"), n);
                TecleaEnGrilla(1, 0, L(fo.articulo) + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                if (L(fo.unidad) != Stock::ObtieneUnidadArticulo(L(fo.articulo))) {
                    TecleaEnGrilla(1, 5, L(fo.unidad) + L("\r"));
                    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                }
                if (fo.lote) {
                    // The dialog asks which lot: a held one needs no dispatch.
                    const bool nuevo = lote.startsWith(L("PN"));
                    ops->answerModal([lote, nuevo](QDialog *d) {
                        auto *w = qobject_cast<FrmDespacho *>(d);
                        if (!w)
                            return int(QDialog::Rejected);
                        w->Form_Load();
                        w->Campo(L("Despacho"))->setText(lote);
                        if (nuevo) {
                            w->Campo(L("Origen"))->setText(L("URU"));
                            w->Campo(L("Aduana"))->setText(L("ADUANA MDZ"));
                        }
                        w->CmdAceptar_Click();
                        return w->result();
                    });
                }
                TecleaEnGrilla(1, 8, cantidad + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ASSERT_TRUE(ops->modalAnswers.empty()) << "the lot was never asked";
                ASSERT_TRUE(ops->prompts().isEmpty()) << Mensajes().toStdString();
                Graba();
            };
            cuenta(nro);
            ASSERT_FALSE(HasFatalFailure());

            // What was counted is what stands.
            const std::map<QString, double> despues = Guardados();
            Iguales(despues, SumaDeFilas(), "balances after the count against the rows");
            const QString clave = fo.lote ? L("L|LOTE|") + lote + L("|") : L("A|") + L(fo.articulo);
            EXPECT_NEAR(despues.count(clave) ? despues.at(clave) : 0, enArticulo, 1e-9) << clave.toStdString();
            const double habia = antes.count(clave) ? antes.at(clave) : 0;
            if (fo.lote)
                EXPECT_NEAR(despues.at(L("A|LOTE")), antes.at(L("A|LOTE")) - habia + enArticulo, 1e-9);
            if (std::abs(habia - enArticulo) < 1e-9) {
                // What stood was counted: no difference, no row to call up.
                EXPECT_TRUE(FilasDe(L("SI"), nro).isEmpty()) << FilasDe(L("SI"), nro).join(L(" / ")).toStdString();
                Iguales(despues, antes, "balances after a count of what stood");
                continue;
            }

            // Called up and saved unchanged: the same rows.
            const QStringList filas = FilasDe(L("SI"), nro);
            ops->clear();
            EnBlanco(L("SI"), nro);
            LlamaPorNumero(L("SI"), nro);
            ASSERT_FALSE(HasFatalFailure());
            MuestraVentana();
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(FilasDe(L("SI"), nro), filas);
            Iguales(Guardados(), despues, "balances after saving the count unchanged");

            // Annulled: where it stood before; now and then counted again
            // to stay, so the next count meets it.
            EXPECT_EQ(Anula(L("SI"), nro, false), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
            Iguales(Guardados(), antes, "balances after the count's annulment");
            Iguales(Guardados(), SumaDeFilas(), "balances after the count's annulment against the rows");
            if (Entre(0, 1) == 0) {
                cuenta(QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0')));
                ASSERT_FALSE(HasFatalFailure());
                Iguales(Guardados(), SumaDeFilas(), "balances of a count kept against the rows");
            }
        }
    }
}

// Consumption parts of benches whose inputs are given in other units than
// their articles' (screws in boxes, cable in kilos), drawn at random: the
// bench's exit typed, returns of part of each input typed on the return
// window, then the part annulled there with its returns. Every balance after
// each step against a plain sum of the live rows, and at the end where it
// stood before the part.
TEST_F(CaminosAlAzarTest, APartInOtherUnitsAndItsReturnsAreAnnulledTogether)
{
    for (unsigned semilla : Semillas({11511, 11512, 11513})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (CAMINOS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        azar.seed(semilla);
        Existencias();
        const std::map<QString, double> antes = Guardados();
        const int bancos = Entre(1, 5);
        Nuevo(L("VS"), L("00000002"));
        TecleaEnGrilla(1, 0, L("BANCO\r") + QString::number(bancos) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const QString parte = Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE' AND Anulado = 0"));
        ASSERT_FALSE(parte.isEmpty()) << Mensajes().toStdString();
        // The part's rows in the articles' own units: 4 screws and 3 metres
        // of cable a bench.
        std::map<QString, double> emitido{{L("TORN"), 4.0 * bancos}, {L("CABLE"), 3.0 * bancos}};
        for (const QString &fila : Filas(L("SELECT IdArticulo, IdUnidadBase, SUM(CantidadUD) FROM V_MV_STOCK WHERE TC = "
                                           "'PE' AND Anulado = 0 GROUP BY IdArticulo, IdUnidadBase"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            EXPECT_EQ(c[1], Stock::ObtieneUnidadArticulo(c[0])) << fila.toStdString();
            EXPECT_NEAR(-c[2].toDouble(), emitido[c[0]], 1e-9) << fila.toStdString();
        }
        Iguales(Guardados(), SumaDeFilas(), "balances after the part");

        // Returns: each line's quantity typed on the return window, as the
        // part's line shows it, never more than it has left.
        std::map<QString, double> devuelto;
        const int devoluciones = Entre(1, 3);
        for (int k = 0; k < devoluciones && !HasFailure(); ++k) {
            SCOPED_TRACE("return " + std::to_string(k));
            ops->clear();
            f->Inicializa();
            EnterEnLetra(L("DVPE"), vb::Mid(parte, 5, 8));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            // The part's header names the voucher it came from, which a
            // return does not take as its origin.
            Texto("TC_Origen", QString());
            MuestraVentana();
            bool algo = false;
            for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila) {
                const QString articulo = f->MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed();
                if (articulo.isEmpty())
                    continue;
                const QString unidad = f->MSFlexGrid2->TextMatrix(fila, 5).trimmed();
                const double factor = unidad == Stock::ObtieneUnidadArticulo(articulo) ? 1
                                      : articulo == L("TORN")                          ? 100
                                                                                        : 2;
                // Halves of the article's unit, within what is left, typed
                // in the line's unit.
                const int medios = int((emitido[articulo] - devuelto[articulo]) * 2 + 1e-9);
                const int q = medios > 0 ? Entre(0, medios) : 0;
                const double enLinea = q / 2.0 / factor;
                TecleaEnGrilla(fila, 8, QString::number(enLinea).replace(QLatin1Char('.'), QLatin1Char(',')) + L("\r"));
                ASSERT_FALSE(f->lHayError) << articulo.toStdString() << " " << enLinea << ": " << Mensajes().toStdString();
                devuelto[articulo] += q / 2.0;
                algo = algo || q > 0;
            }
            if (!algo)
                continue;
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
            QString grabar = L("GRABAR");
            f->Toolvex1_Event9(grabar);
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            Iguales(Guardados(), SumaDeFilas(), "balances after a return");
            for (const auto &[articulo, q] : emitido)
                EXPECT_NEAR(Guardados()[L("A|") + articulo], antes.at(L("A|") + articulo) - q + devuelto[articulo], 1e-9)
                    << articulo.toStdString();
        }
        ASSERT_FALSE(HasFailure());

        // The part annulled on the return window with every live return.
        const QStringList vivas = devoluciones::DevolucionesDelParte(parte);
        if (std::getenv("CAMINOS_TRAZA"))
            std::cout << "  part " << parte.toStdString() << " of " << bancos << " benches, returns "
                      << vivas.join(L(" ")).toStdString() << ": "
                      << Filas(L("SELECT TC, IdArticulo, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC IN "
                                 "('PE', 'DVPE')"))
                             .join(L(" / "))
                             .toStdString()
                      << std::endl;
        ops->clear();
        f->Inicializa();
        EnterEnLetra(L("DVPE"), vb::Mid(parte, 5, 8));
        Texto("TC_Origen", QString());
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);
        if (!vivas.isEmpty())
            ops->answerMsg(ui::vbYes);
        ops->answerMsg(ui::vbOK);
        QString borrar = L("BORRAR");
        f->Toolvex1_Event9(borrar);
        EXPECT_EQ(ops->prompts().last(), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC IN ('PE', 'DVPE') AND Anulado = 0")), L("0"));
        // The benches' exit stays; what the part took is back.
        std::map<QString, double> sinParte = antes;
        sinParte[L("A|BANCO")] -= bancos;
        Iguales(Guardados(), Limpio(sinParte), "balances after the part's annulment");
        Iguales(Guardados(), SumaDeFilas(), "balances after the part's annulment against the rows");
    }
}

} // namespace
