#include "shell/ModGlobal_SqlBuilders.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Records.h"

namespace ModGlobal {

void AgregaCampoSQL(const QString &Campo, QString &Valor, const QString &Comilla, bool NuevaLista, bool QuitaComillas)
{
    if (NuevaLista)
        gCamposSQL.assign(1, CampoSQL{});
    else
        gCamposSQL.push_back(CampoSQL{});
    // Callers rely on quotes being dropped from every value built here,
    // unless they ask to keep a typed text whole.
    if (QuitaComillas)
        Valor.remove(QLatin1Char('\''));
    CampoSQL &e = gCamposSQL.back();
    e.Campo = Campo;
    if (Valor.toUpper() == QLatin1String("NULL"))
        e.Valor = QStringLiteral("Null");
    else
        e.Valor = gBaseDatos().SQLValue(Valor, Comilla).toString();
}

void ArmaSentenciaSQL(std::vector<CampoSQL> &Campos, QStringList &Sentencias, const QString &Tabla,
                      bool Actualiza, QString &Condicion, bool Mantener)
{
    QString sentencia;
    if (!Actualiza) {
        QStringList cols, vals;
        for (const CampoSQL &c : Campos) {
            cols << c.Campo;
            vals << c.Valor;
        }
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                    QStringLiteral(")") + QStringLiteral(" VALUES (") + vals.join(QLatin1Char(',')) +
                    QStringLiteral(")");
    } else {
        QStringList set;
        for (const CampoSQL &c : Campos)
            set << c.Campo + QStringLiteral(" = ") + c.Valor;
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + set.join(QLatin1Char(',')) +
                    QStringLiteral(" ") + Condicion;
    }
    Sentencias.append(sentencia);
    if (!Mantener)
        Campos.assign(1, CampoSQL{});
}

void ArmaValuesSQL(QString &Sentencia, std::vector<CampoSQL> &Campos, bool Limpiar)
{
    // Written in place: a posting builds one of these for every stock row.
    qsizetype largo = Sentencia.size() + 12;
    for (const CampoSQL &c : Campos)
        largo += c.Campo.size() + c.Valor.size() + 2;
    Sentencia.reserve(largo);
    Sentencia += QLatin1Char('(');
    for (size_t i = 0; i < Campos.size(); ++i) {
        if (i)
            Sentencia += QLatin1Char(',');
        Sentencia += Campos[i].Campo;
    }
    Sentencia += QLatin1String(") VALUES (");
    for (size_t i = 0; i < Campos.size(); ++i) {
        if (i)
            Sentencia += QLatin1Char(',');
        Sentencia += Campos[i].Valor;
    }
    Sentencia += QLatin1Char(')');
    if (Limpiar)
        Campos.clear();
}

QString ArmaCondicion(const QString &Campo, const QString &Operador, const QStringList &Valores,
                      const QString &Union, const QString &Comilla, bool IncluyeNulos, bool SaltaVacios)
{
    if (Valores.isEmpty())
        return QStringLiteral("1=1");
    // Between single quotes a value's own quotes are doubled, so a code can
    // never end its literal and change the condition.
    const bool texto = Comilla == QLatin1String("'");
    auto valor = [&](int i) {
        return Comilla + (texto ? dbtext::DoblaComillas(Valores.at(i)) : Valores.at(i)) + Comilla;
    };
    QString c = Campo + Operador + valor(0);
    for (int i = 1; i < Valores.size(); ++i) {
        if (SaltaVacios && Valores.at(i).trimmed().isEmpty())
            continue;
        c += Union + Campo + Operador + valor(i);
    }
    if (IncluyeNulos)
        c += Union + Campo + QStringLiteral(" is null ");
    return c;
}

qint16 BuscaEnArray(const QStringList &Arreglo, const QString &Texto, int Inicio)
{
    for (int i = qMax(Inicio, 0); i < Arreglo.size(); ++i)
        if (Arreglo.at(i).compare(Texto, Qt::CaseInsensitive) == 0)
            return qint16(i);
    return -1;
}

QString AdaptaSQLOracle(const QString &Sql)
{
    if (!gBaseDatos().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
        return Sql;
    if (BriscaNet2::Funciones().CuentaPalabras(Sql) <= 1)
        return Sql.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH") : Sql;
    if (!Sql.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return Sql;
    const int top = int(Sql.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive));
    const QString antes = Sql.left(top);
    const QString resto = Sql.mid(top + 3);
    // The number keeps the blanks around it; a TOP with no "*" after it
    // cannot be translated and raises.
    const QString n = vb::Left(resto, vb::InStr(resto, QStringLiteral("*")) - 1);
    const QString cola = resto.mid(n.size() + 1);
    return antes + QStringLiteral(" * ") + cola + QStringLiteral(" WHERE ROWNUM <= ") + n;
}

void CierraTransaccionesPendientes()
{
    long pendientes = 0;
    QString sql = QStringLiteral("ROLLBACK TRANSACTION");
    vb::ResumeNext({
        [&] {
            auto rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT @@TRANCOUNT"));
            if (rs && rs->State() == ado::adStateOpen && !rs->EOF_())
                pendientes = rs->Fields().Item(0).Value.toLongLong();
        },
    });
    if (pendientes <= 0)
        return;
    vb::ResumeNext({
        [&] { gBaseDatos().EjecutaConsultaSQL(sql); },
        [&] {
            ado::Errors &errores = gBaseDatos().gCnn().Errors();
            if (errores.Count() > 0)
                ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
        },
        [&] {
            GrabaErrorAux(QStringLiteral("ROLLBACK TRANSACTION"), QString(), 0,
                          QStringLiteral("Transacciones pendientes deshechas: %1").arg(pendientes));
        },
    });
}

} // namespace ModGlobal
