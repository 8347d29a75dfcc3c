// Row lookups, code maxima and the schema questions of the database object.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"

#include "vb/App.h"

namespace {

// Any error the lookups do not mend themselves goes to the operator in a box
// of its own.
const vb::Reporter kCaja = vb::OwnBox();

// Runs the text through dbtext::Val and writes the result back as a literal, so a numeric
// comparison gets a number and not the caller's raw text.
QString ComoNumero(const QString &valor)
{
    return dbtext::NumeroLiteral(dbtext::Val(valor));
}

// Tipodato as an ADO type number; a text that is not a number raises the
// type mismatch that the VB comparison raised.
int TipoDato(const QVariant &Tipodato)
{
    // toInt gives 0 for a text it cannot read, which looks like a real type number; the flag is
    // what tells the two apart.
    bool ok = false;
    const int t = Tipodato.toInt(&ok);
    // An unset variant fails the conversion too, so a lookup by key has to be given its type. The
    // error is raised inside a step of RunSteps and reaches the lookup's trap.
    if (!ok)
        throw vb::Error(13, QStringLiteral("Type mismatch"), QStringLiteral("DB_Dll"));
    return t;
}

// " " when the condition already holds " WHERE " (any case), else " WHERE ".
QString Enlace(const QString &Condicion)
{
    // The match needs a blank on both sides of the word. "a=1" gets " WHERE " put before it, while
    // " INNER JOIN U ON x=y WHERE a=1" gets one blank and keeps its own clause.
    return Condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                               : QStringLiteral(" WHERE ");
}

// A condition replaces the key comparison here: ValorBuscado, Campo and Tipodato are then not
// looked at. Table T with "a=1" gives "SELECT TOP 1 * FROM T with(nolock)  WHERE a=1".
// SentenciaDatosTabla treats its condition differently and joins it to the key.
QString SentenciaExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                               const QVariant &Tipodato, const QString &Condicion)
{
    if (!Condicion.isEmpty())
        return QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") + Enlace(Condicion) +
               Condicion;
    const QString cabeza = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
    // The type is read only on this path, so a call that brings a condition raises no type
    // mismatch whatever Tipodato holds.
    switch (TipoDato(Tipodato)) {
    // Field and value are both trimmed, so a stored " A1" is found by "A1 ". The value passes
    // through DoblaComillas because it lands between single quotes.
    case ado::adBSTR:
        return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") +
               Campo + QStringLiteral(")) ='") + dbtext::DoblaComillas(ValorBuscado.trimmed()) + QStringLiteral("'");
    case ado::adDate:
        return cabeza + Campo + QStringLiteral(" = ") + ValorBuscado.trimmed() + QStringLiteral(" ");
    // The three numeric types share ComoNumero, so the value goes in without quotes.
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
        return cabeza + Campo + QStringLiteral(" = ") + ComoNumero(ValorBuscado);
    default:
        return cabeza + Campo + QStringLiteral(" = ") + ValorBuscado;
    }
}

// Differs from SentenciaExisteEnTabla in two ways: there is no TOP 1, so a caller's recordset
// receives each matching row, and a text key is compared without trimming, so leading blanks in
// the value count.
QString SentenciaExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                                 const QVariant &Tipodato, const QString &Condicion)
{
    if (!Condicion.isEmpty())
        return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") + Enlace(Condicion) +
               Condicion;
    const QString cabeza = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ") + Campo;
    switch (TipoDato(Tipodato)) {
    case ado::adBSTR:
        return cabeza + QStringLiteral(" ='") + dbtext::DoblaComillas(ValorBuscado) + QStringLiteral("'");
    case ado::adDate:
        return cabeza + QStringLiteral(" = ") + ValorBuscado.trimmed() + QStringLiteral(" ");
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
        return cabeza + QStringLiteral(" = ") + ComoNumero(ValorBuscado);
    default:
        return cabeza + QStringLiteral(" = ") + ValorBuscado;
    }
}

// The key comparison is present in each statement built here and the condition narrows it. Key
// "A1" on field c with trimming and the condition "x=1" ends in LTRIM(RTRIM(c)) ='A1'  AND x=1.
// The condition must therefore be a bare expression without a WHERE of its own.
QString SentenciaDatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                            const QVariant &Tipodato, const QString &Condicion, bool UsaTrim)
{
    // A single quote is accepted as another way to say text. It has to be tested before TipoDato,
    // which would raise a type mismatch on it.
    const int tipo = Tipodato.toString() == QLatin1String("'") ? int(ado::adBSTR) : TipoDato(Tipodato);
    const QString cabeza = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
    QString s;
    switch (tipo) {
    case ado::adBSTR:
        // Trimming has to touch both sides or neither: a trimmed value against an untrimmed field
        // would miss rows stored with leading blanks.
        if (UsaTrim)
            s = cabeza + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") +
                dbtext::DoblaComillas(ValorBuscado.trimmed()) + QStringLiteral("' ");
        else
            s = cabeza + Campo + QStringLiteral(" ='") + dbtext::DoblaComillas(ValorBuscado) + QStringLiteral("' ");
        break;
    case ado::adDate:
        s = cabeza + Campo + QStringLiteral(" = #") + ValorBuscado.trimmed() + QStringLiteral("# ");
        break;
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
        s = cabeza + Campo + QStringLiteral(" = ") + ComoNumero(ValorBuscado);
        break;
    default:
        s = cabeza + Campo + QStringLiteral(" = ") + ValorBuscado;
    }
    // A condition made only of blanks adds no AND, which would otherwise end the statement with
    // nothing to join.
    if (!Condicion.trimmed().isEmpty())
        s += QStringLiteral(" AND ");
    return s + Condicion;
}

// A field read as a number: numbers as they are, texts the way keys are read.
double NumeroDeCampo(const ado::Field &f)
{
    // Numeric variants convert directly and skip the trip through text. Types outside this list,
    // text codes among them, become text through ValorCampo and are then read by Val.
    switch (f.Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return f.Value.toDouble();
    default:
        return dbtext::Val(dbtext::ValorCampo(f.Value));
    }
}

// The error trap of ExisteEnTabla and ExisteEnTablaST: a lost link is
// repaired in place (at most two reruns through a reconnect that works),
// anything else is shown in the lookup's own Abort/Retry/Ignore box.
vb::Reporter TrampaExiste(DB_Dll &self, int16_t &contador)
{
    // The counter and the object are captured by reference. The counter lives in the lookup's own
    // frame, so it keeps its value from one failure to the next and starts at 0 with each lookup.
    return [&self, &contador](const vb::Error &e) -> int {
        if (DB_Dll::MainLinkLost()) {
            self.ReintentaConectar();
            if (self.gOpenFlag) {
                // The first failure makes the counter 1 and the second makes it 2, and both run
                // the step again. The third makes it 3 and falls through to the box, so a
                // statement that keeps failing on a reopened link does not loop for ever.
                if (++contador < 3)
                    return vb::RespReintentar;
            } else {
                // Left only when the link is open again or the operator ends the program. A link
                // that comes back after the counter is used up goes to the box instead of another
                // rerun.
                for (;;) {
                    self.ReintentaConectar();
                    if (self.gOpenFlag) {
                        if (++contador < 3)
                            return vb::RespReintentar;
                        break;
                    }
                    DB_Dll::PreguntaConexionPerdida();  // No ends the program; Yes tries again
                }
            }
        }
        return kCaja(e);
    };
}

// The error trap of DatosTabla: as above, but a link that stays lost is tried
// four times before the question.
vb::Reporter TrampaDatos(DB_Dll &self, int16_t &contador, bool IgnoraError, QVariant &resultado)
{
    return [&self, &contador, IgnoraError, &resultado](const vb::Error &e) -> int {
        // Tested before the link check, so a caller that ignores errors gets an empty text at
        // once, with no reconnect and no question.
        if (IgnoraError) {
            resultado = QString();
            return vb::RespAbortar;
        }
        if (DB_Dll::MainLinkLost()) {
            self.ReintentaConectar();
            if (self.gOpenFlag) {
                if (++contador < 3)
                    return vb::RespReintentar;
            } else {
                for (;;) {
                    self.ReintentaConectar();
                    // This return does not touch the counter: only failed reconnects are counted
                    // in this loop.
                    if (self.gOpenFlag)
                        return vb::RespReintentar;
                    // Starting from 0, the failures in this loop raise the counter to 1, 2 and 3,
                    // and the question comes at 3. An earlier rerun has already used part of that
                    // count, so the question then comes sooner. Past 3, each further failure asks
                    // again.
                    if (++contador >= 3)
                        DB_Dll::PreguntaConexionPerdida();
                }
            }
        }
        return kCaja(e);
    };
}

} // namespace

// LRCS chooses between two ways of working. With a recordset, the rows are opened in it and it
// stays open for the caller to read and close; with null, a private recordset answers the question
// and is closed here. The result starts as false and stays so when the trap aborts.
bool DB_Dll::ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                           ado::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion,
                           bool SoloLectura)
{
    bool resultado = false;
    int16_t contador = 0;
    QString sql;
    // Retry runs the failed step again and Ignore goes on to the next one. Keeping the building,
    // closing and opening apart lets an open be repeated after a reconnect without redoing the
    // work before it.
    vb::RunSteps(
        {
            [&] { sql = SentenciaExisteEnTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion); },
            [&] { sql = SS_TSinonimos(sql); },
            [&] {
                if (!LRCS)
                    return;
                // ADO refuses to open a recordset that is already open, so one the caller used
                // before is closed first.
                if (LRCS->State() != ado::adStateClosed)
                    LRCS->Close();
            },
            [&] {
                if (!LRCS)
                    return;
                dbtext::Trace(sql);
                // SoloLectura overrides the cursor and lock. Otherwise the caller's own CursorType
                // and LockType apply and must be set before the call.
                if (SoloLectura)
                    LRCS->Open(sql, gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                else
                    LRCS->Open(sql, gCnn(), LRCS->CursorType, LRCS->LockType, -1);
            },
            [&] {
                if (!LRCS)
                    return;
                // A freshly opened recordset stands on its first row, so BOF is true only when
                // there are no rows.
                resultado = !LRCS->BOF();
            },
            [&] {
                if (LRCS)
                    return;
                // ORACLE_Dicc is applied only on the private path; a statement opened in the
                // caller's recordset goes through SS_TSinonimos alone.
                sql = ORACLE_Dicc(sql);
            },
            [&] {
                if (LRCS)
                    return;
                // Local to the step, so a rerun starts with a new recordset and not with one left
                // over from the failed attempt.
                ado::Recordset rs;
                dbtext::Trace(sql);
                rs.Open(sql, gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                resultado = !rs.BOF();
                rs.Close();
            },
        },
        TrampaExiste(*this, contador));
    return resultado;
}

// Works like ExisteEnTabla with and without LRCS, but sends the statement as built, through
// neither SS_TSinonimos nor ORACLE_Dicc.
bool DB_Dll::ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                             ado::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion,
                             bool SoloLectura)
{
    bool resultado = false;
    int16_t contador = 0;
    QString sql;
    // The item master's check reads the main database whatever object runs it.
    ado::Connection &cnn = gBaseDatos().gCnn();
    vb::RunSteps(
        {
            [&] { sql = SentenciaExisteEnTablaST(Tabla, ValorBuscado, Campo, Tipodato, Condicion); },
            [&] {
                // A step of its own, so that a rerun of the open below does not close anything
                // again.
                if (LRCS && LRCS->State() != ado::adStateClosed)
                    LRCS->Close();
            },
            [&] {
                dbtext::Trace(sql);
                if (LRCS) {
                    if (SoloLectura)
                        LRCS->Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                    else
                        LRCS->Open(sql, cnn, LRCS->CursorType, LRCS->LockType, -1);
                    resultado = !LRCS->BOF();
                } else {
                    ado::Recordset rs;
                    rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                    resultado = !rs.BOF();
                    rs.Close();
                }
            },
        },
        TrampaExiste(*this, contador));
    return resultado;
}

// Returns the field of the first matching row as ValorCampo reads it, or an empty text when there
// is no row. An abort from the error box leaves the variant unset, while IgnoraError turns the
// failure into an empty text, so a caller can tell the two apart.
QVariant DB_Dll::DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                            const QString &Campo, const QVariant &Tipodato, const QString &Condicion,
                            bool UsaTrim, bool IgnoraError)
{
    QVariant resultado;
    int16_t contador = 0;
    QString sql;
    ado::Recordset rs;
    bool fin = false;
    vb::RunSteps(
        {
            [&] { sql = SentenciaDatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim); },
            [&] {
                dbtext::Trace(sql);
                AbrirRecordset(sql, rs, &gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            },
            [&] {
                // A flag that is down after the open means there is nothing to read: the answer is
                // an empty text and fin makes the remaining steps do nothing.
                if (!gOpenFlag) {
                    resultado = QString();
                    fin = true;
                }
            },
            [&] {
                if (fin)
                    return;
                // Raised by hand so that an unopened recordset goes through the same trap as any
                // other failure and is not mistaken for "no rows".
                if (rs.State() == ado::adStateClosed)
                    throw vb::Error(vb::ErrObjectClosed,
                                    QStringLiteral("Operation is not allowed when the object is closed."),
                                    QStringLiteral("ADODB.Recordset"));
                if (rs.BOF() || rs.EOF_())
                    resultado = QString();
                else
                    resultado = dbtext::ValorCampo(rs.Fields().Item(CampoDevuelto).Value);
            },
            [&] {
                if (fin)
                    return;
                rs.Close();
            },
        },
        TrampaDatos(*this, contador, IgnoraError, resultado));
    // An abort skips the steps that follow, the closing one included, so a recordset still open is
    // closed here.
    if (rs.State() != ado::adStateClosed)
        rs.Close();
    return resultado;
}

namespace {

// Opens a private forward-only, read-only recordset on the statement and
// hands back the first row's field read as the caller wants; raises to the
// caller (the maxima trap nothing).
bool LeePrimerCampo(ado::Connection &cnn, const QString &sql, const QString &campo, ado::Field &out)
{
    dbtext::Trace(sql);
    ado::Recordset rs;
    rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    // MAX and MIN without grouping give one row even over an empty table, with NULL in it. False
    // therefore does not mean that the table is empty.
    const bool hay = !(rs.BOF() || rs.EOF_());
    // The field is taken before Close, since a closed recordset has no current row to read.
    if (hay)
        out = rs.Fields().Item(campo);
    rs.Close();
    return hay;
}

// Accepts an unset or null variant, so the optional argument of the maxima can be passed straight
// in.
bool HayCondicion(const QVariant &Condicion)
{
    // An empty condition counts as none: " WHERE " with nothing after it is
    // no statement at all.
    return Condicion.isValid() && !Condicion.isNull() && !Condicion.toString().trimmed().isEmpty();
}

} // namespace

// Reads the maximum once, and a second time only for article codes. The answer is text when Tipo
// is 7 and a double otherwise, or an unset variant when no row came back. Errors go up to the
// caller, as no steps or trap surround the reads.
QVariant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                             const QVariant &Condicion)
{
    // A working copy: sentencia reads it by reference, so changing it below is enough to make the
    // second statement differ from the first.
    QVariant condicion = Condicion;
    auto sentencia = [&] {
        QString s = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (HayCondicion(condicion))
            s += QStringLiteral(" WHERE ") + condicion.toString().trimmed();
        return s;
    };
    ado::Field campo;
    if (!LeePrimerCampo(gCnn(), sentencia(), QStringLiteral("MAYOR"), campo))
        return QVariant();
    // Article codes that begin with "0" are not numbered: the greatest code
    // that does not is read instead.
    if (QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0 &&
        dbtext::ValorCampo(campo.Value).trimmed().startsWith(QLatin1Char('0'))) {
        // The leading blank parts it from " and": the condition "a=1" becomes "a=1 and
        // substring(ltrim(idarticulo),1,1)<>'0'". When it stands alone, sentencia trims the blank
        // away.
        const QString extra = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
        if (HayCondicion(condicion))
            condicion = condicion.toString() + QStringLiteral(" and") + extra;
        else
            condicion = extra;
        if (!LeePrimerCampo(gCnn(), sentencia(), QStringLiteral("MAYOR"), campo))
            return QVariant();
    }
    // Compared as text, so the number 7 and the text "7" both match. 7 is ADO's adDate, and a date
    // read as a number would lose most of its content.
    if (Tipo.isValid() && !Tipo.isNull() && Tipo.toString() == QLatin1String("7"))
        return QVariant(dbtext::ValorCampo(campo.Value));
    return QVariant(NumeroDeCampo(campo));
}

// The type argument is accepted but not used; the answer is a double whatever the caller passes.
QVariant DB_Dll::BuscaMinimo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                             const QVariant &Condicion)
{
    // With nolock the minimum can come from rows that another transaction has not committed yet.
    // The two maxima are read without that hint.
    QString s = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                QStringLiteral("  with(nolock) ");
    if (HayCondicion(Condicion))
        s += QStringLiteral(" WHERE ") + Condicion.toString().trimmed();
    ado::Field campo;
    if (!LeePrimerCampo(gCnn(), s, QStringLiteral("MENOR"), campo))
        return QVariant();
    return QVariant(NumeroDeCampo(campo));
}

// Like BuscaMaximo without the second pass for articles, and the answer is a number whatever the
// type. On a text field MAX compares as text, so codes should be padded to one length: of "0009"
// and "0010" it picks "0010", but of "9" and "10" it would pick "9".
QVariant DB_Dll::BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                                   const QString &Condicion)
{
    QString s = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + Condicion;
    ado::Field campo;
    if (!LeePrimerCampo(gCnn(), s, QStringLiteral("MAYOR"), campo))
        return QVariant();
    return QVariant(NumeroDeCampo(campo));
}

// Builds and runs one ALTER TABLE. Table T, field C, type int, no nulls and default 0 give "ALTER
// TABLE dbo.T ADD C int Not Null  CONSTRAINT DF_T_C DEFAULT (0)". SQL Server refuses a Not Null
// column without a default on a table that already has rows.
void DB_Dll::AddField(const QString &Tabla, const QString &Campo, const QString &Tipo, bool PermiteNulos,
                      const QVariant &ValorDefault)
{
    QString nulos, porDefecto, sql;
    vb::RunSteps(
        {
            [&] { nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "); },
            [&] {
                // An unset variant means no default clause at all. The names are trimmed because a
                // blank inside DF_table_field would split the constraint's name.
                if (ValorDefault.isValid())
                    porDefecto = QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + QStringLiteral("_") +
                                 Campo.trimmed() + QStringLiteral(" DEFAULT (") + dbtext::VbText(ValorDefault) +
                                 QStringLiteral(")");
            },
            [&] {
                sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                      QStringLiteral(" ") + Tipo + nulos + porDefecto;
            },
            [&] {
                dbtext::Trace(sql);
                EjecutaConsultaSQL(sql);
            },
        },
        gBaseDatos().Reporter(QStringLiteral("errAddField")));
}

namespace {

// Walks a schema list for a row whose column, trimmed, equals the name
// trimmed without regard to case.
bool BuscaEnLista(ado::Recordset *rs, const QString &columna, const QString &nombre)
{
    // No list or a closed one counts as "not found" and raises nothing.
    if (!rs || rs->State() == ado::adStateClosed)
        return false;
    // BOF and EOF together mean an empty list, on which MoveFirst would raise an error.
    if (rs->BOF() && rs->EOF_())
        return false;
    rs->MoveFirst();
    const QString buscado = nombre.trimmed();
    while (!rs->EOF_()) {
        if (dbtext::ValorCampo(rs->Fields().Item(columna).Value).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
        rs->MoveNext();
    }
    return false;
}

} // namespace

// Lists the whole schema and compares names only. Neither owner nor kind is checked, so a view
// with that name counts as a table. False also comes back when the list could not be read.
bool DB_Dll::ExisteTablaDB(const QString &Tabla)
{
    bool resultado = false;
    std::shared_ptr<ado::Recordset> rs;
    vb::RunSteps(
        {
            [&] { rs = gCnn().OpenSchema(ado::adSchemaTables); },
            [&] { resultado = BuscaEnLista(rs.get(), QStringLiteral("TABLE_NAME"), Tabla); },
        },
        gBaseDatos().Reporter(QStringLiteral("VerificaCampos")));
    return resultado;
}

bool DB_Dll::ExisteCampoDB(const QString &Tabla, const QString &Campo)
{
    // For Oracle the field is taken as present without looking, which also keeps VerCampoDB from
    // adding it.
    if (gBaseDatos().gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive))
        return true;
    bool resultado = false;
    std::shared_ptr<ado::Recordset> rs;
    vb::RunSteps(
        {
            [&] {
                // The restrictions go by position: catalog, schema, table, column. Those left
                // unset match anything, so the list holds the columns of one table and
                // BuscaEnLista picks the name.
                rs = gCnn().OpenSchema(ado::adSchemaColumns,
                                       QVariantList{QVariant(gDBName), QVariant(), QVariant(Tabla), QVariant()});
            },
            [&] { resultado = BuscaEnLista(rs.get(), QStringLiteral("COLUMN_NAME"), Campo); },
        },
        gBaseDatos().Reporter(QStringLiteral("VerificaCampos")));
    return resultado;
}

// Returns true in every case, so the result does not tell whether the field exists or was added.
bool DB_Dll::VerCampoDB(const QString &Tabla, const QString &Campo, bool Agregar, const QString &Tipo,
                        bool PermiteNulos, const QVariant &ValorDefault)
{
    // The order matters: a missing table ends the test before its columns are listed, and no ALTER
    // TABLE is sent for it.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}
