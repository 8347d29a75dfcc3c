#include "traceability/QVT_RTLocator.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ast_Familia.h"
#include "vb/VbError.h"

#include <utility>

namespace QVT_RTLocator {

void CalculaLayout() { InicializaLayout(); }

void InicializaLayout()
{
    static const std::pair<const char *, const char *> claves[] = {
        {"LAYOUT_NIVEL1", "1"},          {"LAYOUT_NIVEL2", "1"},           {"LAYOUT_NIVEL3", "1"},
        {"LAYOUT_NIVEL4", "0"},          {"TIT_LAYOUT_NIVEL_1", "CALLE"},  {"TIT_LAYOUT_NIVEL_2", "POSICION"},
        {"TIT_LAYOUT_NIVEL_3", "NIVEL"}, {"TIT_LAYOUT_NIVEL_4", ""},
    };
    for (const auto &[clave, defecto] : claves) {
        const QString k = QString::fromLatin1(clave);
        if (ModGlobal::Cfg(k).trimmed().isEmpty())
            ModGlobal::GrabaDfg(k, QString::fromLatin1(defecto), QString(), false, QStringLiteral("DATOS"), true,
                                false);
    }
}

namespace {

void Agrega(QStringList &Lista, const QString &codigo, const QString &Excluida, bool &encontrado)
{
    for (const QString &c : Lista)
        if (c.compare(codigo, Qt::CaseInsensitive) == 0)
            return;
    if (codigo.compare(Excluida, Qt::CaseInsensitive) == 0)
        return;
    Lista << codigo;
    encontrado = true;
}

void LeePosiciones(const QString &sql, QStringList &Lista, const QString &Excluida, bool &encontrado)
{
    ado::Recordset rs;
    QString texto = sql;
    gBaseDatos().AbrirRecordset(texto, rs, &gBaseDatos().gCnn(), 0, 1, -1, true);
    if (rs.State() != 0)
        for (; !rs.EOF_(); rs.MoveNext())
            Agrega(Lista, BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QStringLiteral("IdPosicion"))), Excluida,
                   encontrado);
    gBaseDatos().CierraRecordset(rs);
}

} // namespace

void ProponerPosiciones(const QString &Articulo, const QString &Deposito, QStringList &Lista, const QString &Excluida)
{
    Lista = QStringList{QString()};
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset art;
    if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), Articulo.trimmed(), QStringLiteral("IdArticulo"),
                                    &art, 8, QString(), true)) {
        gBaseDatos().CierraRecordset(art);
        return;
    }
    auto campo = [&](const char *nombre) { return fn.ValorCampo(art.Fields().Item(QString::fromLatin1(nombre))); };
    const QString idArticulo = campo("IdArticulo");
    const QString familia = campo("IdFamilia").trimmed();
    const QString tipo = campo("idTipo").trimmed();
    const QString rubro = campo("idRubro").trimmed();
    gBaseDatos().CierraRecordset(art);

    bool encontrado = false;
    // Codes read from the database still double their quotes: a code holding
    // one must not end the literal.
    auto nivel = [&](const QString &condicion) {
        LeePosiciones(QStringLiteral("SELECT ma_posiciones.idposicion ") +
                          QStringLiteral(" FROM ma_posiciones  left join ") +
                          QStringLiteral(" ac_saldoslayout on ") +
                          QStringLiteral(" ma_posiciones.IdDeposito = ac_saldoslayout.IdDeposito ") +
                          QStringLiteral("and ma_posiciones.idposicion= ac_saldoslayout.idposicion") +
                          QStringLiteral(" where  ") + condicion + QStringLiteral("  AND ma_posiciones.idDeposito = '") +
                          Deposito + QStringLiteral("' AND MA_POSICIONES.TITULO=0 ") +
                          QStringLiteral(" order by ma_posiciones.ordeningreso, ma_posiciones.idposicion  "),
                      Lista, Excluida, encontrado);
    };
    const auto q = [](const QString &v) { return dbtext::DoblaComillas(v); };
    vb::RunSteps(
        {
            [&] { nivel(QStringLiteral("ma_posiciones.IdArticulo = '") + fn.FormatoSQL(idArticulo, 25) + "'"); },
            [&] { nivel(QStringLiteral("ma_posiciones.IdFamilia = '") + q(familia) + "'"); },
            [&] {
                ast::CargaNivelesFamilia();
                ast::CargaPosicionesFamilia();
                for (QString padre = ast::FamiliaPadre(familia); !padre.isEmpty(); padre = ast::FamiliaPadre(padre))
                    nivel(QStringLiteral("ma_posiciones.IdFamilia = '") + q(padre) + "'");
            },
            [&] { nivel(QStringLiteral("ma_posiciones.IdTipo = '") + q(tipo) + "'"); },
            [&] { nivel(QStringLiteral("ma_posiciones.IdRubro= '") + q(rubro) + "'"); },
            [&] {
                if (encontrado)
                    return;
                LeePosiciones(QStringLiteral(" SELECT iddeposito,idposicion, idunidad ,capacidad ") +
                                  QStringLiteral(" FROM  ma_posiciones where ") + QStringLiteral(" idDeposito = '") +
                                  Deposito +
                                  QStringLiteral("' and idarticulo is null and idtipo is null and idrubro is null "
                                                 "and idfamilia is null AND MA_POSICIONES.TITULO=0") +
                                  QStringLiteral(" order by ordeningreso, idposicion "),
                              Lista, Excluida, encontrado);
            },
        },
        [](const vb::Error &e) { return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Abrir Recordset")); });
}

} // namespace QVT_RTLocator
