// Running statement texts and opening recordsets, with the repair of a lost
// link to the server.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "db/DB_Dll_Text.h"
#include "db/ErrorLog.h"
#include "vb/App.h"
#include "vb/ui.h"

namespace {

constexpr long kNativeLinkLost = 11;
constexpr long kNativeTruncated = 8152;
constexpr long kErrClosedConnection = 3709;
constexpr long kErrNotInContext = 3219;

bool Has(const QString &text, QStringView what)
{
    return dbtext::Contiene(text, what);
}

// Whether the connection string names Oracle. Every statement asks, and the
// string changes only when a connection opens: the answer holds while the
// string is the very one asked about last (a changed string is a new copy).
bool EsOracle(const QString &conexion)
{
    thread_local QString vista;
    thread_local bool es = false;
    if (!conexion.isSharedWith(vista) || conexion.size() != vista.size()) {
        es = Has(conexion, u"ORACLE");
        vista = conexion;
    }
    return es;
}

QString RemoveMarker(QString text)
{
    return text.remove(QStringLiteral("@Admin_"), Qt::CaseInsensitive);
}

long FirstNative(const ado::Errors &errors)
{
    return errors.Count() > 0 ? errors.Item(0).NativeError : 0;
}

// The rewriting a run applies: only scripts that both create and drop (and
// delete nothing) are redirected to the restricted views.
QString RewriteForRun(DB_Dll &db, const QString &sql)
{
    if (Has(sql, u"CREATE") && Has(sql, u"DROP")) {
        if (!Has(sql, u"DELETE"))
            return Has(sql, u"@ADMIN_") ? RemoveMarker(sql) : db.SS_TSinonimos(sql);
        return Has(sql, u"@ADMIN_") ? RemoveMarker(sql) : sql;
    }
    return RemoveMarker(sql);
}

// A truncation the suite's callers never see still leaves its trace in the
// error log of the database object.
void LogTruncation(DB_Dll &db, const ado::Errors &errors, const QString &rutina)
{
    if (errors.Count() == 0)
        return;
    const ado::Error &first = errors.Item(0);
    dbfallos::Registra(first);
    vb::Error e(first.Number, first.Description, first.Source, first.NativeError, first.SQLState);
    vb::ResumeNext({[&] {
        const QString path = db.gLogErr.isEmpty()
                                 ? errorlog::FileInFolder(app::DataFolder(), QStringLiteral("VDERR.LOG"))
                                 : db.gLogErr;
        errorlog::Append(path, errorlog::Line(DB_Dll::Now(), errorlog::RoutinePart(rutina), errorlog::Prompt(e), 0));
    }});
}

struct Fallos {
    long cantidad = 0;
    ado::Error ultimo;
};

Fallos &RegistroDeFallos()
{
    static Fallos f;
    return f;
}

} // namespace

namespace dbfallos {

long Registrados()
{
    return RegistroDeFallos().cantidad;
}

ado::Error Ultimo()
{
    return RegistroDeFallos().ultimo;
}

void Registra(const ado::Error &e)
{
    ++RegistroDeFallos().cantidad;
    RegistroDeFallos().ultimo = e;
}

void Ejecuta(DB_Dll &db, QString &sql, long *afectados)
{
    const long antes = Registrados();
    db.EjecutaConsultaSQL(sql, afectados);
    if (Registrados() == antes)
        return;
    // The list the runner cleared: the caller's check reads it next.
    ado::Errors &errores = gBaseDatos().gCnn().Errors();
    std::vector<ado::Error> resto(errores.begin(), errores.end());
    errores.Clear();
    errores.Add(Ultimo());
    for (const ado::Error &e : resto)
        errores.Add(e);
}

void Ejecuta(DB_Dll &db, const QString &sql)
{
    QString texto = sql;
    Ejecuta(db, texto);
}

} // namespace dbfallos

bool DB_Dll::MainLinkLost()
{
    return FirstNative(gBaseDatos().gCnn().Errors()) == kNativeLinkLost;
}

void DB_Dll::PreguntaConexionPerdida()
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") +
                         gBaseDatos().gDBName + crlf + QStringLiteral(" Servidor ") + gBaseDatos().gServidor + crlf +
                         crlf + QStringLiteral("Elija SI para reintentar conectarse") + crlf +
                         QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
    if (ui::MsgBox(text, ui::vbYesNo | ui::vbCritical, QStringLiteral("AVISO AL OPERADOR")) != ui::vbYes)
        app::End(app::kExitFailure);
}

void DB_Dll::EjecutaConsultaSQL(const QString &SentenciaSQL)
{
    QString text = SentenciaSQL;
    EjecutaConsultaSQL(text);
}

void DB_Dll::EjecutaConsultaSQL(QString &SentenciaSQL, long *RecordsAffected, std::shared_ptr<ado::Recordset> *LRCS)
{
    int16_t contador = 0;
    long dummy = 0;
    long &affected = RecordsAffected ? *RecordsAffected : dummy;
    const bool trans = Has(SentenciaSQL, u"TRANS");  // decided on the text as the caller wrote it

    auto reporter = [&](const vb::Error &) -> int {
        ado::Errors &errors = gBaseDatos().gCnn().Errors();
        if (errors.Count() == 0 || trans)
            return vb::RespAbortar;
        const long native = FirstNative(errors);
        // The rerun after a repaired link starts with clean error lists, so
        // the caller does not take the repaired loss for a failure.
        auto rerun = [&] {
            gBaseDatos().gCnn().Errors().Clear();
            gCnn().Errors().Clear();
            return int(vb::RespReintentar);
        };
        if (native == kNativeLinkLost) {
            ReintentaConectar();
            if (gOpenFlag) {
                ++contador;
                return contador < 3 ? rerun() : int(vb::RespAbortar);
            }
            for (;;) {
                ReintentaConectar();
                if (gOpenFlag)
                    return rerun();
                ++contador;
                if (contador >= 3)
                    PreguntaConexionPerdida();  // No ends the program
            }
        }
        if (native == kNativeTruncated) {
            LogTruncation(*this, errors, QStringLiteral("EjecutaConsultaSQL"));
            errors.Clear();
        }
        return vb::RespAbortar;
    };

    vb::RunSteps({[&] { SentenciaSQL = RewriteForRun(*this, SentenciaSQL); },
                  [&] {
                      if (EsOracle(gConnString)) {
                          EjecutaScriptOracle(SentenciaSQL, affected);
                          return;
                      }
                      auto rs = gCnn().Execute(SentenciaSQL, &affected);
                      if (LRCS)
                          *LRCS = rs;
                  },
                  [&] {
                      ado::Errors &errors = gBaseDatos().gCnn().Errors();
                      if ((errors.Count() == 1 || errors.Count() == 2) && !trans &&
                          FirstNative(errors) == kNativeTruncated) {
                          LogTruncation(*this, errors, QStringLiteral("EjecutaConsultaSQL"));
                          errors.Clear();
                      }
                  }},
                 reporter);
}

void DB_Dll::EjecutaConsultaRSQL(QString &SentenciaSQL, long *RecordsAffected, std::shared_ptr<ado::Recordset> *LRCS)
{
    long dummy = 0;
    long &affected = RecordsAffected ? *RecordsAffected : dummy;
    const bool trans = Has(SentenciaSQL, u"TRANS");

    auto reporter = [&](const vb::Error &e) -> int {
        ado::Errors &errors = gBaseRemota().gCnn().Errors();
        if (errors.Count() > 0 && !trans && FirstNative(errors) == kNativeTruncated) {
            errors.Clear();
            return vb::RespAbortar;
        }
        const bool silent = e.Number == vb::ErrProvider || e.Number == -2147217873L ||
                            e.Number == -2147217865L || e.Number == -2147217900L || trans;
        if (!silent)
            ui::MsgBox(vb::DescripcionParaElOperador(e.Description), ui::vbOKOnly | ui::vbCritical,
                       QStringLiteral("Aviso al operador!!!"));
        return vb::RespAbortar;
    };

    vb::RunSteps({[&] { SentenciaSQL = RewriteForRun(*this, SentenciaSQL); },
                  [&] {
                      if (EsOracle(gConnString)) {
                          EjecutaScriptOracle(SentenciaSQL, affected);
                          return;
                      }
                      auto rs = gCnn().Execute(SentenciaSQL, &affected);
                      if (LRCS)
                          *LRCS = rs;
                  },
                  [&] {
                      ado::Errors &errors = gBaseRemota().gCnn().Errors();
                      if ((errors.Count() == 1 || errors.Count() == 2) && !trans &&
                          FirstNative(errors) == kNativeTruncated)
                          errors.Clear();
                  }},
                 reporter);
}

void DB_Dll::AbrirRecordset(const QString &SentenciaSQL, ado::Recordset &LRCS, ado::Connection *Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    QString text = SentenciaSQL;
    AbrirRecordset(text, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString &SentenciaSQL, ado::Recordset &LRCS, ado::Connection *Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    int16_t contador = 2;

    auto reporter = [&](const vb::Error &e) -> int {
        if ((e.Number == vb::ErrProvider || e.Number == kErrClosedConnection) && gCnn().Errors().Count() > 0) {
            ReintentaConectar();
            if (gOpenFlag) {
                ++contador;  // no automatic rerun: the operator decides below
            } else {
                for (;;) {
                    ReintentaConectar();
                    if (gOpenFlag)
                        return vb::RespReintentar;
                    ++contador;
                    if (contador >= 3)
                        PreguntaConexionPerdida();  // No ends the program
                }
            }
        }
        return TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset"));
    };

    const auto abre = [&] {
        ado::Connection &cnn = Conexionactiva ? *Conexionactiva : gCnn();
        const QString source = EsOracle(gConnString) && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL;
        LRCS.Open(source, cnn, int(CursorType), int(LockType), int(Options));
    };
    // Each step holds one reference at most, kept inside its std::function:
    // every statement of the program opens here.
    vb::RunSteps({[&] { CierraRecordset(LRCS); },
                  [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
                  [&abre] { abre(); },
                  [] { app::DoEventsBetweenStatements(); }},
                 reporter);
}

void DB_Dll::CierraRecordset(const std::shared_ptr<ado::Recordset> &LrcsTemp)
{
    if (LrcsTemp)
        CierraRecordset(*LrcsTemp);
}

void DB_Dll::CierraRecordset(ado::Recordset &LrcsTemp)
{
    // Every open closes its record set first, most often one already closed:
    // nothing to do, nothing that could fail.
    if (LrcsTemp.State() == ado::adStateClosed)
        return;
    auto reporter = [&](const vb::Error &e) -> int {
        if (e.Number == kErrNotInContext) {
            vb::ResumeNext({[&] { LrcsTemp.CancelUpdate(); },
                            [&] {
                                if (LrcsTemp.State() != ado::adStateClosed)
                                    LrcsTemp.Close();
                            }});
            return vb::RespAbortar;
        }
        return TratamientoErrores(e, std::nullopt, QStringLiteral("CierraRecordset"));
    };
    vb::RunSteps({[&] {
                     if (LrcsTemp.State() != ado::adStateClosed)
                         LrcsTemp.Close();
                 }},
                 reporter);
}
