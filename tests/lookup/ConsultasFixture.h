#pragma once
// Lookups on a real embedded database opened as the program's main database,
// with the lookup definitions file the start-up writes beside the program.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "db/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "shell/ModGlobal_Inicio.h"
#include "vb/VbControls.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace consultas_test {

class ConsultasTest : public testsupport::PanolTest {
protected:
    void Abre(const QString &sql = QString(), bool demo = false)
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(sql, demo);
        testsupport::ConectaBaseDatos(*db_);
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    void Config(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES ('DATOS', '") +
                clave + QStringLiteral("', '") + valor + QStringLiteral("', 0)"));
    }
    QString RutaDefiniciones() const { return home() + QStringLiteral("/consultas.vdr"); }
    // The start-up's settings of the engine and its default definitions file.
    void Definiciones()
    {
        gConsultas().gUsarMascarasConsultas = true;
        gConsultas().gRutaMascaraConsultas = RutaDefiniciones();
        ModGlobal::CreaConsultasDefault();
    }
    // A definitions file of the given records (title, table, columns, condition).
    void DefinicionesPropias(const std::vector<RegistroConsulta> &registros)
    {
        gConsultas().gUsarMascarasConsultas = true;
        gConsultas().gRutaMascaraConsultas = RutaDefiniciones();
        QFile::remove(RutaDefiniciones());
        win1252::RecordFile f(RutaDefiniciones(), RegistroConsulta::kLargo);
        for (const auto &r : registros)
            ASSERT_TRUE(f.Append(r.Texto()));
    }
    static RegistroConsulta Registro(const QString &tabla, const QString &campos, const QString &condicion = QString())
    {
        RegistroConsulta r;
        r.Titulo = tabla;
        r.Tabla = tabla;
        r.Campos = campos;
        r.Condicion = condicion;
        return r;
    }

    // The arguments of one ConsultaSearch call.
    struct Pedido {
        QString sql;
        QString clave, campo, where, opcional, defecto;
        bool arbol = false;
        Coleccion cmps;
    };
    // Runs the lookup; the shown list window is handed to `accion` (which may
    // press its buttons) and the window's members are kept in `vista`.
    struct Vista {
        QString sql;
        bool ordenar = false;
        int filas = -1;
        bool mostrada = false;
    };
    Vista Busca(Pedido &p, std::function<void(Lib_FrmCons3 &)> accion = {})
    {
        Vista v;
        ops->answerModal([&](QDialog *d) {
            v.mostrada = true;
            if (auto *w = qobject_cast<Lib_FrmCons3 *>(d)) {
                v.sql = w->Sql;
                v.ordenar = w->OrdenarPorLwv;
                v.filas = w->ListView1->Count();
                if (accion)
                    accion(*w);
            }
            return testsupport::ScriptedOperator::kKeepResult;
        });
        gConsultas().ConsultaSearch(p.sql, p.cmps, p.clave, p.campo, p.where, p.opcional, p.arbol, p.defecto);
        if (!v.mostrada)
            ops->modalAnswers.clear();
        return v;
    }
    // The cells of one column (1-based) of a list.
    static QStringList Columna(const vb::ListView *l, int col)
    {
        QStringList r;
        for (vb::ListItem *it : l->Items())
            r << (col <= 1 ? it->Text() : it->SubItems(col - 1));
        return r;
    }
    static vb::ListItem *Fila(const vb::ListView *l, const QString &texto)
    {
        for (vb::ListItem *it : l->Items())
            if (it->Text() == texto)
                return it;
        return nullptr;
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

} // namespace consultas_test
