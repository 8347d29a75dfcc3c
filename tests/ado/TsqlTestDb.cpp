#include "TsqlTestDb.h"

#include "ado/AdoSqlite.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tsqltest {

namespace {

// Tables as the schema declares them: SQL Server type names, text columns in
// the suite's collation.
const char *const kSchema = R"SQL(
CREATE TABLE V_TA_UNIDAD (IdUnidad varchar(4), Descripcion varchar(50));
CREATE TABLE V_TA_CPTE (Codigo varchar(4), SISTEMA varchar(20), DESCRIPCION varchar(50), X_SUC_DEFAULT varchar(4), X_ULTIMO_NRO int);
CREATE TABLE V_MV_CPTEACCIONES (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC varchar(4), IdComprobante varchar(14), IdComplemento int,
  Tipo_accion varchar(1), FECHAHORA datetime, Usuario varchar(50) NOT NULL DEFAULT '', PC varchar(50), SYSTEMUSER varchar(50),
  Proceso varchar(255), ProcesoLote varchar(50), Cuenta varchar(10));
CREATE TABLE V_TA_FAMILIAS (IdFamilia varchar(10), Descripcion varchar(50));
CREATE TABLE TA_CONFIGURACION (ID INTEGER PRIMARY KEY AUTOINCREMENT, Grupo varchar(20), Clave varchar(100), Valor varchar(255),
  ValorAux varchar(255), Descripcion varchar(255));
CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25), DESCRIPCION varchar(100), CODIGOBARRA varchar(30), IDTIPO varchar(4),
  IDUNIDAD varchar(4), UD_TTE varchar(4), CODIGOBARRADUN varchar(30), SUSPENDIDO bit, SUSPENDIDOV bit,
  Presentacion varchar(50), DescripAbrev varchar(30));
CREATE TABLE V_TA_TipoArticulo (IdTipo varchar(4), Descripcion varchar(50));
CREATE TABLE C_MV_CPTE (TC varchar(4), IDCOMPROBANTE varchar(14), SUCURSAL varchar(4), NUMERO numeric(8), LETRA varchar(1),
  CUENTA varchar(10), FECHA datetime, FECHARECEPCION datetime, CERRADA bit, ANULADA bit, FINALIZADO bit);
CREATE TABLE C_MV_CpteInsumos (TC varchar(4), IdComprobante varchar(14), CUENTA varchar(10), IDARTICULO varchar(25),
  CANTIDADUD numeric(18,4), RECEPCIONADOUD numeric(18,4), Recepcionado numeric(18,4), controladopor varchar(50));
CREATE TABLE MA_DESTINATARIOS (Cliente varchar(10), Codigo varchar(10), Sucursal varchar(4), Nombre varchar(100), Domicilio varchar(100));
CREATE TABLE MV_ASIENTOS (TC varchar(4), SUCURSAL varchar(4), NUMERO varchar(8), LETRA varchar(1), [NUMERO ASIENTO] int,
  [DEBE-HABER] varchar(1), IMPORTE money, FECHA datetime, CUENTA varchar(10), MES_OPERATIVO int, PERIODO int, TIPO_REG varchar(3));
CREATE TABLE CONTROL_ACCESO (ID INTEGER PRIMARY KEY AUTOINCREMENT, Maquina varchar(50), Usuario varchar(50), Formulario varchar(50),
  Tarea varchar(50), Ingreso datetime, Egreso datetime, NombreUsuario varchar(100));
CREATE TABLE SolicitudPnl (NroSolicitud varchar(14), UNEGOCIO varchar(4), Finalizada bit, Usuario varchar(50), FechaCarga datetime);
CREATE TABLE SolicitudPnlDet (NroSolicitud varchar(14), IdArticulo varchar(25), Cantidad numeric(18,4), Estado int,
  FhHsAutorizacion datetime, FhHsConfirmacion datetime, observaciones varchar(255), Descripcion varchar(100), UniMed varchar(4),
  TCORIGEN varchar(4), CPTEORIGEN varchar(14));
CREATE TABLE AUX_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC varchar(4), USUARIO varchar(300), Tipo varchar(4),
  Seccion varchar(50), IDCOMPROBANTE varchar(14), IDCOMPLEMENTO int, COLUMNA1 varchar(255));
CREATE TABLE TA_COTIZACION (ID INTEGER PRIMARY KEY AUTOINCREMENT, FECHA_HORA datetime, MONEDA1 money);
CREATE TABLE V_TA_DEPOSITO (IdDeposito varchar(4), Descripcion varchar(50));
CREATE TABLE V_TA_RUBROS (IdRubro varchar(4), Descripcion varchar(50));
CREATE TABLE TA_USUARIOS (Usuario varchar(50), Nombre varchar(100));
CREATE TABLE V_MV_STOCK (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC varchar(4), IDCOMPROBANTE varchar(14), IDCOMPLEMENTO int,
  SECUENCIA int, IDARTICULO varchar(25), CANTIDAD numeric(18,4), FECHA datetime, IDDEPOSITO varchar(4), Cant_BL numeric(18,4),
  anulado bit, NroLote varchar(20), Idcomprobante_origen varchar(14), Tc_origen varchar(4), CONTROLADOPOR varchar(50));
CREATE TABLE TA_CONFIG_FORM (ID INTEGER PRIMARY KEY AUTOINCREMENT, FORMULARIO varchar(100), USUARIO varchar(50));
CREATE TABLE V_MV_FALTANTES (FechaHora datetime, IdArticulo varchar(25), Descripcion varchar(250), Usuario varchar(50));
CREATE TABLE stk_despachos (NroLote varchar(20), Despacho varchar(30));
CREATE TABLE V_MV_CTROL_CPTE (TC varchar(4), SUCURSAL varchar(4), NUMERO varchar(8), LETRA varchar(1),
  PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA));
)SQL";

QString untrail(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString noAccents(const QString &s)
{
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

int suite(void *, int la, const void *a, int lb, const void *b)
{
    const QString x = untrail(QString::fromUtf8(static_cast<const char *>(a), la));
    const QString y = untrail(QString::fromUtf8(static_cast<const char *>(b), lb));
    return x.compare(y, Qt::CaseInsensitive);
}

int ciai(void *, int la, const void *a, int lb, const void *b)
{
    const QString x = noAccents(untrail(QString::fromUtf8(static_cast<const char *>(a), la)));
    const QString y = noAccents(untrail(QString::fromUtf8(static_cast<const char *>(b), lb)));
    return x.compare(y, Qt::CaseInsensitive);
}

QString text(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
}

void result(sqlite3_context *c, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void fnGetdate(sqlite3_context *c, int, sqlite3_value **)
{
    result(c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

void fnLen(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    sqlite3_result_int(c, int(untrail(text(v[0])).size()));
}

void fnCharindex(sqlite3_context *c, int n, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const int start = n > 2 ? qMax(1, sqlite3_value_int(v[2])) : 1;
    sqlite3_result_int(c, int(text(v[1]).indexOf(text(v[0]), start - 1, Qt::CaseInsensitive) + 1));
}

void fnSoloFecha(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    result(c, text(v[0]).left(10) + QStringLiteral(" 00:00:00"));
}

// The engine's @@IDENTITY: the connection's last inserted row, NULL before one.
void fnIdentity(sqlite3_context *c, int, sqlite3_value **)
{
    sqlite3 *db = sqlite3_context_db_handle(c);
    if (sqlite3_last_insert_rowid(db) == 0)
        return sqlite3_result_null(c);
    sqlite3_result_int64(c, sqlite3_last_insert_rowid(db));
}

} // namespace

TestDb::TestDb()
{
    ado::sqlite::OpenEngine(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_create_collation(db, "SUITE", SQLITE_UTF8, nullptr, suite);
    sqlite3_create_collation(db, "Latin1_General_CI_AI", SQLITE_UTF8, nullptr, ciai);
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetdate, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, SQLITE_UTF8, nullptr, fnLen, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 2, SQLITE_UTF8, nullptr, fnCharindex, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 3, SQLITE_UTF8, nullptr, fnCharindex, nullptr, nullptr);
    sqlite3_create_function(db, "fn_solo_fecha", 1, SQLITE_UTF8, nullptr, fnSoloFecha, nullptr, nullptr);
    sqlite3_create_function(db, "panol_identity", 0, SQLITE_UTF8, nullptr, fnIdentity, nullptr, nullptr);
    tsql::RegisterFunctions(db);
    QString schema = QString::fromUtf8(kSchema);
    static const QRegularExpression text(QStringLiteral("(varchar\\(\\d+\\))"));
    schema.replace(text, QStringLiteral("\\1 COLLATE SUITE"));
    exec(schema);
}

TestDb::~TestDb()
{
    sqlite3_close(db);
}

bool TestDb::columns(const QString &table, std::vector<tsql::ColumnInfo> &out) const
{
    out.clear();
    if (table.startsWith(QLatin1String("main."), Qt::CaseInsensitive))
        return columns(table.mid(5), out);
    sqlite3_stmt *st = nullptr;
    const QByteArray q = QStringLiteral("SELECT name, type, pk FROM pragma_table_info('%1')").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        tsql::ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        c.declType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        const QString t = c.declType.toUpper();
        c.isText = t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"));
        c.isDate = t.contains(QLatin1String("DATE"));
        c.isNumber = !c.isText && !c.isDate
            && (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("MONEY"))
                || t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("FLOAT")));
        c.identity = sqlite3_column_int(st, 2) == 1 && t == QLatin1String("INTEGER");
        const qsizetype p = t.indexOf(QLatin1Char('('));
        if (c.isText && p > 0)
            c.width = t.mid(p + 1, t.indexOf(QLatin1Char(')')) - p - 1).toLong();
        out.push_back(c);
    }
    sqlite3_finalize(st);
    return !out.empty();
}

QString TestDb::schemaOf(const QString &database) const
{
    return database.compare(QLatin1String("EMPRESA1"), Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : database;
}

void TestDb::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql.toStdString();
    sqlite3_free(err);
}

QString TestDb::prepareError(const QString &sql) const
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
}

QString TestDb::rows(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, &tail) != SQLITE_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    QStringList rs;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                         ? QStringLiteral("NULL")
                         : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
        rs << cols.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    return rs.join(QLatin1Char(';'));
}

QString TestDb::run(const QString &tsql)
{
    const tsql::Batch b = tsql::Translate(tsql, *this);
    if (b.error)
        return QStringLiteral("error %1: %2").arg(b.error->native).arg(b.error->description);
    QStringList out;
    for (const auto &s : b.statements) {
        if (s.sqlite.isEmpty())
            continue;
        const QString r = rows(s.sqlite);
        if (r.startsWith(QLatin1String("error")))
            out << r + QStringLiteral(" [") + s.sqlite + QLatin1Char(']');
        else if (s.kind == tsql::Kind::Query)
            out << r;
    }
    return out.join(QLatin1String(" / "));
}

} // namespace tsqltest
