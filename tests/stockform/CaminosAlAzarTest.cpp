// Vouchers drawn at random (seeded) on every road a person takes to make one:
// typed by hand, loaded from a work order, from a model, from a draft of the
// item lookup; lines in the article's unit and in another, lots, serials.
// Each is saved, called up and saved unchanged (its rows identical), then
// annulled from the toolbar; its rows, and every balance after the save and
// after the annulment, against a plain sum the test works out itself.
#include "LotesFixture.h"

#include "items/FrmConsArticulos.h"
#include "stock/Stock.h"
#include "stock/Stock_Unidades.h"
#include "stockform/StuffBorrador.h"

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

enum class Camino { Tecleado, Origen, Modelo, Borrador };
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
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000078X');
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (7, 'AZAR', 'AZAR', 'VS', '1', '', '1');
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        stockform::InstalaBorrador();
    }
    void TearDown() override
    {
        FrmConsArticulos::TraerBorrador() = nullptr;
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
    // untraced articles or new drills.
    std::vector<Pedida> Dibuja(bool salida, const std::map<QString, double> &saldos)
    {
        std::vector<Pedida> lineas;
        std::map<QString, double> tomado;
        const int cuantas = Entre(1, 3);
        for (int i = 0; i < cuantas * 3 && int(lineas.size()) < cuantas; ++i) {
            const Forma &fo = kFormas[Entre(0, int(std::size(kFormas)) - 1)];
            if (!salida && fo.lote)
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
            Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS"));
            for (size_t k = 0; k < lineas.size(); ++k) {
                const Pedida &p = lineas[k];
                QString q = p.cantidad;
                Ejecuta(L("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad) "
                          "VALUES ('OT', '000100000078X', %1, '%2', '%3', %4)")
                            .arg(int(k) + 1)
                            .arg(L(p.forma->articulo), L(p.forma->unidad), q.replace(QLatin1Char(','), QLatin1Char('.'))));
                ContestaDialogo(*p.forma, salida, int(p.enArticulo));
            }
            Texto("TC_Origen", L("OT"));
            Texto("SUCURSAL_O", L("0001"));
            Texto("NUMERO_O", L("00000078"));
            Texto("LETRA_O", L("X"));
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
        }
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty()) << "a dialog the load never opened: " << Mensajes().toStdString();
    }
    int borradores_ = 0;

    // Called up by its number and annulled from the toolbar: the last
    // notice shown. A receipt applied to its origin is not changed: its
    // call-up offers the annulment, which the person takes.
    QString Anula(const QString &tc, const QString &numero, bool aplicado)
    {
        ops->clear();
        EnBlanco(tc, numero);
        if (aplicado) {
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            f->gPermiteModificar = true;
            QLineEdit *letra = f->Campo(L("LETRA"));
            QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r")));
            QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, L("\r")));
            QCoreApplication::processEvents();
            EXPECT_TRUE(ops->prompts().value(0).endsWith(L("No puede modificar este IR.\r\nDesea Anularlo?")))
                << Mensajes().toStdString();
        } else {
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
    std::vector<unsigned> semillas{11501, 11502, 11503};
    if (const char *dada = std::getenv("CAMINOS_SEMILLA"))
        semillas = {unsigned(std::strtoul(dada, nullptr, 10))};
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (CAMINOS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        azar.seed(semilla);
        Existencias();
        int numero = 2;
        for (int paso = 0; paso < 14 && !HasFailure(); ++paso) {
            const Camino camino = Camino(Entre(0, 3));
            // A model and a draft load exits; a hand or a work order also
            // receives.
            const bool salida = camino == Camino::Modelo || camino == Camino::Borrador || Entre(0, 2) > 0;
            const QString tc = salida ? L("VS") : L(Entre(0, 1) ? "AJP" : "IR");
            const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
            const std::map<QString, double> antes = Guardados();
            const std::vector<Pedida> lineas = Dibuja(salida, antes);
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
            const bool aplicado = tc == L("IR") && camino == Camino::Origen;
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

} // namespace
