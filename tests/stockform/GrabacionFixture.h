#pragma once
// The stock movement window on a real embedded database with a few voucher
// types, warehouses and articles, and a voucher put on the window the way an
// operator leaves it before saving.
#include "MvStockFixture.h"
#include "support/BaseDatosTest.h"
#include "support/Estaciones.h"
#include "support/TecladoPostado.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/LBM_Common.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/Toolvex.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

using testsupport::ConectaEstacion;

// The window with the saving group's state open to the tests too.
class VentanaGrabacion : public FrmMvStockPrueba {
public:
    using FrmMvStockPrueba::FrmMvStockPrueba;
};

class GrabacionTest : public testsupport::BaseDatosTest {
protected:
    static QString L(const char *t) { return QString::fromUtf8(t); }

    // A key queued for the widget itself, press and release, then the queue
    // run: the widget need not be shown or hold the focus.
    static void Tecla(QWidget *w, int k, const QString &texto = QString())
    {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, texto));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, texto));
        QCoreApplication::processEvents();
    }
    static void Escribe(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Tecla(w, testsupport::CodigoDeTecla(c), QString(c));
    }
    // The lot and serial dialog as the operator finds it: shown, its grid
    // holding the focus; null for any other dialog.
    static FrmCargaLotesySeries *DialogoDeLotes(QDialog *d)
    {
        auto *w = qobject_cast<FrmCargaLotesySeries *>(d);
        if (w) {
            w->show();
            w->MSFlexGrid1->setFocus();
            QCoreApplication::processEvents();
        }
        return w;
    }

    // The Delete key on line `fila`, the question answered Yes.
    void BorraLinea(int fila)
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRowCol(fila, 8);
        g->setFocus();
        testsupport::VaciaCola();
        ops->answerMsg(ui::vbYes);
        testsupport::PostaTecla(g, Qt::Key_Delete);
        testsupport::VaciaCola();
        ops->msgAnswers.clear();
    }
    // A quantity typed key by key into the grid editor and confirmed.
    void CantidadTecleada(int fila, const QString &texto)
    {
        f->MSFlexGrid2->SetRowCol(fila, 8);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, texto);
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
    }
    // The serial dialog of an incoming line answered as the operator does:
    // each serial number typed into its row, then Aceptar.
    void TecleaSeries(const QStringList &series)
    {
        ops->answerModal([series](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            for (int k = 0; k < series.size(); ++k) {
                w->MSFlexGrid1->SetRowCol(k + 1, 1);
                Tecla(w->MSFlexGrid1, Qt::Key_unknown, series[k].left(1));
                for (QChar c : series[k].mid(1))
                    Tecla(w->TxtEdit, Qt::Key_unknown, QString(c));
                Tecla(w->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
            }
            w->CmdAceptar->click();
            return w->result();
        });
    }

    // The lot dialog the next change opens left with Cancelar, as the
    // operator finds it.
    void CancelaLotes()
    {
        ops->answerModal([](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            w->CmdCancelar->click();
            return w->result();
        });
    }
    // The lot dialog the next change opens accepted as it proposes.
    void AceptaPropuestaDeLotes()
    {
        ops->answerModal([](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            w->CmdAceptar->click();
            return w->result();
        });
    }

    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'DEPOSITODEFAULT', '1'), ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1),
    ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1),
    ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1),
    ('SI', 0, 'INVENTARIO', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1),
    ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1),
    ('DVPE', 0, 'DEVOLUCION PARTE', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1),
    ('SPNL', 0, 'SOLICITUD PAÑOL', 'STOCK', 'D', 'S', -1, 'X', '0001', 1, 99999999, 1);
INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA D''ORO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TORN', 'TORNILLO', 'UN', 10, 0, 0, 0),
    ('TUERCA', 'TUERCA', 'UN', 5, 0, 0, 0),
    ('REMERA', 'REMERA', 'UN', 5, 0, 0, 1);
)");
    }

    void SetUp() override
    {
        BaseDatosTest::SetUp();
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gUsuarioSistema = L("ALMACEN");
        f = std::make_unique<VentanaGrabacion>();
        f->NombreTabla = L("V_MV_Stock");
        dbtext::gTrace = [this](const QString &sql) { trazas << sql; };
    }
    void TearDown() override
    {
        dbtext::gTrace = nullptr;
        f.reset();
        DB_Dll::setClock(nullptr);
        BaseDatosTest::TearDown();
    }

    using Linea = QMap<int, QString>;
    // A voucher on the window: its type item, number, date, warehouse,
    // motive, and the grid lines (row 0 the header).
    void Comprobante(const QString &tc, const QString &numero, const std::vector<Linea> &lineas,
                     const QString &deposito = QStringLiteral("1"))
    {
        f->CmbLista->clear();
        f->CmbLista->addItem(QStringLiteral("%1 - DESCRIPCION").arg(tc, 4));
        f->CmbLista->setCurrentIndex(0);
        Texto("SUCURSAL", L("0001"));
        Texto("NUMERO", numero);
        Texto("LETRA", L("X"));
        Texto("FECHA", L("13/12/2026"));
        Texto("IdDeposito", deposito);
        Texto("IdMotivoStock", L("1"));
        f->MSFlexGrid2->SetCols(117);
        f->MSFlexGrid2->SetRows(std::max(2, int(lineas.size()) + 1));  // at least the entry line
        for (size_t i = 0; i < lineas.size(); ++i)
            for (auto it = lineas[i].begin(); it != lineas[i].end(); ++it)
                f->MSFlexGrid2->SetTextMatrix(int(i) + 1, it.key(), it.value());
    }
    static Linea Art(const char *codigo, const char *cantidad, const char *deposito = "1")
    {
        return {{0, L(codigo)}, {1, L(codigo)}, {5, L("UN")}, {6, L(deposito)}, {8, L(cantidad)}};
    }
    void Texto(const char *campo, const QString &texto) { f->Campo(L(campo))->setText(texto); }

    // The window on the screen and active, as the operator types into it.
    void MuestraVentana()
    {
        f->resize(1000, 700);
        f->show();
        QApplication::setActiveWindow(f.get());
        testsupport::VaciaCola();
    }
    // A transfer's destination typed over on the window shown, Enter
    // confirming it.
    void TecleaDestino(const QString &deposito)
    {
        MuestraVentana();
        QLineEdit *destino = f->Campo(QStringLiteral("IdDepositoDestino"));
        destino->setFocus();
        destino->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(destino, deposito + QStringLiteral("\r"));
    }
    // Keys queued for the window while the grid holds the focus on a cell;
    // the grid keeps an empty line below the one typed.
    void TecleaEnGrilla(int fila, int col, const QString &texto)
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        if (g->Rows() <= fila + 1)
            g->SetRows(fila + 2);
        g->SetRowCol(fila, col);
        g->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTexto(g, texto);
    }

    // Types the voucher's number and Enter in the letter box: the window
    // calls up the saved voucher.
    void LlamaPorNumero(const QString &tc, const QString &numero)
    {
        Comprobante(tc, numero, {});
        f->gPermiteModificar = true;
        QLineEdit *letra = f->Campo(L("LETRA"));
        letra->setText(L("X"));
        QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r")));
        QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, L("\r")));
        QCoreApplication::processEvents();
        ASSERT_FALSE(f->lHayError);
        ASSERT_TRUE(f->lEsModificacion);
    }
    // Saved from the toolbar: the confirmation answered Yes, the load
    // report No.
    void Graba()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_TRUE(f->Toolvex1->Disponible());
    }

    QStringList Filas(const QString &sql) { return testsupport::FilasDe(gBaseDatos().gCnn(), sql); }
    QString Uno(const QString &sql)
    {
        const QStringList filas = Filas(sql);
        return filas.isEmpty() ? QString() : filas.front();
    }
    // Another company's database, EMPRESA2 (`datos` run into it), registered
    // in the connections file; `remota_` reaches it.
    void OtraEmpresa(const QString &datos = QString())
    {
        db_->CreateDatabase(db_->Server(), L("EMPRESA2"), datos);
        gBaseDatos().gProveedor = L("SQLOLEDB");
        QFile bases(LBM_Common::ArchivoBasesDefault());
        ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
        bases.write("EMPRESA2,EMPRESA2,OTRO,xx,EMBEBIDO\r\n");
        bases.close();
        remota_ = testsupport::EmbeddedDb::ConnectionStringFor(db_->Server(), L("EMPRESA2"));
    }
    QStringList Remotas(const QString &sql)
    {
        ado::Connection cnn;
        cnn.Open(remota_);
        return testsupport::FilasDe(cnn, sql);
    }
    QString remota_;

    // The save batches sent, in order.
    QStringList Lotes() const
    {
        QStringList l;
        for (const QString &t : trazas)
            if (t.startsWith(L("BEGIN TRANSACTION ")))
                l << t;
        return l;
    }

    std::unique_ptr<VentanaGrabacion> f;
    QStringList trazas;
};

// The same with the real lot and serial dialogs.
class GrabacionConDialogosTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        GrabacionTest::TearDown();
    }
};
