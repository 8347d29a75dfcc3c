// Every mode the README starts the stock window in numbers each voucher of
// its own: three vouchers in one window, then one after a restart, each
// stored under a number of its own type that no other voucher held, the
// earlier ones left as they were. A model's window proposes its own type's
// number at every reset; a number another station took meanwhile, or one
// its book lags behind, is passed over and the person is told the number
// given; "Borrar" annuls nothing the window did not call up.
#include "ReadmeStockFixture.h"

#include "support/TecladoPostado.h"

#include "ado/ado.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

// The demo database with the adjustment's book ahead of the others, a
// consumption part of 60 bolts to return piece by piece, and the README's
// model made an exit from PA02 of two lines, each in its article's own unit.
const char *const kSitio = R"(
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 6 WHERE CODIGO = 'AJN';
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 8 WHERE CODIGO = 'PE';
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdPosicion, IdArticulo,
                        Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, UNEGOCIO, IdMotivoStock, Anulado)
VALUES ('PE', '000100000007X', 0, 1, '2026-12-04 00:00:00', 'PA01', '', 'TORN-M10X30', 'TORNILLO M10 X 30', 'UN',
        -60, -60, 'UN', '   1', '   1', 0);
DELETE FROM V_CPTES_MODELO_DET WHERE IdCpteModelo IN (SELECT IdCpteModelo FROM V_CPTES_MODELO_CAB WHERE nombre = 'SEMANAL');
DELETE FROM V_CPTES_MODELO_CAB WHERE nombre = 'SEMANAL';
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (1, 'SEMANAL', 'REPOSICION', 'VS', 'PA02', '', '   1');
INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES
    (1, 'TORN-M10X30', 'UN', 1), (1, 'ACEITE-15W40', 'LT', 2);
)";

// What a voucher of a type moves: out of the warehouse, into it, counted,
// moved to another, or given back to a part.
enum class Clase { Sale, Entra, Cuenta, Pasa, Devuelve, Modelo };

Clase ClaseDe(const QString &tc)
{
    if (tc == L("AJN") || tc == L("VS"))
        return Clase::Sale;
    if (tc == L("AJP") || tc == L("IR"))
        return Clase::Entra;
    if (tc == L("SI"))
        return Clase::Cuenta;
    if (tc == L("TR"))
        return Clase::Pasa;
    return Clase::Devuelve;
}

// Each README mode with the types a person picks there for the three
// vouchers of one window and the one after the restart.
struct Modo {
    const char *palabra;
    QStringList tipos;
};
const std::vector<Modo> &Modos()
{
    static const std::vector<Modo> m = {
        {"", {L("AJN"), L("IR"), L("SI"), L("VS")}},
        {"1", {L("TR"), L("TR"), L("TR"), L("TR")}},
        {"SOLO_MOVIMIENTOS", {L("IR"), L("VS"), L("IR"), L("VS")}},
        {"SOLO_AJUSTES", {L("AJN"), L("AJP"), L("AJN"), L("AJP")}},
        {"ANULA_PARTE", {L("DVPE"), L("DVPE"), L("DVPE"), L("DVPE")}},
        {"IR", {L("IR"), L("IR"), L("IR"), L("IR")}},
        {"VS", {L("VS"), L("VS"), L("VS"), L("VS")}},
        {"MODELO_SEMANAL", {L("VS"), L("VS"), L("VS"), L("VS")}},
    };
    return m;
}

class NumeroPropioTest : public ReadmeStockTest {
protected:
    QString Sitio() const override { return L(kSitio); }

    void Ejecuta(const QString &sql) const { db_->Open()->Execute(sql); }
    double Suma(const QString &deposito, const QString &articulo) const
    {
        return Uno(L("SELECT COALESCE(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdDeposito = '%1' "
                     "AND IdArticulo = '%2'")
                       .arg(deposito, articulo))
            .toDouble();
    }

    // Every stored voucher (type and number) with its rows as stored.
    std::map<QString, QStringList> Guardados() const
    {
        std::map<QString, QStringList> out;
        for (const QString &f :
             Filas(L("SELECT TRIM(TC), IdComprobante, IdComplemento, Secuencia, IdDeposito, IdArticulo, Cantidad, "
                     "CantidadUD, Anulado, COALESCE(Id_Origen, 0) FROM V_MV_STOCK ORDER BY ID"))) {
            const QStringList c = f.split(QLatin1Char('|'));
            out[c[0] + L(" ") + c[1]] << c.mid(2).join(L("|"));
        }
        return out;
    }

    // The type the list shows, and the number the boxes show, as stored.
    QString Tipo() const { return w_->CmbLista->currentText().left(4).trimmed(); }
    QString Id() const
    {
        return w_->Campo(L("SUCURSAL"))->text().trimmed() + w_->Campo(L("NUMERO"))->text().trimmed() +
               w_->Campo(L("LETRA"))->text().trimmed();
    }
    // The number the window shows, with its type, as stored ("VS 000100000001X").
    QString Mostrado() const
    {
        return Tipo() + L(" ") + Id();
    }

    // The window open closed by "Cerrar", a model's lines left when asked:
    // the program ends.
    void CierraSiAbierta()
    {
        if (!w_ || w_->isHidden())
            return;
        if (!w_->NombreModelo.isEmpty())
            ops->answerMsg(ui::vbYes);
        EXPECT_EQ(Cierra(), 0);
    }

    // The type picked in the list as a click picks it, "Nuevo" first when asked.
    void Elige(const QString &tc, bool nuevo)
    {
        if (nuevo) {
            QString clave = L("NUEVO");
            w_->Toolvex1_Event9(clave);
        }
        const int i = Tipos(*w_).indexOf(tc);
        ASSERT_GE(i, 0) << tc.toStdString() << " in " << Tipos(*w_).join(L(",")).toStdString();
        w_->CmbLista->setCurrentIndex(i);
        emit w_->CmbLista->activated(i);
        testsupport::VaciaCola();
    }
    // One voucher of the type typed on the window as a person types it: the
    // header, then `cantidad` of the article; a return calls up the part.
    // What it moves, by article, as its rows must sum it.
    std::map<QString, double> Teclea(const QString &tc, bool nuevo, const QString &articulo, int cantidad)
    {
        std::map<QString, double> mueve;
        if (!w_->NombreModelo.isEmpty()) {
            // The model's lines, as the reset loaded them.
            mueve[L("TORN-M10X30")] = -1;
            mueve[L("ACEITE-15W40")] = -2;
            return mueve;
        }
        Elige(tc, nuevo);
        if (::testing::Test::HasFatalFailure())
            return mueve;
        switch (ClaseDe(tc)) {
        case Clase::Devuelve:
            Campo("NUMERO", L("7"));
            Campo("LETRA", L("X"));
            EXPECT_EQ(w_->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), L("TORN-M10X30"));
            EnGrilla(1, FrmMvStock::colCantidad, QString::number(cantidad) + L("\r"));
            mueve[L("TORN-M10X30")] = cantidad;
            return mueve;
        case Clase::Pasa:
            Campo("IdDeposito", L("PA02"));
            Campo("IdDepositoDestino", L("PA03"));
            Campo("IdMotivoStock", L("3"));
            break;
        default:
            Campo("IdDeposito", L("PA02"));
            Campo("IdMotivoStock", L("2"));
            break;
        }
        if (::testing::Test::HasFatalFailure())
            return mueve;
        int escrito = cantidad;
        if (ClaseDe(tc) == Clase::Cuenta) {
            // Counted: the balance and `cantidad` more, so there is a
            // difference to store.
            escrito = int(Suma(L("PA02"), articulo)) + cantidad;
        }
        EnGrilla(1, FrmMvStock::colArticulo, articulo + L("\r") + QString::number(escrito) + L("\r"));
        switch (ClaseDe(tc)) {
        case Clase::Sale:
            mueve[articulo] = -cantidad;
            break;
        case Clase::Pasa:
            mueve[articulo] = 0;  // out of one warehouse, into the other
            break;
        default:
            mueve[articulo] = cantidad;
            break;
        }
        return mueve;
    }

    // After a save: exactly one voucher more, of the type picked, under a
    // number no voucher held, its rows moving what was typed; every voucher
    // stored before left as it was. Its key.
    QString UnoNuevo(const std::map<QString, QStringList> &antes, const QString &tc,
                     const std::map<QString, double> &mueve)
    {
        const std::map<QString, QStringList> despues = Guardados();
        QStringList nuevos;
        for (const auto &[clave, filas] : despues) {
            const auto viejo = antes.find(clave);
            if (viejo == antes.end())
                nuevos << clave;
            else
                EXPECT_EQ(filas, viejo->second) << "stored before, changed: " << clave.toStdString();
        }
        for (const auto &[clave, filas] : antes)
            EXPECT_TRUE(despues.count(clave)) << "stored before, gone: " << clave.toStdString();
        EXPECT_EQ(nuevos.size(), 1) << nuevos.join(L(", ")).toStdString();
        if (nuevos.size() != 1)
            return QString();
        const QString clave = nuevos.front();
        EXPECT_TRUE(clave.startsWith(tc + L(" "))) << clave.toStdString();
        std::map<QString, double> movido;
        const QString id = clave.section(L(" "), 1);
        for (const QString &f : Filas(L("SELECT IdArticulo, SUM(CantidadUD) FROM V_MV_STOCK WHERE TC = '%1' AND "
                                        "IdComprobante = '%2' AND Anulado = 0 GROUP BY IdArticulo")
                                          .arg(tc, id)))
            movido[f.section(L("|"), 0, 0)] = f.section(L("|"), 1).toDouble();
        EXPECT_EQ(movido, mueve) << clave.toStdString();
        return clave;
    }

    // The save from the keys (`otro`: told the number it was given), then
    // what UnoNuevo checks; the told number is the one stored. Its key.
    QString GrabaUnoNuevo(const std::map<QString, QStringList> &antes, const QString &tc,
                          const std::map<QString, double> &mueve, bool otro)
    {
        const QString dicho = Graba(otro);
        const QString clave = UnoNuevo(antes, tc, mueve);
        if (otro)
            EXPECT_EQ(QString(dicho).remove(QLatin1Char(' ')), clave.section(QLatin1Char(' '), 1));
        return clave;
    }

    // The number the reset proposes is no stored voucher's.
    void PropuestoLibre()
    {
        const QString tc = Tipo();
        if (tc == L("FCC") || tc == L("FPC"))
            return;
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '%2'")
                          .arg(tc, Id())),
                  L("0"))
            << "the window proposes a stored number: " << Mostrado().toStdString();
    }

    // A voucher of one row into PA03 stored under the type and number by
    // another road than this window.
    void GuardaAjeno(const QString &tc, const QString &id)
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdPosicion, "
                  "IdArticulo, Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, UNEGOCIO, Anulado) VALUES "
                  "('%1', '%2', 0, 1, '2026-12-10 00:00:00', 'PA03', '', 'RODAM-6204', 'RODAMIENTO 6204', 'UN', 1, 1, "
                  "'UN', '   1', 0)")
                    .arg(tc, id));
    }
    // Another station stores a voucher under the number the window shows;
    // its book moves on too unless `librolento` (rows brought in by an
    // import, say).
    void OtroPuestoToma(bool librolento)
    {
        const QString tc = Tipo();
        const QString id = Id();
        GuardaAjeno(tc, id);
        if (!librolento)
            Ejecuta(L("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = '%2' AND X_ULTIMO_NRO <= %1")
                        .arg(id.mid(4, 8).toInt() + 1)
                        .arg(tc));
    }

};

// The articles a voucher of each kind takes in PA02: exits and transfers
// what the warehouse holds, entries and counts anything.
QString ArticuloPara(Clase c, int i)
{
    static const char *const salen[] = {"TORN-M10X30", "ACEITE-15W40"};
    static const char *const entran[] = {"GUANTE-CUERO", "GRASA-EP2", "CORREA-A42"};
    if (c == Clase::Sale || c == Clase::Pasa)
        return L(salen[i % 2]);
    return L(entran[i % 3]);
}

// The README's every numbered mode: three vouchers in one window, one after
// a restart, each stored once under a number of its own type.
TEST_F(NumeroPropioTest, EveryReadmeModeStoresThreeVouchersAndOneAfterARestartEachUnderANumberOfItsOwn)
{
    for (const Modo &modo : Modos()) {
        SCOPED_TRACE(modo.palabra);
        const QString linea = Linea(L(modo.palabra));
        ASSERT_FALSE(linea.isEmpty());
        QStringList guardados;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("voucher " + std::to_string(k + 1));
            if (k == 0 || k == 3) {
                CierraSiAbierta();
                Arranca(linea);
            }
            const QString tc = modo.tipos[k];
            PropuestoLibre();
            const auto antes = Guardados();
            const auto mueve = Teclea(tc, k % 2 == 1, ArticuloPara(ClaseDe(tc), k), k + 1);
            ASSERT_FALSE(HasFatalFailure());
            // A return is typed under its part's number: the first takes it,
            // the next ones are given the book's next and told.
            const QString clave = GrabaUnoNuevo(antes, tc, mueve, ClaseDe(tc) == Clase::Devuelve && k > 0);
            ASSERT_FALSE(clave.isEmpty());
            guardados << clave;
            EXPECT_EQ(w_->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(),
                      w_->NombreModelo.isEmpty() ? QString() : L("TORN-M10X30"));
        }
        PropuestoLibre();
        std::cout << "[ " << (*modo.palabra ? modo.palabra : "\"\"") << " ] " << guardados.join(L(", ")).toStdString()
                  << std::endl;
    }
}

// The model's window: the number it proposes is its own type's, from that
// type's book, whatever type the mode's list starts with, at the start and
// after every save; the first voucher is VS 1 though the adjustment's book
// is at 6.
TEST_F(NumeroPropioTest, AModelsWindowProposesItsOwnTypesNumberAtEveryReset)
{
    Arranca(Linea(L("MODELO_SEMANAL")));
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Tipos(*w_), QStringList{L("VS")});
        EXPECT_EQ(Mostrado(), QStringLiteral("VS 0001%1X").arg(k, 8, 10, QLatin1Char('0')));
        EXPECT_EQ(w_->LblES->text(), L("[S]"));
        Graba(false);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '0001%1X'")
                          .arg(k, 8, 10, QLatin1Char('0'))),
                  L("2"));
    }
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJN'")), L("0"));
}

// A number another station stored after the window proposed it, in every
// mode, its book moved on or not: the save stores the person's voucher
// under the next free number of its type and says which; the other
// station's voucher is left as it was.
TEST_F(NumeroPropioTest, ANumberAnotherStationTookIsPassedOverAndTheNumberGivenIsTold)
{
    struct Caso {
        const char *modo, *tc;
        bool librolento;
    };
    const Caso casos[] = {
        {"MODELO_SEMANAL", "VS", false}, {"MODELO_SEMANAL", "VS", true}, {"", "SI", false},
        {"", "SI", true},                {"1", "TR", true},              {"SOLO_AJUSTES", "AJP", true},
        {"VS", "VS", false},             {"IR", "IR", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.tc + (c.librolento ? " (book left behind)" : ""));
        Arranca(Linea(L(c.modo)));
        const QString tc = L(c.tc);
        const auto mueve = Teclea(tc, false, ArticuloPara(ClaseDe(tc), 0), 2);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Tipo(), tc);
        const QString tomado = Id();
        OtroPuestoToma(c.librolento);
        const QString clave = GrabaUnoNuevo(Guardados(), tc, mueve, true);
        EXPECT_NE(clave.section(L(" "), 1), tomado);
        PropuestoLibre();
    }
}

// "Borrar" on a window whose voucher it never called up: nothing stored is
// annulled, whether its number is free or another station stored it, and
// the next save stores the window's voucher as a new one.
TEST_F(NumeroPropioTest, BorrarAnnulsOnlyAVoucherTheWindowCalledUp)
{
    Arranca(Linea(L("MODELO_SEMANAL")));
    for (const bool tomado : {false, true}) {
        SCOPED_TRACE(tomado ? "number stored elsewhere" : "number free");
        if (tomado)
            OtroPuestoToma(false);
        const auto antes = Guardados();
        ops->clear();
        ops->answerMsg(ui::vbOK);
        QString borrar = L("BORRAR");
        w_->Toolvex1_Event9(borrar);
        EXPECT_EQ(ops->prompts(), QStringList{L("El Comprobante no fue anulado\r\n\r\nEn pantalla hay un comprobante "
                                                "nuevo, no uno grabado. Llame con Enter el comprobante que quiere "
                                                "anular.")});
        EXPECT_EQ(Guardados(), antes);
        EXPECT_FALSE(w_->lEsModificacion);
        EXPECT_FALSE(w_->lEsBaja);
        // The model's lines are still on the window, and saved they are a
        // voucher of their own.
        EXPECT_EQ(w_->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), L("TORN-M10X30"));
        EXPECT_FALSE(GrabaUnoNuevo(antes, L("VS"), {{L("TORN-M10X30"), -1}, {L("ACEITE-15W40"), -2}}, tomado).isEmpty());
    }
}

// Seeded: random sequences of vouchers in random modes, restarts, "Nuevo"
// or not, another station taking the number shown (its book moved or
// left behind). After every save exactly one voucher more, of the type
// picked, under a number nobody held, the earlier ones as they were; every
// number proposed is free. NUMERO_SEMILLA repeats one seed, NUMERO_SEMILLAS
// runs that many from it.
TEST_F(NumeroPropioTest, SeededVouchersInRandomModesEachTakeANumberOfTheirOwn)
{
    unsigned primera = 13601, cuantas = 2;
    if (const char *s = std::getenv("NUMERO_SEMILLA"))
        primera = unsigned(std::strtoul(s, nullptr, 10)), cuantas = 1;
    if (const char *n = std::getenv("NUMERO_SEMILLAS"))
        cuantas = unsigned(std::strtoul(n, nullptr, 10));
    for (unsigned semilla = primera; semilla < primera + cuantas && !HasFailure(); ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (NUMERO_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        // Each seed on the database as the demo leaves it.
        NuevaBase();
        // Some types' books start behind what is stored.
        for (const char *tc : {"VS", "SI", "TR", "AJP", "IR"})
            if (entre(0, 3) == 0)
                GuardaAjeno(L(tc), QStringLiteral("0001%1X").arg(entre(1, 3), 8, 10, QLatin1Char('0')));
        const Modo *modo = nullptr;
        int devueltos = 0;
        const int pasos = 4 + entre(0, 4);
        for (int paso = 0; paso < pasos && !HasFailure(); ++paso) {
            if (!modo || entre(0, 3) == 0) {
                modo = &Modos()[size_t(entre(0, int(Modos().size()) - 1))];
                CierraSiAbierta();
                Arranca(Linea(L(modo->palabra)));
            }
            const QString tc = modo->tipos[entre(0, 3)];
            const Clase clase = ClaseDe(tc);
            const bool nuevo = entre(0, 1) == 1;
            const int cantidad = entre(1, 3);
            const QString articulo = ArticuloPara(clase, entre(0, 5));
            SCOPED_TRACE("step " + std::to_string(paso) + ": " + std::string(modo->palabra) + " " + tc.toStdString() +
                         (nuevo ? " nuevo " : " ") + articulo.toStdString() + " " + std::to_string(cantidad));
            PropuestoLibre();
            const auto mueve = Teclea(tc, nuevo, articulo, cantidad);
            ASSERT_FALSE(HasFatalFailure());
            bool otro = clase == Clase::Devuelve && devueltos > 0;
            if (clase != Clase::Devuelve && entre(0, 3) == 0) {
                OtroPuestoToma(entre(0, 1) == 1);
                otro = true;
            }
            const auto antes = Guardados();
            ASSERT_FALSE(GrabaUnoNuevo(antes, tc, mueve, otro).isEmpty());
            if (clase == Clase::Devuelve)
                ++devueltos;
        }
        PropuestoLibre();
    }
}

} // namespace
