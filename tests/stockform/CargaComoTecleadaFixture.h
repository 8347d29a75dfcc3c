#pragma once
// The stock window on a real embedded database with articles kept in units,
// boxes, metres, lots, serials and sizes, the item lookup's basket opened
// from it, and the roads that hand lines to it (typed, basket, draft, origin,
// model, collector), each ending in a save whose rows and boxes are read back.
#include "GrabacionFixture.h"

#include "items/FrmConsArticulos.h"
#include "shell/ModGlobal_Files.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "stockform/StuffBorrador.h"
#include "traceability/FrmTalle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

class CargaComoTecleadaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // TORN in boxes of 100; CABLE kept in metres, half a kilo each (the
        // equivalence stored the other way round); MOTOR built of 2 TORN and
        // 1,5 kg of CABLE, ordered in boxes of 10.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO'), ('MT', 'METRO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CABLE', 'CABLE', 'MT', 1, 0, 0, 0),
    ('MOTOR', 'MOTOR', 'UN', 1, 0, 0, 0),
    ('LIJA', 'LIJA', 'UN', 1, 0, 1, 0),
    ('SERIE', 'SERIE TALADRO', 'UN', 1, 1, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('CABLE', 'MT', 'KG', 0.5), ('MOTOR', 'CJ', 'UN', 10), ('LIJA', 'CJ', 'UN', 10);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('MOTOR', 'TORN', 'UN', 2), ('MOTOR', 'CABLE', 'KG', 1.5);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES
    ('OT', '000100000078X'), ('OP', '000100000077X'), ('RM', '000100000010R');
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad, CantidadUd) VALUES
    ('OT', '000100000078X', 1, 'TORN', 'CJ', 2, 200),
    ('OT', '000100000078X', 2, 'TUERCA', 'UN', 3, 3),
    ('OT', '000100000078X', 3, 'CABLE', 'KG', 4, 8),
    ('OP', '000100000077X', 1, 'MOTOR', 'CJ', 1, 10),
    ('RM', '000100000010R', 1, 'TORN', 'CJ', -3, -300),
    ('RM', '000100000010R', 2, 'CABLE', 'MT', 2.5, 2.5),
    ('RM', '000100000010R', 3, 'TUERCA', NULL, 7, 7);
)");
    }

    void SetUp() override
    {
        GrabacionTest::SetUp();
        stockform::InstalaBorrador();
    }
    void TearDown() override
    {
        FrmConsArticulos::TraerBorrador() = nullptr;
        GrabacionTest::TearDown();
    }

    // The stock each case starts from, in the articles' own units.
    void Existencias()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase) VALUES "
                  "('AJP', '000100000001X', 'TORN', 'UN', '   1', 1000, 1000, 'UN'),"
                  "('AJP', '000100000001X', 'TUERCA', 'UN', '   1', 50, 50, 'UN'),"
                  "('AJP', '000100000001X', 'CABLE', 'MT', '   1', 100, 100, 'MT')"));
        // Sandpaper in two lots, for the lines that take lots.
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase, NroLote) VALUES "
                  "('AJP', '000100000001X', 'LIJA', 'UN', '   1', 30, 30, 'UN', 'L1'),"
                  "('AJP', '000100000001X', 'LIJA', 'UN', '   1', 30, 30, 'UN', 'L2'),"
                  "('AJP', '000100000001X', 'REMERA', 'UN', '   1', 4, 4, 'UN', 'S-ROJO-H'),"
                  "('AJP', '000100000001X', 'REMERA', 'UN', '   1', 4, 4, 'UN', 'M-ROJO-H')"));
        // Two drills, each by its serial number.
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase, NroSerie) VALUES "
                  "('AJP', '000100000001X', 'SERIE', 'UN', '   1', 1, 1, 'UN', 'S1'),"
                  "('AJP', '000100000001X', 'SERIE', 'UN', '   1', 1, 1, 'UN', 'S2')"));
    }
    // A new voucher on the window, shown.
    void Nuevo(const QString &tc, const char *numero)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, L(numero), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    QStringList Filas(const QString &tc, const char *numero)
    {
        return GrabacionTest::Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                                      "WHERE TC = '") +
                                    tc + L("' AND IdComprobante = '0001") + L(numero) +
                                    L("X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // Every column a line's rows carry, but the voucher's own number and
    // the row's id.
    QStringList Renglones(const QString &tc, const char *numero)
    {
        return GrabacionTest::Filas(
            L("SELECT Secuencia, IdDeposito, IdPosicion, IdArticulo, Descripcion, NroLote, NroSerie, IdUnidad, "
              "Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Costo, Impuestos, EQUIV_UDBASE, CANT_BL, CANT_KG, "
              "CANT_M3, Tc_Origen, IdComprobante_Origen, Id_Origen, Anulado FROM V_MV_STOCK WHERE TC = '") +
            tc + L("' AND IdComprobante = '0001") + L(numero) + L("X' ORDER BY Secuencia, ID"));
    }
    void Saldos(const std::map<QString, double> &esperados)
    {
        for (const auto &[articulo, saldo] : esperados) {
            const QString unidad = Stock::ObtieneUnidadArticulo(articulo);
            EXPECT_NEAR(Stock::ControlStock(L("1"), articulo, unidad), saldo, 1e-9) << articulo.toStdString();
        }
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // A line as the operator picks it in the item lookup's basket, or types
    // it into the grid: code, unit, quantity.
    struct Pieza {
        const char *codigo, *unidad, *cantidad;
    };
    // The basket opened from the window, on the screen and active.
    FrmConsArticulos *AbreCesta()
    {
        f->CmdBorrador_Click();
        auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
        if (cesta) {
            cesta->resize(1100, 700);
            cesta->show();
            QApplication::setActiveWindow(cesta);
            testsupport::VaciaCola();
        }
        return cesta;
    }
    static void TecleaEnCaja(QLineEdit *caja, const QString &texto)
    {
        caja->setFocus();
        caja->selectAll();
        testsupport::PostaTexto(caja, texto);
    }
    // The article looked up by its code, chosen in the list, and its
    // quantity box answered: the unit typed over, the quantity, Enter.
    void EligeEnCesta(FrmConsArticulos &cesta, const Pieza &p)
    {
        TecleaEnCaja(cesta.TxtBusqueda, L(p.codigo) + L("\r"));
        vb::ListItem *item = nullptr;
        for (vb::ListItem *it : cesta.ListView1->Items())
            if (it->Text().trimmed() == L(p.codigo))
                item = it;
        ASSERT_NE(item, nullptr) << p.codigo;
        cesta.ListView1->SetSelectedItem(item);
        cesta.MuestraCantidad(false);  // as a double click on the item opens it
        ASSERT_FALSE(cesta.FrmCantidad->isHidden());
        TecleaEnCaja(cesta.TxtUnidad, L(p.unidad));
        TecleaEnCaja(cesta.txtCantidad, L(p.cantidad) + L("\r"));
        ASSERT_TRUE(cesta.FrmCantidad->isHidden()) << Mensajes().toStdString();
    }
    // The basket's lines handed to the window with F2.
    void EntregaCesta(FrmConsArticulos &cesta)
    {
        cesta.ListView1->setFocus();
        testsupport::PostaTecla(cesta.ListView1, Qt::Key_F2);
        testsupport::VaciaCola();
    }
    // Each line typed by hand on its own row: code and Enter, the unit when
    // it is not the article's own, the quantity and Enter.
    void TecleaPiezas(const std::vector<Pieza> &piezas)
    {
        for (size_t i = 0; i < piezas.size(); ++i) {
            const int fila = int(i) + 1;
            TecleaEnGrilla(fila, 0, L(piezas[i].codigo) + L("\r"));
            if (!stocktexto::Igual(L(piezas[i].unidad), Stock::ObtieneUnidadArticulo(L(piezas[i].codigo))))
                TecleaEnGrilla(fila, 5, L(piezas[i].unidad) + L("\r"));
            TecleaEnGrilla(fila, 8, L(piezas[i].cantidad) + L("\r"));
        }
    }

    // What one voucher of the given lines met and left: picked in the
    // basket (saved as a draft, emptied and called back by its name when
    // `borrador`) and handed over with F2 as number 2; typed by hand as
    // number 3. `avisos`: the boxes the lines' checks show, answered OK.
    struct Resultado {
        QStringList avisosCesta, avisosTecleo;  // what the lines' checks said
        QStringList renglonesCesta, renglonesTecleo, filasCesta;
        std::map<QString, double> saldosCesta, saldosTecleo;
    };
    std::map<QString, double> SaldosLeidos()
    {
        std::map<QString, double> saldos;
        for (const char *a : {"TORN", "TUERCA", "CABLE", "LIJA"})
            saldos[L(a)] = Stock::ControlStock(L("1"), L(a), Stock::ObtieneUnidadArticulo(L(a)));
        return saldos;
    }
    // A new voucher number 2 of type `tc` and its basket holding the lines,
    // picked one by one; with `borrador`, saved as a draft, emptied and
    // called back by its name.
    void LlenaCesta(const QString &tc, const std::vector<Pieza> &piezas, bool borrador, FrmConsArticulos *&cesta)
    {
        Existencias();
        Nuevo(tc, "00000002");
        ArmaCesta(piezas, borrador, cesta);
    }
    // The basket opened from the window as it stands, holding the lines.
    void ArmaCesta(const std::vector<Pieza> &piezas, bool borrador, FrmConsArticulos *&cesta)
    {
        cesta = AbreCesta();
        ASSERT_NE(cesta, nullptr);
        for (const Pieza &p : piezas) {
            EligeEnCesta(*cesta, p);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (!borrador)
            return;
        cesta->Campo(L("NOMBRE"))->setText(L("SEMANA"));
        cesta->CmdGuardaBorrador->click();
        ASSERT_FALSE(cesta->HuboError);
        ops->answerMsg(ui::vbYes);
        cesta->CmdVaciar->click();
        ASSERT_EQ(cesta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), L(""));
        TecleaEnCaja(cesta->Campo(L("NOMBRE")), L("SEMANA\r"));
        ASSERT_EQ(cesta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), L(piezas[0].codigo));
        ops->clear();
    }
    // `lotes`: the lot dialogs the lines open, each accepted as it proposes.
    void CestaYTecleo(const QString &tc, const std::vector<Pieza> &piezas, bool borrador, int avisos, Resultado &r,
                      int lotes = 0)
    {
        FrmConsArticulos *cesta = nullptr;
        LlenaCesta(tc, piezas, borrador, cesta);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < avisos; ++i)
            ops->answerMsg(ui::vbOK);
        for (int i = 0; i < lotes; ++i)
            AceptaPropuestaDeLotes();
        EntregaCesta(*cesta);
        r.avisosCesta = ops->prompts();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        r.renglonesCesta = Renglones(tc, "00000002");
        r.filasCesta = Filas(tc, "00000002");
        r.saldosCesta = SaldosLeidos();

        Existencias();
        Nuevo(tc, "00000003");
        for (int i = 0; i < avisos; ++i)
            ops->answerMsg(ui::vbOK);
        for (int i = 0; i < lotes; ++i)
            AceptaPropuestaDeLotes();
        TecleaPiezas(piezas);
        r.avisosTecleo = ops->prompts();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        r.renglonesTecleo = Renglones(tc, "00000003");
        r.saldosTecleo = SaldosLeidos();
    }
    // The basket's rows are the typed ones, column by column.
    static void MismosRenglones(const Resultado &r)
    {
        EXPECT_EQ(r.avisosCesta, r.avisosTecleo);
        ASSERT_EQ(r.renglonesCesta.size(), r.renglonesTecleo.size());
        for (qsizetype i = 0; i < r.renglonesTecleo.size(); ++i)
            EXPECT_EQ(r.renglonesCesta[i].split(L("|")), r.renglonesTecleo[i].split(L("|"))) << "line " << i + 1;
    }
    // Each line typed on its own row: code, Enter, quantity, Enter.
    void Teclea(const QStringList &lineas)
    {
        for (int i = 0; i < lineas.size(); ++i) {
            TecleaEnGrilla(i + 1, 0, lineas[i]);
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
    }
};

// The same with the real lot dialogs.
class CestaConLotesTest : public CargaComoTecleadaTest {
protected:
    void SetUp() override
    {
        CargaComoTecleadaTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        CargaComoTecleadaTest::TearDown();
    }
};

// Lines the operator leaves in their lot, serial or size dialog while they
// reach the window (Esc, Cancelar), or answers there, on every road of the
// item lookup's basket: F2, a draft called back by its name, the button
// "Aceptar y Cerrar". Each against the same lines typed by hand and
// answered alike: the line left stays whole in the grid and the save
// refuses it by name, taking no number; the line answered is stored.
class LineaDejadaTest : public CestaConLotesTest {
protected:
    enum class Respuesta { Esc, Cancelar, Acepta };
    enum class Camino { F2, Borrador, AceptarYCerrar };

    // The next lot, serial or size dialog answered as the operator does. An
    // exit's serials are chosen by typing 1 on the first; an entry's serial
    // number is typed in.
    void Responde(Respuesta r)
    {
        ops->answerModal([r](QDialog *d) {
            if (auto *t = qobject_cast<FrmTalle *>(d))
                return RespondeTalles(t, r);
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (Deja(w, w->MSFlexGrid1, w->CmdCancelar, r))
                return w->result();
            if (w->EsSerie) {
                const bool salida = w->EsConsultaDeSerieLote;
                w->MSFlexGrid1->SetRowCol(1, salida ? int(ColumnaLotes::Cantidad) : int(ColumnaLotes::Entrada));
                const QString texto = salida ? L("1") : L("S9");
                Tecla(w->MSFlexGrid1, Qt::Key_unknown, texto.left(1));
                for (QChar c : texto.mid(1))
                    Tecla(w->TxtEdit, Qt::Key_unknown, QString(c));
                Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            }
            w->CmdAceptar->click();
            return w->result();
        });
    }
    // Esc where the dialog holds the focus, or its Cancelar: true when `r`
    // leaves the dialog so.
    static bool Deja(QDialog *w, QWidget *foco, QAbstractButton *cancelar, Respuesta r)
    {
        if (r == Respuesta::Esc) {
            Tecla(foco, Qt::Key_Escape);
            EXPECT_TRUE(w->isHidden()) << "Esc left the dialog open";
        } else if (r == Respuesta::Cancelar) {
            cancelar->click();
        }
        return r != Respuesta::Acepta;
    }

    // An entry's sizes dialog: left, or its quantity given to one size.
    static int RespondeTalles(FrmTalle *w, Respuesta r)
    {
        w->show();
        QCoreApplication::processEvents();
        if (Deja(w, w->focusWidget() ? w->focusWidget() : w, w->CmdCancelar, r))
            return w->result();
        w->dpdTalle->setCurrentText(L("S"));
        w->dpdColor->setCurrentText(L("ROJO"));
        w->dpdSexo->setCurrentIndex(0);
        w->txtCantidad->setText(QString::number(w->CantidadPedida));
        Tecla(w->txtCantidad, Qt::Key_Return, L("\r"));
        w->CmdAceptar->click();
        return w->result();
    }

    // What one road met and left.
    struct Vuelta {
        QStringList avisos;     // the boxes while the lines came in
        QStringList lineas;     // the grid's lines, the cells that make them
        QStringList grabacion;  // the boxes of the save
        QStringList renglones;  // the stored rows
        QStringList numeros;    // the numbers the save took
        double saldo = 0;       // the line's article, in its own unit
    };
    QStringList Lineas()
    {
        QStringList l;
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList celdas;
            for (int c : {0, 1, 5, 8, 21, 22, 23, 24, 48, 63, 76})
                celdas << g.TextMatrix(r, c).trimmed();
            l << celdas.join(L("\t"));
        }
        return l;
    }
    // The save from the toolbar: confirmed, then the box that follows
    // (the refusal, or the load report's question) answered OK.
    void Termina(const QString &tc, const char *numero, const QString &articulo, Vuelta &v)
    {
        Guarda(tc, numero, articulo, v);
        // A refused save leaves its lines on the window: the next voucher
        // starts on an empty grid.
        f->InicializaGrids();
    }
    // The same save, the window left as the save left it.
    void Guarda(const QString &tc, const char *numero, const QString &articulo, Vuelta &v)
    {
        v.lineas = Lineas();
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        v.grabacion = ops->prompts();
        v.renglones = Renglones(tc, numero);
        v.numeros = GrabacionTest::Filas(L("SELECT TC, NUMERO FROM V_MV_CTROL_CPTE"));
        v.saldo = Stock::ControlStock(L("1"), articulo, Stock::ObtieneUnidadArticulo(articulo));
    }
    // The lines picked in the basket and handed over by `camino`, as
    // number 2.
    void PorCesta(const QString &tc, const std::vector<Pieza> &piezas, Camino camino,
                  const std::vector<Respuesta> &respuestas, const QString &articulo, Vuelta &v)
    {
        FrmConsArticulos *cesta = nullptr;
        LlenaCesta(tc, piezas, camino == Camino::Borrador, cesta);
        ASSERT_FALSE(HasFatalFailure());
        ops->clear();
        for (Respuesta r : respuestas)
            Responde(r);
        if (camino == Camino::AceptarYCerrar) {
            cesta->CmdAceptaCierra->click();
            testsupport::VaciaCola();
        } else {
            EntregaCesta(*cesta);
        }
        v.avisos = ops->prompts();
        EXPECT_EQ(ops->pending(), 0u);
        Termina(tc, "00000002", articulo, v);
    }
    // The basket's road met and left what the typed one did: its boxes,
    // its grid, its save's boxes and its stored rows (but their ids). A line
    // of `piezas` left in its dialog shows the basket's figure, without lots,
    // where the typed one shows its code's proposal: the typed figure is in
    // the operator's mind, the basket's came from a document. The save's
    // total counts what each grid shows.
    static void Iguales(const Vuelta &cesta, const Vuelta &tecleo, const std::vector<Pieza> &piezas)
    {
        EXPECT_EQ(cesta.avisos, tecleo.avisos);
        EXPECT_EQ(cesta.lineas.size(), tecleo.lineas.size());
        bool dejada = false;
        for (qsizetype i = 0; i < std::min(cesta.lineas.size(), tecleo.lineas.size()); ++i) {
            QStringList a = cesta.lineas[i].split(L("\t")), b = tecleo.lineas[i].split(L("\t"));
            if (a != b && size_t(i) < piezas.size() && a.size() == 11 && b.size() == 11 && a[6].isEmpty() &&
                b[6].isEmpty() && stocktexto::EsCantidad(a[3]) &&
                stocktexto::LeeCantidad(a[3]) == stocktexto::LeeCantidad(L(piezas[size_t(i)].cantidad))) {
                a[3] = b[3] = a[10] = b[10] = QString();
                dejada = true;
            }
            EXPECT_EQ(a, b) << "line " << i + 1;
        }
        EXPECT_EQ(dejada ? cesta.grabacion.mid(1) : cesta.grabacion, dejada ? tecleo.grabacion.mid(1) : tecleo.grabacion);
        EXPECT_EQ(cesta.grabacion.size(), tecleo.grabacion.size());
        ASSERT_EQ(cesta.renglones.size(), tecleo.renglones.size());
        for (qsizetype i = 0; i < tecleo.renglones.size(); ++i)
            EXPECT_EQ(cesta.renglones[i].split(L("|")).mid(1), tecleo.renglones[i].split(L("|")).mid(1))
                << "row " << i + 1;
        EXPECT_NEAR(cesta.saldo, tecleo.saldo, 1e-9);
    }
    // The same lines typed by hand, as number 3.
    void Tecleadas(const QString &tc, const std::vector<Pieza> &piezas, const std::vector<Respuesta> &respuestas,
                   const QString &articulo, Vuelta &v)
    {
        Existencias();
        Nuevo(tc, "00000003");
        for (Respuesta r : respuestas)
            Responde(r);
        TecleaPiezas(piezas);
        v.avisos = ops->prompts();
        EXPECT_EQ(ops->pending(), 0u);
        Termina(tc, "00000003", articulo, v);
    }
};
