// The item window's save over a seeded run of operator sessions: items
// created, called up and corrected, called up and saved unchanged, with
// codes and texts that hold quotes, accents, blanks around them or nothing.
// After every save each item reads as the sessions left it, and no item is
// added but by a creation.
#include "GrabaTalCualFixture.h"

#include <map>
#include <random>

namespace {

using namespace alta_test;

// What an item should hold, as the operator left it (trimmed).
struct Esperado {
    QString descripcion, barra, codigoProv, cuenta, rubro;
};

class GrabaAlAzar : public GrabaTalCual {
protected:
    void SetUp() override
    {
        GrabaTalCual::SetUp();
        gBaseDatos().EjecutaConsultaSQL(QStringLiteral(
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('PR''1', 'Proveedor O''Hara', 'PR')"));
        gBaseDatos().EjecutaConsultaSQL(QStringLiteral(
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('PÑ2', 'Proveedor Ñandú', 'PR')"));
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R''1', 'Bulones, D''Angelo')"));
    }
    std::mt19937 azar{20261215};
    int Entre(int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(azar); }
    bool Moneda() { return Entre(0, 1) == 1; }
    // A text of the given pieces, now and then with blanks around it.
    QString Texto(const QStringList &piezas, int largo)
    {
        QString t;
        for (int i = 0; i < largo; ++i)
            t += piezas[Entre(0, int(piezas.size()) - 1)];
        if (Entre(0, 4) == 0)
            t = QStringLiteral(" ") + t + QStringLiteral(" ");
        return t;
    }
    // Unique by a running number, so the description never names another
    // item and no barcode or supplier's code is shared.
    QString Descripcion()
    {
        static const QStringList piezas = {"Llave", " ", "O'", "Brien", "á", "ñ", "Ü", "x", "'", "1/4", "-"};
        return Texto(piezas, Entre(1, 5)) + QStringLiteral(" %1").arg(++serie_);
    }
    // Unique by its last three digits; now and then a code typed between
    // quotes, or the word NULL (once: it is a code like any other).
    QString Codigo(bool soloDigitos)
    {
        static const QStringList digitos = {"0", "1", "2", "7", "9"};
        static const QStringList mixto = {"A", "7", "'", "ñ", "-", "B", "0"};
        const QString n = QString::number(++serie_).rightJustified(3, QLatin1Char('0'));
        if (soloDigitos)
            return Texto(digitos, Entre(1, 4)).trimmed() + n;
        if (Entre(0, 5) == 0) {
            if (!nulo_) {
                nulo_ = true;
                return QStringLiteral("NULL");
            }
            return QStringLiteral("'%1'").arg(n);
        }
        return Texto(mixto, Entre(1, 4)).trimmed() + n;
    }
    QString Cuenta()
    {
        switch (Entre(0, 2)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("PR'1");
        default:
            return QStringLiteral("PÑ2");
        }
    }
    void Lee(std::map<QString, Esperado> &items)
    {
        for (const auto &[codigo, e] : items) {
            SCOPED_TRACE(codigo.toStdString());
            EXPECT_EQ(Fila("Descripcion, TRIM(ISNULL(CodigoBarra, '')), TRIM(ISNULL(CodigoArtProveedor, '')), "
                           "ISNULL(CuentaProveedor, ''), TRIM(ISNULL(IdRubro, ''))",
                           QStringLiteral("V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D(codigo))),
                      QStringList({e.descripcion, e.barra, e.codigoProv, e.cuenta, e.rubro}).join(QLatin1Char('|')));
        }
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS").toInt(), int(items.size()) + 2);
    }
    void Graba()
    {
        F2();
        ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
        ASSERT_TRUE(frm->LblProceso->text().startsWith("Se ha grabado correctamente el articulo"))
            << frm->LblProceso->text().toStdString();
    }
    int serie_ = 0;
    bool nulo_ = false;
};

TEST_F(GrabaAlAzar, EveryItemReadsAsTheSessionsLeftIt)
{
    std::map<QString, Esperado> items; // by code, trimmed
    for (int sesion = 1; sesion <= 40; ++sesion) {
        SCOPED_TRACE(sesion);
        frm->Inicializa();
        const int que = items.empty() ? 0 : Entre(0, 2);
        if (que == 0) {
            // A new item: a barcode or none, the supplier and its code or none.
            Esperado e;
            const bool conBarra = Entre(0, 3) != 0;
            const QString barra = conBarra ? Codigo(Moneda()) : QString();
            if (conBarra) {
                Escribe("Codigo", barra);
                Enter("Codigo");
            }
            const QString descripcion = Descripcion();
            Escribe("Descripcion", descripcion);
            // A rubro by its code, one with a quote among them, or none.
            const char *rubros[] = {"", "R1", "R'1"};
            e.rubro = QString::fromUtf8(rubros[Entre(0, 2)]);
            if (!e.rubro.isEmpty()) {
                Escribe("IdRubro", e.rubro);
                Enter("IdRubro");
            }
            e.cuenta = Cuenta();
            if (!e.cuenta.isEmpty()) {
                Escribe("CuentaProveedor", e.cuenta);
                Enter("CuentaProveedor");
            }
            const QString prov = Moneda() ? Codigo(Moneda()) : QString();
            if (!prov.isEmpty()) {
                Escribe("CodigoArtProveedor", prov);
                Enter("CodigoArtProveedor");
            }
            Escribe("Costo", QStringLiteral("%1,5").arg(Entre(1, 99)));
            Enter("Costo");
            // The rubro the screen shows is the one saved: a new barcode's
            // check fills the description boxes from the last item shown.
            const QString rubroEnPantalla = frm->TxtDesc[0]->text();
            e.rubro = rubroEnPantalla == QStringLiteral("Bulones, D'Angelo")     ? QStringLiteral("R'1")
                      : rubroEnPantalla == QStringLiteral("Ferreteria") ? QStringLiteral("R1")
                                                                        : QString();
            Graba();
            const QString codigo = Valor(QStringLiteral("SELECT TRIM(MAX(IdArticulo)) FROM V_MA_ARTICULOS WHERE id = "
                                                        "(SELECT MAX(id) FROM V_MA_ARTICULOS)"));
            ASSERT_EQ(items.count(codigo), 0u) << codigo.toStdString();
            e.descripcion = descripcion.trimmed();
            e.barra = barra.trimmed();
            e.codigoProv = prov.trimmed();
            items[codigo] = e;
        } else {
            // An item called up by its barcode, or from the list when it has
            // none (or now and then anyway).
            auto it = items.begin();
            std::advance(it, Entre(0, int(items.size()) - 1));
            Esperado &e = it->second;
            const bool porBarra = !e.barra.isEmpty() && Moneda();
            if (porBarra)
                Carga(e.barra);
            else
                ASSERT_TRUE(frm->CargaArticulo(it->first));
            ASSERT_EQ(Caja("Descripcion"), e.descripcion);
            if (que == 1) {
                // Corrected: the barcode cleared, the description, the
                // supplier's code, each or not.
                if (!e.barra.isEmpty() && Entre(0, 3) == 0) {
                    Escribe("Codigo", QString());
                    e.barra.clear();
                }
                if (Moneda()) {
                    const QString d = Descripcion();
                    Escribe("Descripcion", d);
                    e.descripcion = d.trimmed();
                }
                if (Entre(0, 3) == 0) {
                    e.cuenta = Cuenta();
                    Escribe("CuentaProveedor", e.cuenta);
                }
                if (Moneda()) {
                    const QString prov = Moneda() ? Codigo(Moneda()) : QString();
                    Escribe("CodigoArtProveedor", prov);
                    e.codigoProv = prov.trimmed();
                }
            }
            Graba();
        }
        Lee(items);
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

} // namespace
